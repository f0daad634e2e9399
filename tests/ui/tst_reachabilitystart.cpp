#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"

#include <QNetworkInformation>
#include <QWidget>
#include <QtTest>

// The network monitors of a program with a screen: the system backend comes after the first
// frame, and until then the reading is the one the backends give at start. Its own process, so
// that no earlier monitor has asked for the backend.
class TestReachabilityStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backendAfterTheFirstFrame()
    {
        QObject context;
        QList<QObject *> posted;
        ZorvNotificationCenter::defaultCenter().addObserver(&context, ZorvReachability::kChangedNotification,
                                                            [&](const ZorvNotification &n) {
                                                                posted.append(n.object.value<QObject *>());
                                                            });
        std::unique_ptr<ZorvReachability> internet(ZorvReachability::reachabilityForInternetConnection());
        std::unique_ptr<ZorvReachability> wifi(ZorvReachability::reachabilityForLocalWiFi());
        QVERIFY(internet->startNotifier());
        QVERIFY(wifi->startNotifier());
        const int atStart = internet->currentReachabilityStatus();
        QVERIFY(atStart == ZorvReachability::NotReachable || atStart == ZorvReachability::ReachableViaWiFi);
        QCOMPARE(wifi->currentReachabilityStatus(), atStart);

        // Turns of the event loop without a frame load nothing.
        QTest::qWait(20);
        QVERIFY(!QNetworkInformation::instance());
        QVERIFY(posted.isEmpty());

        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (QNetworkInformation::availableBackends().isEmpty())
            QSKIP("no network information backend on this system");
        QTRY_VERIFY(QNetworkInformation::instance());
        // Only a reading that differs from the first is news.
        QTest::qWait(0);
        const int now = internet->currentReachabilityStatus();
        QCOMPARE(posted.count(internet.get()), now == atStart ? 0 : 1);
        qInfo() << "first reading" << atStart << "backend" << QNetworkInformation::instance()->backendName()
                << "reading" << now;
    }

    // Simulated readings stand in for both.
    void simulatedReadingsWin()
    {
        std::unique_ptr<ZorvReachability> internet(ZorvReachability::reachabilityForInternetConnection());
        internet->startNotifier();
        ZorvReachability::setSimulatedStatus(2);
        QCOMPARE(internet->currentReachabilityStatus(), 2);
        ZorvReachability::setSimulatedStatus(0);
        QCOMPARE(internet->currentReachabilityStatus(), 0);
        ZorvReachability::clearSimulatedStatus();
    }
};

QTEST_MAIN(TestReachabilityStart)
#include "tst_reachabilitystart.moc"
