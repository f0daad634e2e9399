/*
 * Turns the mouse and touch events of one view into a single call of an action. The event filter
 * passes presses to begin(), moves to the tracker and releases to end(); the tracker judges how
 * far the finger went, the filter whether it lifted inside the view, and both must agree before
 * the action runs. Mouse moves go on to the view, while the presses and releases that make up a
 * gesture stop here.
 */
#include "ZorvTapGestureRecognizer.h"

#include <QMouseEvent>
#include <QTouchEvent>

ZorvTapGestureRecognizer::ZorvTapGestureRecognizer(QWidget *view, Action action)
    : QObject(view), mView(view), mAction(std::move(action))
{
    if (view) {
        view->setAttribute(Qt::WA_AcceptTouchEvents);
        view->installEventFilter(this);
    }
}

ZorvTapGestureRecognizer::~ZorvTapGestureRecognizer()
{
    if (mView)
        mView->removeEventFilter(this);
}

ZorvTapGestureRecognizer *ZorvTapGestureRecognizer::of(const QWidget *view)
{
    // Relies on the constructor making the view the parent; a recogniser on a nested view is not
    // found.
    return view ? view->findChild<ZorvTapGestureRecognizer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ZorvTapGestureRecognizer::begin(int touches, QPointF global)
{
    mTap.press(global);
    mTouches = touches;
    if (mBegan)
        mBegan(touches);
}

void ZorvTapGestureRecognizer::end(bool inside, QPointF global)
{
    // release() stands first so that the tracker comes to rest even when the finger lifted
    // outside.
    const bool fire = mTap.release(global) && inside && mEnabled;
    if (fire && mAction) {
        // The action may delete the view and this recogniser with it.
        const Action action = mAction;
        action(this);
    }
}

bool ZorvTapGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mView || !mEnabled || !mView->isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click; taken as a press, it lets both
    // taps count.
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        begin(1, e->globalPosition());
        return true;
    }
    case QEvent::MouseMove:
        mTap.move(static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Without a live press, as after ZorvTapTracker::cancelAll(), the release is left to the
        // view.
        if (e->button() != Qt::LeftButton || !mTap.isPressed())
            return false;
        end(mView->rect().contains(e->position().toPoint()), e->globalPosition());
        return true;
    }
    case QEvent::TouchBegin: {
        auto *e = static_cast<QTouchEvent *>(event);
        begin(int(e->points().size()), e->points().isEmpty() ? QPointF() : e->points().first().globalPosition());
        e->accept();
        return true;
    }
    case QEvent::TouchUpdate: {
        auto *e = static_cast<QTouchEvent *>(event);
        // The count never falls within a gesture: 1, 2, then 1 finger stays 2.
        mTouches = qMax(mTouches, int(e->points().size()));
        if (!e->points().isEmpty())
            mTap.move(e->points().first().globalPosition());
        // The handler runs again on every update, often with an unchanged count, so it must bear
        // repeated calls.
        if (mBegan)
            mBegan(mTouches);
        return true;
    }
    case QEvent::TouchEnd: {
        auto *e = static_cast<QTouchEvent *>(event);
        mTouches = qMax(mTouches, int(e->points().size()));
        const bool inside = !e->points().isEmpty() && mView->rect().contains(e->points().first().position().toPoint());
        end(inside, e->points().isEmpty() ? QPointF() : e->points().first().globalPosition());
        return true;
    }
    case QEvent::TouchCancel:
        mTap.cancel();
        return true;
    default:
        return false;
    }
}
