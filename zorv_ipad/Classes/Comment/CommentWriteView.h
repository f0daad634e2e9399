#pragma once

#include "ZorvTextView.h"

#include <QPointer>
#include <QWidget>

class CommentViewController;
class ModalViewController;
class QLabel;
class ZorvButton;
class ZorvLabel;

// The write dialog's content: a text view for the comment (at most 255 UTF-16 units), its counter,
// cancel and send.
class CommentWriteView : public QWidget, public ZorvTextViewDelegate
{
    Q_OBJECT
public:
    explicit CommentWriteView(const QRect &frame, QWidget *parent = nullptr);
    ~CommentWriteView() override;

    // Closes the dialog.
    void backAct();
    // Sends the text and closes, or tells why it cannot be sent.
    void commitAct();
    void setReplytoUserName(const QString &name) { mReplytoUserName = name; }
    // The grey tip shown in the empty text view.
    void setInputTip(const QString &tip);

    void textViewDidBeginEditing(ZorvTextView *view) override;
    void textViewDidEndEditing(ZorvTextView *view) override;
    bool textViewShouldChangeTextInRange(ZorvTextView *view, ZorvTextRange range, const QString &text) override;
    void textViewDidChange(ZorvTextView *view) override;

    ZorvTextView *textView() const { return mTextView; }
    ModalViewController *modalController() const { return mModalController; }
    void setModalController(ModalViewController *modal) { mModalController = modal; }
    CommentViewController *commentcontroller() const { return mCommentcontroller; }
    void setCommentcontroller(CommentViewController *controller) { mCommentcontroller = controller; }
    QString replytoUserId() const { return mReplytoUserId; }
    void setReplytoUserId(const QString &id) { mReplytoUserId = id; }
    QString replytoUserName() const { return mReplytoUserName; }
    QString fileOwnerUserId() const { return mFileOwnerUserId; }
    void setFileOwnerUserId(const QString &id) { mFileOwnerUserId = id; }
    ZorvLabel *inputTip() const { return mInputTip; }
    QLabel *textViewLen() const { return mTextViewLen; }
    ZorvButton *cancelButton() const { return mCancel; }
    ZorvButton *sendButton() const { return mSend; }

protected:
    // The text view takes the keys as the dialog opens.
    void showEvent(QShowEvent *event) override;

private:
    void updateCounter();
    static void alert(const QString &message, const QString &button);

    ZorvTextView *mTextView = nullptr;
    QPointer<ModalViewController> mModalController;
    QPointer<CommentViewController> mCommentcontroller;
    QString mReplytoUserId;
    QString mReplytoUserName;
    QString mFileOwnerUserId;
    ZorvLabel *mInputTip = nullptr;
    QLabel *mTextViewLen = nullptr;
    ZorvButton *mCancel = nullptr;
    ZorvButton *mSend = nullptr;
    bool mFocusGiven = false;
    // The focus the dialog gives as it opens is no editing begun by the user: the tip stays until text comes.
    bool mFocusingOnOpen = false;
};
