#pragma once

#include "ZorvImageDecoder.h"

#include <QAbstractAnimation>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace ScreenShot {

// Whether something in the window is on its way somewhere: an animation with an end runs in it (a
// screen sliding in, a toast or a dialog fading in).
inline bool inMotion(const QWidget *window)
{
    for (const QAbstractAnimation *a : window->findChildren<QAbstractAnimation *>())
        if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0)
            return true;
    return false;
}

} // namespace ScreenShot

// A widget's picture as it rests, with its local pictures shown: what moves in its window comes to its
// end first, and pictures decode off the main thread when first painted, so the picture is taken again
// once they have come.
inline QPixmap grabShown(QWidget *w)
{
    const QWidget *window = w->window();
    QTest::qWaitFor([window] { return !ScreenShot::inMotion(window); });
    QPixmap shot = w->grab();
    if (ZorvImageDecoder::pendingDecodes() > 0 && ZorvImageDecoder::waitForPendingDecodes())
        shot = w->grab();
    return shot;
}
