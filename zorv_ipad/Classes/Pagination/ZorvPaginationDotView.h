#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class ZorvPaginationParticularItem;

// The row of page dots (22 points apart, dot k centred at x = 22k) followed by the particular
// items. The first and last dots stand half outside the row; since a widget clips its children,
// the widget reaches `margin()` beyond the row on either side, and frame() is the row itself.
class ZorvPaginationDotView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDotPitch = 22;

    ZorvPaginationDotView(const QRect &frame, const QList<ZorvPaginationParticularItem *> &particularItems = {},
                          QWidget *parent = nullptr);
    ~ZorvPaginationDotView() override;

    void adjustDot();
    void changeWidth(double width);
    // The row's rectangle in the parent (without the margins).
    QRectF frame() const { return mFrame; }
    void setFrame(const QRectF &frame);
    int margin() const { return mMargin; }
    // Centre of dot or item position k, in the parent's coordinates.
    QPointF positionCentre(int k) const;
    quint32 normalDotNum() const { return mNormalDotNum; }
    QList<QWidget *> dots() const;

private:
    double mOldWidth = -1.0;
    QList<QPointer<ZorvPaginationParticularItem>> mParticularItems;
    quint32 mNormalDotNum = 0;
    QRectF mFrame;
    int mMargin = kDotPitch;
};
