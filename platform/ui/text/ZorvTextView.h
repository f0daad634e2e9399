#pragma once

#include <QPlainTextEdit>
#include <QPointer>

class ZorvTextView;

// A span of the text in UTF-16 units.
struct ZorvTextRange {
    int location = 0;
    int length = 0;
    bool operator==(const ZorvTextRange &) const = default;
};

// What a ZorvTextView tells and asks its delegate. Every method is optional.
class ZorvTextViewDelegate
{
public:
    virtual ~ZorvTextViewDelegate() = default;
    virtual void textViewDidBeginEditing(ZorvTextView *view) {}
    virtual void textViewDidEndEditing(ZorvTextView *view) {}
    // Asked before every edit the user makes (typing, input method, paste, cut, deletion, undo):
    // the range of the present text it replaces and the text it puts there. NO leaves the text as it is.
    virtual bool textViewShouldChangeTextInRange(ZorvTextView *view, ZorvTextRange range, const QString &text)
    {
        return true;
    }
    // After an edit the delegate allowed.
    virtual void textViewDidChange(ZorvTextView *view) {}
};

// A multi-line plain-text view whose delegate sees every edit before it happens. Text set by code
// (setText) is not asked about. A tap gives it the focus, a drag never does (ZorvTapFocus).
class ZorvTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ZorvTextView(QWidget *parent = nullptr);
    ~ZorvTextView() override;

    ZorvTextViewDelegate *delegate() const;
    void setDelegate(ZorvTextViewDelegate *delegate);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    ZorvTextRange selectedRange() const;
    void setSelectedRange(ZorvTextRange range);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool shouldChange(ZorvTextRange range, const QString &text);
    void didChange();
    // Lets the base apply an edit whose extent is known only afterwards, then asks about it and
    // undoes it when refused.
    template <class Apply>
    void applyGuarded(Apply apply);

    ZorvTextViewDelegate *mDelegate = nullptr;
    QPointer<QObject> mDelegateGuard;
    bool mEditing = false;
    int mAsks = 0; // questions asked so far
};
