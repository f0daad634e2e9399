#pragma once

#include "ZorvImageDecoder.h"
#include "ZorvScrollIndicatorStyle.h"

#include <QAbstractAnimation>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace ScreenShot {

// Whether something in the window is on its way somewhere: an animation with an end runs in it (a
// toast or a dialog fading in), a scroll indicator still shows after its view moved (it fades once the
// view rests), or a screen of a navigation (the screen area's or a panel's) lies off its place, sliding
// in or out.
inline bool inMotion(const QWidget *window)
{
    for (const QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        const ZorvScrollIndicatorFader *fader = ZorvScrollIndicatorFader::of(bar);
        if (fader && fader->opacity() > 0 && bar->isVisible())
            return true;
    }
    for (const QAbstractAnimation *a : window->findChildren<QAbstractAnimation *>())
        if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0)
            return true;
    // A navigation's slide runs in its controller, outside the window: its screens show it.
    for (const QWidget *nav : window->findChildren<QWidget *>(QStringLiteral("navigationView"))) {
        if (!nav->isVisible())
            continue;
        for (const QWidget *screen : nav->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (screen->isVisible() && screen->width() == nav->width() && screen->pos() != QPoint(0, 0))
                return true;
    }
    return false;
}

// What grabShown waits for before it takes the picture.
enum class Wait {
    ForRest,  // what moves in the window comes to its end
    NotAtAll, // a passing state (a scroll indicator shown while its view scrolls), taken as it is
};

} // namespace ScreenShot

// A widget's picture as it rests (unless told not to wait), with its local pictures shown: what moves
// in its window comes to its end first, and pictures decode off the main thread when first painted, so
// the picture is taken again once they have come.
inline QPixmap grabShown(QWidget *w, ScreenShot::Wait wait = ScreenShot::Wait::ForRest)
{
    const QWidget *window = w->window();
    // A window still moving after the wait is shot as it is: the picture is for a person to look at.
    if (wait == ScreenShot::Wait::ForRest && !QTest::qWaitFor([window] { return !ScreenShot::inMotion(window); }))
        qWarning("grabShown: the window still moves");
    QPixmap shot = w->grab();
    if (ZorvImageDecoder::pendingDecodes() > 0 && ZorvImageDecoder::waitForPendingDecodes())
        shot = w->grab();
    return shot;
}
