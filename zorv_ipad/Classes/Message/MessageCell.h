#pragma once

#include "MessageCellDelegate.h"
#include "ZorvListCell.h"

#include <QPointer>
#include <memory>

struct Message;
class ZorvActivityIndicatorView;
class ZorvButton;
class ZorvImageView;
class ZorvLabel;

// One message of the message centre: the sender's portrait (or the system icon), a sentence of
// four labels, a notice's reason, and the ignore button beside pass (applications) or see-topic
// (acceptances and notices).
class MessageCell : public ZorvListCell
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 90;
    static constexpr int kWidth = 968;
    static constexpr int kTextSize = 16;

    MessageCell(const std::shared_ptr<Message> &message, MessageCellDelegate *delegate, QWidget *parent = nullptr);
    ~MessageCell() override;

    // The row's height: 90, or for a notice its reason's height plus 80.
    static int heightForMessage(const Message &message);
    // "原因: %@" with the notice's reason.
    static QString reasonText(const Message &message);

    void onSeeTopic();
    void onPass();
    void onIgnore();
    // Shows the request of the action running (spinner on its button, both buttons off), or none.
    void showAction(MessageCellDelegate::Action action);
    void getLogoNotification(const QString &userId);

    std::shared_ptr<Message> mMessageItem() const { return mMessage; }
    ZorvButton *mIgnoreBtn() const { return mIgnore; }
    ZorvButton *mAgreeBtn() const { return mAgree; }
    ZorvButton *mSeeTopicBtn() const { return mSeeTopic; }
    ZorvImageView *mUserLogoImage() const { return mLogo; }
    ZorvActivityIndicatorView *spinner() const { return mSpinner; }
    QList<ZorvLabel *> sentenceLabels() const { return mSentence; }
    ZorvLabel *reasonLabel() const { return mReason; }

private:
    void initView();
    void start(MessageCellDelegate::Action action);

    std::shared_ptr<Message> mMessage;
    MessageCellDelegate *mDelegate = nullptr;
    QPointer<QObject> mDelegateGuard;
    ZorvButton *mIgnore = nullptr;
    ZorvButton *mAgree = nullptr;
    ZorvButton *mSeeTopic = nullptr;
    ZorvImageView *mLogo = nullptr;
    ZorvActivityIndicatorView *mSpinner = nullptr;
    QList<ZorvLabel *> mSentence;
    ZorvLabel *mReason = nullptr;
};
