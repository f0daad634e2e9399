#pragma once

#include "DismissalsDone.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QtTest>

// The widget a person's click at a point of `in` reaches: the deepest one under that point in the
// window that takes mouse events; the window itself when none.
inline QWidget *widgetUnder(QWidget *in, QPoint at)
{
    QWidget *window = in->window();
    QWidget *hit = window->childAt(in->mapTo(window, at));
    return hit ? hit : window;
}

// A click as a person's click arrives: delivered to the widget under the point, which passes what
// it leaves on to its parents, not to `in` itself.
inline void clickUnder(QWidget *in, QPoint at)
{
    dismissalsDone();
    const QPoint global = in->mapToGlobal(at);
    QPointer<QWidget> hit = widgetUnder(in, at);
    QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    if (hit)
        QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
}
