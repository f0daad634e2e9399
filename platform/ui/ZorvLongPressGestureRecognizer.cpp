#include "ZorvLongPressGestureRecognizer.h"

#include "ZorvTimeScale.h"

#include <QMouseEvent>

ZorvLongPressGestureRecognizer::ZorvLongPressGestureRecognizer(QWidget *view, Action action)
    : QObject(view)
    , mView(view)
    , mAction(std::move(action))
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &ZorvLongPressGestureRecognizer::fire);
    if (view)
        view->installEventFilter(this);
}

ZorvLongPressGestureRecognizer::~ZorvLongPressGestureRecognizer()
{
    if (mView)
        mView->removeEventFilter(this);
}

void ZorvLongPressGestureRecognizer::setEnabled(bool enabled)
{
    mEnabled = enabled;
    if (!enabled)
        mTimer.stop();
}

bool ZorvLongPressGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mView || !mEnabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            mStart = e->position().toPoint();
            mTimer.start(ZorvTimeScale::scaledMs(kMinimumPressSeconds));
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (mTimer.isActive() && (e->position().toPoint() - mStart).manhattanLength() > kAllowableMovement)
            mTimer.stop();
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        mTimer.stop();
        break;
    default:
        break;
    }
    // The view handles the event as it would without the recogniser.
    return false;
}

void ZorvLongPressGestureRecognizer::fire()
{
    if (mAction && mView)
        mAction(this);
}
