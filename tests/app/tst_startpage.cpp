/*
 * Drives the start page through a complete app whose requests are answered by a local service
 * object, and checks what a user would meet there: signing in, the buttons, the picture wall, the
 * badge, the portrait and the first-start guide. A fresh service and app are built for every data
 * row, while the log capture, environment and secret store last for the whole run. A case arranges
 * remembered logins, routes and network state first, then launches, acts through clicks,
 * controller calls or posted notifications, and finally reads the navigation stack, the view and
 * the service's record of requests. Answers, slides and dialogs finish later in the event loop, so
 * results that depend on them are polled, whereas effects due within a call are compared at once.
 * The openers behind the buttons are registered process-wide, so the recorders that replace them
 * put the previous ones back when they go out of scope.
 */
#include "Barrier.h"
#include "SignInScreenFixture.h"
#include "ZorvModalViewManager.h"

#include "BasicInfo.h"
#include "CompoundedListingImageView.h"
#include "PopularItemData.h"
#include "FileManager.h"
#include "WfFile.h"
#include "WfFileList.h"
#include "WfFileListFileUpdate.h"
#include "HintView.h"
#include "NewComerModalViewController.h"
#include "NewComerViewBased.h"
#include "NewComerViewController.h"
#include "ZorvModalViewManager.h"
#include "QFUserPortraitManager.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvPagingCellView.h"

#include <QLabel>
#include <QPainter>
#include <cmath>
#include "QMUserCenterManager.h"
#include "HomePageViewController.h"
#include "RegisterViewController.h"
#include "StartPageEntries.h"
#include "StartPageView.h"
#include "TwoLayerViewController.h"
#include "ZorvActionSheet.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvCamera.h"

using namespace SignInTest;

namespace {
// Signing in with this account gives user 1001 with the nickname 爱丽丝, which the expected entry
// arguments and the panel checks depend on.
const QString kAccount = QStringLiteral("alice@zorv.test");
// cleanupTestCase searches the captured log for this text, so it has to stay distinctive enough
// not to turn up in a line by chance.
const QString kPassword = QStringLiteral("alice-1001");
// These paths both install answers and count requests. If one no longer matched what the app asks
// for, the counting checks would fail, but the checks that nothing was asked would go on passing.
const QString kLoginPath = QStringLiteral("/userInfo/sec2login");
const QString kCountPath = QStringLiteral("/message/getCount");
const QString kBasicInfoPath = QStringLiteral("/aboutUser/getBasicInfo");
const QString kNewsFeedPath = QStringLiteral("/waterfall/newsFeed");
const QString kAllLikePath = QStringLiteral("/static/ipad/best/popular/1.js");

// Holds every read until released, as a slow secret service would.
class HeldSecretStore : public MemorySecretStore
{
public:
    // Holds one read at most: a second read before release replaces the first, whose handler then
    // does not run. Empty means that no read is waiting, which is what a case polls for.
    std::function<void()> pending;
    // Looks the value up now and delivers it on release, so later changes to the secrets do not
    // alter the answer. A key that is not stored is still reported as a success, with an empty
    // value.
    void readSecret(const QString &key, QObject *context, ReadHandler handler) override
    {
        const QString value = secrets.value(key);
        // Turns null when the context object is destroyed, so releasing after the asker has gone
        // calls no handler.
        QPointer<QObject> guard(context);
        pending = [=] {
            if (guard)
                handler(true, value);
        };
    }
    // Empties the slot before running the read, so a handler that asks for another secret can
    // store its new read without having it wiped. Releasing with nothing pending does nothing.
    void release()
    {
        if (auto run = std::exchange(pending, {}))
            run();
    }
};
using StartPageEntries::Arguments;
using StartPageEntries::Entry;

// RecordingOpeners replaces exactly the entries listed here; one left out would keep its real
// opener and open a real screen in the middle of a recorded case.
const QList<Entry> kAllEntries{Entry::UserMainRoom, Entry::ExcellentTopicViewController, Entry::HomePageViewController,
                               Entry::UserFavoriteRoom, Entry::UserFollowingRoom, Entry::UserFansRoom,
                               Entry::MessageCenterController, Entry::MoreController, Entry::RegisterViewController};

// Stands in for every entry's opener: records which entry was opened with which arguments and
// hands back a bare screen named after the entry (a main screen for the entries that appear).
struct RecordingOpeners {
    struct Call {
        Entry entry;
        Arguments arguments;
        // A QPointer, so a record that outlives its screen reads as null instead of dangling.
        QPointer<ZorvViewController> screen;
    };
    // In the order of opening, which signedInPanelAndFollowedTopicsWall compares as a sequence.
    QList<Call> calls;
    QMap<Entry, StartPageEntries::Opener> previous;

    // registerOpener hands back the opener it replaces, and that is kept for the destructor. The
    // new openers capture this, so the recorder must stay at its address for as long as they are
    // registered; a copy would record into the first object.
    RecordingOpeners()
    {
        for (Entry e : kAllEntries)
            previous.insert(e, StartPageEntries::registerOpener(e, [this, e](const Arguments &a) -> ZorvViewController * {
                // The recorder keeps just a QPointer to the screen and does not delete it.
                ZorvViewController *screen = new TwoLayerViewController;
                screen->setObjectName(StartPageEntries::entryName(e));
                calls.append({e, a, screen});
                return screen;
            }));
    }
    // Runs on early returns too, so a failed check in a case does not leave openers registered
    // that point to a dead recorder.
    ~RecordingOpeners()
    {
        for (auto it = previous.cbegin(); it != previous.cend(); ++it)
            StartPageEntries::registerOpener(it.key(), it.value());
    }
};

// Stands in for the upload manager's opener.
struct RecordingUploadOpener {
    // Its address alone matters: uploadMenu checks that the page holds on to this very object.
    QObject manager;
    // Counts how often a manager was made, not how often the menu was shown; the page is expected
    // to make one and reuse it.
    int opened = 0;
    QWidget *superView = nullptr;
    QRect rect;
    int arrow = 0;
    // The upload actions started, in order; it stays empty when the menu is cancelled.
    QStringList begun;
    StartPageEntries::UploadOpener previous;

    RecordingUploadOpener()
    {
        // Swaps in the recording opener and keeps the one it replaces. The lambda and both
        // starters capture this, so the recorder must outlive any upload menu the case leaves
        // open.
        previous = StartPageEntries::registerUploadOpener([this](QWidget *view, const QRect &r, int a) {
            ++opened;
            superView = view;
            rect = r;
            arrow = a;
            // The first callback belongs to the camera and the second to the photo album;
            // uploadMenu maps the menu titles to them in the same way.
            return StartPageEntries::UploadStarter{&manager, [this] { begun << QStringLiteral("takePhoto"); },
                                                   [this] { begun << QStringLiteral("localPhoto"); }};
        });
    }
    ~RecordingUploadOpener() { StartPageEntries::registerUploadOpener(previous); }
};
} // namespace

// Lets Arguments travel through a QTest data column. It has to stand at global scope and ahead of
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(StartPageEntries::Arguments)

class tst_StartPage : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls initTestCase and cleanupTestCase once for the run, and init and cleanup around
    // every data row, so two rows of one case share no app.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void rememberedStartSignsInWithoutTheScreen();
    void nothingRememberedShowsTheSignInScreen();
    void accountWithoutPasswordShowsTheScreen();
    // A slot whose name ends in _data fills the table for the slot of the same name without the
    // ending, which then runs once per row.
    void offlineStart_data();
    void offlineStart();
    void offlineStartAlertOverTheSignInScreen();
    void loginNotification_data();
    void loginNotification();
    void loginNotificationPopsBackToTheScreen();
    void requestsDuringASignInShowTheHint();
    void entriesSignedOutOpenTheSignInScreen_data();
    void entriesSignedOutOpenTheSignInScreen();
    void signOutForgetsAndStopsThePoll();
    void signOutDropsAPendingPasswordRead();
    void entriesSignedIn_data();
    void entriesSignedIn();
    void entriesSignedOutNeverOpenAfterTheSignIn();
    void entryWithoutOpenerOpensNothing();
    void registerOpensTheRegistrationScreen();
    void homeChannelsOpen_data();
    void homeChannelsOpen();
    void uploadMenu_data();
    void uploadMenu();
    void signedOutWallShowsEverybodyLikes();
    void signedInPanelAndFollowedTopicsWall();
    void emptyFeedFallsBackToEverybodyLikes_data();
    void emptyFeedFallsBackToEverybodyLikes();
    void staleOrForeignAnswersChangeNothing();
    void quotaNotificationUpdatesTheSpace();
    void returningToThePageRefreshesTheCounters();
    void badgeFollowsTheCount();
    void portraitUpdateForTheCurrentUserOnly();
    void guidePictureOnTheFirstStartOnly();
    void guidePictureWaitsForTheNewcomerGuide();
    void guidePictureFitsBothStates();
    void footerTextIsReadable();

private:
    // Status 1 means connected and 0 means no network.
    bool launch(int networkStatus = 1);
    // Goes through mApp on each call, so after a case has replaced the app it reaches the new
    // page. A pointer kept from before the replacement would dangle.
    StartPageViewController *page() const { return mApp->startPage(); }
    StartPageView *view() const { return page()->startPageView(); }
    // The bottom entry is the app's main controller, so a size of 1 means that no screen lies over
    // the start page.
    QList<ZorvViewController *> stack() const { return mApp->nav()->viewControllers(); }
    // Also true while another screen covers the sign-in screen; cases that need it on top compare
    // the top controller instead.
    bool signInOnStack() const { return stack().contains(page()->loginController()); }
    QStringList hintTexts() const;
    void remember(const QString &account, const QString &password);
    void signInFromTheScreen();
    // Launched, signed in on the sign-in screen and back on the start page.
    bool launchSignedIn();
    ZorvActionSheet *shownUploadMenu() const;
    // The tiles on the desktop's one page.
    QList<QWidget *> wallTiles() const;
    // Every picture tile of the desktop shows its thumbnail, when its file has one.
    bool wallPicturesShown() const;

    // Members are destroyed in reverse order, so the app would go before the service, the secrets
    // and the environment it was built on. Keep the order when adding members.
    std::unique_ptr<LogCapture> mLog;
    std::unique_ptr<TestEnv> mEnv;
    // Shared with QFRememberedLogin, so a case can look into the store the app writes to.
    // signOutDropsAPendingPasswordRead puts another store in its place for a while.
    std::shared_ptr<MemorySecretStore> mSecrets;
    std::unique_ptr<SampleService> mService;
    std::unique_ptr<App> mApp;
};

// Sets up what the whole run shares. The environment comes before the time scale and the store,
// and the log capture comes first of all so that the password check at the end covers everything
// logged from here on.
void tst_StartPage::initTestCase()
{
    mLog = std::make_unique<LogCapture>();
    mEnv = std::make_unique<TestEnv>();
    mEnv->setSetting(QStringLiteral("forms/emailDomains"), kDomains);
    ZorvTimeScale::setFactor(0.1);
    mSecrets = std::make_shared<MemorySecretStore>();
    QFRememberedLogin::setSecretStore(mSecrets);
}

// Login state, the remembered account and the defaults are reached through static calls, so a new
// App alone would not give a clean start. What the previous row left is cleared first, and the
// service and the app are built after that.
void tst_StartPage::init()
{
    // Repeated for each row because offlineStart raises the factor to 1 and leaves it there. At
    // 0.1 a scaled half second takes about 50 ms.
    ZorvTimeScale::setFactor(0.1);
    resetSession();
    mSecrets->secrets.clear();
    mSecrets->available = true;
    ZorvUserDefaults::removeObject(QFRememberedLogin::kPasswordKey);
    // The guide picture was seen on an earlier start (its own case removes this).
    ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
    // The service is built before the app and destroyed after it, so the app does not outlive the
    // service it talks to.
    mService = std::make_unique<SampleService>(*mEnv);
    mService->accounts.setClientVersions(QStringLiteral("1.7.1.6"), QStringLiteral("1.7.0.0"), QString());
    // Built but not launched, which leaves each case room to arrange secrets, routes, faults and
    // the network first.
    mApp = std::make_unique<App>();
}

// Runs after a failed row as well. The dialog manager is a singleton that outlives mApp, so its
// dialogs are dismissed while the app's window still exists.
void tst_StartPage::cleanup()
{
    ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
    mApp.reset();
    mService.reset();
    // The offline cases leave the status at 0, which would reach the next row.
    ZorvReachability::setSimulatedStatus(1);
}

// Checks over the whole run that the password was written to no log line. The lines found double
// as the failure message, so a failure shows where the password got out.
void tst_StartPage::cleanupTestCase()
{
    const QStringList secrets{kPassword};
    QVERIFY2(mLog->linesWith(secrets).isEmpty(), qPrintable(mLog->linesWith(secrets).join('\n')));
    mLog.reset();
}

// Returns false when the application refuses to start or its window does not become active in
// time. Becoming active runs the event loop, so requests and timers of the page may already have
// progressed when this returns.
bool tst_StartPage::launch(int networkStatus)
{
    if (!ZorvApplication::launch(mApp->delegate.get()))
        return false;
    // Set after the application has started, so a case that needs the status during the start
    // itself, such as offlineStart, sets it beforehand as well.
    ZorvReachability::setSimulatedStatus(networkStatus);
    QWidget *w = mApp->delegate->window();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// A visible hint without a label adds an empty string, so it still counts as a hint and makes a
// check for an empty list fail.
QStringList tst_StartPage::hintTexts() const
{
    QStringList list;
    for (HintView *h : mApp->delegate->window()->findChildren<HintView *>())
        if (h->isVisible())
            list << (h->hintLabel() ? h->hintLabel()->text() : QString());
    return list;
}

// Leaves a remembered login for the next launch. The password is waited for because it may reach
// the store after the call returns; that wait tells something only when the store was empty
// before, as init leaves it. With an empty password the account stays remembered and the store
// ends up empty. A failed wait returns from this helper but not from the calling case.
void tst_StartPage::remember(const QString &account, const QString &password)
{
    QFRememberedLogin::rememberLogin(account, password);
    QTRY_VERIFY(password.isEmpty() || !mSecrets->secrets.isEmpty());
    if (password.isEmpty())
        mSecrets->secrets.clear();
}

// Hands the account and password straight to the controller without filling in the fields. It
// returns as soon as the session counts as signed in, when the sign-in screen may still be on the
// stack.
void tst_StartPage::signInFromTheScreen()
{
    LoginViewController *login = page()->loginController();
    login->loginWithAccount(kAccount, kPassword);
    QTRY_VERIFY(QFSystem::isLoged());
}

// Covers the automatic sign-in from the first spinner to the signed-in panel, without the sign-in
// screen appearing at any checked point.
void tst_StartPage::rememberedStartSignsInWithoutTheScreen()
{
    remember(kAccount, kPassword);
    ZorvReachability::setSimulatedStatus(1);
    // The stand-in answers the sign-in once the screen waiting for that answer is saved.
    bool saved = false;
    // The picture is saved before the answer is produced, so it cannot show the signed-in page.
    // The handler refers to a local of this case and therefore has to run while the case is still
    // waiting; cleanup then destroys the service together with the route.
    mService->server.route(kLoginPath, [this, &saved](const RecordedRequest &request) {
        saveScreen(view(), QStringLiteral("startpage-signing-in.png"));
        saved = true;
        return mService->accounts.signIn(request);
    });
    QVERIFY(launch());
    // The spinner on the disabled sign-in button while the password is read and the request runs.
    ZorvActivityIndicatorView *spinner = view()->autoLoginIndicator();
    QVERIFY(spinner);
    // The sign-in button starts at (810, 50), so the spinner sits 15 pixels in from its left edge
    // and 12 below its top.
    QCOMPARE(spinner->geometry(), QRect(825, 62, 25, 25));
    QVERIFY(!view()->loginBtn()->isEnabled());
    // The status reads 2 while a sign-in is under way, 1 once signed in and 0 when signed out.
    QCOMPARE(QFSystem::loginStatus(), 2);
    QTRY_COMPARE(mService->server.requestsTo(kLoginPath).size(), 1);
    QVERIFY(!signInOnStack());

    QTRY_VERIFY(page()->haveLogin());
    QVERIFY(saved);
    QCOMPARE(QFSystem::loginStatus(), 1);
    QVERIFY(!view()->autoLoginIndicator());
    // Enabled again although hidden: sign-out shows the same button, and it must take a tap then.
    QVERIFY(view()->loginBtn()->isEnabled());
    QVERIFY(view()->loginBtn()->isHidden());
    QVERIFY(view()->registerBtn()->isHidden());
    QVERIFY(view()->userInfoView()->isVisible());
    QVERIFY(!signInOnStack());
    QCOMPARE(stack().size(), 1);
    // The message poll starts with the sign-in.
    QTRY_VERIFY(!mService->server.requestsTo(kCountPath).isEmpty());
}

// With nothing remembered, the sign-in screen is already on top when launch returns. Cases that
// want the bare start page while signed out therefore finish the transition and dismiss that
// screen first.
void tst_StartPage::nothingRememberedShowsTheSignInScreen()
{
    QVERIFY(launch());
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page()->loginController());
    QVERIFY(mService->server.requestsTo(kLoginPath).isEmpty());
    QVERIFY(!view()->autoLoginIndicator());
    QCOMPARE(QFSystem::loginStatus(), 0);
    QVERIFY(!page()->needAutoLogin());
}

void tst_StartPage::accountWithoutPasswordShowsTheScreen()
{
    // Leaves the account without a password, a state different from nothing remembered at all.
    remember(kAccount, QString());
    QVERIFY(launch());
    // Polled, unlike in the case above, because the missing password may come to light only after
    // the store has been asked.
    QTRY_COMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page()->loginController());
    QVERIFY(!view()->autoLoginIndicator());
    QVERIFY(view()->loginBtn()->isEnabled());
    QCOMPARE(QFSystem::loginStatus(), 0);
    QVERIFY(mService->server.requestsTo(kLoginPath).isEmpty());
}

void tst_StartPage::offlineStart_data()
{
    QTest::addColumn<bool>("networkBack");
    QTest::newRow("network back within 2 s") << true;
    QTest::newRow("still offline") << false;
}

// The page looks at the network once at the start and again 2 s later. If the network is back by
// then, it signs in silently; if not, it shows an alert, asks for the sign-in screen once and
// leaves it at that.
void tst_StartPage::offlineStart()
{
    QFETCH(bool, networkBack);
    // The second check comes 2 s after the start in real time: a loaded machine can take longer than a
    // shortened wait to bring the window up, and the case checks the state before that check.
    ZorvTimeScale::setFactor(1);
    remember(kAccount, kPassword);
    // Offline before the launch, so that the first look at the network already fails.
    ZorvReachability::setSimulatedStatus(0);
    QVERIFY(launch(0));
    QCOMPARE(StartPageViewController::currentNetworkStatus(), 0);
    // The wish to sign in is kept while offline; it is what the second check acts on.
    QVERIFY(page()->needAutoLogin());
    QVERIFY(!signInOnStack());
    // Has to be in place before the second check posts its notification, another reason why this
    // case runs at real speed.
    NotificationSpy loginRequests(LoginViewController::kLoginNotification);
    if (networkBack)
        ZorvReachability::setSimulatedStatus(1);
    if (networkBack) {
        // The default polling time of 5 s leaves room for the 2 s the page waits before its second
        // check.
        QTRY_COMPARE(mService->server.requestsTo(kLoginPath).size(), 1);
        QVERIFY(!page()->needAutoLogin());
        QTRY_VERIFY(page()->haveLogin());
        QVERIFY(alertTexts().isEmpty());
        QVERIFY(!signInOnStack());
    } else {
        QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("|无可用网络")});
        QCOMPARE(loginRequests.count(), 1);
        // Posted without an object, so the sign-in screen opens with empty fields although an
        // account is remembered.
        QVERIFY(!loginRequests.objects.first().isValid());
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page()->loginController());
        // The flag is cleared when a sign-in is really started, not when the check is given up.
        QVERIFY(page()->needAutoLogin());
        // Nothing checks a third time.
        QTest::qWait(ZorvTimeScale::scaledMs(4.0));
        // The wait was 4 s at factor 1, twice the interval between the first and second check, so
        // a repeating check would have raised the count to 2.
        QCOMPARE(loginRequests.count(), 1);
        QVERIFY(mService->server.requestsTo(kLoginPath).isEmpty());
    }
}

// Still offline at the second check: the alert lies over the sign-in screen opened with it.
void tst_StartPage::offlineStartAlertOverTheSignInScreen()
{
    // Nothing is remembered here, so this also shows that the second check alerts without an
    // account to sign in with.
    ZorvReachability::setSimulatedStatus(0);
    QVERIFY(launch(0));
    QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("|无可用网络")});
    ZorvAlertView *alert = ZorvAlertView::visibleAlerts().first();
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    QTRY_COMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page()->loginController());
    // Ends the slide of the sign-in screen, so the picture shows the alert over a screen at rest.
    mApp->nav()->finishTransition();
    QVERIFY(saveScreenShowing(alert, QStringLiteral("startpage-no-network-alert.png")));
    click(alert->buttons().first());
    // Read straight after the click: the alert must stop counting as visible within the click
    // itself.
    QVERIFY(alertTexts().isEmpty());
}

void tst_StartPage::loginNotification_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("signsIn");
    // The notification's object is a map with these two keys; they are what the sign-in screen is
    // filled from.
    QVariantMap fields{{QStringLiteral("account"), kAccount}, {QStringLiteral("password"), kPassword}};
    QTest::newRow("account and password") << QVariant(fields) << true;
    QTest::newRow("no object") << QVariant() << false;
}

// A posted login request has to bring the sign-in screen up. With a map it fills both fields and
// signs in; without an object it empties them and sends nothing.
void tst_StartPage::loginNotification()
{
    QFETCH(QVariant, object);
    QFETCH(bool, signsIn);
    QVERIFY(launch());
    LoginViewController *login = page()->loginController();
    mApp->nav()->finishTransition();
    // Takes away the sign-in screen that launch opened. The page keeps the controller, so login
    // stays valid and is expected to be the very object that comes back.
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    QCOMPARE(stack().size(), 1);
    // Old text in both fields makes each outcome visible: the map has to replace it, and a request
    // without an object has to wipe it.
    login->loginView()->userTxtFld()->setText(QStringLiteral("old@zorv.test"));
    login->loginView()->pwdTxtFld()->setText(QStringLiteral("old-pass"));

    ZorvNotificationCenter::defaultCenter().postNotification(LoginViewController::kLoginNotification, object);
    mApp->nav()->finishTransition();
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), login);
    if (signsIn) {
        QCOMPARE(login->loginView()->userTxtFld()->text(), kAccount);
        QCOMPARE(login->loginView()->pwdTxtFld()->text(), kPassword);
        QTRY_COMPARE(mService->server.requestsTo(kLoginPath).size(), 1);
        QTRY_VERIFY(page()->haveLogin());
    } else {
        QCOMPARE(login->loginView()->userTxtFld()->text(), QString());
        QCOMPARE(login->loginView()->pwdTxtFld()->text(), QString());
        QVERIFY(quietFor(0.5)); // nothing is asked within half a second of scaled time
        QVERIFY(mService->server.requestsTo(kLoginPath).isEmpty());
    }
}

// With the sign-in screen already on the stack below another one, a login request must return to
// it instead of pushing it a second time.
void tst_StartPage::loginNotificationPopsBackToTheScreen()
{
    QVERIFY(launch());
    LoginViewController *login = page()->loginController();
    mApp->nav()->finishTransition();
    auto *above = new RegisterViewController;
    ZorvUIManager::showViewControllerWithNavigationController(above, false);
    mApp->nav()->finishTransition();
    // From the bottom: the main controller, the sign-in screen and the registration screen.
    QCOMPARE(stack().size(), 3);

    ZorvNotificationCenter::defaultCenter().postNotification(LoginViewController::kLoginNotification);
    mApp->nav()->finishTransition();
    // Compares the whole stack, so a second sign-in entry or a registration screen left behind
    // would both fail.
    QCOMPARE(stack(), (QList<ZorvViewController *>{mApp->delegate->viewController(), login}));
}

// While a sign-in is under way, login requests and taps must end in a hint and open nothing. The
// automatic sign-in is kept open by a request that gets no answer.
void tst_StartPage::requestsDuringASignInShowTheHint()
{
    remember(kAccount, kPassword);
    // The request stays unanswered while the hints are checked.
    mService->server.setFault(kLoginPath, StandInFault{StandInFault::NoAnswer, 0});
    QVERIFY(launch());
    QTRY_COMPARE(mService->server.requestsTo(kLoginPath).size(), 1);
    QVERIFY(QFSystem::inLogging());

    ZorvNotificationCenter::defaultCenter().postNotification(LoginViewController::kLoginNotification);
    // Read without waiting: the hint is put up while the notification is being delivered.
    QCOMPARE(hintTexts(), QStringList{QStringLiteral("正在登录,请稍候")});
    QVERIFY(!signInOnStack());
    // Each hint has to be gone before the next step, or hintTexts would list the old one and the
    // new one together.
    QTRY_VERIFY(hintTexts().isEmpty());

    click(view()->myspaceBtn());
    QCOMPARE(hintTexts(), QStringList{QStringLiteral("正在登录,请稍候")});
    QTRY_VERIFY(hintTexts().isEmpty());

    // Installed before the topics button is tapped, so that an entry wrongly opened would be
    // recorded instead of bringing up a real screen.
    RecordingOpeners openers;
    click(view()->topicBtn());
    // This hint has the full-width comma ， where the others have the ASCII one. The comparison is
    // exact, so the two texts cannot be swapped or merged into one constant.
    QCOMPARE(hintTexts(), QStringList{QStringLiteral("正在登录，请稍候")});
    QVERIFY(!signInOnStack());
    QCOMPARE(stack().size(), 1);
    QTRY_VERIFY(hintTexts().isEmpty());

    // The entries behind the sign-in gate: its hint, nothing opened.
    for (ZorvButton *b : {view()->myspaceBtn(), view()->uploadBtn(), view()->messageBtn()}) {
        // My space is tapped a second time here because the recorder was not yet installed the
        // first time.
        click(b);
        QCOMPARE(hintTexts(), QStringList{QStringLiteral("正在登录,请稍候")});
        QTRY_VERIFY(hintTexts().isEmpty());
    }
    QVERIFY(openers.calls.isEmpty());
    QVERIFY(!shownUploadMenu());
    QCOMPARE(stack().size(), 1);
}

void tst_StartPage::entriesSignedOutOpenTheSignInScreen_data()
{
    // Holds the button's object name, which the case looks up with findChild; renaming a button in
    // the view has to be followed here.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("needsSignIn");
    QTest::newRow("my space") << QStringLiteral("myZorvBtn") << true;
    QTest::newRow("upload") << QStringLiteral("uploadBtn") << true;
    QTest::newRow("messages") << QStringLiteral("messagerBtn") << true;
    QTest::newRow("sign-in") << QStringLiteral("loginBtn") << true;
    QTest::newRow("everybody likes") << QStringLiteral("desktopBtn") << false;
    QTest::newRow("more") << QStringLiteral("moreBtn") << false;
}

// For each button, signed out, exactly one of two things must happen: the sign-in screen opens, or
// the entry's own screen does.
void tst_StartPage::entriesSignedOutOpenTheSignInScreen()
{
    QFETCH(QString, button);
    QFETCH(bool, needsSignIn);
    QVERIFY(launch());
    mApp->nav()->finishTransition();
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    QCOMPARE(stack().size(), 1);
    RecordingOpeners openers;
    auto *b = view()->findChild<ZorvButton *>(button);
    // Catches a button name that no longer exists in the view before the click would use a null
    // pointer.
    QVERIFY(b);
    click(b);
    mApp->nav()->finishTransition();
    // Comparing with the flag tests both directions: a gated button has to open the screen, and an
    // open one must not.
    QCOMPARE(signInOnStack(), needsSignIn);
    // The entries open for everybody without the sign-in screen.
    QCOMPARE(openers.calls.isEmpty(), needsSignIn);
    if (!needsSignIn)
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), openers.calls.first().screen.data());
}

// Signing out has to forget the account and password, bring back the signed-out page and end the
// message poll.
void tst_StartPage::signOutForgetsAndStopsThePoll()
{
    remember(kAccount, kPassword);
    QVERIFY(launch());
    QTRY_VERIFY(page()->haveLogin());
    QTRY_VERIFY(!mService->server.requestsTo(kCountPath).isEmpty());

    QMUserCenterManager::userLogOut();
    QVERIFY(!page()->haveLogin());
    QVERIFY(!QFSystem::isLoged());
    // The checks up to here follow directly on the sign-out, so the session and the remembered
    // account have to be cleared before userLogOut returns.
    QVERIFY(QFRememberedLogin::rememberedAccount().isEmpty());
    // isNull and not isEmpty: the key has to be gone, not merely set to an empty text.
    QVERIFY(ZorvUserDefaults::stringForKey(QFRememberedLogin::kPasswordKey).isNull());
    // The secret may be removed after the call has returned, so it is waited for.
    QTRY_VERIFY(mSecrets->secrets.isEmpty());
    QVERIFY(view()->loginBtn()->isVisible());
    QVERIFY(view()->registerBtn()->isVisible());
    QVERIFY(view()->userInfoView()->isHidden());
    QVERIFY(mLog->lines().contains(QStringLiteral("Logout")));

    // Counts what was asked up to the sign-out; the wait that follows is about 4.5 s of real time
    // at factor 0.1. It has to outlast the poll's interval, or an unchanged count would prove
    // nothing.
    const int polls = int(mService->server.requestsTo(kCountPath).size());
    QTest::qWait(ZorvTimeScale::scaledMs(45.0));
    QCOMPARE(int(mService->server.requestsTo(kCountPath).size()), polls);
}

// A password that arrives after the sign-out must not start a sign-in. The held store fixes the
// order of events: the read begins, the user signs out, the password arrives.
void tst_StartPage::signOutDropsAPendingPasswordRead()
{
    remember(kAccount, kPassword);
    auto held = std::make_shared<HeldSecretStore>();
    // The held store takes over the saved password, so it does have something to deliver. remember
    // has to come before the swap because it waits for the write in mSecrets.
    held->secrets = mSecrets->secrets;
    QFRememberedLogin::setSecretStore(held);
    QVERIFY(launch());
    // Makes sure the page has asked for the password; signing out earlier would test a different
    // situation.
    QTRY_VERIFY(held->pending);
    QVERIFY(view()->autoLoginIndicator());
    // Signed out before the password arrived: no request, no spinner.
    ZorvNotificationCenter::defaultCenter().postNotification(QMUserCenterManager::kLogoutNotification);
    QVERIFY(quietFor(0.5)); // nothing is asked within half a second of scaled time
    QVERIFY(mService->server.requestsTo(kLoginPath).isEmpty());
    QVERIFY(!view()->autoLoginIndicator());
    QVERIFY(view()->loginBtn()->isEnabled());
    // Delivers the password late, with the page still alive, so it is the page that has to ignore
    // it and not the guard in the store.
    held->release();
    QVERIFY(quietFor(0.5)); // nothing is asked within half a second of scaled time
    // Put back ahead of the last two checks, so that a failure in them does not leave the held
    // store registered for the cases that follow.
    QFRememberedLogin::setSecretStore(mSecrets);
    QVERIFY(mService->server.requestsTo(kLoginPath).isEmpty());
    QCOMPARE(QFSystem::loginStatus(), 0);
}

bool tst_StartPage::launchSignedIn()
{
    if (!launch())
        return false;
    signInFromTheScreen();
    // The sign-in screen goes once the newcomer query has answered; the page takes taps once it has
    // slid away.
    QTest::qWaitFor([this] { return stack().size() == 1 && !mApp->nav()->isTransitioning(); }, 5000);
    // The wait's own result is dropped; if it ran out, the sign-in screen is still on the stack
    // and the size check returns false.
    return page()->haveLogin() && stack().size() == 1;
}

// Returns the first visible action sheet in the window, or null. A sheet that was dismissed but
// not yet deleted is passed over because it is no longer visible.
ZorvActionSheet *tst_StartPage::shownUploadMenu() const
{
    for (ZorvActionSheet *sheet : mApp->delegate->window()->findChildren<ZorvActionSheet *>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

void tst_StartPage::entriesSignedIn_data()
{
    QTest::addColumn<QString>("button"); // a button of the page, or the controller's operation
    QTest::addColumn<int>("entry");
    QTest::addColumn<Arguments>("arguments");
    // The arguments are compared as a whole, so fields that a row does not name must arrive with
    // their default values.
    const Arguments own{.userId = QStringLiteral("1001"), .nickName = QStringLiteral("爱丽丝")};
    // The chosen channel becomes the title and the rest follow as other titles in a fixed order.
    // Everybody likes lists feed, similar, topics; the feed lists likes, similar, topics.
    const QString likes = QStringLiteral("大家都喜欢"), feed = QStringLiteral("我关注的更新");
    const QString similar = QStringLiteral("和我兴趣相似的人"), topics = QStringLiteral("我可能感兴趣的主题");
    QTest::newRow("my space") << "myZorvBtn" << int(Entry::UserMainRoom) << own;
    QTest::newRow("topics") << "topicBtn" << int(Entry::ExcellentTopicViewController)
                            << Arguments{.title = QStringLiteral("主题分类")};
    QTest::newRow("everybody likes") << "gotoEveryoneLike" << int(Entry::HomePageViewController)
                                     << Arguments{.title = likes, .otherTitles = {feed, similar, topics}};
    QTest::newRow("followed-topics updates") << "gotoMyNewsfeed" << int(Entry::HomePageViewController)
                                             << Arguments{.title = feed, .otherTitles = {likes, similar, topics}};
    QTest::newRow("liked files") << "gotoMyLikeFile" << int(Entry::UserFavoriteRoom) << own;
    QTest::newRow("followed topics") << "gotoMyFollowerTopic" << int(Entry::UserFollowingRoom) << own;
    QTest::newRow("fans") << "gotoMyFans" << int(Entry::UserFansRoom) << own;
    QTest::newRow("messages") << "messagerBtn" << int(Entry::MessageCenterController) << Arguments{};
    QTest::newRow("more") << "moreBtn" << int(Entry::MoreController) << Arguments{};
    QTest::newRow("register") << "registerAct" << int(Entry::RegisterViewController) << Arguments{};
}

// Each row has to open one entry with the right arguments, directly over the page and without a
// detour through the sign-in screen.
void tst_StartPage::entriesSignedIn()
{
    QFETCH(QString, button);
    QFETCH(int, entry);
    QFETCH(Arguments, arguments);
    QVERIFY(launchSignedIn());
    RecordingOpeners openers;
    // The name is first looked up as a button. If the view has none, it must be one of the
    // controller operations below, and a name that is neither fails with the name as its message.
    if (auto *b = view()->findChild<ZorvButton *>(button)) {
        click(b);
    } else {
        const QHash<QString, void (StartPageViewController::*)()> operations{
            {"gotoEveryoneLike", &StartPageViewController::gotoEveryoneLike},
            {"gotoMyNewsfeed", &StartPageViewController::gotoMyNewsfeed},
            {"gotoMyLikeFile", &StartPageViewController::gotoMyLikeFile},
            {"gotoMyFollowerTopic", &StartPageViewController::gotoMyFollowerTopic},
            {"gotoMyFans", &StartPageViewController::gotoMyFans},
            {"registerAct", &StartPageViewController::registerAct},
        };
        QVERIFY2(operations.contains(button), qPrintable(button));
        (page()->*operations.value(button))();
    }
    mApp->nav()->finishTransition();
    // Exactly one call, so a button wired up twice would fail here.
    QCOMPARE(openers.calls.size(), 1);
    QCOMPARE(int(openers.calls.first().entry), entry);
    QCOMPARE(openers.calls.first().arguments, arguments);
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), openers.calls.first().screen.data());
    // The main controller and the opened screen.
    QCOMPARE(stack().size(), 2);
    QVERIFY(!signInOnStack());
}

// An entry refused while signed out must not be kept and opened later, once the user has signed
// in.
void tst_StartPage::entriesSignedOutNeverOpenAfterTheSignIn()
{
    QVERIFY(launch());
    mApp->nav()->finishTransition();
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    RecordingOpeners openers;
    // Each operation leads to the sign-in screen, which is then dismissed, so six abandoned
    // attempts lie behind the sign-in that follows.
    for (auto go : {&StartPageViewController::gotoMyspace, &StartPageViewController::gotoMyLikeFile,
                    &StartPageViewController::gotoMyFollowerTopic, &StartPageViewController::gotoMyFans,
                    &StartPageViewController::gotoMyNewsfeed, &StartPageViewController::gotoMessage}) {
        (page()->*go)();
        mApp->nav()->finishTransition();
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page()->loginController());
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    }
    // Signed in afterwards: none of the entries opens by itself.
    page()->gotoMyspace();
    mApp->nav()->finishTransition();
    signInFromTheScreen();
    // The sign-in screen leaves some time after the sign-in itself, once the newcomer query has
    // been answered, hence the explicit 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(stack().size(), 1, 5000);
    QVERIFY(openers.calls.isEmpty());
}

// An entry with no opener must leave the page as it is and write a log line.
void tst_StartPage::entryWithoutOpenerOpensNothing()
{
    QVERIFY(launchSignedIn());
    // Registers an empty opener and keeps the real one. It is put back right after the click,
    // ahead of the checks, so that a failed check cannot leave the entry without an opener.
    const StartPageEntries::Opener previous = StartPageEntries::registerOpener(Entry::MoreController, {});
    click(view()->moreBtn());
    StartPageEntries::registerOpener(Entry::MoreController, previous);
    mApp->nav()->finishTransition();
    QCOMPARE(stack().size(), 1);
    QVERIFY(mLog->lines().contains(QStringLiteral("MoreController is not built yet: nothing opens")));
}

// No recorder is installed here, so the opener that is really registered has to produce the
// registration screen.
void tst_StartPage::registerOpensTheRegistrationScreen()
{
    QVERIFY(launch());
    mApp->nav()->finishTransition();
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    click(view()->registerBtn());
    mApp->nav()->finishTransition();
    QVERIFY(qobject_cast<RegisterViewController *>(ZorvUIManager::getNavigationControllerTopViewController()));
}

void tst_StartPage::homeChannelsOpen_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("title");
    QTest::newRow("everybody likes") << "gotoEveryoneLike" << QStringLiteral("大家都喜欢");
    QTest::newRow("followed-topics updates") << "gotoMyNewsfeed" << QStringLiteral("我关注的更新");
}

// Complements entriesSignedIn: that case checks the arguments handed over, while this one lets the
// real opener run and checks the title of the screen it builds.
void tst_StartPage::homeChannelsOpen()
{
    QFETCH(QString, operation);
    QFETCH(QString, title);
    QVERIFY(launchSignedIn());
    if (operation == "gotoEveryoneLike")
        page()->gotoEveryoneLike();
    else
        page()->gotoMyNewsfeed();
    mApp->nav()->finishTransition();
    auto *channel = qobject_cast<HomePageViewController *>(ZorvUIManager::getNavigationControllerTopViewController());
    QVERIFY(channel);
    QCOMPARE(channel->setMainTitle(), title);
}

void tst_StartPage::uploadMenu_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<QStringList>("titles");
    // The titles stand in button order with the cancel title last; the loop in uploadMenu leaves
    // the last one out for that reason.
    QTest::newRow("with a camera") << true << QStringList{"相机拍摄", "系统相册", "取消"};
    QTest::newRow("without a camera") << false << QStringList{"系统相册", "取消"};
}

// Without a camera the menu lacks the first choice. The manager is made once and serves every
// later choice, even when the first menu was cancelled.
void tst_StartPage::uploadMenu()
{
    QFETCH(bool, camera);
    QFETCH(QStringList, titles);
    ZorvCamera::setSimulatedAvailability(camera ? 1 : 0);
    // The guard runs on every way out of the case, failed checks included, so the simulated camera
    // does not reach the next row.
    auto restoreCamera = qScopeGuard([] { ZorvCamera::setSimulatedAvailability(-1); });
    QVERIFY(launchSignedIn());
    // The sign-in screen slid away and the first sign-in's newcomer guide closed, as a person closes it
    // before touching the page.
    mApp->nav()->finishTransition();
    ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
    // Starts with a fresh count, so the value 1 below covers the cancelled menu and every choice
    // made after it.
    RecordingUploadOpener uploads;

    click(view()->uploadBtn());
    ZorvActionSheet *menu = shownUploadMenu();
    QVERIFY(menu);
    QCOMPARE(page()->mUploadMenu(), menu);
    QCOMPARE(menu->buttonTitles(), titles);
    QVERIFY(saveScreenShowing(ScreenShot::sheetPanel(menu), camera ? QStringLiteral("startpage-upload-menu.png")
                                           : QStringLiteral("startpage-upload-menu-no-camera.png")));
    // Cancelled: the manager is made, nothing starts.
    click(menu->buttons().at(menu->cancelButtonIndex()));
    QCOMPARE(uploads.opened, 1);
    // The cast gives both sides of QCOMPARE the same type, which the macro requires.
    QCOMPARE(uploads.superView, static_cast<QWidget *>(view()));
    QCOMPARE(uploads.rect, QRect(920, 500, 20, 20));
    QCOMPARE(uploads.arrow, 8);
    QVERIFY(uploads.begun.isEmpty());
    QCOMPARE(page()->uploadManager(), &uploads.manager);

    // Every choice after that uses the same manager.
    QStringList expected;
    // Runs over all titles but the last, which cancels. With a camera, i = 0 starts takePhoto and
    // i = 1 localPhoto; without one, i = 0 is already localPhoto.
    for (int i = 0; i < titles.size() - 1; ++i) {
        click(view()->uploadBtn());
        menu = shownUploadMenu();
        QVERIFY(menu);
        click(menu->buttons().at(i));
        expected << (titles.at(i) == QStringLiteral("相机拍摄") ? "takePhoto" : "localPhoto");
    }
    QCOMPARE(uploads.begun, expected);
    // With a camera the menu has been opened three times by now, and still one manager was made.
    QCOMPARE(uploads.opened, 1);
    QTRY_VERIFY(!shownUploadMenu());
}

QList<QWidget *> tst_StartPage::wallTiles() const
{
    QList<QWidget *> tiles;
    // Looks at direct children only, at both levels, so labels and pictures inside a tile are not
    // counted as tiles.
    for (ZorvPagingCellView *page : view()->popularView()->findChildren<ZorvPagingCellView *>(Qt::FindDirectChildrenOnly))
        for (QWidget *tile : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            tiles << tile;
    return tiles;
}

// Written for polling: it is false for a wall without tiles, so a wait does not succeed before the
// items have arrived.
bool tst_StartPage::wallPicturesShown() const
{
    const QList<QWidget *> tiles = wallTiles();
    for (QWidget *tile : tiles) {
        auto *picture = qobject_cast<CompoundedListingImageView *>(tile);
        if (!picture)
            return false;
        // A file without a thumbnail (a sound file, say) keeps the empty tile.
        if (!picture->popularData()->mWfFile->mThumb.isEmpty() && !picture->imageView()->hasPicture())
            return false;
    }
    return !tiles.isEmpty();
}

// Signed out, the wall is filled with everybody's favourites, and the page offers sign-in and
// registration in place of the user panel.
void tst_StartPage::signedOutWallShowsEverybodyLikes()
{
    QVERIFY(launch());
    mApp->nav()->finishTransition();
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    mApp->nav()->finishTransition();
    QTRY_VERIFY(!view()->popularDataArray().isEmpty());
    // The wall was loaded at the start, behind the sign-in screen; dismissing that screen must not
    // load it again.
    QCOMPARE(mService->server.requestsTo(kAllLikePath).size(), 1);
    QVERIFY(!view()->isShowMyNewsfeed());
    QCOMPARE(view()->popularViewType()->image().name(), QStringLiteral("startPage_allLike"));
    QCOMPARE(view()->popularViewType()->geometry(), QRect(435, 534, 330, 41));
    QCOMPARE(view()->popularView()->geometry(), QRect(38, 48, 730, 530));
    // One page of at most six picture tiles.
    QCOMPARE(view()->popularView()->findChildren<ZorvPagingCellView *>(Qt::FindDirectChildrenOnly).size(), 1);
    QVERIFY(!wallTiles().isEmpty() && wallTiles().size() <= 6);
    QVERIFY(view()->loginBtn()->isVisible());
    QCOMPARE(view()->registerBtn()->geometry(), QRect(810, 150, 179, 57));
    QVERIFY(view()->registerBtn()->isVisible());
    QVERIFY(view()->userInfoView()->isHidden());
    // The badge may not have been created at all while signed out, so null is accepted as well as
    // hidden.
    QVERIFY(!view()->messageTip() || view()->messageTip()->isHidden());
    QTRY_VERIFY(wallPicturesShown());
    saveScreen(view(), QStringLiteral("startpage-signed-out.png"));

    RecordingOpeners openers;
    click(view()->desktopBtn());
    QCOMPARE(openers.calls.size(), 1);
    // The desktop button opens the channel whose items the wall is showing.
    QCOMPARE(openers.calls.first().arguments.title, QStringLiteral("大家都喜欢"));
}

// Signed in, the page shows the user's panel with counters from the service and fills the wall
// with updates from followed topics. Afterwards each tappable part of the panel must lead to its
// own screen.
void tst_StartPage::signedInPanelAndFollowedTopicsWall()
{
    // Installed before the launch because the panel asks for these values as soon as the sign-in
    // is done.
    mService->server.route(kBasicInfoPath, [](const RecordedRequest &) {
        return StandInReply::json({{"rtn", 0},
                                   {"data", QVariantMap{{"likeCount", 7},
                                                        {"followingCount", 3},
                                                        {"followerCount", 12},
                                                        {"storageInfo", QVariantMap{{"usedStorage", 1536},
                                                                                    {"maxStorage", 2147483648LL}}}}}});
    });
    QVERIFY(launchSignedIn());
    QWidget *panel = view()->userInfoView();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(792, 38, 210, 210));
    QCOMPARE(view()->nickNameLabel()->text(), QStringLiteral("爱丽丝"));
    QCOMPARE(view()->nickNameLabel()->geometry(), QRect(107, 13, 110, 20));
    QCOMPARE(view()->portraitImage()->geometry(), QRect(3, 3, 92, 92));
    // The other counters and the space line are read without waiting, since one answer fills them
    // together.
    QTRY_COMPARE(view()->likeNum()->text(), QStringLiteral("7"));
    // The names cross over: followerNum shows followingCount, here 3, and fansNum shows
    // followerCount, here 12. The three distinct numbers would reveal a mix-up.
    QCOMPARE(view()->followerNum()->text(), QStringLiteral("3"));
    QCOMPARE(view()->fansNum()->text(), QStringLiteral("12"));
    // The expected text uses the same size formatter as the app, so this checks which sizes are
    // shown and not how they are written.
    QCOMPARE(view()->spaceInfo()->text(), QStringLiteral("我的空间 %1/%2")
                                              .arg(ZorvFileSystemUtility::formattedFileSize(1536),
                                                   ZorvFileSystemUtility::formattedFileSize(2147483648ULL)));
    const QList<RecordedRequest> asked = mService->server.requestsTo(kBasicInfoPath);
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.last().query.value(QStringLiteral("userId")), QStringLiteral("1001"));

    // The sample account's followed topics have files.
    QTRY_VERIFY(view()->isShowMyNewsfeed() && !view()->popularDataArray().isEmpty());
    QCOMPARE(mService->server.requestsTo(kNewsFeedPath).last().query.value(QStringLiteral("userId")),
             QStringLiteral("1001"));
    QCOMPARE(view()->popularViewType()->image().name(), QStringLiteral("startPage_myNewsFeed"));
    QTRY_VERIFY(wallPicturesShown());
    mApp->nav()->finishTransition();
    // The page as a person sees it once the first sign-in's newcomer guide is closed (the page's view is
    // taller than its screen: its buttons stand for it).
    ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
    QVERIFY(saveScreenShowing(view()->uploadBtn(), QStringLiteral("startpage-signed-in.png")));

    RecordingOpeners openers;
    // Each opens its screen over the page; the page takes the next tap once that one has slid in.
    const auto tap = [this](QWidget *w, QPoint at = QPoint()) {
        // With a null point QTest clicks the middle of the widget.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        mApp->nav()->finishTransition();
    };
    tap(view()->desktopBtn());
    // The counters and the portrait lead to their screens.
    tap(view()->findChild<ZorvButton *>(QStringLiteral("likeNumBtn")));
    tap(view()->findChild<ZorvButton *>(QStringLiteral("followerNumBtn")));
    tap(view()->findChild<ZorvButton *>(QStringLiteral("fansNumBtn")));
    QWidget *portraitFrame = view()->findChild<QWidget *>(QStringLiteral("portraitFrame"));
    // A tap on the portrait opens the same entry as the more button, which is why MoreController
    // ends the list below.
    tap(portraitFrame, QPoint(50, 50));
    QList<Entry> opened;
    for (const auto &call : openers.calls)
        opened << call.entry;
    // Compares the sequence, so a tap that opened nothing, opened twice or opened the wrong screen
    // would all show.
    QCOMPARE(opened, (QList<Entry>{Entry::HomePageViewController, Entry::UserFavoriteRoom, Entry::UserFollowingRoom,
                                   Entry::UserFansRoom, Entry::MoreController}));
    QCOMPARE(openers.calls.first().arguments.title, QStringLiteral("我关注的更新"));
}

void tst_StartPage::emptyFeedFallsBackToEverybodyLikes_data()
{
    QTest::addColumn<bool>("allLikeHeld");
    QTest::newRow("everybody-likes held") << true;
    QTest::newRow("everybody-likes failed") << false;
}

// When the feed comes back empty, the wall returns to everybody's favourites. If those are already
// loaded they are used again and one request remains; if their first request failed, page 1 is
// asked for once more, making 1 + 1 = 2.
void tst_StartPage::emptyFeedFallsBackToEverybodyLikes()
{
    QFETCH(bool, allLikeHeld);
    // A successful answer with no items, not an error, so the fallback is tested for an empty
    // feed.
    mService->server.route(kNewsFeedPath, [](const RecordedRequest &) {
        return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"nodes", QVariantList{}}}}});
    });
    // The fault is set for one request, so the first one fails and the repeat after the sign-in
    // gets real items.
    if (!allLikeHeld)
        mService->server.setFault(kAllLikePath, StandInFault{StandInFault::Status500, 0}, 1);
    // Launch and sign-in are separate steps here because the favourites must be asked for before
    // the feed is.
    QVERIFY(launch());
    QTRY_COMPARE(mService->server.requestsTo(kAllLikePath).size(), 1);
    if (allLikeHeld)
        QTRY_VERIFY(!view()->popularDataArray().isEmpty());
    signInFromTheScreen();
    QTRY_COMPARE(mService->server.requestsTo(kNewsFeedPath).size(), 1);
    QTRY_VERIFY(!view()->isShowMyNewsfeed());
    // Without everybody-likes items, page 1 is asked for again.
    QTRY_COMPARE(mService->server.requestsTo(kAllLikePath).size(), allLikeHeld ? 1 : 2);
    QTRY_VERIFY(!view()->popularDataArray().isEmpty());
    QCOMPARE(view()->popularViewType()->image().name(), QStringLiteral("startPage_allLike"));
    QVERIFY(!wallTiles().isEmpty());
    // The button can be tapped once the sign-in screen has left the stack.
    QTRY_COMPARE(stack().size(), 1);
    mApp->nav()->finishTransition();
    RecordingOpeners openers;
    click(view()->desktopBtn());
    QCOMPARE(openers.calls.size(), 1);
    QCOMPARE(openers.calls.first().arguments.title, QStringLiteral("大家都喜欢"));
}

// Calls the view's answer handlers directly with answers it has to refuse, and checks that neither
// the wall nor the counters change.
void tst_StartPage::staleOrForeignAnswersChangeNothing()
{
    QVERIFY(launchSignedIn());
    // Waits for the feed and the counters to settle first; a real answer arriving later would
    // change what is compared and look like a wrongly accepted one.
    QTRY_VERIFY(view()->isShowMyNewsfeed() && !view()->popularDataArray().isEmpty());
    QTRY_VERIFY(view()->likeNum()->text() != QStringLiteral("0"));
    const auto before = view()->popularDataArray();
    const QString likes = view()->likeNum()->text();

    auto list = std::make_shared<WfFileList>();
    // One file in each list, so that an accepted answer would visibly alter the wall.
    list->mFileList << std::make_shared<WfFile>();
    auto feed = std::make_shared<WfFileListFileUpdate>();
    feed->mFileList << std::make_shared<WfFile>();
    // Its address serves as a context belonging to none of the view's requests; the value is not
    // used.
    int foreign = 0;
    // Another request's context, a failure code, and everybody-likes while the feed is shown.
    view()->getNewsfeedWaterfallRet(feed, 0, &foreign);
    view()->getNewsfeedWaterfallRet(feed, 1, nullptr);
    view()->getAllLikeWaterfallRet(list, 0, &foreign);
    QCOMPARE(view()->popularDataArray(), before);
    QVERIFY(view()->isShowMyNewsfeed());

    auto info = std::make_shared<BasicInfo>();
    // Far from the sample account's count, so accepting this answer would show in the label.
    info->mLikeCount = 999;
    view()->getBasicInfoRet(info, 0, &foreign);
    // Reports success but carries no data, which the view has to withstand without touching its
    // counters.
    view()->getBasicInfoRet(nullptr, 0, nullptr);
    QCOMPARE(view()->likeNum()->text(), likes);
}

void tst_StartPage::quotaNotificationUpdatesTheSpace()
{
    QVERIFY(launchSignedIn());
    QTRY_VERIFY(!view()->spaceInfo()->text().isEmpty());
    // The notification carries no sizes, so both have to be set before it is posted; the view
    // reads them from QMUserCenterManager.
    QMUserCenterManager::setUserSpaceUsedSize(3 * 1024 * 1024);
    // 5 GiB is 5368709120 and does not fit in 32 bits, so the check also covers a size a narrower
    // type would cut off. The ULL keeps the multiplication itself from overflowing.
    QMUserCenterManager::setUserSpaceCapability(5ULL * 1024 * 1024 * 1024);
    ZorvNotificationCenter::defaultCenter().postNotification(QMUserCenterManager::kSpaceChangedNotification);
    QCOMPARE(view()->spaceInfo()->text(), QStringLiteral("我的空间 %1/%2")
                                              .arg(ZorvFileSystemUtility::formattedFileSize(3 * 1024 * 1024),
                                                   ZorvFileSystemUtility::formattedFileSize(5ULL * 1024 * 1024 * 1024)));
    // Nothing wraps or runs out of the panel.
    QVERIFY(view()->spaceInfo()->geometry().right() < view()->userInfoView()->width());
    QVERIFY(!view()->spaceInfo()->isTruncated());
}

// Each return to the page has to ask for the counters again, so that changes made on other screens
// show up.
void tst_StartPage::returningToThePageRefreshesTheCounters()
{
    QVERIFY(launchSignedIn());
    // Asked by the new panel, and again when the sign-in screen went and the page came back.
    QTRY_COMPARE(mService->server.requestsTo(kBasicInfoPath).size(), 2);
    const int asked = 2;
    // Opens a bare screen in place of the real one, which is enough to leave the page and come
    // back to it.
    RecordingOpeners openers;
    click(view()->moreBtn());
    mApp->nav()->finishTransition();
    QCOMPARE(stack().size(), 2);
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    mApp->nav()->finishTransition();
    // Waits for the third request, made on the return.
    QTRY_COMPARE(int(mService->server.requestsTo(kBasicInfoPath).size()), asked + 1);
}

void tst_StartPage::badgeFollowsTheCount()
{
    QVERIFY(launchSignedIn());
    // The sample account has an unread message: the poll's answer puts up the badge.
    QTRY_VERIFY(view()->messageTip() && view()->messageTip()->isVisible());
    // The badge is a child of the page's view, so the rectangle below is in page coordinates.
    QCOMPARE(view()->messageTip()->parentWidget(), static_cast<QWidget *>(view()));
    QCOMPARE(view()->messageTip()->geometry(), QRect(942, 534, 33, 32));
    QCOMPARE(view()->messageTipLabel()->text(), QString::number(view()->newMessageCount()));
    QVERIFY(view()->newMessageCount() > 0);
    QTRY_VERIFY(wallPicturesShown());
    mApp->nav()->finishTransition();
    // The page as a person sees it once the first sign-in's newcomer guide is closed (the page's view is
    // taller than its screen: its buttons stand for it).
    ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
    QVERIFY(saveScreenShowing(view()->uploadBtn(), QStringLiteral("startpage-badge.png")));

    // The counts are passed in directly from here on. No event loop runs between a call and its
    // checks, so an answer to the message poll cannot slip in and change the badge.
    view()->messageCountUpdate(0);
    QVERIFY(view()->messageTip()->isHidden());
    view()->messageCountUpdate(5);
    QVERIFY(view()->messageTip()->isVisible());
    QCOMPARE(view()->messageTipLabel()->text(), QStringLiteral("5"));

    // Sign-out: badge hidden, count emptied.
    QMUserCenterManager::userLogOut();
    QVERIFY(view()->messageTip()->isHidden());
    QCOMPARE(view()->newMessageCount(), 0);
    // Signing out also turns the wall back from the user's own feed.
    QTRY_VERIFY(!view()->isShowMyNewsfeed());
}

// A notice that a portrait has arrived counts only when it names the signed-in user, and only the
// first such notice is followed.
void tst_StartPage::portraitUpdateForTheCurrentUserOnly()
{
    QVERIFY(launchSignedIn());
    ZorvImageView *portrait = view()->portraitImage();
    QVERIFY(portrait);
    // No portrait file yet: the bundle's default.
    const QString path = FileManager::manager().getUserIconPath(QStringLiteral("1001"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Clears away a portrait that an earlier run or the page's own fetch may have left, so the
    // file saved next is known to be this one.
    QFile::remove(path);
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path, "PNG"));

    // Another user's notice changes nothing (the signed-in user's own fetch may have ended already).
    const QString before = portrait->localPath();
    ZorvNotificationCenter::defaultCenter().postNotification(QFUserPortraitManager::kPortraitUpdateNotification,
                                                             QStringLiteral("1002"));
    // Compared with the path taken just before the notice and not with a fixed one, as the page's
    // own fetch may have set it.
    QCOMPARE(portrait->localPath(), before);
    ZorvNotificationCenter::defaultCenter().postNotification(QFUserPortraitManager::kPortraitUpdateNotification,
                                                             QStringLiteral("1001"));
    QCOMPARE(portrait->localPath(), path);
    // Handled once: a later notice is not followed.
    portrait->clear();
    // The picture was cleared beforehand, so if the page were still listening, this second notice
    // would load it again.
    ZorvNotificationCenter::defaultCenter().postNotification(QFUserPortraitManager::kPortraitUpdateNotification,
                                                             QStringLiteral("1001"));
    QVERIFY(!portrait->hasPicture());
    // The file would otherwise be found by later cases that sign in as the same user.
    QFile::remove(path);
}

void tst_StartPage::guidePictureOnTheFirstStartOnly()
{
    // Takes back what init stored, so that this launch counts as the first start.
    ZorvUserDefaults::removeObject(StartPageView::kFirstTimeKey);
    QVERIFY(launch());
    mApp->nav()->finishTransition();
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    mApp->nav()->finishTransition();
    ZorvImageView *guide = view()->newUserGuideImgView();
    QVERIFY(guide && guide->isVisible());
    QCOMPARE(guide->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(guide->image().name(), QStringLiteral("newUser_guide1"));
    // On top of everything.
    QCOMPARE(view()->children().last(), static_cast<QObject *>(guide));
    // The guide lies over the wall, which fills with the service's pictures.
    QTRY_VERIFY(wallPicturesShown());
    saveScreen(view(), QStringLiteral("startpage-first-time.png"));

    // The tap does not delete the picture at once: it is still there when the click returns and
    // goes a little later, so a plain pointer could not be used for the wait.
    QPointer<ZorvImageView> alive(guide);
    QTest::mouseClick(guide, Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
    QVERIFY(alive);
    QTRY_VERIFY(alive.isNull());
    // The tap has to store this value, since the second start below relies on it; init does not
    // run in between.
    QCOMPARE(ZorvFileSystemUtility::getPersistStringForKey(StartPageView::kFirstTimeKey), QStringLiteral("NO"));

    // The next start has no guide.
    mApp.reset();
    // The old app was reset explicitly before this line. Assignment alone would build the new one
    // while the old one still existed.
    mApp = std::make_unique<App>();
    QVERIFY(launch());
    QVERIFY(!view()->newUserGuideImgView());
}

// At the first sign-in the newcomer guide comes first; the start page's guide picture waits under no
// dialog, shows once the newcomer guide has closed, and a tap then removes it for good.
void tst_StartPage::guidePictureWaitsForTheNewcomerGuide()
{
    ZorvUserDefaults::removeObject(StartPageView::kFirstTimeKey);
    // Makes the sign-in screen's newcomer step open the real guide dialog, which this case needs
    // on the screen.
    LoginViewController::setNewComerOpener([] { NewComerModalViewController::showGuide(); });
    QVERIFY(launch());
    signInFromTheScreen();
    // Returns the open newcomer dialog or null. The cast in the last return gives both returns the
    // same type, which the lambda's deduced return type requires.
    const auto newcomer = [] {
        for (ModalViewController *d : ZorvModalViewManager::instance()->presentedDialogs())
            if (auto *guide = qobject_cast<NewComerModalViewController *>(d))
                return guide;
        return static_cast<NewComerModalViewController *>(nullptr);
    };
    QTRY_VERIFY(newcomer());
    QTRY_COMPARE(stack().size(), 1);
    mApp->nav()->finishTransition();
    // Already created at this point but kept hidden, so the order of the two guides is a matter of
    // when it is shown.
    QPointer<ZorvImageView> picture = view()->newUserGuideImgView();
    QVERIFY(picture);
    QVERIFY(picture->isHidden());
    QPointer<NewComerModalViewController> dialog = newcomer();
    QTRY_VERIFY(!dialog->view()->graphicsEffect()); // faded in
    saveScreen(mApp->delegate->window(), QStringLiteral("startpage-first-sign-in-newcomer.png"));

    // Skipped on its welcome page: the picture comes once the dialog has gone, not before.
    auto *page = qobject_cast<NewComerViewController *>(dialog->newComerNav()->topViewController());
    QVERIFY(page);
    QTest::mouseClick(page->newComerView()->leftBtn(), Qt::LeftButton);
    // Read straight after the tap, while the dialog is still on its way out.
    QVERIFY(picture->isHidden());
    QTRY_VERIFY(!ZorvModalViewManager::instance()->presentedDialogs().contains(dialog));
    QVERIFY(picture && picture->isVisible());
    // Qt paints sibling widgets in the order of the children list, so the last child lies on top.
    QCOMPARE(view()->children().last(), static_cast<QObject *>(picture.data()));
    QVERIFY(view()->userInfoView()->isVisible());
    QTRY_VERIFY(wallPicturesShown());
    saveScreen(mApp->delegate->window(), QStringLiteral("startpage-first-time-signed-in.png"));
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
    QTRY_VERIFY(picture.isNull());
    QCOMPARE(ZorvFileSystemUtility::getPersistStringForKey(StartPageView::kFirstTimeKey), QStringLiteral("NO"));
}

// The one guide picture serves the signed-out and the signed-in page: it marks nothing in the corner
// where the sign-in and register buttons (810, 50) and (810, 150), 179 x 57, or the user panel
// (792, 38), 210 x 210, stand, and nothing of it lies on the footer (0, 705, 1024, 35) or below it.
void tst_StartPage::guidePictureFitsBothStates()
{
    // The picture is drawn alone on white at full page size, so its pixels can be compared without
    // the page's own content.
    QImage picture(1024, 768, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter p(&picture);
    ZorvImage::named(QStringLiteral("newUser_guide1")).draw(&p, QRectF(picture.rect()));
    p.end();
    // Taken as the shade of the unmarked picture. The point lies below the corner area and above
    // the footer, and it has to stay free of drawing, or both checks for plain areas lose their
    // reference.
    const QRgb dim = picture.pixel(800, 300);
    // Returns the position of the first pixel that differs, going row by row, or an empty text if
    // there is none. A failed comparison thus prints where the mark lies.
    const auto plain = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (picture.pixel(x, y) != dim)
                    return QStringLiteral("%1,%2").arg(x).arg(y);
        return QString();
    };
    // Covers x 786 to 1023 and y 30 to 259. The user panel ends at (1001, 247) and the register
    // button at (988, 206), so both fit inside with a margin.
    QCOMPARE(plain(QRect(786, 30, 238, 230)), QString());
    // Starts at y = 700, 5 pixels above the footer, and runs to the bottom edge.
    QCOMPARE(plain(QRect(0, 700, 1024, 68)), QString());
    // It still says something: the desktop's frame and the caption are drawn.
    QVERIFY(!plain(QRect(20, 30, 766, 570)).isEmpty());
}

// The footer's line of text reads against the page's background at 4.5 : 1 at least.
void tst_StartPage::footerTextIsReadable()
{
    QVERIFY(launch());
    // grab renders the page's view itself, so the sign-in screen that launch has put over it does
    // not get into the image.
    const QImage footer = view()->grab(QRect(0, 705, 1024, 35)).toImage();
    // The relative luminance from the WCAG contrast definition: 0 for black and 1 for white, as
    // the three weights add up to 1.
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            // Undoes the sRGB curve, which is linear near black: 10 / 255 is about 0.0392 and is
            // divided by 12.92, while 11 / 255 is about 0.0431 and takes the power branch.
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    // The background: the colour most of the band shows; the text: its darkest pixel.
    QHash<QRgb, int> counts;
    QRgb darkest = footer.pixel(0, 0);
    for (int y = 0; y < footer.height(); ++y)
        for (int x = 0; x < footer.width(); ++x) {
            const QRgb c = footer.pixel(x, y);
            ++counts[c];
            if (luminance(c) < luminance(darkest))
                darkest = c;
        }
    // Starting from the darkest colour is safe because it was counted too; any more frequent
    // colour replaces it, and on a tie the one found earlier stays.
    QRgb background = darkest;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    // The darkest colour is below the line, so the ratio is at least 1: black on white gives 1.05
    // / 0.05 = 21, and a band of a single colour gives 1 and fails. On white, text may have a
    // luminance of about 0.183 at most to reach 4.5.
    const double contrast = (luminance(background) + 0.05) / (luminance(darkest) + 0.05);
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
}

// Generates main with the application object the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_StartPage)
#include "tst_startpage.moc"
