/*
 * A line edit that reports its focus, edits and return key to a delegate in terms of editing.
 * mEditing is set on focus in and cleared on a real focus out, and together with the text and the
 * option it decides whether the clear button shows. The left view and the text margins follow from
 * two virtual rectangles, read again on each resize and each change of the left view.
 */
#include "ZorvTextInput.h"

#include "ZorvTapFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {
// QLineEdit draws its text this far inside its text margins.
constexpr int kLineEditInnerMargin = 2;
}

ZorvTextInput::ZorvTextInput(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (ZorvTextInputDelegate *d = delegate())
            d->textFieldDidEdit(this, text);
    });
    // textChanged also fires for setText(), so the button follows text set by the program, which
    // the delegate does not hear of through textEdited.
    connect(this, &QLineEdit::textChanged, this, &ZorvTextInput::updateClearButton);
    ZorvTapFocus::install(this, this, [this](QPoint at) { setCursorPosition(cursorPositionAt(at)); });
}

ZorvTextInputDelegate *ZorvTextInput::delegate() const
{
    // The delegate is held as a QObject, so that the pointer clears itself when the object dies;
    // the interface is no QObject and has to be reached by a dynamic cast. The result is null for
    // no delegate, a deleted one, or one without the interface, hence the check at each call.
    return dynamic_cast<ZorvTextInputDelegate *>(mDelegate.data());
}

void ZorvTextInput::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void ZorvTextInput::setLeftView(QWidget *view)
{
    // Setting the same view again must stop here, or the next step would delete the view being
    // set.
    if (mLeftView == view)
        return;
    delete mLeftView.data();
    mLeftView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
}

void ZorvTextInput::setClearButtonWhileEditing(bool on)
{
    mClearButtonWhileEditing = on;
    updateClearButton();
}

void ZorvTextInput::updateClearButton()
{
    // The button is made only while it shows: loading the style's icon costs the image plugins,
    // which a form nobody types into never needs.
    const bool shown = mClearButtonWhileEditing && mEditing && !text().isEmpty();
    if (shown != isClearButtonEnabled())
        setClearButtonEnabled(shown);
}

void ZorvTextInput::becomeFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
}

void ZorvTextInput::resignFirstResponder()
{
    if (hasFocus())
        clearFocus();
}

QRect ZorvTextInput::editingRectForBounds(const QRect &bounds) const
{
    return bounds;
}

QRect ZorvTextInput::leftViewRectForBounds(const QRect &bounds) const
{
    if (!mLeftView)
        return QRect();
    const QSize size = mLeftView->size();
    // In bounds 40 high, a view 20 high sits 10 below the top.
    return QRect(QPoint(bounds.x(), bounds.y() + (bounds.height() - size.height()) / 2), size);
}

void ZorvTextInput::layoutSubviews()
{
    const QRect bounds = rect();
    if (mLeftView)
        mLeftView->setGeometry(leftViewRectForBounds(bounds));
    const QRect edit = editingRectForBounds(bounds);
    // The line edit adds its own 2 points, so they are taken off here: text meant to start at 30
    // gets a margin of 28. With the whole bounds as editing rectangle the sum is -2, which is held
    // at 0.
    setTextMargins(qMax(0, edit.left() - bounds.left() - kLineEditInnerMargin), 0,
                   qMax(0, bounds.right() - edit.right() - kLineEditInnerMargin), 0);
}

void ZorvTextInput::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    layoutSubviews();
}

void ZorvTextInput::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Focus that returns after a popup or another window finds the editing still on, and the
    // delegate hears no second beginning.
    if (mEditing)
        return;
    // Set before updateClearButton(), which reads it.
    mEditing = true;
    updateClearButton();
    if (ZorvTextInputDelegate *d = delegate())
        d->textFieldDidBeginEditing(this);
}

void ZorvTextInput::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or another window taking the focus for a while does not end the editing.
    if (!mEditing || event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    mEditing = false;
    updateClearButton();
    if (ZorvTextInputDelegate *d = delegate())
        d->textFieldDidEndEditing(this);
}

void ZorvTextInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key ends here, with or without text: it reaches neither QLineEdit, whose
        // returnPressed signal therefore stays silent, nor the parent widget.
        event->accept();
        if (mReturnNeedsText && text().isEmpty())
            return;
        if (ZorvTextInputDelegate *d = delegate())
            d->textFieldShouldReturn(this);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
