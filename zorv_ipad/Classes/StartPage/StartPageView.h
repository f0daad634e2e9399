#pragma once

#include "FeedZorvListeners.h"
#include "QPMessageCountListenerDelegate.h"
#include "ZorvActivityIndicatorView.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class CompoundedListingFactory;
struct PopularItemData;
class StartPageViewController;
class ZorvButton;
#include "ZorvImageView.h"
#include "ZorvLabel.h"
struct User;
struct ZorvNotification;

// The start page: the picture wall, the buttons to the main screens, the sign-in button or the
// user panel, the unread-message badge and the first-start guide. Every tap goes to the controller.
class StartPageView : public QWidget,
                      public WaterfallListener,
                      public UserListener,
                      public QPMessageCountListenerDelegate
{
    Q_OBJECT
public:
    explicit StartPageView(const QRect &frame, QWidget *parent = nullptr);
    ~StartPageView() override;

    StartPageViewController *controller() const { return mController; }
    void setController(StartPageViewController *controller) { mController = controller; }

    ZorvButton *loginBtn() const { return mLoginBtn; }
    ZorvButton *registerBtn() const { return mRegisterBtn; }
    ZorvButton *uploadBtn() const { return mUploadBtn; }
    ZorvButton *messageBtn() const { return mMessageBtn; }
    ZorvButton *moreBtn() const { return mMoreBtn; }
    ZorvButton *myspaceBtn() const { return mMyspaceBtn; }
    ZorvButton *topicBtn() const { return mTopicBtn; }
    ZorvButton *desktopBtn() const { return mDesktopBtn; }
    QWidget *popularView() const { return mPopularView; }
    ZorvImageView *popularViewType() const { return mPopularViewType; }
    bool isShowMyNewsfeed() const { return mIsShowMyNewsfeed; }
    const QList<std::shared_ptr<PopularItemData>> &popularDataArray() const { return mPopularDataArray; }
    QWidget *userInfoView() const { return mUserInfoView; }
    ZorvImageView *portraitImage() const { return mPortraitImage; }
    ZorvLabel *nickNameLabel() const { return mNickName; }
    ZorvLabel *spaceInfo() const { return mSpaceInfo; }
    ZorvLabel *likeNum() const { return mLikeNum; }
    ZorvLabel *followerNum() const { return mFollowerNum; }
    ZorvLabel *fansNum() const { return mFansNum; }
    ZorvImageView *messageTip() const { return mMessageTip; }
    ZorvLabel *messageTipLabel() const { return mMessageTipLabel; }
    qint32 newMessageCount() const { return mNewMessageCount; }
    ZorvImageView *newUserGuideImgView() const { return mNewUserGuideImgView; }
    ZorvActivityIndicatorView *autoLoginIndicator() const { return mAutoLoginIndicator; }

    // Signed in (the panel, the message poll) or signed out (the sign-in and register buttons);
    // the wall follows.
    void loginStatusChanged(bool loggedIn);
    // Builds the user panel for the signed-in user and asks for the counters.
    void loadUserInfoView(const std::shared_ptr<User> &user);
    // Asks again for the counters of the signed-in user.
    void refreshView();
    // The spinner on the sign-in button and sign-in status 2.
    void startAutoLogin();
    // The spinner gone, the sign-in button enabled again.
    void endAutoLogin();

    void getAllLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) override;
    void getNewsfeedWaterfallRet(const std::shared_ptr<WfFileListFileUpdate> &list, qint32 retCode,
                                 void *userData) override;
    void getBasicInfoRet(const std::shared_ptr<BasicInfo> &info, qint32 retCode, void *userData) override;
    void messageCountUpdate(qint32 count) override;

    static bool isFirstTime();
    void newUserViewPressed();
    static const QString kFirstTimeKey; // "isFirstTime"

private:
    ZorvButton *makeButton(const QRect &frame, const QString &image, void (StartPageView::*action)());
    ZorvLabel *makeLabel(QWidget *parent, const QRect &frame, int pointSize, const QColor &color);
    void getList();
    void getAllLikeList();
    void showItems(const QList<std::shared_ptr<PopularItemData>> &items, const QString &caption);
    void setSpaceText(quint64 used, quint64 all);
    void updateZorvSpaceInfo(const ZorvNotification &notification);
    void updatePortrait(const ZorvNotification &notification);
    void requestBasicInfo();
    void initMessageTipView();
    void updateMessageTipView();
    void removeNewUserView();
    // The guide picture shows while no dialog lies over the page.
    void showNewUserViewWhenAlone();
    void login();
    void registerAct();
    void myspaceAct();
    void topicAct();
    void desktopAct();
    void moreAct();
    void uploadAct();
    void messageAct();

    QPointer<StartPageViewController> mController;
    ZorvButton *mLoginBtn = nullptr;
    ZorvButton *mRegisterBtn = nullptr;
    ZorvButton *mUploadBtn = nullptr;
    ZorvButton *mMessageBtn = nullptr;
    ZorvButton *mMoreBtn = nullptr;
    ZorvButton *mMyspaceBtn = nullptr;
    ZorvButton *mTopicBtn = nullptr;
    ZorvButton *mDesktopBtn = nullptr;
    QWidget *mPopularView = nullptr;
    CompoundedListingFactory *mFactory = nullptr;
    QList<std::shared_ptr<PopularItemData>> mPopularDataArray;
    // The last everybody-likes page, the fallback for an empty followed-topics feed.
    QList<std::shared_ptr<PopularItemData>> mAllLikeItems;
    bool mIsShowMyNewsfeed = false;
    // Only the answer to the latest wall request counts.
    quintptr mListToken = 0;
    ZorvImageView *mPopularViewType = nullptr;
    QWidget *mUserInfoView = nullptr;
    QPointer<ZorvImageView> mPortraitImage;
    QPointer<ZorvLabel> mNickName;
    QPointer<ZorvLabel> mSpaceInfo;
    QPointer<ZorvLabel> mLikeNum;
    QPointer<ZorvLabel> mFollowerNum;
    QPointer<ZorvLabel> mFansNum;
    // The user each counters request was for, by its token.
    QHash<quintptr, QString> mBasicInfoRequests;
    quintptr mNextBasicInfoToken = 0;
    QPointer<ZorvActivityIndicatorView> mAutoLoginIndicator;
    ZorvImageView *mMessageTip = nullptr;
    ZorvLabel *mMessageTipLabel = nullptr;
    qint32 mNewMessageCount = 0;
    QPointer<ZorvImageView> mNewUserGuideImgView;
};
