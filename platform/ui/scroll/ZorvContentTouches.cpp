#include "ZorvContentTouches.h"

#include "ZorvScrollView.h"
#include "ZorvTapTracker.h"
#include "ZorvTimeScale.h"

#include <QApplication>
#include <algorithm>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
struct HeldPress {
    QPointer<QWidget> receiver;
    std::unique_ptr<QMouseEvent> press;
    // The scroll views around the receiver, innermost first.
    QList<QPointer<ZorvScrollView>> views;
};

ZorvContentTouches *sInstance = nullptr;
std::unique_ptr<HeldPress> sHeld;
// Ends the hold of a still finger.
QTimer *sHoldTimer = nullptr;
// Set while the held press is handed on: it goes its ordinary way then.
bool sDelivering = false;

// The scroll views whose content holds `w`, innermost first.
QList<QPointer<ZorvScrollView>> scrollViewsAround(QWidget *w)
{
    QList<QPointer<ZorvScrollView>> views;
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        auto *view = qobject_cast<ZorvScrollView *>(p);
        if (view && view->contentView() != w && view->contentView()->isAncestorOf(w))
            views << view;
    }
    return views;
}
} // namespace

ZorvContentTouches::ZorvContentTouches(QObject *parent)
    : QObject(parent)
{
    sHoldTimer = new QTimer(this);
    sHoldTimer->setSingleShot(true);
    connect(sHoldTimer, &QTimer::timeout, this, &ZorvContentTouches::deliver);
}

// Goes with the application, and the press it holds with it.
ZorvContentTouches::~ZorvContentTouches()
{
    sHeld.reset();
    if (sInstance == this) {
        sInstance = nullptr;
        sHoldTimer = nullptr;
    }
}

void ZorvContentTouches::install()
{
    if (sInstance || !qApp)
        return;
    sInstance = new ZorvContentTouches(qApp);
    qApp->installEventFilter(sInstance);
}

bool ZorvContentTouches::dropHeldPress(const QWidget *widget)
{
    if (!sHeld || sHeld->receiver != widget)
        return false;
    sInstance->drop();
    return true;
}

QWidget *ZorvContentTouches::dropHeldPress()
{
    if (!sHeld)
        return nullptr;
    QWidget *receiver = sHeld->receiver;
    sInstance->drop();
    return receiver;
}

void ZorvContentTouches::drop()
{
    sHoldTimer->stop();
    sHeld.reset();
}

// Hands the held press to its widget, as the window system would have.
void ZorvContentTouches::deliver()
{
    if (!sHeld)
        return;
    sHoldTimer->stop();
    const std::unique_ptr<HeldPress> held = std::move(sHeld);
    if (!held->receiver)
        return;
    sDelivering = true;
    QApplication::sendEvent(held->receiver, held->press.get());
    sDelivering = false;
}

bool ZorvContentTouches::hold(QWidget *receiver, QMouseEvent *event)
{
    QList<QPointer<ZorvScrollView>> views = scrollViewsAround(receiver);
    const bool canScroll = std::any_of(views.begin(), views.end(), [](const QPointer<ZorvScrollView> &v) {
        return v->isEnabled() && v->hasRoomToScroll();
    });
    if (!canScroll)
        return false;
    drop();
    // Every scroll view around sees the press now, innermost first, as it would on its way up.
    for (const QPointer<ZorvScrollView> &view : views)
        view->handleMouse(receiver, event);
    auto held = std::make_unique<HeldPress>();
    held->receiver = receiver;
    held->press.reset(static_cast<QMouseEvent *>(event->clone()));
    held->views = std::move(views);
    sHeld = std::move(held);
    sHoldTimer->start(ZorvTimeScale::scaledMs(kHoldSeconds));
    return true;
}

// A move of the finger whose press is held: the scroll views around see it first; the widget gets
// the press only when none of them takes the move and the finger has left the tap's slop.
bool ZorvContentTouches::heldMove(QWidget *receiver, QMouseEvent *event)
{
    const QList<QPointer<ZorvScrollView>> views = sHeld->views;
    for (const QPointer<ZorvScrollView> &view : views) {
        if (view && view->handleMouse(receiver, event)) {
            drop(); // the drag has begun: the content never sees this touch
            return true;
        }
        if (!sHeld || sHeld->receiver != receiver)
            return true;
    }
    if (ZorvTapTracker::near(sHeld->press->globalPosition(), event->globalPosition()))
        return true;
    deliver();
    return false;
}

bool ZorvContentTouches::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (sDelivering
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick)
        || !watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    auto *e = static_cast<QMouseEvent *>(event);
    if (sHeld && !sHeld->receiver)
        drop();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (e->button() != Qt::LeftButton)
            return false;
        if (sHeld && sHeld->receiver == receiver)
            return true; // the same press on its way up
        return hold(receiver, e);
    case QEvent::MouseButtonDblClick:
        // The second press of a quick pair, while its press is held: the widget gets a plain press.
        return sHeld && sHeld->receiver == receiver;
    case QEvent::MouseMove:
        if (!sHeld || sHeld->receiver != receiver || !(e->buttons() & Qt::LeftButton))
            return false;
        return heldMove(receiver, e);
    case QEvent::MouseButtonRelease:
        if (!sHeld || sHeld->receiver != receiver || e->button() != Qt::LeftButton)
            return false;
        // Lifted before it was known: a tap. The press goes first, then the release its own way.
        deliver();
        return false;
    default:
        return false;
    }
}
