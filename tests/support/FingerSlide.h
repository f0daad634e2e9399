#pragma once

#include "ClickUnder.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

// A finger moved over `in` from `from` to `to` (points of `in`) in `steps` moves `msPerStep` apart and
// lifted while moving, as the window system delivers it: the press to the widget under the point, the
// moves and the release to that same widget, with timestamps that give the speed.
inline void slideFinger(QWidget *in, QPoint from, QPoint to, int steps, int msPerStep)
{
    static ulong clock = 1000;
    clock += 10000;
    QPointer<QWidget> receiver = widgetUnder(in, from);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        if (!receiver)
            return;
        const QPointF global = in->mapToGlobal(QPointF(at));
        QMouseEvent e(type, receiver->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        e.setTimestamp(clock);
        QApplication::sendEvent(receiver, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QPoint at = from;
    for (int i = 1; i <= steps; ++i) {
        at = from + (to - from) * i / steps;
        clock += ulong(msPerStep);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
