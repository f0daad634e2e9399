/*
 * Keeps a range, a current value and the state of the press, and passes new values to a weakly
 * held delegate. The setters only store: limits changed later take effect with the next position
 * handled.
 */
#pragma once

#include "ZorvPaginationSliderDelegate.h"
#include "ZorvWeakDelegate.h"

#include <QWidget>

// An invisible touch strip that turns the finger's position into a value between its minimum
// (left edge) and maximum (right edge); whole values unless continuous.
class ZorvPaginationSlider : public QWidget
{
    Q_OBJECT
public:
    ZorvPaginationSlider(const QRect &frame, float minVal, float maxVal, float curVal, bool continues,
                         QWidget *parent = nullptr);

    void calcCurrentValue(const QPointF &point, int valueChangeType);

    float minValue() const { return mMinValue; }
    void setMinValue(float v) { mMinValue = v; }
    float maxValue() const { return mMaxValue; }
    void setMaxValue(float v) { mMaxValue = v; }
    float curValue() const { return mCurValue; }
    // Neither clamps nor tells the delegate, so the delegate may call it from within its own
    // callback without starting a loop.
    void setCurValue(float v) { mCurValue = v; }
    bool valueChangeContinues() const { return mValueChangeContinues; }
    ZorvPaginationSliderDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(ZorvPaginationSliderDelegate *d) { mDelegate.set(d); }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    float mMinValue;
    float mMaxValue;
    float mCurValue;
    // False rounds values to whole numbers before they are stored and reported.
    bool mValueChangeContinues;
    // True from a press or touch start until its end or cancellation.
    bool mTouchActive = false;
    ZorvWeakDelegate<ZorvPaginationSliderDelegate> mDelegate;
};
