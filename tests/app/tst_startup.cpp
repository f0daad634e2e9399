/*
 * Launches the application delegate inside the test process under a simulated network status and
 * checks the window layout, the startup report and the alerts on a change to the carrier network.
 * One service fixture lasts for all cases, while launch() makes a new delegate for each start and
 * cleanup() closes the alerts and destroys it. Status changes take effect within the call that
 * sets them, so most results are read at once; only timed or posted effects are awaited. Program
 * times are scaled down to keep those waits short.
 */
#include "StartPageViewController.h"
#include "LoginViewController.h"
#include "ScreenShot.h"
#include "ServiceFixture.h"
#include "StandInStatistics.h"
#include "ViewController.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvNavigationController.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QtTest>

// Expected while isFirstLaunch() still holds; the other wording applies once that window is over.
static const QString kInWindow = QStringLiteral("正在使用3G网络，流量费用由运营商收取");
static const QString kAfterWindow = QStringLiteral("已切换为3G网络，流量费用由运营商收取");

// Gathers the messages of the alerts now showing. Comparing the list with a one-item list checks
// the wording and the number of alerts together.
static QStringList alertMessages()
{
    QStringList list;
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        list.append(a->message());
    return list;
}

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void launchBuildsWindowAndStartPage();
    void launchSendsStartupReport();
    void firstReadingNeverWarns_data();
    void firstReadingNeverWarns();
    void carrierAlertsInsideAndAfterFirstLaunch();
    void alertButtonClosesIt();
    void terminationClearsStatus();
    void netDescription_data();
    void netDescription();

private:
    // Returns null if the launch fails. Otherwise the pointer is only borrowed: mDelegate owns the
    // object, and it is valid until cleanup() or the next launch.
    zorv_ipadAppDelegate *launch(int simulatedStatus);
    void closeAlerts();

    // Declared before mDelegate, so it is destroyed after it and the server outlives the delegate
    // that sends requests to it.
    std::unique_ptr<ServiceFixture> mEnv;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
};

void tst_Startup::initTestCase()
{
    mEnv = std::make_unique<ServiceFixture>();
    // The routes must be in place before the first launch, because a launch sends its report by
    // itself.
    installStatisticsRoutes(mEnv->server);
    // First-launch window 250 ms, wide-area silence 1 s.
    ZorvTimeScale::setFactor(0.05);
}

zorv_ipadAppDelegate *tst_Startup::launch(int simulatedStatus)
{
    // Set before the delegate exists, so its very first reading is this status and not a change
    // from another one.
    ZorvReachability::setSimulatedStatus(simulatedStatus);
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    if (!ZorvApplication::launch(mDelegate.get()))
        return nullptr;
    return mDelegate.get();
}

void tst_Startup::closeAlerts()
{
    // Dismisses each alert as if its first button had been pressed. With no alert showing, nothing
    // happens.
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        a->dismissWithClickedButtonIndex(0);
}

void tst_Startup::cleanup()
{
    // The alerts are children of the delegate's window, so they are closed while that window still
    // exists.
    closeAlerts();
    mDelegate.reset();
    // Objects marked with deleteLater would otherwise wait for an event loop and could reach into
    // the next case. This call destroys them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Startup::launchBuildsWindowAndStartPage()
{
    zorv_ipadAppDelegate *d = launch(1);
    QVERIFY(d);
    // The shared accessor must give the very object launched here.
    QCOMPARE(zorv_ipadAppDelegate::shared(), d);
    ZorvWindow *window = d->window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->size(), QSize(1024, 768));
    QVERIFY(!window->isStatusBarHidden());

    ZorvNavigationController *nav = d->navController();
    QVERIFY(nav);
    QVERIFY(nav->isNavigationBarHidden());
    // The cast turns the delegate into the interface type the controller returns, so that both
    // pointers compare as one type.
    QCOMPARE(nav->delegate(), static_cast<ZorvNavigationControllerDelegate *>(d));
    QCOMPARE(nav->view()->parentWidget(), window);
    // The status bar takes the top 20 of the 768 rows, which leaves 748 for the navigation view.
    QCOMPARE(nav->view()->geometry(), QRect(0, 20, 1024, 748));
    // Nothing remembered: the start page has put the sign-in screen over itself.
    QCOMPARE(nav->viewControllers(),
             (QList<ZorvViewController *>{d->viewController(), static_cast<ZorvViewController *>(d->viewController()->startPage()->loginController())}));

    ViewController *root = d->viewController();
    // The root view is placed inside the navigation view, so it starts at 0 and not at 20.
    QCOMPARE(root->view()->geometry(), QRect(0, 0, 1024, 748));
    StartPageViewController *start = root->startPage();
    QVERIFY(start);
    // The automatic sign-in has been started (nothing remembered: the sign-in screen).
    QVERIFY(!start->needAutoLogin());
    QCOMPARE(start->view()->parentWidget(), root->view());
    // Covered by the sign-in screen before the first frame, the start page is hidden under it and
    // has not appeared yet; the sign-in screen is the one shown. The root's appearance reaches the
    // start page when the sign-in screen goes.
    QWidget *loginView = start->loginController()->view();
    QVERIFY(loginView->isVisible());
    QVERIFY(!root->view()->isVisible());
    // This is the centre of the 1024 by 768 window. childAt gives the innermost widget there, so
    // the hit may be the sign-in view itself or something within it.
    QWidget *hit = window->childAt(512, 384);
    QVERIFY(hit && (hit == loginView || loginView->isAncestorOf(hit)));
    // The sign-in screen lies below the status bar, which stays on top.
    QCOMPARE(QRect(loginView->mapTo(window, QPoint(0, 0)), loginView->size()), QRect(0, 20, 1024, 748));
    QVERIFY(window->statusBar()->isVisible());
    // Qt keeps child widgets in stacking order, so the last direct child is the topmost one.
    QTRY_COMPARE(window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).last(), window->statusBar());
    QCOMPARE(start->appearCount(), 0);
    // Removing the sign-in screen without animation uncovers the root, and only then may the start
    // page count an appearance.
    nav->popToRootViewControllerAnimated(false);
    nav->finishTransition();
    QCOMPARE(nav->viewControllers(), QList<ZorvViewController *>{root});
    QVERIFY(start->view()->isVisible());
    QVERIFY(start->appearCount() >= 1);

    QCOMPARE(d->currentNetworkStatus(), 1);
    QCOMPARE(StartPageViewController::currentNetworkStatus(), 1);
    // No alert has been shown yet, so a first one is still allowed.
    QVERIFY(d->needNotify());
    QVERIFY(d->isFirstLaunch());
    // The flag falls by itself when the scaled window has passed: 5 s times 0.05 gives 250 ms.
    QTRY_VERIFY(!d->isFirstLaunch());
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    saveScreen(window, QStringLiteral("startup.png"));
}

void tst_Startup::launchSendsStartupReport()
{
    // Drops the reports of earlier launches, so the single request awaited below belongs to this
    // one.
    mEnv->server.clearRequests();
    QVERIFY(launch(1));
    // The request arrives some time after the launch returns. Waiting for the count also makes
    // sure that first() has an element to return.
    QTRY_COMPARE(mEnv->server.requestsTo(QStringLiteral("/stats/UPV")).size(), 1);
    const RecordedRequest r = mEnv->server.requestsTo(QStringLiteral("/stats/UPV")).first();
    QCOMPARE(r.query.value(QStringLiteral("gs")), QStringLiteral("wpmstart"));
    QCOMPARE(r.query.value(QStringLiteral("ter")), QStringLiteral("ipad"));
    QCOMPARE(r.query.value(QStringLiteral("ver")), QStringLiteral("1.7.1.6"));
    // Taken from the running system, so the check holds on whatever version the test runs on.
    QCOMPARE(r.query.value(QStringLiteral("os")), QSysInfo::productVersion());
    // Width and height of the window, joined by a capital X.
    QCOMPARE(r.query.value(QStringLiteral("sc")), QStringLiteral("1024X768"));
    QCOMPARE(r.query.value(QStringLiteral("fref")), QStringLiteral("700"));
    // Only its presence is checked, not its value.
    QVERIFY(r.query.contains(QStringLiteral("pid")));
}

void tst_Startup::firstReadingNeverWarns_data()
{
    // Each row becomes one run of the case below, with its own launch and cleanup.
    QTest::addColumn<int>("reading");
    QTest::newRow("none") << 0;
    QTest::newRow("wifi or wired") << 1;
    QTest::newRow("wide area only") << 2;
}

void tst_Startup::firstReadingNeverWarns()
{
    QFETCH(int, reading);
    zorv_ipadAppDelegate *d = launch(reading);
    QVERIFY(d);
    // One status from all monitors together, whichever read last.
    QCOMPARE(d->currentNetworkStatus(), reading);
    // The row with 2 matters most: starting on that status gives no alert, while changing to it
    // after a start on 0 or 1 does, as the next two cases show.
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
}

void tst_Startup::carrierAlertsInsideAndAfterFirstLaunch()
{
    zorv_ipadAppDelegate *d = launch(1);
    QVERIFY(d);
    // The first change below has to come while this still holds, as it decides the wording.
    QVERIFY(d->isFirstLaunch());

    // 1 -> 2 inside the first-launch window.
    ZorvReachability::setSimulatedStatus(2);
    QCOMPARE(d->currentNetworkStatus(), 2);
    // The old reading moves to previous when a different one arrives.
    QCOMPARE(d->previousNetworkStatus(), 1);
    QCOMPARE(alertMessages(), QStringList{kInWindow});
    ZorvAlertView *alert = ZorvAlertView::visibleAlerts().first();
    QVERIFY(alert->title().isEmpty());
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    // Showing the alert starts the silence, during which this stays false.
    QVERIFY(!d->needNotify());

    // 2 -> 1 never warns; 1 -> 2 again within the 20 s silence stays silent.
    ZorvReachability::setSimulatedStatus(1);
    QCOMPARE(d->currentNetworkStatus(), 1);
    ZorvReachability::setSimulatedStatus(2);
    QCOMPARE(d->currentNetworkStatus(), 2);
    // This is still the first alert, left open on purpose: a second one would make the count 2.
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    // Closed here so that the later list holds nothing but the new alert.
    closeAlerts();

    // After the window and the silence: the second wording.
    QTRY_VERIFY(!d->isFirstLaunch());
    // The 20 s silence times 0.05 is 1 s, well inside the default wait of QTRY_VERIFY. Without
    // this wait the next change to 2 would stay silent.
    QTRY_VERIFY(d->needNotify());
    // The status is still 2, so it has to leave that value before a new change to 2 can happen.
    ZorvReachability::setSimulatedStatus(1);
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    ZorvReachability::setSimulatedStatus(2);
    QCOMPARE(alertMessages(), QStringList{kAfterWindow});

    // The same status again changes nothing.
    closeAlerts();
    ZorvReachability::setSimulatedStatus(2);
    // Had the repeated reading been taken as a change, previous would now be 2.
    QCOMPARE(d->previousNetworkStatus(), 1);
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
}

void tst_Startup::alertButtonClosesIt()
{
    // Starts without a network, so this also covers the alert on a change from 0 to 2.
    zorv_ipadAppDelegate *d = launch(0);
    QVERIFY(d);
    ZorvReachability::setSimulatedStatus(2);
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    ZorvAlertView *alert = ZorvAlertView::visibleAlerts().first();
    QCOMPARE(alert->parentWidget(), d->window());
    QVERIFY(alert->isVisible());
    saveScreen(d->window(), QStringLiteral("startup-carrier-alert.png"));
    // Goes through the real button, unlike closeAlerts(), which dismisses directly. The alert must
    // be off the visible list as soon as the click returns.
    QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
}

void tst_Startup::terminationClearsStatus()
{
    // Starts on 2 so that there is a status other than 0 to clear.
    zorv_ipadAppDelegate *d = launch(2);
    QVERIFY(d);
    QCOMPARE(d->currentNetworkStatus(), 2);
    // Called directly and without quitting, so the delegate is still there to be read afterwards.
    d->willTerminate();
    QCOMPARE(d->currentNetworkStatus(), 0);
    QCOMPARE(d->previousNetworkStatus(), 0);
}

void tst_Startup::netDescription_data()
{
    QTest::addColumn<int>("reading");
    // The texts are given as plain literals; Qt Test turns them into QString for this column.
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "unknown";
    QTest::newRow("1") << 1 << "WiFi";
    QTest::newRow("2") << 2 << "WWAN";
}

void tst_Startup::netDescription()
{
    QFETCH(int, reading);
    QFETCH(QString, text);
    zorv_ipadAppDelegate *d = launch(reading);
    QVERIFY(d);
    // The description is a plain character string, converted here so that it can be compared with
    // the QString from the row.
    QCOMPARE(QString::fromLatin1(d->getCurNetDescription()), text);
}

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
