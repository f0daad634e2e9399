#include "ZorvTapTracker.h"

#include <QMouseEvent>
#include <cmath>

bool ZorvTapTracker::near(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= kSlop;
}

void ZorvTapTracker::press(QPointF global)
{
    mPress = global;
    mPressed = true;
    mStrayed = false;
}

void ZorvTapTracker::move(QPointF global)
{
    if (mPressed && !near(mPress, global))
        mStrayed = true;
}

bool ZorvTapTracker::release(QPointF global)
{
    const bool tap = mPressed && !mStrayed && near(mPress, global);
    mPressed = false;
    return tap;
}

void ZorvTapTracker::press(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press(event->globalPosition());
}

void ZorvTapTracker::move(const QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition());
}

bool ZorvTapTracker::release(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    return release(event->globalPosition());
}
