#include "ZorvInputHold.h"

#include "ZorvTouchCancel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

ZorvInputHold::ZorvInputHold(std::function<bool()> running, std::function<bool(const QWidget *)> covers, Keys keys)
    : mRunning(std::move(running)), mCovers(std::move(covers)), mKeys(keys)
{
    // Follows presses from the start, so that the one down when a change begins can be cancelled.
    ZorvTouchCancel::instance();
}

ZorvInputHold::~ZorvInputHold()
{
    stop();
}

void ZorvInputHold::begin()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton && !mTouchDown) {
        mTouchDown = true;
        ZorvTouchCancel::cancel();
    }
    if (!mWatching && qApp) {
        qApp->installEventFilter(this);
        mWatching = true;
    }
}

void ZorvInputHold::end()
{
    if (!mTouchDown && !mRunning())
        stop();
}

void ZorvInputHold::stop()
{
    if (mWatching && qApp)
        qApp->removeEventFilter(this);
    mWatching = false;
    mTouchDown = false;
}

bool ZorvInputHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouse(watched, static_cast<QMouseEvent *>(event));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return mRunning() && covered(watched);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return mKeys == Keys::Held && mRunning() && covered(watched);
    default:
        return false;
    }
}

bool ZorvInputHold::mouse(QObject *watched, QMouseEvent *event)
{
    // The cancel's own release goes its way to the widget that had the press.
    if (!watched->isWidgetType() || ZorvTouchCancel::isCancelling())
        return false;
    // A press with no other button down is a new touch: the one held before was lifted where no
    // widget heard it (over a view that has gone).
    if (event->type() == QEvent::MouseButtonPress && event->buttons() == event->button())
        mTouchDown = false;
    // A touch taken here is held wherever its moves and release go (the view it began on may have
    // left the window by then).
    if (!mTouchDown && !(mRunning() && covered(watched)))
        return false;
    mTouchDown = event->buttons() != Qt::NoButton;
    if (!mTouchDown)
        end();
    return true;
}

bool ZorvInputHold::covered(QObject *watched) const
{
    QWidget *w = nullptr;
    if (watched->isWidgetType())
        w = static_cast<QWidget *>(watched);
    else if (auto *shortcut = qobject_cast<QShortcut *>(watched))
        w = shortcut->parentWidget();
    return w && mCovers(w);
}
