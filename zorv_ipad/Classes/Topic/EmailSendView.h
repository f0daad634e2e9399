#pragma once

#include "ZorvTextView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class ZorvButton;
class ZorvLabel;

class EmailSendViewDelegate
{
public:
    virtual ~EmailSendViewDelegate() = default;
    virtual void cancelEmailSend() = 0;
    // The valid addresses, or none when the text was empty or an address was rejected.
    virtual void sendEmail(const std::optional<QStringList> &addresses) = 0;
};

// The address entry of the e-mail dialogs: a title bar (cancel, title, send) and a text area for
// addresses separated by ";", with a tip shown while it is empty and not being edited.
class EmailSendView : public QWidget, public ZorvTextViewDelegate
{
    Q_OBJECT
public:
    explicit EmailSendView(const QRect &frame, QWidget *parent = nullptr);
    ~EmailSendView() override;

    void setTitle(const QString &title);
    void setTip(const QString &tip);
    // The addresses of the text, each trimmed, in order; none (and an alert) when the text is empty
    // or a part is no address.
    std::optional<QStringList> getEmailArray();
    // Whether one address matches the pattern as a whole.
    static bool isValidAddress(const QString &address);

    // The delegate, a QObject implementing EmailSendViewDelegate; not owned.
    void setMDelegate(QObject *delegate) { mDelegate = delegate; }
    QObject *mDelegate_() const { return mDelegate; }

    void textViewDidBeginEditing(ZorvTextView *view) override;
    void textViewDidEndEditing(ZorvTextView *view) override;

    ZorvButton *mCancelBtn = nullptr;
    ZorvButton *mSendBtn = nullptr;
    ZorvLabel *mTitleLabel = nullptr;
    ZorvLabel *mTipLable = nullptr;
    ZorvTextView *mEmailsText = nullptr;

private:
    void onButton(ZorvButton *sender);

    QPointer<QObject> mDelegate;
};
