#include "ZorvTouchCancel.h"

#include "ZorvContentTouches.h"
#include "ZorvTapTracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {
QPointer<ZorvTouchCancel> sInstance;
// The widget the touch down was pressed on, as the window delivered it (before propagation).
QPointer<QWidget> sPressed;
// When that press came: the same press on its way up to the parents leaves sPressed alone.
quint64 sPressTime = 0;
bool sCancelling = false;
} // namespace

ZorvTouchCancel::ZorvTouchCancel(QObject *parent) : QObject(parent) {}

ZorvTouchCancel *ZorvTouchCancel::instance()
{
    if (!sInstance && qApp) {
        sInstance = new ZorvTouchCancel(qApp);
        qApp->installEventFilter(sInstance);
    }
    return sInstance;
}

bool ZorvTouchCancel::isCancelling()
{
    return sCancelling;
}

void ZorvTouchCancel::cancelRelease(QWidget *widget)
{
    if (!widget)
        return;
    const QPointF outside(-100000, -100000);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, widget->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, QGuiApplication::keyboardModifiers());
    const bool was = sCancelling;
    sCancelling = true;
    QApplication::sendEvent(widget, &release);
    sCancelling = was;
}

void ZorvTouchCancel::cancel()
{
    ZorvTouchCancel *self = instance();
    const QPointer<QWidget> pressed = sPressed;
    sPressed = nullptr;
    // A press still held back never reached its widget: dropping it is all it needs.
    const QWidget *held = ZorvContentTouches::dropHeldPress();
    ZorvTapTracker::cancelAll();
    if (self)
        Q_EMIT self->touchCancelled();
    if (pressed && pressed != held)
        cancelRelease(pressed);
}

bool ZorvTouchCancel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!watched->isWidgetType() || e->buttons() != e->button())
            break;
        auto *w = static_cast<QWidget *>(watched);
        if (sPressed && e->timestamp() == sPressTime && w->isAncestorOf(sPressed))
            break;
        sPressed = w;
        sPressTime = e->timestamp();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (!sCancelling && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            sPressed = nullptr;
        break;
    default:
        break;
    }
    return false;
}
