#pragma once

#include "GrabShown.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace ScreenShot {

// build/screens, made when missing: where the screenshots go.
inline QString screensDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens");
    QDir().mkpath(dir);
    return dir;
}

inline bool faded(const QWidget *w)
{
    const auto *e = qobject_cast<const QGraphicsOpacityEffect *>(w->graphicsEffect());
    return e && e->isEnabled() && e->opacity() < 1.0;
}

// Whether the window shows the view whole and as it rests: the view and every view it lies in are
// visible and not faded, the view lies wholly inside each of them (not scrolled, slid or cut away), and
// no view stacked above one of them covers it whole (a screen sliding out, a dialog fading in).
inline bool isShown(const QWidget *view)
{
    if (!view || !view->isVisible())
        return false;
    QRect frame = view->rect(); // the view in the coordinates of v's parent, once moved
    for (const QWidget *v = view; !v->isWindow(); v = v->parentWidget()) {
        if (faded(v))
            return false;
        const QWidget *parent = v->parentWidget();
        frame.translate(v->pos());
        if (!parent->rect().contains(frame))
            return false;
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(v)) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
            if (above && !above->isWindow() && above->isVisible() && above->geometry().contains(frame))
                return false;
        }
    }
    return !faded(view->window());
}

// The panel of an action sheet (the sheet itself spans the view it was shown in).
inline QWidget *sheetPanel(QWidget *sheet)
{
    return sheet ? sheet->findChild<QWidget *>(QStringLiteral("actionSheetPanel")) : nullptr;
}

} // namespace ScreenShot

// Saves the window's picture as build/screens/<name> once it shows `view`, the screen or panel the name
// says (see ScreenShot::isShown); false, saving nothing, when it does not come to show it.
[[nodiscard]] inline bool saveScreenShowing(QWidget *view, const QString &name)
{
    const QPointer<QWidget> shown(view);
    if (!QTest::qWaitFor([shown] { return ScreenShot::isShown(shown); }))
        return false;
    grabShown(shown->window()).save(ScreenShot::screensDir() + QLatin1Char('/') + name);
    return true;
}
