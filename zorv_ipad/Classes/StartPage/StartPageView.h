#pragma once

#include "QPMessageCountListenerDelegate.h"

#include <QPointer>
#include <QWidget>

class StartPageViewController;
#include "ZorvActivityIndicatorView.h"
class ZorvButton;
class ZorvImageView;

// The start page: the picture wall, the buttons to the main screens, the sign-in button or the
// user panel, the unread-message badge and the first-start guide. Every tap goes to the controller.
class StartPageView : public QWidget, public QPMessageCountListenerDelegate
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
    QWidget *userInfoView() const { return mUserInfoView; }
    ZorvActivityIndicatorView *autoLoginIndicator() const { return mAutoLoginIndicator; }

    // Signed in (the panel, the message poll) or signed out (the sign-in and register buttons).
    void loginStatusChanged(bool loggedIn);
    // The spinner on the sign-in button and sign-in status 2.
    void startAutoLogin();
    // The spinner gone, the sign-in button enabled again.
    void endAutoLogin();

    void messageCountUpdate(qint32 count) override;

private:
    ZorvButton *makeButton(const QRect &frame, const QString &image, void (StartPageView::*action)());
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
    bool mIsShowMyNewsfeed = false;
    QWidget *mUserInfoView = nullptr;
    QPointer<ZorvActivityIndicatorView> mAutoLoginIndicator;
    qint32 mNewMessageCount = 0;
};
