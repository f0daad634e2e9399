#pragma once

#include "StartPageEntries.h"
#include "ZorvActionSheet.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <memory>

class LoginViewController;
class StartPageView;
struct User;
struct ZorvNotification;

// The start page, the hub of every main screen: signs in at start, opens the sign-in screen on
// request, returns to the signed-out page at sign-out and opens the main screens.
class StartPageViewController : public ZorvViewController, public ZorvActionSheetDelegate
{
    Q_OBJECT
public:
    explicit StartPageViewController(QObject *parent = nullptr);
    ~StartPageViewController() override;

    bool needAutoLogin() const { return mNeedAutoLogin; }
    void setNeedAutoLogin(bool need) { mNeedAutoLogin = need; }

    // The program's network status (0 none, 1 Wi-Fi, 2 wide-area network).
    static int currentNetworkStatus();

    bool haveLogin() const { return mHaveLogin; }
    void setHaveLogin(bool have) { mHaveLogin = have; }

    StartPageView *startPageView();

    // The process's one sign-in screen, made on first use with this page as its start page; a
    // child of this page, so a pop never deletes it.
    LoginViewController *loginController();
    // The spinner on the sign-in button and sign-in status 2.
    void beginAutoLogin();
    // The sign-in answered: the automatic sign-in's spinner ends.
    void endAutoLogin();
    // Signed in: haveLogin, the signed-in page, sign-in status 1.
    void loginSuccessful(const std::shared_ptr<User> &user);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int appearCount() const { return mAppearCount; }

    // The second network check, 2 s after a start without network.
    void checkNetWork();
    // Signs in with the remembered account and password, or shows the sign-in screen.
    void autoLogin();
    // The sign-in screen with its fields untouched.
    void login();
    // The sign-in screen for "NOTIFICATION_LOGIN": filled and signing in when the notification
    // carries an account and password, emptied when it carries nothing.
    void login(const ZorvNotification &notification);
    // The sign-in screen without signing in (a hint instead while a sign-in runs).
    void forceLogin();
    // Back to the signed-out page for "NOTIFICATION_USER_LOGOUT"; forgets the remembered sign-in.
    void logout(const ZorvNotification &notification);

    void registerAct();
    void gotoMyspace();
    void gotoTopic();
    void gotoEveryoneLike();
    void gotoMyLikeFile();
    void gotoMyFollowerTopic();
    void gotoMyFans();
    void gotoMyNewsfeed();
    void gotoUpload();
    void gotoMessage();
    void gotoMore();

    // The upload menu while it is shown.
    ZorvActionSheet *mUploadMenu() const { return mUploadMenuSheet; }
    // The upload menu's choice: makes the upload manager once, then starts the chosen upload.
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;
    // The upload manager, once the upload menu has made it.
    QObject *uploadManager() const { return mUploadStarter.manager; }

    // Where the upload menu and the upload manager's popovers point, in the start page's view.
    static constexpr QRect kUploadRect{920, 500, 20, 20};
    static constexpr int kUploadArrowDirection = 8; // pointing right

private:
    // True when signed in; otherwise opens the sign-in screen.
    bool signInGate();
    // Brings the sign-in screen to the front (a pop when it is on the stack already); null while a
    // sign-in runs (a hint instead).
    LoginViewController *showSignInScreen();
    void showLoggingHint();
    // Builds the entry's screen through its opener and pushes it, or lets it appear (a main screen's
    // own appearView); nothing but a log line when the screen has no opener.
    void openEntry(StartPageEntries::Entry entry, const StartPageEntries::Arguments &arguments, bool appear);
    // The signed-in user's id and nickname.
    static StartPageEntries::Arguments ownUser();

    bool mNeedAutoLogin = false;
    bool mHaveLogin = false;
    QPointer<StartPageView> mStartPageView;
    QPointer<LoginViewController> mLoginController;
    int mAppearCount = 0;
    // Bumped at every sign-out, so a password read started before it is dropped.
    int mAutoLoginSerial = 0;
    bool mPasswordReadPending = false;
    QPointer<ZorvActionSheet> mUploadMenuSheet;
    StartPageEntries::UploadStarter mUploadStarter;
};
