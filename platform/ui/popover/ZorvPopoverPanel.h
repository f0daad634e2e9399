#pragma once

#include "ZorvPopover.h"

#include <QColor>
#include <QList>
#include <QWidget>

// The frame of a popover or an action sheet: a rounded body with an arrow on one side whose tip lies on
// the middle of the edge it faces of the rectangle it was shown from. Only the shape is painted, so the
// corners outside it stay clear; presses inside it that no content took stay on it.
class ZorvPopoverPanel : public QWidget
{
    Q_OBJECT
public:
    struct Look {
        QColor fill;
        QColor outline;   // none when invalid
        QColor separator; // the lines between rows
    };

    ZorvPopoverPanel(const Look &look, QWidget *parent);

    // Lays the panel beside `anchor` for content of `contentSize` with `border` around it, both in the
    // parent's coordinates, inside `bounds`: on the first side of `order` where it fits, else cut to the
    // room on the side of `order` that keeps the most of it (ZorvPopover::panelFrame). The arrow points at
    // the anchor's middle.
    void place(const QSize &contentSize, int border, const QRect &anchor, const QRect &bounds,
               const QList<ZorvPopoverArrowDirection> &order);

    ZorvPopoverArrowDirection direction() const { return mDirection; }
    // The content's area inside the panel: past the border and the arrow; smaller than the content size
    // given to place() when the frame was cut to the room.
    QRect contentRect() const;
    // The arrow's tip in the parent's coordinates.
    QPoint arrowTip() const;
    // Lines across the content at these heights of the panel, between rows.
    void setSeparators(const QList<int> &ys);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Look mLook;
    ZorvPopoverArrowDirection mDirection = ZorvPopoverArrowDirectionUp;
    int mArrowAt = 0; // the tip's offset along the side the arrow sits on
    int mBorder = 0;
    QSize mContentSize;
    QList<int> mSeparators;
};
