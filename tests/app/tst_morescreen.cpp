#include "AboutView.h"
#include "AccountView.h"
#include "BrowserController.h"
#include "CacheView.h"
#include "FeedZorv.h"
#include "FileManager.h"
#include "HeldMeasure.h"
#include "LoginViewController.h"
#include "MoreController.h"
#include "QFSystem.h"
#include "QFUserDirInfoManager.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "ServiceFixture.h"
#include "StartPageView.h"
#include "StartPageViewController.h"
#include "User.h"
#include "ViewController.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvLabel.h"
#include "ZorvListCell.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// The event goes straight to `w` at the centre of its own rectangle, so a widget lying over it
// does not stop the click.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Gives one "title|message" string per visible alert. An alert without a message ends in the bar,
// as in "清除缓存成功|". Comparing the whole list also proves that no second alert is up.
QStringList alertTexts()
{
    QStringList list;
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        list << a->title() + QLatin1Char('|') + a->message();
    return list;
}

// Returns false when no visible alert has a button with exactly this title, so callers wrap it in
// QVERIFY.
bool clickAlertButton(const QString &title)
{
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts()) {
        // The index found among the titles is used on buttons(), so both lists have to be in the
        // same order. A title that is missing gives -1.
        const int index = int(a->buttonTitles().indexOf(title));
        if (index >= 0) {
            QTest::mouseClick(a->buttons().at(index), Qt::LeftButton);
            // Stopping at the first match sends one click even if two alerts share a button title.
            return true;
        }
    }
    return false;
}

void closeAlerts()
{
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        a->dismissWithClickedButtonIndex(0);
}

// Writes the account state directly instead of going through the login screen. The same session id
// and cookie go to both the feed and the user centre. Tests call it before openMore(), because the
// menu has one more row when signed in.
void signIn(const QString &newestVersion = QString(), const QString &updateUrl = QString())
{
    auto user = std::make_shared<User>();
    user->mUserId = QStringLiteral("10001");
    user->mNickName = QStringLiteral("测试");
    user->mNewVersionCode = newestVersion;
    user->mNewVersionDownloadURL = updateUrl;
    QFSystem::setUser(user);
    // The newest version is stored here as well as in the user object; with the default argument
    // both are empty.
    QFSystem::setNewVersionString(newestVersion);
    FeedZorv::instance()->setUserId(QStringLiteral("10001"), QStringLiteral("s-1"));
    FeedZorv::instance()->setCookie(QStringLiteral("c1"));
    QMUserCenterManager::setSessionIDString(QStringLiteral("s-1"));
    QMUserCenterManager::setLoginCookie(QStringLiteral("c1"));
}

// Called from init() and again from cleanup(), so a test that stops halfway while signed in does
// not hand its account to the next one.
void signOut()
{
    QFSystem::logout();
    QFSystem::setUser(nullptr);
    QFSystem::setLoginStatus(0);
}

// Counts a named notification.
struct NotificationCount {
    QObject context;
    int count = 0;
    // Only notifications posted after construction are counted, so a counter has to exist before
    // the click that is meant to trigger them.
    explicit NotificationCount(const QString &name)
    {
        // The block keeps a raw `this`, so the counter must stay where it was built; its QObject
        // member already rules out copying.
        ZorvNotificationCenter::defaultCenter().addObserver(&context, name, [this](const ZorvNotification &) { ++count; });
    }
};

} // namespace

// QtTest runs the private slots in the order they are declared and pairs each "_data" slot with
// the test of the same name. The helpers further down are plain methods, so they are not run as
// tests.
class tst_MoreScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startPageMoreEntryOpensTheScreen();
    void menuBySignInState_data();
    void menuBySignInState();
    void opensOnTheUploadList();
    void choosingThePaneOnShowKeepsIt();
    void signOutFromTheAccountPane();
    void signOutCancelled();
    void aboutWithoutNewestVersion();
    void aboutWithNewestVersion();
    void updateAddressFilter_data();
    void updateAddressFilter();
    void disclaimerOpensInTheWebViewer();

    void cacheSizeArrives();
    void cacheConfirmationTexts_data();
    void cacheConfirmationTexts();
    void cacheCancelClearsNothing();
    void cacheClearWithWaitPanel();
    void cacheClearedWhileMeasuring();
    void cacheClearFails();
    void cachePaneGoneBeforeTheSize();

private:
    MoreController *openMore();
    QWidget *menuCell(int row) const;
    void chooseRow(int row);
    QString storeRoot() const;
    // Writes a file at `path` under the store's root, making its folders.
    bool writeStoreFile(const QString &path, const QByteArray &bytes) const;

    // Built once in initTestCase() and kept for the whole run, so its recorded requests add up
    // across tests unless a test clears them.
    std::unique_ptr<ServiceFixture> mService;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
    // Turns null when the controller is deleted, which lets signOutFromTheAccountPane() wait for
    // its end. It is set only by openMore().
    QPointer<MoreController> mMore;
    // Filled by the handler from initTestCase() and emptied before each test.
    QList<QUrl> mOpened;
};

void tst_MoreScreen::initTestCase()
{
    mService = std::make_unique<ServiceFixture>();
    ZorvTimeScale::setFactor(0.02);
    ZorvReachability::setSimulatedStatus(1);
    // Addresses are recorded and reported as handled. The kind is ignored, so tests can tell what
    // was opened but not in which way.
    ZorvUrlOpener::setHandler([this](const QUrl &url, ZorvUrlOpener::Kind) {
        mOpened << url;
        return true;
    });
}

// Runs before each test and before each data row. The sign-out comes before the launch, so the
// application starts without an account; a test that needs one signs in afterwards.
void tst_MoreScreen::init()
{
    mOpened.clear();
    signOut();
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    QVERIFY(ZorvApplication::launch(mDelegate.get()));
    // Undoes the folder set by cacheClearFails(), whose temporary directory is gone by now.
    QFUserDirInfoManager::instance()->setDataFolder(QString());
}

// Takes things down from the outside in: alerts and dialogs first, then the worker threads, then
// the application they belong to.
void tst_MoreScreen::cleanup()
{
    closeAlerts();
    for (ModalViewController *d : ZorvModalViewManager::instance()->presentedDialogs())
        ZorvUIManager::hideModelViewController(d, false);
    // Waits with the event loop running until no measuring or clearing thread is left, so that
    // none of them works on the store during the next test.
    QTRY_COMPARE(QFUserDirInfoManager::instance()->runningThreadCount(), 0);
    mDelegate.reset();
    ZorvApplication::reset();
    // Objects given to deleteLater() would otherwise wait for an event loop and could live on into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    signOut();
}

// Shows a new controller without animation and finishes the transition, so it can be clicked at
// once. The tests never delete it; mMore only watches it.
MoreController *tst_MoreScreen::openMore()
{
    auto *more = new MoreController;
    ZorvUIManager::showViewControllerWithNavigationController(more, false);
    mDelegate->navController()->finishTransition();
    mMore = more;
    return more;
}

// Needs openMore() to have run, since it reads mMore without a check.
QWidget *tst_MoreScreen::menuCell(int row) const
{
    return mMore->moreTable()->cellForRow(row);
}

void tst_MoreScreen::chooseRow(int row)
{
    QWidget *cell = menuCell(row);
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller
    // carries on with the next line.
    QVERIFY(cell);
    click(cell);
}

QString tst_MoreScreen::storeRoot() const
{
    return FileManager::manager().rootDir();
}

// `path` must begin with a slash, because it is simply appended to the root. An existing file is
// overwritten. The file is closed on return, so a measurement started afterwards sees its full
// size.
bool tst_MoreScreen::writeStoreFile(const QString &path, const QByteArray &bytes) const
{
    const QString full = storeRoot() + path;
    QFile f(full);
    // Each step runs only if the one before it succeeded, and a short write counts as a failure.
    return QDir().mkpath(QFileInfo(full).path()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void tst_MoreScreen::startPageMoreEntryOpensTheScreen()
{
    // Signed out: the More entry asks for no sign-in.
    ZorvNavigationController *nav = mDelegate->navController();
    nav->finishTransition();
    // The launch may leave another page on top of the start page, which would then not be the one
    // on show.
    if (nav->topViewController() != mDelegate->viewController())
        ZorvUIManager::gotoRootViewWithAnimated(false);
    click(mDelegate->viewController()->startPage()->startPageView()->moreBtn());
    nav->finishTransition();
    auto *more = qobject_cast<MoreController *>(nav->topViewController());
    QVERIFY(more);
    QCOMPARE(more->viewType(), int(MoreController::kUploadList));
}

// Pairs each row's text with the viewType() it must open. The account row exists only when signed
// in and moves the later rows down by one: cache is row 1 signed out and row 2 signed in, about is
// row 3 or row 4. The other tests choose their row numbers accordingly.
void tst_MoreScreen::menuBySignInState_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("panes");
    QTest::newRow("signed out") << false
                                << QStringList{"    上传列表", "    缓存", "    建议反馈", "    关于"}
                                << QList<int>{1, 3, 4, 5};
    QTest::newRow("signed in") << true
                               << QStringList{"    上传列表", "    帐号设置", "    缓存", "    建议反馈", "    关于"}
                               << QList<int>{1, 2, 3, 4, 5};
}

void tst_MoreScreen::menuBySignInState()
{
    QFETCH(bool, signedIn);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, panes);
    if (signedIn)
        signIn();
    MoreController *more = openMore();
    // The table ends at 28 + 265 = 293, which leaves a gap of 10 before the content area at 303.
    QCOMPARE(more->moreTable()->geometry(), QRect(28, 22, 265, 651));
    QCOMPARE(more->contentView()->geometry(), QRect(303, 22, 693, 651));
    QCOMPARE(more->moreTable()->numberOfRows(), texts.size());
    QCOMPARE(int(more->rowNum()), texts.size());
    for (int row = 0; row < texts.size(); ++row) {
        auto *label = menuCell(row)->findChild<ZorvLabel *>(QStringLiteral("menuText"));
        QVERIFY(label);
        QCOMPARE(label->text(), texts.at(row));
        QCOMPARE(more->moreTable()->rectForRow(row).height(), 59);
    }
    // Each row opens its pane; row 1 depends on the sign-in state.
    for (int row = texts.size() - 1; row >= 0; --row) {
        // The screen opens with row 0 chosen, so going from the last row to the first makes each
        // click a real change of pane.
        chooseRow(row);
        QCOMPARE(more->viewType(), panes.at(row));
        QVERIFY(more->currentPane());
        QCOMPARE(more->currentPane()->geometry(), QRect(0, 0, 693, 651));
    }
    // The first row past the end, 4 signed out or 5 signed in, maps to no pane.
    QCOMPARE(more->paneForRow(texts.size(), signedIn), int(MoreController::kNone));
    chooseRow(1);
    saveScreen(mDelegate->window(), signedIn ? QStringLiteral("more-account.png") : QStringLiteral("more-cache-signedout.png"));
}

void tst_MoreScreen::opensOnTheUploadList()
{
    MoreController *more = openMore();
    QCOMPARE(more->viewType(), int(MoreController::kUploadList));
    QCOMPARE(more->moreTable()->selectedRows(), QList<int>{0});
    QVERIFY(more->currentPane());
    // Comparing the class name avoids needing the pane's own header here.
    QCOMPARE(more->currentPane()->metaObject()->className(), "UploadListView");
}

void tst_MoreScreen::choosingThePaneOnShowKeepsIt()
{
    MoreController *more = openMore();
    chooseRow(3); // about, signed out
    // A guarded pointer tells a pane that was kept from a new one that happens to get the same
    // address.
    QPointer<QWidget> about = more->currentPane();
    QVERIFY(about);
    chooseRow(3);
    QCOMPARE(more->currentPane(), about.data());
    chooseRow(1);
    // No event loop runs in between, so the old pane has to be deleted during the click itself.
    QVERIFY(about.isNull());
    chooseRow(3);
    QVERIFY(more->currentPane());
    QCOMPARE(more->currentPane()->metaObject()->className(), "AboutView");
    // A single direct child shows that replaced panes do not pile up in the content area.
    QCOMPARE(more->contentView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

void tst_MoreScreen::signOutFromTheAccountPane()
{
    signIn();
    NotificationCount asked(LoginViewController::kLoginNotification);
    NotificationCount loggedOut(QMUserCenterManager::kLogoutNotification);
    MoreController *more = openMore();
    chooseRow(1);
    auto *account = qobject_cast<AccountView *>(more->currentPane());
    QVERIFY(account);
    ZorvListCell *row = account->accountTableView()->cellForRow(0);
    QVERIFY(row);
    auto *label = row->findChild<ZorvLabel *>(QStringLiteral("logoutLabel"));
    QCOMPARE(label->text(), QStringLiteral("注销登录"));
    QCOMPARE(label->geometry(), QRect(250, 16, 100, 20));
    // Clicks the label inside the row, while signOutCancelled() clicks the row itself; both must
    // bring up the confirmation.
    click(label);
    QCOMPARE(alertTexts(), QStringList{QStringLiteral("确定注销当前帐户？|")});
    saveScreen(mDelegate->window(), QStringLiteral("more-account-confirm.png"));
    // Forgets the requests made so far, so the count at the end covers only what the confirmation
    // causes.
    mService->server.clearRequests();
    QVERIFY(clickAlertButton(QStringLiteral("确定")));
    // The checks from here on do not wait: the local sign-out is complete when the click returns,
    // without the server's answer.
    QCOMPARE(loggedOut.count, 1);
    QVERIFY(QMUserCenterManager::getSessionID().isEmpty());
    QVERIFY(QMUserCenterManager::getLoginCookie().isEmpty());
    QCOMPARE(asked.count, 1);
    // Back at the start page, which asks for a sign-in.
    QVERIFY(!mDelegate->navController()->viewControllers().contains(mMore.data()));
    // The cast gives both sides of the comparison the same type, which QCOMPARE needs.
    QCOMPARE(mDelegate->navController()->topViewController(),
             static_cast<ZorvViewController *>(mDelegate->viewController()->startPage()->loginController()));
    // The controller has already left the stack but is destroyed later, so its end is awaited, as
    // is the request to the service.
    QTRY_VERIFY(mMore.isNull());
    QTRY_COMPARE(mService->server.requestsTo(QStringLiteral("/account/unregister")).size(), 1);
}

void tst_MoreScreen::signOutCancelled()
{
    signIn();
    NotificationCount asked(LoginViewController::kLoginNotification);
    MoreController *more = openMore();
    chooseRow(1);
    auto *account = qobject_cast<AccountView *>(more->currentPane());
    click(account->accountTableView()->cellForRow(0));
    QVERIFY(account->logoutAccountAlert());
    QVERIFY(clickAlertButton(QStringLiteral("取消")));
    QVERIFY(!account->logoutAccountAlert());
    // Cancelling must also unselect the row, besides leaving the session and the screen as they
    // were.
    QVERIFY(account->accountTableView()->selectedRows().isEmpty());
    QCOMPARE(asked.count, 0);
    QVERIFY(QFSystem::isLoged());
    QCOMPARE(QMUserCenterManager::getSessionID(), QStringLiteral("s-1"));
    QCOMPARE(mDelegate->navController()->topViewController(), static_cast<ZorvViewController *>(more));
}

void tst_MoreScreen::aboutWithoutNewestVersion()
{
    MoreController *more = openMore();
    chooseRow(3);
    auto *about = qobject_cast<AboutView *>(more->currentPane());
    QVERIFY(about);
    auto *title = about->findChild<ZorvLabel *>(QStringLiteral("runningTitle"));
    auto *version = about->findChild<ZorvLabel *>(QStringLiteral("runningVersion"));
    QCOMPARE(title->text(), QStringLiteral("您正在使用的版本是:"));
    QCOMPARE(version->text(), QStringLiteral("1.7.1.6"));
    QCOMPARE(title->y(), 40);
    // QRect::right() is the last pixel inside the rectangle, so right() + 1 means that the two
    // labels touch.
    QCOMPARE(version->x(), title->geometry().right() + 1);
    // The two labels are centred as a pair: the middle between the title's left edge and the
    // version's right edge must be within a pixel of 693 / 2 = 346, which allows for integer
    // rounding.
    QVERIFY(qAbs((title->x() + version->geometry().right() + 1) / 2 - 693 / 2) <= 1);
    auto *latest = about->findChild<ZorvLabel *>(QStringLiteral("latestVersion"));
    QVERIFY(latest);
    QCOMPARE(latest->text(), QStringLiteral("已经是最新版本"));
    QCOMPARE(latest->geometry(), QRect(0, 65, 693, 20));
    QVERIFY(!about->updateButton());
    // The disclaimer button is the only one when there is no update to offer.
    QCOMPARE(about->findChildren<ZorvButton *>().size(), 1);
    // Placed from the bottom of the 651-high pane: 651 - 14 - 55 gives a top of 582.
    QCOMPARE(about->responsibilityButton()->geometry(), QRect(11, 651 - 14 - 55, 670, 55));
    saveScreen(mDelegate->window(), QStringLiteral("more-about-latest.png"));
}

void tst_MoreScreen::aboutWithNewestVersion()
{
    signIn(QStringLiteral("2.0.0.1"), QStringLiteral("https://download.zorv.test/client/2.0.0.1"));
    MoreController *more = openMore();
    // Signed in, the about pane is row 4 instead of row 3.
    chooseRow(4);
    auto *about = qobject_cast<AboutView *>(more->currentPane());
    QVERIFY(about);
    QVERIFY(!about->findChild<ZorvLabel *>(QStringLiteral("latestVersion")));
    auto *title = about->findChild<ZorvLabel *>(QStringLiteral("newestTitle"));
    auto *value = about->findChild<ZorvLabel *>(QStringLiteral("newestVersion"));
    QCOMPARE(title->text(), QStringLiteral("最新版本已更新至"));
    QCOMPARE(value->text(), QStringLiteral("2.0.0.1"));
    // The title's vertical middle lies at 75, give or take a pixel of rounding.
    QVERIFY(qAbs(title->y() + title->height() / 2 - 75) <= 1);
    QVERIFY(about->updateButton());
    QCOMPARE(about->updateButton()->geometry(), QRect(11, 150, 670, 55));
    saveScreen(mDelegate->window(), QStringLiteral("more-about-newest.png"));
    click(about->updateButton());
    QCOMPARE(mOpened, QList<QUrl>{QUrl(QStringLiteral("https://download.zorv.test/client/2.0.0.1"))});
}

// Only http and https addresses with a host may be opened. The refused rows cover other schemes,
// an empty address and a right scheme with no host.
void tst_MoreScreen::updateAddressFilter_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://zorv.test/get" << true;
    // QUrl lower-cases the scheme when parsing, so capitals make no difference.
    QTest::newRow("https upper-case scheme") << "HTTPS://zorv.test/get" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("store link") << "itms-apps://zorv.test/app" << false;
    QTest::newRow("no host") << "http://" << false;
}

void tst_MoreScreen::updateAddressFilter()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    signIn(QStringLiteral("2.0.0.1"), address);
    MoreController *more = openMore();
    chooseRow(4);
    auto *about = qobject_cast<AboutView *>(more->currentPane());
    // The button is there even for an address that will be refused, an empty one included: the
    // address is judged at the click, not when the pane is built.
    QVERIFY(about->updateButton());
    click(about->updateButton());
    QCOMPARE(mOpened.size(), opened ? 1 : 0);
}

void tst_MoreScreen::disclaimerOpensInTheWebViewer()
{
    MoreController *more = openMore();
    chooseRow(3);
    auto *about = qobject_cast<AboutView *>(more->currentPane());
    click(about->responsibilityButton());
    const QString expected = mService->url(QStringLiteral("/web/ipad/disclaimer.html"));
    BrowserController *browser = nullptr;
    for (ModalViewController *d : ZorvModalViewManager::instance()->presentedDialogs())
        if (auto *b = qobject_cast<BrowserController *>(d))
            browser = b;
    // Either outcome is accepted, but both must lead to the same address on the service.
    if (browser) {
        QCOMPARE(browser->url().toString(), expected);
        QCOMPARE(browser->title(), QStringLiteral("免责声明"));
    } else {
        // Without a web engine the page goes to the desktop's handler.
        QCOMPARE(mOpened, QList<QUrl>{QUrl(expected)});
    }
}

// ---- cache pane

void tst_MoreScreen::cacheSizeArrives()
{
    // The first measurement of the process: the row shows 0 until the size arrives.
    QVERIFY(writeStoreFile(QStringLiteral("/Thumb/a"), QByteArray(3000, 'x')));
    // The expected size is read from the store instead of assumed to be 3000, since other files
    // may lie there too; 3000 is only the lower bound.
    const quint64 expected = FileManager::manager().getRootDirSize();
    QVERIFY(expected >= 3000);

    MoreController *more = openMore();
    chooseRow(1);
    auto *cache = qobject_cast<CacheView *>(more->currentPane());
    QVERIFY(cache);
    auto *value = cache->cacheTableView()->cellForRow(0)->findChild<ZorvLabel *>(QStringLiteral("sizeValue"));
    QCOMPARE(value->text(), ZorvFileSystemUtility::formattedFileSize(0));
    // Waiting runs the event loop, which lets the measuring thread's answer reach the pane.
    QTRY_COMPARE(cache->mCachUsedSize(), expected);
    QCOMPARE(value->text(), ZorvFileSystemUtility::formattedFileSize(expected));
    QCOMPARE(cache->cacheTableView()->cellForRow(0)->findChild<ZorvLabel *>(QStringLiteral("sizeTitle"))->text(),
             QStringLiteral("已用缓存"));
    // The size row cannot be selected.
    click(cache->cacheTableView()->cellForRow(0));
    QVERIFY(cache->cacheTableView()->selectedRows().isEmpty());
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    saveScreen(mDelegate->window(), QStringLiteral("more-cache.png"));
}

// Each expected text is "title|message" as alertTexts() builds it. Status 2 counts as finished, 0
// and 3 do not, and a single unfinished task among finished ones is enough for the warning about
// uploads.
void tst_MoreScreen::cacheConfirmationTexts_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QString>("expected");
    const QString unfinished = QStringLiteral("提示|您还有没上传完成的任务,清空缓存会影响您的上传,确定清空缓存?");
    const QString plain = QStringLiteral("确定清空缓存?|缓存较多则需要较长时间");
    QTest::newRow("empty queue") << QList<int>{} << plain;
    QTest::newRow("only finished") << QList<int>{2, 2} << plain;
    QTest::newRow("one waiting") << QList<int>{2, 0} << unfinished;
    QTest::newRow("one failed") << QList<int>{3} << unfinished;
}

void tst_MoreScreen::cacheConfirmationTexts()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QString, expected);
    QFUploadManager *queue = mDelegate->viewController()->getGlobalUploadManager();
    // Starts from an empty queue, so that only this row's statuses decide the text.
    queue->clearAllTask();
    const QString dir = mService->env.dataFolder() + QStringLiteral("/queued");
    QDir().mkpath(dir);
    for (int i = 0; i < statuses.size(); ++i) {
        const QString path = dir + QStringLiteral("/p%1.jpg").arg(i);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
        f.close();
        std::shared_ptr<UploadInfo> info = queue->uploadFileWithLocalPath(path, QStringLiteral("10001"),
                                                                         QStringLiteral("1"), QStringLiteral("1"),
                                                                         QStringLiteral("/t/"));
        QVERIFY(info);
        // The status is set by hand, so no upload has to succeed or fail to reach it.
        info->setStatus(statuses.at(i));
    }
    MoreController *more = openMore();
    chooseRow(1);
    auto *cache = qobject_cast<CacheView *>(more->currentPane());
    click(cache->cacheTableView()->cellForRow(1));
    QCOMPARE(alertTexts(), QStringList{expected});
    if (!statuses.isEmpty())
        saveScreen(mDelegate->window(), QStringLiteral("more-cache-confirm.png"));
    QVERIFY(clickAlertButton(QStringLiteral("取消")));
    queue->clearAllTask();
}

void tst_MoreScreen::cacheCancelClearsNothing()
{
    QVERIFY(writeStoreFile(QStringLiteral("/Thumb/keep"), "k"));
    MoreController *more = openMore();
    chooseRow(1);
    auto *cache = qobject_cast<CacheView *>(more->currentPane());
    click(cache->cacheTableView()->cellForRow(1));
    QVERIFY(cache->clearCachAlert());
    QVERIFY(clickAlertButton(QStringLiteral("取消")));
    // Cancelling has to leave no trace: no alert, no wait panel, no selected row, no waiter in the
    // manager and the file still in place.
    QVERIFY(!cache->clearCachAlert());
    QVERIFY(!ZorvView::viewWithTag(more->view(), MoreController::kWaitPanelTag));
    QVERIFY(cache->cacheTableView()->selectedRows().isEmpty());
    QCOMPARE(QFUserDirInfoManager::instance()->clearWaiterCount(), 0);
    QVERIFY(QFile::exists(storeRoot() + QStringLiteral("/Thumb/keep")));
}

void tst_MoreScreen::cacheClearWithWaitPanel()
{
    QVERIFY(writeStoreFile(QStringLiteral("/Download/10001/big.bin"), QByteArray(5000, 'y')));
    const quint64 full = FileManager::manager().getRootDirSize();
    MoreController *more = openMore();
    chooseRow(1);
    auto *cache = qobject_cast<CacheView *>(more->currentPane());
    // The pane shows the size kept from an earlier test at once: wait for its own measurement.
    QTRY_COMPARE(QFUserDirInfoManager::instance()->sizeWaiterCount(), 0);
    QCOMPARE(cache->mCachUsedSize(), full);
    click(cache->cacheTableView()->cellForRow(1));
    QVERIFY(clickAlertButton(QStringLiteral("确定")));
    // The clearing thread answers on the main thread: the panel is up until then.
    QWidget *panel = ZorvView::viewWithTag(more->view(), MoreController::kWaitPanelTag);
    // The event loop has not run since the click, so even a very quick clear cannot have taken the
    // panel down yet.
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), more->view()->rect());
    auto *image = panel->findChild<QWidget *>(QStringLiteral("zorvActivityImage"));
    QCOMPARE(image->size(), QSize(130, 130));
    // The distance is the horizontal plus the vertical offset, so each direction may be off by one
    // pixel through rounding.
    QVERIFY((image->geometry().center() - panel->rect().center()).manhattanLength() <= 2);
    QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("zorvActivityText"))->text(), QStringLiteral("请稍候..."));
    saveScreen(mDelegate->window(), QStringLiteral("more-cache-clearing.png"));
    QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("清除缓存成功|")});
    QVERIFY(!ZorvView::viewWithTag(more->view(), MoreController::kWaitPanelTag));
    QVERIFY(!QFile::exists(storeRoot() + QStringLiteral("/Download/10001/big.bin")));
    // The store need not be empty after clearing, so the pane is compared with what is really
    // left; the later check against 5000 shows that the big file is no longer counted.
    QTRY_COMPARE(cache->mCachUsedSize(), FileManager::manager().getRootDirSize());
    QCOMPARE(cache->sizeText(), ZorvFileSystemUtility::formattedFileSize(cache->mCachUsedSize()));
    QVERIFY(cache->mCachUsedSize() < 5000);
}

// Plays out a race on purpose: a measurement that counted the full store delivers its result after
// the store has been cleared.
void tst_MoreScreen::cacheClearedWhileMeasuring()
{
    QVERIFY(writeStoreFile(QStringLiteral("/Download/10001/big.bin"), QByteArray(5000, 'y')));
    QFUserDirInfoManager *manager = QFUserDirInfoManager::instance();
    HeldMeasure held;
    // Restores the normal measurement even when a check returns early. Declared after `held`, it
    // is destroyed first, so the manager lets go of the measure before `held` disappears.
    const auto restore = qScopeGuard([manager] { manager->setMeasure({}); });
    manager->setMeasure(held.measure());
    // The pane's measurement counts the full store and is held while the store is cleared.
    MoreController *more = openMore();
    chooseRow(1);
    QPointer<CacheView> cache = qobject_cast<CacheView *>(more->currentPane());
    QVERIFY(cache);
    // Clearing may start only after the old size has been counted; otherwise the held answer would
    // not be out of date and the test would prove nothing.
    QTRY_VERIFY(held.hasMeasured());
    click(cache->cacheTableView()->cellForRow(1));
    QVERIFY(clickAlertButton(QStringLiteral("确定")));
    QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("清除缓存成功|")});
    // The pane has its new size while the first measurement is still held, so the second one does
    // not wait for it.
    QTRY_COMPARE(manager->sizeWaiterCount(), 0);
    QCOMPARE(cache->mCachUsedSize(), 0ull);
    // Its answer comes last and is dropped: the pane, and one opened afresh, show the cleared store.
    held.release();
    // Once the held thread has ended, a late answer can no longer arrive unnoticed.
    QTRY_COMPARE(manager->runningThreadCount(), 0);
    QCOMPARE(cache->mCachUsedSize(), 0ull);
    QCOMPARE(cache->sizeText(), ZorvFileSystemUtility::formattedFileSize(0));
    closeAlerts();
    chooseRow(2);
    QVERIFY(cache.isNull());
    chooseRow(1);
    auto *again = qobject_cast<CacheView *>(more->currentPane());
    QVERIFY(again);
    // Read without waiting, so this is the size the manager kept. Had the late answer been stored,
    // the old size would show up here.
    QCOMPARE(again->mCachUsedSize(), 0ull);
}

void tst_MoreScreen::cacheClearFails()
{
    QVERIFY(writeStoreFile(QStringLiteral("/Thumb/stays"), "s"));
    // A store outside the folder the manager may clear is refused.
    QTemporaryDir elsewhere;
    // Only the manager's folder moves; the store stays where it was and therefore lies outside it.
    QFUserDirInfoManager::instance()->setDataFolder(elsewhere.path());
    MoreController *more = openMore();
    chooseRow(1);
    auto *cache = qobject_cast<CacheView *>(more->currentPane());
    click(cache->cacheTableView()->cellForRow(1));
    QVERIFY(clickAlertButton(QStringLiteral("确定")));
    // A refusal is reported later too, like a real clear, so the wait panel comes up first.
    QVERIFY(ZorvView::viewWithTag(more->view(), MoreController::kWaitPanelTag));
    QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("清除缓存失败,请重试|")});
    QVERIFY(!ZorvView::viewWithTag(more->view(), MoreController::kWaitPanelTag));
    QVERIFY(QFile::exists(storeRoot() + QStringLiteral("/Thumb/stays")));
    // The size is measured again all the same.
    QTRY_COMPARE(cache->mCachUsedSize(), FileManager::manager().getRootDirSize());
}

void tst_MoreScreen::cachePaneGoneBeforeTheSize()
{
    MoreController *more = openMore();
    chooseRow(1);
    QPointer<QWidget> cache = more->currentPane();
    QVERIFY(qobject_cast<CacheView *>(cache.data()));
    chooseRow(2); // another pane: the cache pane goes while its size is measured
    QVERIFY(cache.isNull());
    // Lets the measurement run to its end without its pane: the answer must not reach the deleted
    // widget.
    QTRY_COMPARE(QFUserDirInfoManager::instance()->runningThreadCount(), 0);
    // The pane's entry must be gone as well, or it would stay in the manager for good.
    QCOMPARE(QFUserDirInfoManager::instance()->sizeWaiterCount(), 0);
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(tst_MoreScreen)
#include "tst_morescreen.moc"
