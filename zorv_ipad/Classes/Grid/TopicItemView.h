#pragma once

#include "FeedZorvListeners.h"
#include "ItemView.h"
#include "QFDownloadRet.h"
#include "ZorvAlertView.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <memory>

class ZorvButton;
class ZorvImageView;
class ZorvLabel;
struct SzFolder;

// The 239 x 299 grid tile of a topic: name, file count, a badge of its kind and, when the viewer may
// see it, a 3 x 3 wall of its thumbnails; otherwise the way in (an application, or the owner's
// question), which turns into the wall in place once access is granted.
class TopicItemView : public ItemView, public ZorvAlertViewDelegate, public MessageListListener
{
    Q_OBJECT
public:
    static constexpr int kWallSize = 9;

    // Null for a null topic.
    static TopicItemView *create(const std::shared_ptr<SzFolder> &topic, QWidget *parent = nullptr);
    ~TopicItemView() override;

    void viewDidAppear() override;
    void viewDidDisappear() override;
    void applyView();
    void showAnswerQuestion();
    void willPresentAlertView(ZorvAlertView *alert) override;
    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override;
    void onButton();
    void loadFilesIcon();
    void beginDownloadThumbList();
    void cancelDownloadThumbList();
    void applyPermissionToTopicRet(qint32 retCode, void *userData) override;
    void gotoViewTopic();
    void addThumbnailWithLocalPath(const QString &path, int index);
    void handleTap() override;
    void clearTopicInfoView();
    void showActivity();
    void hideActivity();

    // The badge image of a topic for the signed-in user.
    static QString badgeName(const SzFolder &topic, const QString &signedInUserId);

    std::shared_ptr<SzFolder> mTopic() const { return mTopicRecord; }
    QWidget *mTopicInfo() const { return mInfo; }
    ZorvButton *mApplyOrPasswordBtn() const { return mWideBtn; }
    ZorvButton *mKeyImageBtn() const { return mIconBtn; }
    qint32 mShowThumbnailNum() const { return mShown; }
    QLineEdit *mAnswerTxt() const { return mAnswer; }
    ZorvAlertView *mQuestionAlertView() const { return mQuestionAlert; }
    ZorvAlertView *mRightAskAlertView() const { return mRightAlert; }
    ZorvAlertView *mWrongAskAlertView() const { return mWrongAlert; }
    ZorvAlertView *mAppliedAlert() const { return mApplied; }
    QWidget *mIndicator() const { return mBusy; }
    bool didBeginDown() const { return mDidBeginDown; }
    ZorvImageView *badgeView() const { return mBadge; }
    ZorvLabel *nameLabel() const { return mNameLabel; }
    ZorvLabel *countLabel() const { return mCountLabel; }
    ZorvLabel *offerLabel() const { return mOfferLabel; }

protected:
    explicit TopicItemView(const std::shared_ptr<SzFolder> &topic, QWidget *parent);

private:
    void downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret);
    void sendApplication(const QString &answer);
    static void closeAlert(ZorvAlertView *alert);

    std::shared_ptr<SzFolder> mTopicRecord;
    QWidget *mInfo = nullptr;
    ZorvButton *mWideBtn = nullptr;
    ZorvButton *mIconBtn = nullptr;
    ZorvImageView *mBadge = nullptr;
    ZorvLabel *mNameLabel = nullptr;
    ZorvLabel *mCountLabel = nullptr;
    ZorvLabel *mOfferLabel = nullptr;
    qint32 mShown = -1;
    QPointer<QLineEdit> mAnswer;
    QPointer<ZorvAlertView> mQuestionAlert;
    QPointer<ZorvAlertView> mRightAlert;
    QPointer<ZorvAlertView> mWrongAlert;
    QPointer<ZorvAlertView> mApplied;
    QPointer<QWidget> mBusy;
    bool mDidBeginDown = false;
    QSet<int> mFilled;               // wall squares showing their thumbnail
    QHash<int, QString> mRequested;  // wall square -> thumbnail URL asked for, not answered yet
};
