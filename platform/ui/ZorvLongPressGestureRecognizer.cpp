/*
 * Turns a held left-button press into one call of the action, by watching the view's events
 * through an event filter. A press starts the touch tracker and a single-shot timer together;
 * moving too far, a release, hiding, disabling or a cancelled touch ends both through stop(). If
 * the timer runs out first, fire() asks the tracker once more and then calls the action.
 */
#include "ZorvLongPressGestureRecognizer.h"

#include "ZorvTimeScale.h"
#include "ZorvTouchCancel.h"

#include <QMouseEvent>

ZorvLongPressGestureRecognizer::ZorvLongPressGestureRecognizer(QWidget *view, Action action)
    : QObject(view)
    , mView(view)
    , mAction(std::move(action))
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &ZorvLongPressGestureRecognizer::fire);
    connect(ZorvTouchCancel::instance(), &ZorvTouchCancel::touchCancelled, this, &ZorvLongPressGestureRecognizer::stop);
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
        stop();
}

void ZorvLongPressGestureRecognizer::stop()
{
    mTimer.stop();
    mTouch.cancel();
}

bool ZorvLongPressGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mView || !mEnabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            mTouch.press(e);
            // Starting a timer that already runs restarts it, so a second press is measured from
            // its own beginning and not from the earlier one.
            mTimer.start(ZorvTimeScale::scaledMs(kMinimumPressSeconds));
        }
        break;
    }
    case QEvent::MouseMove:
        mTouch.move(static_cast<QMouseEvent *>(event));
        if (!mTouch.isTapSoFar())
            stop();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        stop();
        break;
    default:
        break;
    }
    // The view handles the event as it would without the recogniser.
    return false;
}

void ZorvLongPressGestureRecognizer::fire()
{
    // Only a press still held where it began.
    if (!mTouch.isTapSoFar())
        return;
    if (mAction && mView)
        mAction(this);
}
