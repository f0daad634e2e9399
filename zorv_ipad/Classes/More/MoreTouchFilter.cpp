/*
 * Turns the press, move and release events of a watched view into a tap or a long press without
 * consuming them. A press starts the tracker, a move past the slop cancels it, and the release
 * runs the tap action unless the long press has already run. The filter sits either on one view
 * or, made by overTree, on the whole application, where it sorts out the events of its own tree.
 */
#include "MoreTouchFilter.h"

#include "ZorvLongPressGestureRecognizer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QWidget>

MoreTouchFilter::MoreTouchFilter(QWidget *view, Action tap, Action longPress)
    : QObject(view)
    , mView(view)
    , mTap(std::move(tap))
    , mLongPress(std::move(longPress))
{
    view->installEventFilter(this);
    // A press this filter follows, held still, is the long press; it is then no tap.
    if (mLongPress) {
        auto *longPress = new ZorvLongPressGestureRecognizer(view, [this](ZorvLongPressGestureRecognizer *) {
            if (!mTouch.isTapSoFar())
                return;
            mLongPressed = true;
            mLongPress();
        });
        // The recogniser's callback uses this filter, so the filter owns it and takes it down with
        // itself.
        longPress->setParent(this);
    }
}

MoreTouchFilter *MoreTouchFilter::overTree(QWidget *view, Action tap)
{
    auto *filter = new MoreTouchFilter(view, std::move(tap));
    // The constructor put the filter on the view itself; left there beside the application's
    // filter, it would see each event of the view twice.
    view->removeEventFilter(filter);
    filter->mWholeTree = true;
    qApp->installEventFilter(filter);
    return filter;
}

bool MoreTouchFilter::isTextInputTouch(QObject *target)
{
    for (QObject *o = target; o; o = o->parent()) {
        if (qobject_cast<QLineEdit *>(o) || qobject_cast<QPlainTextEdit *>(o))
            return true;
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            break;
    }
    return false;
}

bool MoreTouchFilter::isButtonTouch(QObject *target)
{
    for (QObject *o = target; o; o = o->parent()) {
        if (qobject_cast<QAbstractButton *>(o))
            return true;
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            break;
    }
    return false;
}

bool MoreTouchFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!mView)
        return false;
    if (mWholeTree) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || (w != mView && !mView->isAncestorOf(w)))
            return false;
        if (event->type() == QEvent::MouseButtonPress && isTextInputTouch(watched))
            return false;
    } else if (watched != mView) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || isButtonTouch(watched))
            break;
        mTouch.press(e);
        mLongPressed = false;
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        mTouch.move(e);
        // A strayed press is dropped for good: moving back to where it began doesn't make it a tap
        // again.
        if (mTouch.isPressed() && !mTouch.isTapSoFar())
            mTouch.cancel();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!mTouch.isPressed() || e->button() != Qt::LeftButton)
            break;
        auto *target = static_cast<QWidget *>(watched);
        const bool inside = target->rect().contains(e->position().toPoint()) && mTouch.release(e);
        const bool wasLong = mLongPressed;
        // The press is forgotten before the action runs, so the same release passed on to a parent
        // widget can't fire a second tap.
        mTouch.cancel();
        if (inside && !wasLong && mTap) {
            // The action may take the view down: keep nothing of this object after it.
            Action tap = mTap;
            tap();
            return false;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
