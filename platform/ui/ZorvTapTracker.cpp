/*
 * Judges taps from a press, the moves after it and a release, all in global points. Each press
 * notes the value of one shared counter, and cancelAll() raises that counter, which makes every
 * noted press stale at once without a list of the trackers.
 */
#include "ZorvTapTracker.h"

#include <QMouseEvent>
#include <cmath>

namespace {
// Counts the touches that cancelAll has ended; a press belongs to the touch under way.
unsigned sTouch = 0;
} // namespace

bool ZorvTapTracker::near(QPointF a, QPointF b)
{
    // Straight-line distance: a move of (6, 8) is exactly 10 and still, one of (8, 8) is about
    // 11.3 and not.
    return isStill(std::hypot(a.x() - b.x(), a.y() - b.y()));
}

void ZorvTapTracker::cancelAll()
{
    ++sTouch;
}

bool ZorvTapTracker::isPressed() const
{
    return mPressed && mTouch == sTouch;
}

void ZorvTapTracker::press(QPointF global)
{
    mPress = global;
    mTouch = sTouch;
    mPressed = true;
    mStrayed = false;
}

void ZorvTapTracker::move(QPointF global)
{
    // Straying sticks until the next press; coming back to the start does not restore the tap.
    if (isPressed() && !near(mPress, global))
        mStrayed = true;
}

bool ZorvTapTracker::release(QPointF global)
{
    const bool tap = isPressed() && !mStrayed && near(mPress, global);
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
