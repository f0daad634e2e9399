#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QRect>

class ZorvTextInput;

// What a form hears from its text fields. Every call has a default that does what a field
// without a delegate does.
class ZorvTextInputDelegate
{
public:
    virtual ~ZorvTextInputDelegate() = default;
    virtual void textFieldDidBeginEditing(ZorvTextInput *field) {}
    virtual void textFieldDidEndEditing(ZorvTextInput *field) {}
    // After every edit by the user (typing, deleting, pasting, the clear button), with the field's
    // whole text after it, wherever the caret or selection was.
    virtual void textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit) {}
    // The return key; the answer is not used.
    virtual bool textFieldShouldReturn(ZorvTextInput *field) { return true; }
};

// A one-line text field: placeholder, secure entry, return key kind, a left view shown always,
// a clear button while editing, the delegate calls of the forms. Focus in and out are the begin
// and end of editing; a tap gives the focus, a drag never does (ZorvTapFocus); resignFirstResponder()
// gives the focus up.
class ZorvTextInput : public QLineEdit
{
    Q_OBJECT
public:
    enum ReturnKeyType { ReturnKeyDefault, ReturnKeyNext, ReturnKeyGo };

    explicit ZorvTextInput(QWidget *parent = nullptr);

    // The delegate, a QObject implementing ZorvTextInputDelegate; not owned.
    void setDelegate(QObject *delegate) { mDelegate = delegate; }
    ZorvTextInputDelegate *delegate() const;

    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }

    void setReturnKeyType(ReturnKeyType type) { mReturnKeyType = type; }
    ReturnKeyType returnKeyType() const { return mReturnKeyType; }
    // With it, the return key does nothing while the field is empty.
    void setEnablesReturnKeyAutomatically(bool enables) { mReturnNeedsText = enables; }
    bool enablesReturnKeyAutomatically() const { return mReturnNeedsText; }

    // The view at the left (owned by the field from now on); null removes it.
    void setLeftView(QWidget *view);
    QWidget *leftView() const { return mLeftView; }

    // A clear button over the text while the field is edited (between the begin and the end of
    // editing) and holds text; never on a field that is not edited.
    void setClearButtonWhileEditing(bool on);
    bool clearButtonWhileEditing() const { return mClearButtonWhileEditing; }

    bool isFirstResponder() const { return hasFocus(); }
    void becomeFirstResponder();
    void resignFirstResponder();

    // The placement the field itself gives: the whole bounds for editing, the left view at its
    // own size, vertically centred, at the left edge.
    virtual QRect editingRectForBounds(const QRect &bounds) const;
    virtual QRect leftViewRectForBounds(const QRect &bounds) const;

protected:
    // Places the left view and the text margins from the two rectangles above.
    void layoutSubviews();
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateClearButton();

    QPointer<QObject> mDelegate;
    QPointer<QWidget> mLeftView;
    ReturnKeyType mReturnKeyType = ReturnKeyDefault;
    bool mReturnNeedsText = false;
    bool mEditing = false;
    bool mClearButtonWhileEditing = false;
};
