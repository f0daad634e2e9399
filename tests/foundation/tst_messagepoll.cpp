// The unread-message poll against the in-process stand-in, its timer under the time scale.
#include "CatalogSpy.h"
#include "QFMessageCountProxy.h"
#include "QMMessageManager.h"
#include "QMUserCenterManager.h"
#include "ServiceFixture.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"

#include <QtTest>

namespace {
class CountListener : public QPMessageCountListenerDelegate
{
public:
    QList<qint32> counts;
    void messageCountUpdate(qint32 count) override { counts << count; }
};
} // namespace

class TestMessagePoll : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    qint32 mCount = 0;   // the count the stand-in answers
    qint32 mRtn = 0;     // its code

    QMMessageManager *manager() { return QMMessageManager::instance(); }
    int polls() const { return fx->server.requestsTo("/message/getCount").size(); }
    // The poll under way has been answered.
    void waitAnswered() { QTRY_VERIFY(!manager()->countProxy()->isLocked()); }
    void barrier()
    {
        CatalogSpy spy;
        QCOMPARE(FeedZorv::instance()->checkIP(nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        FeedZorv::instance()->setUserId("1001", "s1");
        fx->server.route("/message/getCount", [this](const RecordedRequest &) {
            return StandInReply::json(QVariantMap{{"rtn", mRtn}, {"data", QVariantMap{{"count", mCount}}}});
        });
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
    }
    void init()
    {
        mCount = 3;
        mRtn = 0;
        fx->server.clearRequests();
    }
    void cleanup()
    {
        QMMessageManager::freeInstance();
        ZorvTimeScale::setFactor(1);
    }

    // At once, then the timer; starting again while polling neither polls nor adds a timer.
    void startPollsAtOnceAndOnlyOnce()
    {
        CountListener listener;
        QVERIFY(manager()->addCountListener(&listener));
        manager()->startListening();
        QVERIFY(manager()->countProxy()->isLocked()); // the first poll went out at once
        QVERIFY(manager()->countListenerTimer()->isActive());
        QCOMPARE(manager()->countListenerTimer()->interval(), ZorvTimeScale::scaledMs(20.0));
        QTRY_COMPARE(listener.counts, QList<qint32>{3});
        QCOMPARE(manager()->mMessageCount(), 3);

        QTimer *timer = manager()->countListenerTimer();
        manager()->startListening();
        QVERIFY(!manager()->countProxy()->isLocked());
        QCOMPARE(manager()->countListenerTimer(), timer);
        QCOMPARE(manager()->findChildren<QTimer *>().size(), 1);
        barrier();
        QCOMPARE(polls(), 1);
    }

    // Every 20 s (scaled), each success told, also with an unchanged count.
    void pollsEveryInterval()
    {
        ZorvTimeScale::setFactor(0.0025); // 20 s -> 50 ms
        CountListener listener;
        manager()->addCountListener(&listener);
        manager()->startListening();
        QTRY_VERIFY(listener.counts.size() >= 3);
        QCOMPARE(listener.counts.mid(0, 3), (QList<qint32>{3, 3, 3}));
    }

    void errorAnswerChangesNothing()
    {
        CountListener listener;
        manager()->addCountListener(&listener);
        QCOMPARE(manager()->queryMessageCount(), 0);
        QTRY_COMPARE(listener.counts.size(), 1);
        waitAnswered();
        mRtn = 11;
        mCount = 9;
        QCOMPARE(manager()->queryMessageCount(), 0);
        waitAnswered();
        QCOMPARE(manager()->mMessageCount(), 3);
        QCOMPARE(listener.counts, QList<qint32>{3});
        QCOMPARE(manager()->delegate(), &listener);
    }

    // A poll falling due while the previous one is out is skipped.
    void pollDueWhileOutstandingIsSkipped()
    {
        manager()->startListening();
        QCOMPARE(manager()->queryMessageCount(), -10);
        manager()->onTimer();
        waitAnswered();
        barrier();
        QCOMPARE(polls(), 1);
        QCOMPARE(manager()->queryMessageCount(), 0);
        waitAnswered();
        QCOMPARE(polls(), 2);
    }

    // Without a listener the polls go on, told to nobody; after stopping none goes out.
    void removeListenerThenStop()
    {
        ZorvTimeScale::setFactor(0.0025);
        CountListener listener;
        manager()->addCountListener(&listener);
        manager()->startListening();
        // Polls come every 50 ms here: on a busy machine more than one may be told before the wait looks.
        QTRY_VERIFY(!listener.counts.isEmpty());
        manager()->removeCountListener(nullptr);
        QVERIFY(!manager()->delegate());
        const qsizetype told = listener.counts.size();
        const int before = polls();
        QTRY_VERIFY(polls() >= before + 2);
        QCOMPARE(listener.counts.size(), told);

        manager()->stopListening();
        QVERIFY(!manager()->countListenerTimer()->isActive());
        waitAnswered();
        const int stopped = polls();
        // Several intervals pass: the timer is stopped, so nothing more goes out.
        QTest::qWait(4 * ZorvTimeScale::scaledMs(20.0));
        barrier();
        QCOMPARE(polls(), stopped);
    }

    // Sign-out stops the poll and drops the answer of one sent before it; the next sign-in's
    // start polls at once.
    void signOutStopsAndDropsTheLateAnswer()
    {
        CountListener before;
        manager()->addCountListener(&before);
        manager()->startListening();
        QVERIFY(manager()->countProxy()->isLocked());
        ZorvNotificationCenter::defaultCenter().postNotification(QMUserCenterManager::kLogoutNotification);
        QVERIFY(!manager()->countListenerTimer()->isActive());
        QVERIFY(!manager()->delegate());

        CountListener after;
        manager()->addCountListener(&after);
        QTRY_COMPARE(polls(), 1);
        barrier();
        QVERIFY(before.counts.isEmpty());
        QVERIFY(after.counts.isEmpty());
        QCOMPARE(manager()->mMessageCount(), 0);

        mCount = 5;
        manager()->startListening();
        QVERIFY(manager()->countProxy()->isLocked());
        QVERIFY(manager()->countListenerTimer()->isActive());
        QTRY_COMPARE(after.counts, QList<qint32>{5});
    }

    // The listener or the manager going while a poll is out: nobody is called.
    void goneMidPoll_data()
    {
        QTest::addColumn<bool>("freeManager");
        QTest::newRow("listener") << false;
        QTest::newRow("manager") << true;
    }
    void goneMidPoll()
    {
        QFETCH(bool, freeManager);
        auto listener = std::make_unique<CountListener>();
        manager()->addCountListener(listener.get());
        manager()->startListening();
        if (freeManager)
            QMMessageManager::freeInstance();
        else
            listener.reset();
        QTRY_COMPARE(polls(), 1);
        barrier();
        if (listener)
            QVERIFY(listener->counts.isEmpty());
        else
            QVERIFY(!manager()->delegate());
    }
};

QTEST_MAIN(TestMessagePoll)
#include "tst_messagepoll.moc"
