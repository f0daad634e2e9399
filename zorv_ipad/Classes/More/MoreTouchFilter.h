#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

#include "ZorvTapTracker.h"

class QWidget;

// A tap and a long press on a view, seen by an event filter, so the view and the views around it
// (a scroll view, buttons) keep handling the same touches. A press that strays past the tap's slop
// (ZorvTapTracker) is neither a tap nor a long press; the long press is the platform's recogniser
// (ZorvLongPressGestureRecognizer) on the view. Presses on buttons are left alone.
// The view must take its presses for the release to reach it. Deleted with its view.
// Over the whole tree, the taps on any view inside count too, except on buttons and text inputs.
class MoreTouchFilter : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    MoreTouchFilter(QWidget *view, Action tap, Action longPress = {});
    // Taps anywhere in the view's tree.
    static MoreTouchFilter *overTree(QWidget *view, Action tap);

    // Whether the touched widget is a button or lies in one: its touches are its own.
    static bool isButtonTouch(QObject *target);
    // Whether the touched widget is a text input or lies in one.
    static bool isTextInputTouch(QObject *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> mView;
    Action mTap;
    Action mLongPress;
    ZorvTapTracker mTouch;
    bool mLongPressed = false;
    bool mWholeTree = false;
};
