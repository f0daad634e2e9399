/*
 * Makes a field take focus when a tap is released, not when the press begins, so a drag that
 * starts on it does not focus it. While mHeld is set, the press, moves and release are swallowed;
 * a field that already has the focus gets its events as usual.
 */
#include "ZorvTapFocus.h"

#include <QMouseEvent>
#include <QWidget>

ZorvTapFocus::ZorvTapFocus(QWidget *field, std::function<void(QPoint)> placeCaret)
    : QObject(field), mField(field), mPlaceCaret(std::move(placeCaret))
{
}

void ZorvTapFocus::install(QWidget *field, QWidget *touched, std::function<void(QPoint)> placeCaret)
{
    // Without click focus Qt does not focus the field on the press itself.
    field->setFocusPolicy(Qt::TabFocus);
    touched->installEventFilter(new ZorvTapFocus(field, std::move(placeCaret)));
}

bool ZorvTapFocus::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || e->buttons() != Qt::LeftButton)
            return mHeld;
        mHeld = mField && !mField->hasFocus() && mField->focusPolicy() != Qt::NoFocus && mField->isEnabled();
        if (mHeld)
            mTap.press(e);
        return mHeld;
    }
    case QEvent::MouseMove:
        if (mHeld)
            mTap.move(static_cast<QMouseEvent *>(event));
        return mHeld;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!mHeld || e->button() != Qt::LeftButton)
            return mHeld;
        mHeld = false;
        if (!mTap.release(e) || !mField)
            return true;
        mField->setFocus(Qt::MouseFocusReason);
        // setFocus() can fail to take effect, so the caret is placed only once the field really
        // has the focus.
        if (mField->hasFocus())
            mPlaceCaret(e->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}
