/*
 * Drives the start page: builds its view, runs the automatic sign-in, answers the sign-in and
 * sign-out notifications and opens the main screens. viewDidLoad subscribes to both notifications,
 * then either tries the automatic sign-in or waits for a second network check. Credentials from
 * the remembered login or from a notification go to LoginViewController, and loginSuccessful
 * switches the view to its signed-in state. The sign-in status lives in QFSystem and decides
 * whether a request opens a screen, the sign-in form or just a hint, so it has to be up to date
 * before those methods run.
 */
#include "StartPageViewController.h"

#include "LoginView.h"
#include "LoginViewController.h"
#include "QFRememberedLogin.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "RegisterViewController.h"
#include "StartPageView.h"
#include "TwoLayerViewController.h"
#include "User.h"
#include "ZorvCamera.h"
#include "ZorvAlertView.h"
#include "ZorvAppLog.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QTimer>

namespace {
constexpr int kHintPlain = 226;
}

StartPageViewController::StartPageViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

StartPageViewController::~StartPageViewController()
{
    // The handlers registered in viewDidLoad capture this, so they must not outlive the page.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

int StartPageViewController::currentNetworkStatus()
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    // Without an app delegate the status reads as 0, the same as no network, and viewDidLoad then
    // takes the delayed check.
    return d ? d->currentNetworkStatus() : 0;
}

void StartPageViewController::loadView()
{
    auto *v = new StartPageView(QRect(0, 0, 1024, 768));
    v->setController(this);
    mStartPageView = v;
    setView(v);
}

StartPageView *StartPageViewController::startPageView()
{
    // mStartPageView is filled in by loadView, so the view is asked for first; reading the pointer
    // alone could give null before the page has loaded.
    view();
    return mStartPageView;
}

void StartPageViewController::viewDidLoad()
{
    mHaveLogin = false;
    ZorvNotificationCenter &center = ZorvNotificationCenter::defaultCenter();
    center.addObserver(this, LoginViewController::kLoginNotification,
                       [this](const ZorvNotification &n) { login(n); });
    center.addObserver(this, QMUserCenterManager::kLogoutNotification,
                       [this](const ZorvNotification &n) { logout(n); });
    // mNeedAutoLogin is read here, or two seconds later in checkNetWork, so the owner has to set
    // it before the view loads. Clearing it after use keeps the two paths from both starting a
    // sign-in.
    if (currentNetworkStatus() == 0) {
        // Passing this as the timer's context cancels the call if the page is destroyed during the
        // wait.
        QTimer::singleShot(ZorvTimeScale::scaledMs(2.0), this, &StartPageViewController::checkNetWork);
    } else if (mNeedAutoLogin) {
        autoLogin();
        mNeedAutoLogin = false;
    }
}

void StartPageViewController::checkNetWork()
{
    if (currentNetworkStatus() != 0) {
        if (mNeedAutoLogin) {
            autoLogin();
            mNeedAutoLogin = false;
        }
        return;
    }
    (new ZorvAlertView(QString(), QStringLiteral("无可用网络"), nullptr, QStringLiteral("确定")))->show();
    // Posted without an object, so login(const ZorvNotification &) takes its else branch: it opens
    // the form and empties the fields instead of signing in.
    ZorvNotificationCenter::defaultCenter().postNotification(LoginViewController::kLoginNotification);
}

void StartPageViewController::viewWillAppear(bool)
{
    ++mAppearCount;
    qCInfo(lcStartPage) << "StartPageViewController viewWillAppear";
    startPageView()->refreshView();
}

LoginViewController *StartPageViewController::loginController()
{
    if (!mLoginController) {
        mLoginController = new LoginViewController(this);
        mLoginController->setStartController(this);
    }
    return mLoginController;
}

void StartPageViewController::beginAutoLogin()
{
    startPageView()->startAutoLogin();
}

void StartPageViewController::endAutoLogin()
{
    startPageView()->endAutoLogin();
}

void StartPageViewController::loginSuccessful(const std::shared_ptr<User> &user)
{
    mHaveLogin = true;
    startPageView()->loginStatusChanged(true);
    startPageView()->loadUserInfoView(user);
    QFSystem::setLoginStatus(1);
}

void StartPageViewController::autoLogin()
{
    const QString account = QFRememberedLogin::rememberedAccount();
    if (account.isEmpty()) {
        forceLogin();
        return;
    }
    // Called for its side effect: the sign-in screen exists before the password read starts.
    loginController();
    beginAutoLogin();
    // Each attempt takes its own number, which the callback compares with the current one. If this
    // attempt is 1 and a sign-out raises the counter to 2 before the password arrives, 1 != 2 and
    // the password is dropped. A newer autoLogin outdates an older one in the same way.
    const int serial = ++mAutoLoginSerial;
    // Set before the read starts: if the callback ran at once, setting it afterwards would leave
    // the flag true with nothing pending.
    mPasswordReadPending = true;
    QFRememberedLogin::readRememberedPassword(this, [this, account, serial](const QString &password) {
        if (serial != mAutoLoginSerial)
            return;
        // From here on logout() leaves the spinner and the status alone, as no read is left to
        // abandon.
        mPasswordReadPending = false;
        if (password.isEmpty()) {
            qCInfo(lcStartPage) << "no remembered password: the sign-in screen";
            endAutoLogin();
            // The status must leave 2 before forceLogin, which shows just a hint while QFSystem
            // reports a sign-in in progress.
            QFSystem::setLoginStatus(0);
            forceLogin();
            return;
        }
        loginController()->loginWithAccount(account, password);
    });
}

void StartPageViewController::showLoggingHint()
{
    ZorvUIManager::showHintAtCenter(QStringLiteral("正在登录,请稍候"), 1.5, kHintPlain);
}

void StartPageViewController::forceLogin()
{
    if (QFSystem::inLogging()) {
        showLoggingHint();
        return;
    }
    ZorvUIManager::showViewControllerWithNavigationController(loginController(), false);
}

LoginViewController *StartPageViewController::showSignInScreen()
{
    if (QFSystem::inLogging()) {
        showLoggingHint();
        return nullptr;
    }
    LoginViewController *screen = loginController();
    ZorvNavigationController *nav = ZorvUIManager::mainNavigationController();
    if (nav && nav->viewControllers().contains(screen))
        nav->popToViewController(screen, true);
    else
        ZorvUIManager::showViewControllerWithNavigationController(screen, true);
    return screen;
}

void StartPageViewController::login()
{
    showSignInScreen();
}

void StartPageViewController::login(const ZorvNotification &notification)
{
    LoginViewController *screen = showSignInScreen();
    // A sign-in is already running: the hint has been shown, and the account carried by this
    // notification is not used.
    if (!screen)
        return;
    LoginView *form = screen->loginView();
    // The type has to be exactly QVariantMap; an invalid or different object clears the form. A
    // missing key gives an empty string, and loginWithAccount is still called with it.
    if (notification.object.typeId() == QMetaType::QVariantMap) {
        const QVariantMap fields = notification.object.toMap();
        form->userTxtFld()->setText(fields.value(QStringLiteral("account")).toString());
        form->pwdTxtFld()->setText(fields.value(QStringLiteral("password")).toString());
        screen->loginWithAccount(form->userTxtFld()->text(), form->pwdTxtFld()->text());
    } else {
        form->userTxtFld()->clear();
        form->pwdTxtFld()->clear();
    }
}

void StartPageViewController::logout(const ZorvNotification &)
{
    // Outdates a password read still in flight; its callback then returns before touching the
    // page.
    ++mAutoLoginSerial;
    mHaveLogin = false;
    if (mPasswordReadPending) {
        // The automatic sign-in ends here: its password is dropped when it arrives.
        mPasswordReadPending = false;
        startPageView()->endAutoLogin();
        QFSystem::setLoginStatus(0);
    }
    startPageView()->loginStatusChanged(false);
    QFSystem::logout();
    // Otherwise the next autoLogin would find the account again and sign the user back in.
    QFRememberedLogin::forgetLogin();
    qCInfo(lcStartPage) << "Logout";
}

// The refused action is not remembered: callers drop it on false, so after signing in the user has
// to tap again. While a sign-in is running, login() shows the hint instead of the form.
bool StartPageViewController::signInGate()
{
    if (QFSystem::isLoged())
        return true;
    login();
    return false;
}

void StartPageViewController::openEntry(StartPageEntries::Entry entry, const StartPageEntries::Arguments &arguments,
                                        bool appear)
{
    const StartPageEntries::Opener open = StartPageEntries::opener(entry);
    if (!open) {
        qCInfo(lcStartPage).noquote() << StartPageEntries::entryName(entry) << "is not built yet: nothing opens";
        return;
    }
    ZorvViewController *screen = open(arguments);
    if (!screen)
        return;
    // Both conditions are needed for appearView. A TwoLayerViewController opened with appear false
    // is pushed, and so is any other screen opened with appear true.
    if (auto *main = qobject_cast<TwoLayerViewController *>(screen); main && appear)
        main->appearView();
    else
        ZorvUIManager::showViewControllerWithNavigationController(screen, true);
}

// Signed out, the arguments keep their defaults; the callers here pass signInGate first.
StartPageEntries::Arguments StartPageViewController::ownUser()
{
    StartPageEntries::Arguments arguments;
    if (const std::shared_ptr<User> user = QFSystem::getUser()) {
        arguments.userId = user->mUserId;
        arguments.nickName = user->mNickName;
    }
    return arguments;
}

namespace {
using StartPageEntries::Entry;

const QString kEveryoneLike = QStringLiteral("大家都喜欢");
const QString kMyNewsfeed = QStringLiteral("我关注的更新");
const QString kSimilarUsers = QStringLiteral("和我兴趣相似的人");
const QString kMayLikeTopics = QStringLiteral("我可能感兴趣的主题");
// These two serve both as button titles and as the keys the click handler compares, so menu and
// handler must share the same constants.
const QString kTakePhoto = QStringLiteral("相机拍摄");
const QString kPhotoAlbum = QStringLiteral("系统相册");
} // namespace

void StartPageViewController::registerAct()
{
    openEntry(Entry::RegisterViewController, {}, false);
}

void StartPageViewController::gotoMyspace()
{
    qCInfo(lcStartPage) << "gotoMyspace";
    if (signInGate())
        openEntry(Entry::UserMainRoom, ownUser(), false);
}

void StartPageViewController::gotoTopic()
{
    // Unlike signInGate, this lets a signed-out visitor through and holds back just while a
    // sign-in is running.
    if (QFSystem::inLogging()) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("正在登录，请稍候"), 1.5, kHintPlain);
        return;
    }
    openEntry(Entry::ExcellentTopicViewController, {.title = QStringLiteral("主题分类")}, false);
}

void StartPageViewController::gotoEveryoneLike()
{
    qCInfo(lcStartPage) << "gotoEveryoneLike";
    // gotoMyNewsfeed opens the same entry with the same four titles, its own and this one swapped,
    // so a change to the set belongs in both.
    openEntry(Entry::HomePageViewController,
              {.title = kEveryoneLike, .otherTitles = {kMyNewsfeed, kSimilarUsers, kMayLikeTopics}}, true);
}

void StartPageViewController::gotoMyLikeFile()
{
    if (signInGate())
        openEntry(Entry::UserFavoriteRoom, ownUser(), true);
}

void StartPageViewController::gotoMyFollowerTopic()
{
    if (signInGate())
        openEntry(Entry::UserFollowingRoom, ownUser(), true);
}

void StartPageViewController::gotoMyFans()
{
    if (signInGate())
        openEntry(Entry::UserFansRoom, ownUser(), true);
}

void StartPageViewController::gotoMyNewsfeed()
{
    qCInfo(lcStartPage) << "gotoMyNewsfeed";
    if (signInGate())
        openEntry(Entry::HomePageViewController,
                  {.title = kMyNewsfeed, .otherTitles = {kEveryoneLike, kSimilarUsers, kMayLikeTopics}}, true);
}

void StartPageViewController::gotoUpload()
{
    qCInfo(lcStartPage) << "gotoUpload";
    if (!signInGate())
        return;
    QStringList choices;
    // Without a camera the menu is one choice shorter and the album button's index can shift,
    // which is why the handler goes by title and not by index.
    if (ZorvCamera::isAvailable())
        choices << kTakePhoto;
    choices << kPhotoAlbum;
    // A menu still open from an earlier tap is dismissed as cancelled before the pointer moves to
    // the new one.
    if (mUploadMenuSheet)
        mUploadMenuSheet->dismissWithClickedButtonIndex(mUploadMenuSheet->cancelButtonIndex());
    mUploadMenuSheet = new ZorvActionSheet(QString(), this, QStringLiteral("取消"), QString(), choices);
    mUploadMenuSheet->showFromRect(kUploadRect, startPageView(), true);
}

void StartPageViewController::actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex)
{
    // Clicks from a sheet that has since been replaced are ignored.
    if (!sheet || sheet != mUploadMenuSheet)
        return;
    // value() gives an empty string for an index out of range, which matches neither choice, so no
    // upload starts.
    const QString choice = sheet->buttonTitles().value(buttonIndex);
    if (!mUploadStarter.manager) {
        const StartPageEntries::UploadOpener open = StartPageEntries::uploadOpener();
        if (!open) {
            qCInfo(lcStartPage) << "UploadManager is not built yet: nothing opens";
            return;
        }
        mUploadStarter = open(startPageView(), kUploadRect, kUploadArrowDirection);
        // With no manager made, the next click calls the opener again; once there is one, later
        // menus reuse it.
        if (!mUploadStarter.manager)
            return;
    }
    // Either starter function may be unset; its choice then does nothing.
    if (choice == kTakePhoto && mUploadStarter.beginTakePhotoAndUpload)
        mUploadStarter.beginTakePhotoAndUpload();
    else if (choice == kPhotoAlbum && mUploadStarter.beginUploadLocalPhoto)
        mUploadStarter.beginUploadLocalPhoto();
}

void StartPageViewController::gotoMessage()
{
    qCInfo(lcStartPage) << "gotoMessage";
    if (signInGate())
        openEntry(Entry::MessageCenterController, {}, false);
}

void StartPageViewController::gotoMore()
{
    qCInfo(lcStartPage) << "gotoMore";
    openEntry(Entry::MoreController, {}, false);
}
