/*
 * Signs a user in and carries the answer through to a stored session, a failure alert or an
 * upgrade alert. loginWithAccount sends the request and loginRet receives the result, including
 * the immediate refusal that loginWithAccount reports itself. An upgrade answer parks the user in
 * mPendingUser until alertViewClickedButtonAtIndex settles it. The paths that succeed meet in
 * signInSucceeded, which stores the session, tells the start page and observers, and then queries
 * the newcomer task. The answer to that query closes the screen if it is still on top.
 */
#include "LoginViewController.h"

#include "FeedZorv.h"
#include "LoginView.h"
#include "NewComerModalViewController.h"
#include "NewbieTask.h"
#include "NewbieTaskQuery.h"
#include "QFRememberedLogin.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "RegisterViewController.h"
#include "StartPageViewController.h"
#include "User.h"
#include "ZorvAppLog.h"
#include "ZorvNotificationCenter.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvUserDefaults.h"

#include <QUrl>

// This text is the key under which the choice is stored, so changing it would make choices already
// saved unreadable.
const QString LoginViewController::kNeverTipForUpdateKey = QStringLiteral("nerver tip for update");
const QString LoginViewController::kLoginFinishNotification = QStringLiteral("NOTIFICATION_LOGIN_FINISH");
const QString LoginViewController::kLoginNotification = QStringLiteral("NOTIFICATION_LOGIN");

namespace {
// With 1001 the user may carry on with the installed version; with 1002 the sign-in is held back.
// Both answers are expected to bring a user, which carries the new version's code and address.
constexpr qint32 kNewerVersion = 1001;
constexpr qint32 kUpgradeRequired = 1002;
const QString kNewComerTaskType = QStringLiteral("9");

// Returns a reference to one function-local static, so setNewComerOpener replaces the very object
// that newbieTaskQueryRet calls. It is built on first use, which avoids depending on the
// initialisation order of other statics.
std::function<void()> &newComerOpener()
{
    static std::function<void()> opener = [] { NewComerModalViewController::showGuide(); };
    return opener;
}
} // namespace

LoginViewController::LoginViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

LoginViewController::~LoginViewController() = default;

void LoginViewController::loadView()
{
    auto *v = new LoginView(QRect(0, 0, 1024, 768));
    v->setController(this);
    mLoginView = v;
    setView(v);
}

LoginView *LoginViewController::loginView()
{
    // Called for its side effect: mLoginView is filled in by loadView, so the view has to exist
    // before the pointer is read.
    view();
    return mLoginView;
}

void LoginViewController::setNewComerOpener(std::function<void()> opener)
{
    newComerOpener() = std::move(opener);
}

void LoginViewController::loginWithAccount(const QString &account, const QString &password)
{
    // The busy state has to come before the request, because a refusal calls loginRet inside this
    // same call and loginRet ends that state.
    loginView()->enterLogingStatus();
    if (FeedZorv::instance()->login(account, password, nullptr, this) != 0) {
        // Refused before anything was sent: a failure at once, nothing remembered.
        loginRet(nullptr, -1, nullptr);
        return;
    }
    // Stored as soon as the request is accepted, without waiting for the service's answer.
    QFRememberedLogin::rememberLogin(account, password);
}

void LoginViewController::loginRet(const std::shared_ptr<User> &user, qint32 retCode, void *)
{
    // Automatic sign-in on the start page and the busy state of the form both end here, whatever
    // the result, before the branches below return.
    if (mStartController)
        mStartController->endAutoLogin();
    loginView()->exitLogingStatus();
    const int neverTip = ZorvUserDefaults::value(kNeverTipForUpdateKey, 0).toInt();

    if (retCode == 0 && user) {
        signInSucceeded(user);
        return;
    }
    if (retCode == kNewerVersion && user) {
        QFSystem::setNewVersionString(user->mNewVersionCode);
        // An earlier choice to continue with the installed version skips the alert. The stored
        // choice has no effect on 1002, which is handled separately below.
        if (neverTip == 1) {
            signInSucceeded(user);
            return;
        }
        mNewVersionURL = user->mNewVersionDownloadURL;
        updateAlertShow(kNewerVersion, user);
        return;
    }
    if (retCode == kUpgradeRequired && user) {
        QFSystem::setNewVersionString(user->mNewVersionCode);
        mNewVersionURL = user->mNewVersionDownloadURL;
        // Not signed in: nothing is stored.
        QFSystem::setLoginStatus(0);
        updateAlertShow(kUpgradeRequired, user);
        return;
    }
    // Codes 0, 1001 and 1002 get this far only when no user came with them. They are turned into
    // -1 so that a success or upgrade code is not reported as the reason for a failure.
    signInFailed(retCode == 0 || retCode == kNewerVersion || retCode == kUpgradeRequired ? -1 : retCode);
}

QString LoginViewController::failureMessage(qint32 code)
{
    switch (code) {
    case 2:
        return QStringLiteral("密码错误");
    case 3:
    case 8:
        return QStringLiteral("服务器忙");
    case 4:
        return QStringLiteral("帐户不存在");
    case 5:
        return QStringLiteral("网络错误");
    case 6:
        return QStringLiteral("帐户被锁定");
    case 16:
        return QStringLiteral("网络超时");
    default:
        return QStringLiteral("");
    }
}

void LoginViewController::signInFailed(qint32 code)
{
    (new ZorvAlertView(QStringLiteral("登录失败"), failureMessage(code), nullptr, QStringLiteral("确定")))->show();
    QFSystem::setLoginStatus(0);
    // With the sign-in form on top the user can retry there, so nothing is posted. qobject_cast
    // gives null for another controller and also for a null pointer, so both of those cases post
    // the notification.
    if (!qobject_cast<LoginViewController *>(ZorvUIManager::getNavigationControllerTopViewController()))
        ZorvNotificationCenter::defaultCenter().postNotification(kLoginNotification);
}

void LoginViewController::signInSucceeded(const std::shared_ptr<User> &user)
{
    mPendingUser.reset();
    QFSystem::setUser(user);
    loginSuccessful(user);
    // Asked last, because the answer may dismiss this screen.
    checkNewbieTask();
}

void LoginViewController::loginSuccessful(const std::shared_ptr<User> &user)
{
    // The session values are stored before the start page and the notification's observers run, so
    // that code already finds the new cookie, user and session.
    QMUserCenterManager::setLoginCookie(FeedZorv::instance()->getCookie());
    QMUserCenterManager::setUserIDString(user->mUserId);
    QMUserCenterManager::setSessionIDString(user->mSessionId);
    QMUserCenterManager::setJumpKey(user->mJumpKey);
    QMUserCenterManager::setUserSpaceUsedSize(user->mUsedSize);
    QMUserCenterManager::setUserSpaceCapability(user->mAllSize);
    QMUserCenterManager::setUserAccount(user->mUserName);
    if (mStartController)
        mStartController->loginSuccessful(user);
    ZorvNotificationCenter::defaultCenter().postNotification(kLoginFinishNotification);
}

void LoginViewController::updateAlertShow(qint32 code, const std::shared_ptr<User> &user)
{
    // Kept until the user decides; only a completed sign-in stores it.
    mPendingUser = user;
    ZorvAlertView *alert = nullptr;
    // The optional alert offers two buttons, and index 1 is handled as the upgrade. The required
    // alert has a single button, so its handler does not look at the index.
    if (code == kNewerVersion) {
        alert = new ZorvAlertView(QString(), QStringLiteral("您的版本较旧,您可以去appstore进行升级,或继续使用"), this,
                                  QStringLiteral("继续使用"), {QStringLiteral("升级")});
    } else {
        alert = new ZorvAlertView(QString(), QStringLiteral("您的版本较旧,必须升级后才能使用"), this,
                                  QStringLiteral("升级"));
    }
    mUpgradeAlert = alert;
    mUpgradeAlertCode = code;
    alert->show();
    mAlertType = 1;
}

void LoginViewController::alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex)
{
    // Clicks from an alert other than the current one are ignored. The pointer is cleared before
    // the click is handled, since the 1002 branch puts a new alert in its place.
    if (alert != mUpgradeAlert)
        return;
    mUpgradeAlert = nullptr;
    if (mUpgradeAlertCode == kUpgradeRequired) {
        // The user cannot get past it: the address first, then the same alert again.
        gotoWebView(mNewVersionURL);
        updateAlertShow(kUpgradeRequired, mPendingUser);
        return;
    }
    if (mAlertType != 1 || !mPendingUser)
        return;
    // A copy is needed: signInSucceeded takes its argument by reference and resets mPendingUser
    // first, so passing the member itself would leave it with a null user.
    const std::shared_ptr<User> user = mPendingUser;
    if (buttonIndex == 1) {
        signInSucceeded(user);
        gotoWebView(mNewVersionURL);
    } else {
        // Written only when the user chooses to continue. Choosing the upgrade signs in as well
        // but leaves the stored choice alone, so the next 1001 answer can ask again.
        ZorvUserDefaults::setValue(kNeverTipForUpdateKey, 1);
        signInSucceeded(user);
    }
}

void LoginViewController::gotoWebView(const QString &address)
{
    if (address.isEmpty())
        return;
    ZorvUrlOpener::openUrl(QUrl(address));
}

void LoginViewController::backAct()
{
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(true);
}

void LoginViewController::gotoRegister()
{
    // The form must go before the register screen is shown, since dismissing acts on whichever
    // controller is on top.
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    ZorvUIManager::showViewControllerWithNavigationController(new RegisterViewController, true);
}

void LoginViewController::checkNewbieTask()
{
    FeedZorv::instance()->newbieTaskQuery(QStringList{kNewComerTaskType}, nullptr, this);
}

void LoginViewController::newbieTaskQueryRet(qint32 retCode, const std::shared_ptr<NewbieTaskQuery> &taskState, void *)
{
    // Only the last task in the list is examined, and status 0 is the one that opens the guide.
    if (retCode == 0 && taskState && !taskState->mNewbieTaskList.isEmpty()) {
        const std::shared_ptr<NewbieTask> last = taskState->mNewbieTaskList.last();
        if (last && last->mTaskType == kNewComerTaskType) {
            if (last->mTaskStatus == 0) {
                qCInfo(lcLogin) << "进入新手引导";
                // Calling an empty std::function throws, hence the test before the call.
                if (newComerOpener())
                    newComerOpener()();
                else
                    qCInfo(lcLogin) << "the newcomer guide is not available in this build";
            } else {
                qCInfo(lcLogin) << "新手引导已完成了";
            }
        }
    }
    // Runs for a failed or empty query too, so the sign-in screen does not stay open because the
    // newcomer question went unanswered. Another controller on top is left alone.
    if (ZorvUIManager::getNavigationControllerTopViewController() == this)
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(true);
}
