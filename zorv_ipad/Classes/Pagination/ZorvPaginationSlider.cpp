/*
 * Maps a horizontal position to a value and hands it to the delegate. Touch events and left-button
 * mouse events both end in calcCurrentValue(), with type 0 while the press lasts and type 1 at its
 * end. mTouchActive marks a press in progress, so that stray mouse moves and releases are ignored.
 */
#include "ZorvPaginationSlider.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <cmath>

ZorvPaginationSlider::ZorvPaginationSlider(const QRect &frame, float minVal, float maxVal, float curVal,
                                           bool continues, QWidget *parent)
    : QWidget(parent)
    , mMinValue(minVal)
    , mMaxValue(maxVal)
    , mCurValue(curVal)
    , mValueChangeContinues(continues)
{
    setGeometry(frame);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// Positions past either edge give the limit on that side, as happens when a drag leaves the strip.
void ZorvPaginationSlider::calcCurrentValue(const QPointF &point, int valueChangeType)
{
    const double x = point.x();
    const double w = width();
    float value;
    if (x < 0 || w <= 0)
        value = mMinValue; // a strip of no width has only its minimum
    else if (x > w)
        value = mMaxValue;
    else
        value = float(mMinValue + x / w * (mMaxValue - mMinValue));
    // Rounds to the nearest whole value: with range 1 to 5 and width 108, x = 32 gives 2.19 and so
    // 2, x = 98 gives 4.63 and so 5.
    if (!mValueChangeContinues)
        value = float(std::trunc(value + 0.5f));
    mCurValue = value;
    if (ZorvPaginationSliderDelegate *d = delegate())
        d->onZorvPaginationSliderValueChanged(value, valueChangeType);
}

bool ZorvPaginationSlider::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!touch->points().isEmpty()) {
            const QPointF p = touch->points().first().position();
            calcCurrentValue(p, event->type() == QEvent::TouchEnd ? 1 : 0);
        }
        mTouchActive = event->type() != QEvent::TouchEnd;
        // Qt sends the updates and the end of a touch only to a widget that accepted its begin;
        // accepting also stops Qt from making mouse events of the same touch.
        event->accept();
        return true;
    }
    // A cancelled touch sends no type 1 report; the value stays at the last one reported.
    case QEvent::TouchCancel:
        mTouchActive = false;
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void ZorvPaginationSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    mTouchActive = true;
    calcCurrentValue(event->position(), 0);
}

void ZorvPaginationSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (mTouchActive && (event->buttons() & Qt::LeftButton))
        calcCurrentValue(event->position(), 0);
}

void ZorvPaginationSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mTouchActive || event->button() != Qt::LeftButton)
        return;
    mTouchActive = false;
    calcCurrentValue(event->position(), 1);
}
