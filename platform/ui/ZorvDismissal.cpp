/*
 * Lets a view go at once while a still picture of it fades in its place. Each running animation
 * adds one to a shared count and calls begin() on a single shared hold; the animation's
 * destruction undoes both, so overlapping fades keep the count above zero until the last one ends.
 */
#include "ZorvDismissal.h"

#include "ZorvInputHold.h"
#include "ZorvView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {
// Dismissals under way.
int sRunning = 0;

// The hold of every dismissal, on the application.
ZorvInputHold *hold()
{
    // The application owns the hold, so this pointer turns null when the application goes.
    static QPointer<ZorvInputHold> sHold;
    if (!sHold && qApp) {
        // Touches only: keys typed on go to the field that has the focus again.
        sHold = new ZorvInputHold([] { return sRunning > 0; }, [](const QWidget *) { return true; },
                                  ZorvInputHold::Keys::Pass);
        sHold->setParent(qApp);
    }
    return sHold;
}
} // namespace

bool ZorvDismissal::isHoldingInput()
{
    return sRunning > 0;
}

void ZorvDismissal::holdInputDuring(QAbstractAnimation *animation)
{
    ZorvInputHold *h = hold();
    if (!animation || !h)
        return;
    ++sRunning;
    h->begin();
    QObject::connect(animation, &QObject::destroyed, h, [h] {
        --sRunning;
        h->end();
    });
}

void ZorvDismissal::fadeOut(QWidget *view)
{
    if (!view || !view->isVisible())
        return;
    QWidget *window = view->window();
    auto *picture = new QLabel(window);
    picture->setObjectName(QStringLiteral("dismissalPicture"));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label belongs to the window, so hiding and deleting a view inside that window leaves the
    // picture fading.
    picture->setPixmap(view->grab());
    picture->setGeometry(QRect(view->mapTo(window, QPoint(0, 0)), view->size()));
    picture->show();
    picture->raise();
    holdInputDuring(ZorvView::animate(picture, {ZorvView::alphaTo(picture, 0.0, kFadeSeconds, ZorvView::Curve::EaseInOut)},
                                      [picture] { picture->deleteLater(); }));
}

void ZorvDismissal::remove(QWidget *view)
{
    if (!view)
        return;
    fadeOut(view);
    view->hide();
    view->deleteLater();
}
