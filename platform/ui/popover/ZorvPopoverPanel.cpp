/*
 * Draws the popover's frame and keeps the geometry that placing, painting and the content area
 * share. place() has to come first: it takes frame, direction and arrow offset from ZorvPopover's
 * static functions, and contentRect, arrowTip and paintEvent only read what it stored.
 */
#include "ZorvPopoverPanel.h"

#include "ZorvViewController.h"

#include <QMouseEvent>
#include <QPainter>

ZorvPopoverPanel::ZorvPopoverPanel(const Look &look, QWidget *parent)
    : QWidget(parent), mLook(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ZorvPopoverPanel::place(const QSize &contentSize, int border, const QRect &anchor, const QRect &bounds,
                             const QList<ZorvPopoverArrowDirection> &order)
{
    mBorder = border;
    const QRect frame = ZorvPopover::panelFrame(contentSize, anchor, bounds, order, border, &mDirection);
    // Uses the direction that panelFrame has just written, so the two calls cannot change places.
    mArrowAt = ZorvPopover::arrowOffset(frame, anchor, mDirection);
    // A frame cut to the room beside the anchor cuts the content as much.
    const bool vertical = mDirection == ZorvPopoverArrowDirectionUp || mDirection == ZorvPopoverArrowDirectionDown;
    const int a = ZorvPopover::kArrowHeight;
    // Undoes the sums of panelFrame: an Up frame of 212 x 125 with border 6 gives 200 x 100, and
    // one cut to 212 x 195 gives 200 x 170. Room narrower than the borders gives 0, not a negative
    // size.
    mContentSize = QSize(qMax(0, frame.width() - 2 * border - (vertical ? 0 : a)),
                         qMax(0, frame.height() - 2 * border - (vertical ? a : 0)));
    setGeometry(frame);
    update();
}

// Only an arrow at the top or left pushes the content along: with border 6 it starts at (6, 19)
// for Up and at (6, 6) for Down.
QRect ZorvPopoverPanel::contentRect() const
{
    QPoint origin(mBorder, mBorder);
    if (mDirection == ZorvPopoverArrowDirectionUp)
        origin.ry() += ZorvPopover::kArrowHeight;
    else if (mDirection == ZorvPopoverArrowDirectionLeft)
        origin.rx() += ZorvPopover::kArrowHeight;
    return QRect(origin, mContentSize);
}

QPoint ZorvPopoverPanel::arrowTip() const
{
    const QRect frame = geometry();
    switch (mDirection) {
    case ZorvPopoverArrowDirectionUp:
        return QPoint(frame.x() + mArrowAt, frame.y());
    case ZorvPopoverArrowDirectionDown:
        return QPoint(frame.x() + mArrowAt, frame.y() + frame.height());
    case ZorvPopoverArrowDirectionLeft:
        return QPoint(frame.x(), frame.y() + mArrowAt);
    default:
        return QPoint(frame.x() + frame.width(), frame.y() + mArrowAt);
    }
}

void ZorvPopoverPanel::setSeparators(const QList<int> &ys)
{
    mSeparators = ys;
    update();
}

// An unaccepted press would pass to the parent, and the popover's layer would take it for one
// outside and close.
void ZorvPopoverPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ZorvPopoverPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ZorvPopoverPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(mLook.fill);
    if (mLook.outline.isValid()) {
        // A one-point line along the shape's edge, inside the panel.
        p.setPen(QPen(mLook.outline, 1));
        // A line one wide is centred on its path, so the path is moved in by half and made one
        // smaller to keep the whole line within the widget.
        p.translate(0.5, 0.5);
        p.drawPath(ZorvPopover::framePath(QSizeF(size()) - QSizeF(1, 1), mDirection, mArrowAt));
    } else {
        p.setPen(Qt::NoPen);
        p.drawPath(ZorvPopover::framePath(size(), mDirection, mArrowAt));
    }
    if (mSeparators.isEmpty())
        return;
    const QRect content = contentRect();
    p.setPen(mLook.separator);
    // Leaves 8 columns free at each end: content from x 6, 200 wide, gets lines from 14 to 197.
    for (int y : mSeparators)
        p.drawLine(QPointF(content.x() + 8, y), QPointF(content.x() + content.width() - 9, y));
}
