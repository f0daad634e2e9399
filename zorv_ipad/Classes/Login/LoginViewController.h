#pragma once

#include "FeedZorvListeners.h"
#include "StartPageViewController.h"
#include "ZorvAlertView.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class LoginView;
struct User;

// The sign-in screen: sends the sign-in, remembers the account and password, and handles the
// answer (session store and start page on success, the upgrade alerts, the failure alert), then
// asks whether the newcomer guide is still to be done.
class LoginViewController : public ZorvViewController,
                            public UserListener,
                            public newbieTaskListener,
                            public ZorvAlertViewDelegate
{
    Q_OBJECT
public:
    explicit LoginViewController(QObject *parent = nullptr);
    ~LoginViewController() override;

    void loadView() override;

    // The form, made with the view on first use.
    LoginView *loginView();
    StartPageViewController *startController() const { return mStartController; }
    void setStartController(StartPageViewController *controller) { mStartController = controller; }
    QString newVersionURL() const { return mNewVersionURL; }
    qint32 alertType() const { return mAlertType; }
    // The user of an upgrade alert, until the user decides.
    std::shared_ptr<User> pendingUser() const { return mPendingUser; }

    void loginSuccessful(const std::shared_ptr<User> &user);
    void loginRet(const std::shared_ptr<User> &user, qint32 retCode, void *userData) override;
    void loginWithAccount(const QString &account, const QString &password);
    void updateAlertShow(qint32 code, const std::shared_ptr<User> &user);
    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override;
    void gotoWebView(const QString &address);
    void backAct();
    void gotoRegister();
    void checkNewbieTask();
    void newbieTaskQueryRet(qint32 retCode, const std::shared_ptr<NewbieTaskQuery> &taskState, void *userData) override;

    // The failure alert's message for a sign-in code.
    static QString failureMessage(qint32 code);

    // Replaces the opener of the newcomer guide dialog (the guide by default; an empty one logs the request).
    static void setNewComerOpener(std::function<void()> opener);

    static const QString kNeverTipForUpdateKey;   // "nerver tip for update"
    static const QString kLoginFinishNotification; // "NOTIFICATION_LOGIN_FINISH"
    static const QString kLoginNotification;       // "NOTIFICATION_LOGIN"

private:
    void signInSucceeded(const std::shared_ptr<User> &user);
    void signInFailed(qint32 code);

    QPointer<LoginView> mLoginView;
    QString mNewVersionURL;
    QPointer<StartPageViewController> mStartController;
    qint32 mAlertType = 0;
    std::shared_ptr<User> mPendingUser;
    QPointer<ZorvAlertView> mUpgradeAlert;
    qint32 mUpgradeAlertCode = 0;
};
