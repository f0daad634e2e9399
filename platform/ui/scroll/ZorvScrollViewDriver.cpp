#include "ZorvScrollViewDriver.h"

#include "ZorvScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace ZorvScrollViewDriver {
namespace {
ulong clock()
{
    // Timestamps of successive gestures must keep increasing.
    static ulong t = 1000;
    return t += 1000;
}

void send(QWidget *receiver, QEvent::Type type, QPoint viewPoint, ZorvScrollView *view,
          Qt::MouseButton button, Qt::MouseButtons buttons, ulong timestamp)
{
    const QPointF global = view->mapToGlobal(QPointF(viewPoint));
    const QPointF local = receiver->mapFromGlobal(global);
    QMouseEvent e(type, local, global, button, buttons, Qt::NoModifier);
    e.setTimestamp(timestamp);
    QApplication::sendEvent(receiver, &e);
}
} // namespace

void gesture(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep, int holdMs)
{
    steps = std::max(1, steps);
    QWidget *target = view->childAt(from);
    QPointer<QWidget> receiver = target ? target : view;
    ulong t = clock();
    send(receiver, QEvent::MouseButtonPress, from, view, Qt::LeftButton, Qt::LeftButton, t);
    QPoint last = from;
    // The widget under the press may go (a page dropped while scrolling): the rest of the gesture
    // then goes to the view itself.
    auto current = [&]() -> QWidget * { return receiver ? receiver.data() : view; };
    for (int i = 1; i <= steps; ++i) {
        last = from + (to - from) * i / steps;
        t += ulong(msPerStep);
        send(current(), QEvent::MouseMove, last, view, Qt::NoButton, Qt::LeftButton, t);
    }
    if (holdMs > 0) {
        t += ulong(holdMs);
        send(current(), QEvent::MouseMove, last, view, Qt::NoButton, Qt::LeftButton, t);
    }
    send(current(), QEvent::MouseButtonRelease, to, view, Qt::LeftButton, Qt::NoButton, t + 1);
}

void drag(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep)
{
    gesture(view, from, to, steps, msPerStep, 200);
}

void swipe(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep)
{
    gesture(view, from, to, steps, msPerStep, 0);
}
} // namespace ZorvScrollViewDriver
