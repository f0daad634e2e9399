/*
 * Starts the service once, then launches the real program anew for three sign-in paths: typed
 * sign-in, remembered sign-in and registration. The cases share what the program and service keep
 * between launches, so their order matters: the first leaves a remembered account, the second
 * signs in from it and then signs out, and the third needs nothing remembered. Screens are driven
 * by clicks and keys, and results are awaited by polling because they arrive from another process.
 * Labels are compared with the service's own answers or with fixed texts.
 */
#include "E2eApp.h"

#include "BasicInfo.h"
#include "CompoundedListingImageView.h"
#include "PopularItemData.h"
#include "QMUserCenterManager.h"
#include "PhoneVerifyView.h"
#include "RegisterView.h"
#include "RegisterViewController.h"
#include "StartPageEntries.h"
#include "StartPageView.h"
#include "TwoLayerViewController.h"
#include "User.h"
#include "WfFile.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvPagingCellView.h"

#include <QRegularExpression>

using namespace SignInTest;

namespace {
const QString kAccount = QStringLiteral("alice@zorv.test");
const QString kPassword = QStringLiteral("alice-1001");
const QString kNewMobile = QStringLiteral("13900000777");
const QString kNewPassword = QStringLiteral("Start-Page-77");

// The basic information of a user, asked through the client as the panel asks for it.
struct BasicInfoQuery : UserListener {
    // Stays null if the reply brings no information, so a caller has to test it as well as done.
    std::shared_ptr<BasicInfo> info;
    bool done = false;
    void getBasicInfoRet(const std::shared_ptr<BasicInfo> &i, qint32, void *) override
    {
        info = i;
        done = true;
    }
};

// Records the home channel the desktop opens, until that screen is built.
struct ChannelOpener {
    // One entry per opening, so comparing the whole list with a single title also proves that one
    // click opened one channel.
    QStringList titles;
    StartPageEntries::Opener previous;
    ChannelOpener()
    {
        // Registering returns the opener that was there before, which is kept for the destructor.
        // The new opener captures this object and so must not stay registered after it is gone.
        previous = StartPageEntries::registerOpener(StartPageEntries::Entry::HomePageViewController,
                                                    [this](const StartPageEntries::Arguments &a) -> ZorvViewController * {
                                                        titles << a.title;
                                                        return new TwoLayerViewController;
                                                    });
    }
    // Puts the earlier opener back. As the recorder is a local object, this also happens when a
    // failed check returns from the case early.
    ~ChannelOpener() { StartPageEntries::registerOpener(StartPageEntries::Entry::HomePageViewController, previous); }
};
} // namespace

// The start page against the zorv-service executable, in the real window, with clicks and keys.
class tst_StartPageEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the cases in the order of these declarations, which the shared remembered
    // account depends on. The init and cleanup slots are called around them by name.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void signInOnTheScreenShowsPanelWallAndBadge();
    void rememberedSignInSkipsTheScreen();
    void newAccountIsSignedInAtOnceAndSeesEverybodyLikes();

private:
    // Usable only between a launch and cleanup(), since it goes through mApp.
    StartPageView *view() const { return mApp->startPage()->startPageView(); }
    ZorvViewController *top() const { return ZorvUIManager::getNavigationControllerTopViewController(); }
    QList<CompoundedListingImageView *> pictureTiles() const;
    bool picturesShown() const;
    QString serviceLog() { return mE2e.serviceLog(); }

    // Must be declared before mApp, which is bound to a member of it. Resetting mApp therefore
    // destroys the program held in here, and a later launch fills the same pointer again.
    E2eApp mE2e;
    std::unique_ptr<App> &mApp = mE2e.app;
};

void tst_StartPageEndToEnd::initTestCase()
{
    // Each case launches the program itself.
    const QString failed = mE2e.start({.launch = false});
    // The start gives back a failure text; an empty one means success, and a filled one becomes
    // the test's message.
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Stored before any launch, so the first start page built already finds the flag set.
    ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
}

void tst_StartPageEndToEnd::cleanup()
{
    // Runs after each case, failed ones too. Only the program goes; the service keeps running and
    // the remembered account stays for the next case.
    mApp.reset();
}

void tst_StartPageEndToEnd::cleanupTestCase()
{
    mE2e.stop();
}

// Collects the tiles of all pages of the wall, whether or not a page is in view, by going from the
// wall to its pages and from each page to its tiles. The result is empty until the wall is built.
QList<CompoundedListingImageView *> tst_StartPageEndToEnd::pictureTiles() const
{
    QList<CompoundedListingImageView *> tiles;
    for (ZorvPagingCellView *page : view()->popularView()->findChildren<ZorvPagingCellView *>(Qt::FindDirectChildrenOnly))
        tiles << page->findChildren<CompoundedListingImageView *>(Qt::FindDirectChildrenOnly);
    return tiles;
}

// Meant for polling. A tile without a thumbnail name has nothing to load and counts as finished:
// with three tiles, one of them nameless and two with pictures, the answer is true. No tiles at
// all gives false, so an unbuilt wall does not pass.
bool tst_StartPageEndToEnd::picturesShown() const
{
    const auto tiles = pictureTiles();
    for (CompoundedListingImageView *tile : tiles)
        if (!tile->popularData()->mWfFile->mThumb.isEmpty() && !tile->imageView()->hasPicture())
            return false;
    return !tiles.isEmpty();
}

void tst_StartPageEndToEnd::signInOnTheScreenShowsPanelWallAndBadge()
{
    QVERIFY(mE2e.launch());
    // Nothing remembered: the sign-in screen comes up.
    LoginViewController *login = mApp->startPage()->loginController();
    // The start page has already put the sign-in screen on top when the launch returns, so no wait
    // is needed.
    QCOMPARE(top(), login);
    LoginView *form = login->loginView();
    // Created before typing, so a notification sent early is still counted.
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    typeInto(form->userTxtFld(), kAccount);
    // Return in the account field has to move the focus to the password field, which the next
    // check proves.
    pressReturn(form->userTxtFld());
    QVERIFY(form->pwdTxtFld()->hasFocus());
    typeText(form->pwdTxtFld(), kPassword);
    // Return here submits the form; no button is clicked.
    pressReturn(form->pwdTxtFld());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    // The cast gives both sides the same pointer type, which QCOMPARE requires.
    QTRY_COMPARE_WITH_TIMEOUT(top(), static_cast<ZorvViewController *>(mApp->delegate->viewController()), 10000);
    mApp->nav()->finishTransition();

    // The panel: nickname, space and the counters the service holds.
    QVERIFY(view()->userInfoView()->isVisible());
    QCOMPARE(view()->nickNameLabel()->text(), QStringLiteral("爱丽丝"));
    BasicInfoQuery query;
    // The expected counters are asked from the service, so the test does not depend on fixed
    // numbers. A result of 0 means the request was accepted; the answer comes later through the
    // listener.
    QCOMPARE(FeedZorv::instance()->getBasicInfo(QStringLiteral("1001"), nullptr, &query), 0);
    // The order of the tests matters: each pointer is checked before it is followed, here and in
    // the lines below.
    QTRY_VERIFY(query.done && query.info && query.info->mStorageInfo);
    // The panel gets its figures separately, so the first label is awaited. The others are then
    // read at once, which relies on the panel filling them together.
    QTRY_COMPARE(view()->likeNum()->text(), QString::number(query.info->mLikeCount));
    // Mind the names: followerNum shows the following count, and fansNum shows the follower count.
    QCOMPARE(view()->followerNum()->text(), QString::number(query.info->mFollowingCount));
    QCOMPARE(view()->fansNum()->text(), QString::number(query.info->mFollowerCount));
    QCOMPARE(view()->spaceInfo()->text(),
             QStringLiteral("我的空间 %1/%2")
                 .arg(ZorvFileSystemUtility::formattedFileSize(query.info->mStorageInfo->mUsedStorage),
                      ZorvFileSystemUtility::formattedFileSize(query.info->mStorageInfo->mMaxStorage)));

    // The followed topics' wall with thumbnails from the service.
    QTRY_VERIFY_WITH_TIMEOUT(view()->isShowMyNewsfeed() && !pictureTiles().isEmpty(), 10000);
    QCOMPARE(view()->popularViewType()->image().name(), QStringLiteral("startPage_myNewsFeed"));
    // Tiles exist before their pictures have arrived, hence a second wait.
    QTRY_VERIFY_WITH_TIMEOUT(picturesShown(), 10000);
    // The unread message.
    QTRY_VERIFY_WITH_TIMEOUT(view()->messageTip() && view()->messageTip()->isVisible(), 10000);
    QCOMPARE(view()->messageTipLabel()->text(), QStringLiteral("1"));
    saveScreen(view(), QStringLiteral("startpage-e2e-signed-in.png"));

    // The desktop opens the channel the wall shows.
    ChannelOpener channels;
    click(view()->desktopBtn());
    // Compared without waiting, so the opener has to be called during the click itself.
    QCOMPARE(channels.titles, QStringList{QStringLiteral("我关注的更新")});
}

void tst_StartPageEndToEnd::rememberedSignInSkipsTheScreen()
{
    // The first case remembered the account; the session goes as with a new start of the program.
    QCOMPARE(QFRememberedLogin::rememberedAccount(), kAccount);
    // Only the session goes; the remembered account has to survive, as the launch below signs in
    // from it.
    forgetSession();
    QVERIFY(mE2e.launch());
    // Checked straight after the launch, while the automatic sign-in is still under way. Once it
    // has finished the indicator must be gone, as checked below.
    QVERIFY(view()->autoLoginIndicator());
    QTRY_VERIFY_WITH_TIMEOUT(mApp->startPage()->haveLogin(), 10000);
    QCOMPARE(QFSystem::getUser()->mUserId, QStringLiteral("1001"));
    QVERIFY(!mApp->nav()->viewControllers().contains(mApp->startPage()->loginController()));
    // Just the root controller is left, so no other screen was put over the start page.
    QCOMPARE(mApp->nav()->viewControllers().size(), 1);
    QVERIFY(view()->userInfoView()->isVisible());
    QVERIFY(!view()->autoLoginIndicator());

    // Signing out forgets the account: the next start asks again.
    QMUserCenterManager::userLogOut();
    // The next case starts from this state.
    QVERIFY(QFRememberedLogin::rememberedAccount().isEmpty());
}

void tst_StartPageEndToEnd::newAccountIsSignedInAtOnceAndSeesEverybodyLikes()
{
    // Signed out before: nothing remembered.
    QVERIFY(QFRememberedLogin::rememberedAccount().isEmpty());
    forgetSession();
    QVERIFY(mE2e.launch());
    mApp->nav()->finishTransition();
    QCOMPARE(top(), mApp->startPage()->loginController());
    // Back to the start page, then its register button.
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    mApp->nav()->finishTransition();
    click(view()->registerBtn());
    mApp->nav()->finishTransition();
    // Gives null if another kind of screen is on top, which the next check catches before the form
    // is used.
    auto *screen = qobject_cast<RegisterViewController *>(top());
    QVERIFY(screen);
    RegisterView *f = screen->registerView();
    typeInto(f->accountTxtFld(), kNewMobile);
    pressReturn(f->accountTxtFld());
    typeText(f->nicknameTxtFld(), QStringLiteral("起点"));
    pressReturn(f->nicknameTxtFld());
    typeText(f->pwdTxtFld(), kNewPassword);
    pressReturn(f->pwdTxtFld());
    typeText(f->pwdConfirmFld(), kNewPassword);
    pressReturn(f->pwdConfirmFld());
    // Readiness is awaited rather than read at once, and submitting comes only after all three
    // parts are ready.
    QTRY_VERIFY_WITH_TIMEOUT(f->isAccountReady() && f->isNicknameReady() && f->isPasswordReady(), 10000);
    click(f->submitBtn());
    // The verify view is null until the submitted form leads to it, and the steps below use it.
    QTRY_VERIFY_WITH_TIMEOUT(f->verifyView(), 10000);
    QString sms;
    // The number is part of the pattern, so a code logged for another number is not taken. A log
    // line ending in a colon, a space and 4821 after this number yields 4821.
    const QRegularExpression code(QStringLiteral("SMS code for %1: (\\d+)").arg(kNewMobile));
    // The assignment sits inside the polled condition: each try reads the log again, and sms holds
    // the code once the wait succeeds.
    QTRY_VERIFY_WITH_TIMEOUT(!(sms = code.match(serviceLog()).captured(1)).isEmpty(), 10000);
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    typeInto(f->verifyView()->verifyCodeTxt(), sms);
    click(f->verifyView()->verifyBtn());

    // Signed in at once; its feed is empty, so the wall shows everybody-likes.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    // The user object must carry the name typed into the form.
    QCOMPARE(QFSystem::getUser()->mNickName, QStringLiteral("起点"));
    QTRY_COMPARE_WITH_TIMEOUT(top(), static_cast<ZorvViewController *>(mApp->delegate->viewController()), 10000);
    QVERIFY(mApp->startPage()->haveLogin());
    // Both parts are needed: the flag alone could hold before a wall is built.
    QTRY_VERIFY_WITH_TIMEOUT(!view()->isShowMyNewsfeed() && !pictureTiles().isEmpty(), 10000);
    QCOMPARE(view()->popularViewType()->image().name(), QStringLiteral("startPage_allLike"));
    QCOMPARE(view()->nickNameLabel()->text(), QStringLiteral("起点"));
    ChannelOpener channels;
    // Any running transition is ended first, so the click meets a start page at rest.
    mApp->nav()->finishTransition();
    click(view()->desktopBtn());
    // The title follows the wall: the first case gets the followed updates here, this one the
    // general channel.
    QCOMPARE(channels.titles, QStringList{QStringLiteral("大家都喜欢")});
}

QTEST_MAIN(tst_StartPageEndToEnd)
#include "tst_startpagee2e.moc"
