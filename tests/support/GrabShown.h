#pragma once

#include "ZorvImageDecoder.h"
#include "ZorvScrollIndicatorStyle.h"
#include "ZorvWindow.h"

#include <QAbstractAnimation>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace ScreenShot {

// Whether something in the window is on its way somewhere: an animation with an end runs in it (a
// toast or a dialog fading in), a scroll indicator still shows after its view moved (it fades once the
// view rests), or a screen of the screen area lies off its place (sliding in or out).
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
    for (const QWidget *area : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!area->isVisible() || area->geometry() != ZorvWindow::kScreenArea)
            continue;
        for (const QWidget *screen : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (screen->isVisible() && screen->size() == area->size() && screen->pos() != QPoint(0, 0))
                return true;
    }
    return false;
}

} // namespace ScreenShot

// A widget's picture as it rests, with its local pictures shown: what moves in its window comes to its
// end first, and pictures decode off the main thread when first painted, so the picture is taken again
// once they have come.
inline QPixmap grabShown(QWidget *w)
{
    const QWidget *window = w->window();
    // A window still moving after the wait is shot as it is: the picture is for a person to look at.
    if (!QTest::qWaitFor([window] { return !ScreenShot::inMotion(window); }))
        qWarning("grabShown: the window still moves");
    QPixmap shot = w->grab();
    if (ZorvImageDecoder::pendingDecodes() > 0 && ZorvImageDecoder::waitForPendingDecodes())
        shot = w->grab();
    return shot;
}
