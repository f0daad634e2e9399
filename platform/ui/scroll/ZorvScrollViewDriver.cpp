/*
 * Turns scripted gestures into Qt input events for a scroll view. A touch stamps its press, moves
 * and release with a made-up clock instead of real waiting, so the speed of a gesture depends on
 * its timestamps alone. Mouse and wheel events are delivered synchronously, so their handlers have
 * run by the time a call returns. Pinches skip events and call the view's zoom steps directly.
 */
#include "ZorvScrollViewDriver.h"

#include "ZorvScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ZorvScrollViewDriver {
namespace {
ulong clock()
{
    // Timestamps of successive gestures must keep increasing.
    static ulong t = 1000;
    // Starts lie 1000 ms apart, so a touch has to span less than that to end before the next
    // begins; a default drag takes 10 * 40 + 200 + 1 = 601 ms.
    return t += 1000;
}

void send(QWidget *receiver, QEvent::Type type, QPoint viewPoint, ZorvScrollView *view,
          Qt::MouseButton button, Qt::MouseButtons buttons, ulong timestamp)
{
    const QPointF global = view->mapToGlobal(QPointF(viewPoint));
    // Recomputed for each event, since the receiver may be a child that has moved with the content
    // since the press.
    const QPointF local = receiver->mapFromGlobal(global);
    QMouseEvent e(type, local, global, button, buttons, Qt::NoModifier);
    e.setTimestamp(timestamp);
    QApplication::sendEvent(receiver, &e);
}
} // namespace

Touch::Touch(ZorvScrollView *view, QPoint at)
    : mView(view)
    , mAt(at)
    , mTime(clock())
{
    QWidget *target = view->childAt(at);
    mReceiver = target ? target : view;
    mDown = true;
    send(mReceiver, QEvent::MouseButtonPress, at, view, Qt::LeftButton, Qt::LeftButton, mTime);
}

Touch::~Touch()
{
    if (mDown)
        release();
}

// The widget under the press may go (a page dropped while scrolling): the rest of the gesture
// then goes to the view itself.
QWidget *Touch::receiver() const
{
    return mReceiver ? mReceiver.data() : static_cast<QWidget *>(mView.data());
}

void Touch::moveTo(QPoint to, int steps, int msPerStep)
{
    if (!mDown || !mView)
        return;
    steps = std::max(1, steps);
    const QPoint from = mAt;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps rounding from adding up, and the last step lands
        // exactly on the end point: 0 to 10 in 4 steps gives 3, 5, 8, 10.
        mAt = from + (to - from) * i / steps;
        mTime += ulong(msPerStep);
        send(receiver(), QEvent::MouseMove, mAt, mView, Qt::NoButton, Qt::LeftButton, mTime);
    }
}

void Touch::hold(int ms)
{
    if (!mDown || !mView)
        return;
    // A later timestamp at an unchanged position: no distance over the time held.
    mTime += ulong(ms);
    send(receiver(), QEvent::MouseMove, mAt, mView, Qt::NoButton, Qt::LeftButton, mTime);
}

void Touch::release()
{
    if (!mDown)
        return;
    // Cleared before sending, so the destructor does not release a second time.
    mDown = false;
    if (mView)
        send(receiver(), QEvent::MouseButtonRelease, mAt, mView, Qt::LeftButton, Qt::NoButton, ++mTime);
}

void gesture(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep, int holdMs)
{
    Touch touch(view, from);
    touch.moveTo(to, steps, msPerStep);
    if (holdMs > 0)
        touch.hold(holdMs);
    touch.release();
}

void drag(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep)
{
    gesture(view, from, to, steps, msPerStep, 200);
}

void swipe(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep)
{
    gesture(view, from, to, steps, msPerStep, 0);
}

void dragVertically(ZorvScrollView *view, QPoint from, int dy, int steps, int msPerStep)
{
    gesture(view, from, from + QPoint(0, dy), steps, msPerStep, 200);
}

void pinch(ZorvScrollView *view, QPointF centre, const QList<double> &factors)
{
    view->zoomGestureBegan(centre);
    // Each factor is relative to the start of the pinch: 1.5 then 2.0 asks for twice the starting
    // scale, not three times.
    for (double f : factors)
        view->zoomGestureChanged(f);
    view->zoomGestureEnded();
}

void zoomWheel(ZorvScrollView *view, QPoint at, int notches)
{
    // Sent to the view itself: an event made by code does not travel up from the child under it,
    // as the window system's own wheel events do.
    QWheelEvent e(QPointF(at), view->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
}
} // namespace ZorvScrollViewDriver
