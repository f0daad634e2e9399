/*
 * Checks the static session values of QMUserCenterManager and the sign-in state of QFSystem
 * without a real service. A fake request object records what the store asks and answers quota
 * requests from a timer, so the tests can act between request and answer. Listeners read the store
 * from inside the notification, which shows whether the values were written first. The stored
 * values are static and outlive each test, so a test first sets what it relies on. The last test
 * sends the process's own output through the log and puts the descriptors back before it checks
 * the result.
 */
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "TestEnv.h"
#include "ZorvNotificationCenter.h"

#include <QtTest>
#include <cstdio>
#include <unistd.h>

// Stand-in for the signed-in account record until the record class is in the tree: the store
// only keeps and compares the pointer.
struct User {
    QString mUserId;
    QString mUserName;
};

namespace {
// Records the requests and answers them on the next event-loop turn.
class FakeRequests : public QMSessionRequests
{
public:
    // Session id and cookie are copied at the moment of the call, because sign-out clears them
    // right after; reading them later could not show what the request would have carried.
    struct Call {
        QString what;
        QString userId;
        QString sessionIdAtCall;
        QString cookieAtCall;
    };
    QList<Call> calls;
    quint64 quota = 0, used = 0;
    qint32 code = 0;

    int getUserSpaceInfo(const QString &userId, QMUserCenterManager *observer) override
    {
        calls.append({"space", userId, QMUserCenterManager::getSessionID(), QMUserCenterManager::getLoginCookie()});
        // The observer may be freed before the timer fires. QPointer then turns null and the
        // answer is dropped, where a plain pointer would dangle.
        QPointer<QMUserCenterManager> guard(observer);
        // The figures are copied now, so changing the fields after the request does not alter an
        // answer already on its way.
        const quint64 q = quota, u = used;
        const qint32 c = code;
        // A zero timer fires only once control is back in the event loop, so refreshUserSpace
        // returns before its answer arrives.
        QTimer::singleShot(0, [guard, q, u, c] {
            if (guard)
                guard->getUserSpaceInfoRet(q, u, c, nullptr);
        });
        return 0;
    }
    int logout() override
    {
        calls.append({"logout", QString(), QMUserCenterManager::getSessionID(), QMUserCenterManager::getLoginCookie()});
        return 0;
    }
};

// What the sign-in screen and the start page store after a successful sign-in, in their order.
void signIn(const std::shared_ptr<User> &user, quint64 quota, quint64 used)
{
    // Each value is built from the user id, so a test can tell whose session it sees: id 99 gives
    // "session-99", "cookie-99" and "jump-99".
    QMUserCenterManager::setLoginCookie("cookie-" + user->mUserId);
    QMUserCenterManager::setUserIDString(user->mUserId);
    QMUserCenterManager::setSessionIDString("session-" + user->mUserId);
    QMUserCenterManager::setJumpKey("jump-" + user->mUserId);
    QMUserCenterManager::setUserSpaceUsedSize(used);
    QMUserCenterManager::setUserSpaceCapability(quota);
    QMUserCenterManager::setUserAccount(user->mUserName);
    // The status is already 1 when setUser runs. The tests of setUser's own effect on the status
    // therefore call it directly, starting from 2.
    QFSystem::setLoginStatus(1);
    QFSystem::setUser(user);
    QFSystem::setNewVersionString("1.7.2");
}

// Makes a new record at each call; two calls with equal arguments give different pointers, which
// the status test uses.
std::shared_ptr<User> makeUser(const QString &id, const QString &name)
{
    return std::make_shared<User>(User{id, name});
}

struct Listener : QObject {
    QStringList names;
    QList<quint64> quotaSeen;
    // Observes from construction on, with itself as the observer. Notifications posted before that
    // are not counted, so the place of its declaration in a test matters.
    explicit Listener(const QString &name)
    {
        ZorvNotificationCenter::defaultCenter().addObserver(this, name, [this](const ZorvNotification &n) {
            names << n.name;
            // Read during the callback: a store that announced first and wrote afterwards would
            // leave the old figure here.
            quotaSeen << QMUserCenterManager::getUserSpaceCapability();
            // A failed QVERIFY leaves only this lambda, but it still marks the running test as
            // failed.
            QVERIFY(!n.object.isValid());
            QVERIFY(n.userInfo.isEmpty());
        });
    }
};
} // namespace

class TestSessionStore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Shared with the store, so a test can set the answers and read the calls while the store
    // issues requests through the same object.
    std::shared_ptr<FakeRequests> requests;

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // Empty at process start.
        QVERIFY(QMUserCenterManager::getUserIDString().isNull());
        QVERIFY(QMUserCenterManager::getSessionID().isNull());
        QCOMPARE(QMUserCenterManager::getUserSpaceCapability(), quint64(0));
        QCOMPARE(QFSystem::loginStatus(), 0);
        QVERIFY(!QFSystem::isLoged());
        QVERIFY(!QFSystem::inLogging());
    }

    void init()
    {
        // A fresh object before each test function and each data row, so the recorded calls start
        // empty and figures and code start at 0.
        requests = std::make_shared<FakeRequests>();
        QMUserCenterManager::setSessionRequests(requests);
    }

    void statusAroundSignIn()
    {
        // Automatic sign-in under way, then a failure.
        QFSystem::setLoginStatus(2);
        QVERIFY(QFSystem::inLogging());
        QVERIFY(!QFSystem::isLoged());
        QFSystem::setLoginStatus(0);
        QVERIFY(!QFSystem::inLogging());

        // Success: storing the user marks the status 1.
        QFSystem::setLoginStatus(2);
        // Kept in a variable because the next step has to pass the very same pointer again.
        auto user = makeUser("7", "alice");
        QFSystem::setUser(user);
        QCOMPARE(QFSystem::loginStatus(), 1);
        QVERIFY(QFSystem::isLoged());
        QCOMPARE(QFSystem::getUser(), user);

        // The same record again changes nothing, not even the status.
        QFSystem::setLoginStatus(2);
        QFSystem::setUser(user);
        QCOMPARE(QFSystem::loginStatus(), 2);
        // A different record of equal content is another record.
        auto twin = makeUser("7", "alice");
        // The twin matches the first record in id and name, yet the status goes from 2 to 1, so
        // the comparison is by pointer and not by content.
        QFSystem::setUser(twin);
        QCOMPARE(QFSystem::getUser(), twin);
        QCOMPARE(QFSystem::loginStatus(), 1);

        // None forgets the user; the status stays.
        QFSystem::setLoginStatus(2);
        QFSystem::setUser(nullptr);
        QVERIFY(!QFSystem::isLoged());
        QCOMPARE(QFSystem::loginStatus(), 2);
        QFSystem::setLoginStatus(0);
    }

    void signInFillsTheStore()
    {
        // Both sizes lie above 4 GiB on purpose. Cut to 32 bits, (4ull << 30) + 17 would come back
        // as 17.
        const quint64 fiveGiB = 5ull << 30;
        auto user = makeUser("1234567890123", QStringLiteral("张三"));
        signIn(user, fiveGiB, (4ull << 30) + 17);
        QCOMPARE(QMUserCenterManager::getLoginCookie(), QString("cookie-1234567890123"));
        QCOMPARE(QMUserCenterManager::getUserIDString(), QString("1234567890123"));
        QCOMPARE(QMUserCenterManager::getSessionID(), QString("session-1234567890123"));
        QCOMPARE(QMUserCenterManager::getJumpKey(), QString("jump-1234567890123"));
        QCOMPARE(QMUserCenterManager::getUserSpaceCapability(), fiveGiB);
        QCOMPARE(QMUserCenterManager::getUserSpaceUsedSize(), (4ull << 30) + 17);
        QCOMPARE(QMUserCenterManager::getUserAccount(), QStringLiteral("张三"));
        QVERIFY(QFSystem::isLoged());
        QCOMPARE(QFSystem::loginStatus(), 1);
        // The instance's figures wait for a quota answer.
        QMUserCenterManager::freeInstance();
        // freeInstance drops the object, and instance() hands out one with zeroed figures although
        // the static capability is still 5 GiB. The two sets of figures are separate, and sign-in
        // fills only the static one.
        QCOMPARE(QMUserCenterManager::instance()->mUserSpaceCapability(), quint64(0));
    }

    void quotaRefreshAnnouncesNewFigures()
    {
        // The old figures 100 and 10 differ from the answer, so a notification sent too early
        // would show 100 in quotaSeen.
        signIn(makeUser("42", "bob"), 100, 10);
        Listener listener(QMUserCenterManager::kSpaceChangedNotification);
        // Cut to 32 bits this would read 2147483649, and the used size below 1073741827.
        requests->quota = (6ull << 30) + 1; // above 4 GiB: all 64 bits must survive
        requests->used = (5ull << 30) + 3;
        QMUserCenterManager::instance()->refreshUserSpace();
        QCOMPARE(requests->calls.size(), 1);
        QCOMPARE(requests->calls[0].what, QString("space"));
        QCOMPARE(requests->calls[0].userId, QString("42"));
        // Nothing has been announced yet when the call returns; the wait lets the fake's timer
        // run.
        QTRY_COMPARE(listener.names.size(), 1);
        // Stored before the notification went out.
        QCOMPARE(listener.quotaSeen, QList<quint64>{(6ull << 30) + 1});
        QCOMPARE(QMUserCenterManager::getUserSpaceCapability(), (6ull << 30) + 1);
        QCOMPARE(QMUserCenterManager::getUserSpaceUsedSize(), (5ull << 30) + 3);
        QCOMPARE(QMUserCenterManager::instance()->mUserSpaceCapability(), (6ull << 30) + 1);
        QCOMPARE(QMUserCenterManager::instance()->mUserSpaceUsedSize(), (5ull << 30) + 3);
    }

    void failedQuotaAnswerChangesNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("service code") << 1;
        QTest::newRow("rejected") << -1;
        QTest::newRow("time-out") << -100;
    }
    // Calls the answer method directly, with no request behind it, and runs once for each code
    // above. Both positive and negative codes count as failure; 0 is the success used for the
    // baseline.
    void failedQuotaAnswerChangesNothing()
    {
        QFETCH(int, code);
        auto *store = QMUserCenterManager::instance();
        // Sets the baseline of 2000 and 1000. The listener is created after it, so this successful
        // answer is not counted.
        store->getUserSpaceInfoRet(2000, 1000, 0, nullptr);
        Listener listener(QMUserCenterManager::kSpaceChangedNotification);
        // 9 and 9 differ from the baseline, so a store that ignored the code would show up in the
        // comparisons below.
        store->getUserSpaceInfoRet(9, 9, code, nullptr);
        QVERIFY(listener.names.isEmpty());
        QCOMPARE(QMUserCenterManager::getUserSpaceCapability(), quint64(2000));
        QCOMPARE(store->mUserSpaceUsedSize(), quint64(1000));
    }

    void answerAfterFreeInstanceIsDropped()
    {
        Listener listener(QMUserCenterManager::kSpaceChangedNotification);
        requests->quota = 77;
        QMUserCenterManager::instance()->refreshUserSpace();
        // Runs before the event loop does, so the answer is still queued when its receiver goes
        // away.
        QMUserCenterManager::freeInstance();
        // Gives the queued timer time to fire; without the wait the empty list would prove
        // nothing.
        QTest::qWait(20);
        QVERIFY(listener.names.isEmpty());
        // instance() creates the object anew here. A 0 and not 77 shows that the late answer did
        // not reach it.
        QCOMPARE(QMUserCenterManager::instance()->mUserSpaceCapability(), quint64(0));
    }

    void signOutEndsSessionAndForgetsItsSecrets()
    {
        signIn(makeUser("99", "carol"), 500, 50);
        Listener listener(QMUserCenterManager::kLogoutNotification);
        // The order inside matters: the service call needs the session id, so it has to come
        // before the secrets are cleared. The recorded id "session-99" proves that order.
        QMUserCenterManager::userLogOut();
        // The service was told while the session was still known.
        QCOMPARE(requests->calls.size(), 1);
        QCOMPARE(requests->calls[0].what, QString("logout"));
        QCOMPARE(requests->calls[0].sessionIdAtCall, QString("session-99"));
        QCOMPARE(listener.names, QStringList{QMUserCenterManager::kLogoutNotification});
        // isNull is stricter than isEmpty: the value has to be a null string, as at process start,
        // and not just "".
        QVERIFY(QMUserCenterManager::getSessionID().isNull());
        QVERIFY(QMUserCenterManager::getJumpKey().isNull());
        QVERIFY(QMUserCenterManager::getLoginCookie().isNull());
        // What is not a secret stays until the next sign-in.
        QCOMPARE(QMUserCenterManager::getUserIDString(), QString("99"));
        QCOMPARE(QMUserCenterManager::getUserAccount(), QString("carol"));
        QCOMPARE(QMUserCenterManager::getUserSpaceCapability(), quint64(500));
        // A request after sign-out carries nothing of the old session.
        QMUserCenterManager::instance()->refreshUserSpace();
        // The refresh is still issued after sign-out, as the second recorded call; only the
        // session id and cookie are gone from the store by then.
        QCOMPARE(requests->calls.last().what, QString("space"));
        QVERIFY(requests->calls.last().sessionIdAtCall.isNull());
        QVERIFY(requests->calls.last().cookieAtCall.isNull());
        // The start page then forgets the user.
        QFSystem::logout();
        QVERIFY(!QFSystem::isLoged());
        QVERIFY(QFSystem::getNewVersionString().isNull());
        QCOMPARE(QFSystem::loginStatus(), 1);
    }

    void signOutWithoutServiceClientStillAnnounces()
    {
        // Replaces the fake that init installed; the next init puts one back for the following
        // test.
        QMUserCenterManager::setSessionRequests(nullptr);
        Listener listener(QMUserCenterManager::kLogoutNotification);
        QMUserCenterManager::userLogOut();
        QCOMPARE(listener.names.size(), 1);
        QMUserCenterManager::instance()->refreshUserSpace(); // nothing to issue through; no crash
    }

    void newVersionEqualAsTextKeepsStoredObject()
    {
        QFSystem::setNewVersionString(QString::fromLatin1("2.0.1"));
        // The address of the character buffer serves as the identity of the stored string. The
        // second "2.0.1" is built separately and has a buffer of its own, so an equal address
        // means that the setter kept the old string.
        const QChar *stored = QFSystem::getNewVersionString().constData();
        QFSystem::setNewVersionString(QString::fromUtf8("2.0.1"));
        QCOMPARE(QFSystem::getNewVersionString().constData(), stored);
        QFSystem::setNewVersionString("2.0.2");
        QCOMPARE(QFSystem::getNewVersionString(), QString("2.0.2"));
        QFSystem::setNewVersionString(QString());
        QVERIFY(QFSystem::getNewVersionString().isNull());
    }

    void deviceModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("ipad");
        QTest::newRow("iPad") << "iPad" << true;
        QTest::newRow("simulator") << "iPad Simulator" << true;
        QTest::newRow("iPhone") << "iPhone" << false;
        // The match is case sensitive: "iPad" and "iPad Simulator" pass, "ipad" does not.
        QTest::newRow("lower case") << "ipad" << false;
        QTest::newRow("empty") << "" << false;
    }
    void deviceModel()
    {
        QFETCH(QString, model);
        QFETCH(bool, ipad);
        QCOMPARE(QFSystem::isIpadModel(model), ipad);
        // Holds in every row, whatever model name the row carries.
        QVERIFY(QFSystem::isIpadDevice());
    }

    void logLinesAreCleaned_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("mustNotContain");
        QTest::newRow("url query") << "GET http://127.0.0.1:8642/file/getUserFileList?onlyjson=1&userId=7&path=/a"
                                   << "userId=7";
        QTest::newRow("cookie header") << "Cookie: vantorid=abc123; sessionid=s3cr3t" << "abc123";
        QTest::newRow("set-cookie") << "got Set-Cookie: VERIFY_KEY=k9k9k9" << "k9k9k9";
        QTest::newRow("password") << "login password=hunter2 account=alice" << "hunter2";
        QTest::newRow("json password") << "{\"password\": \"hunter2\"}" << "hunter2";
        QTest::newRow("session id") << "sessionid:abcdef" << "abcdef";
        // No key name stands before this value, so it has to be recognised by its own form, unlike
        // the rows above.
        QTest::newRow("digest") << "thumb 9e107d9d372bb6826bd81d3542a419d6 saved"
                                << "9e107d9d372bb6826bd81d3542a419d6";
    }
    void logLinesAreCleaned()
    {
        QFETCH(QString, line);
        QFETCH(QString, mustNotContain);
        const QString cleaned = QFSystem::cleanLogLine(line);
        QVERIFY2(!cleaned.contains(mustNotContain), qPrintable(cleaned));
        // Absence alone would also hold if the whole line were dropped; the marker shows that the
        // secret was replaced.
        QVERIFY(cleaned.contains("<redacted>"));
        // The counterpart: ordinary text with numbers, commas and a dot must come through
        // unchanged.
        QCOMPARE(QFSystem::cleanLogLine("plain line, 12 files, 3.5M"), QString("plain line, 12 files, 3.5M"));
    }

    void logRedirection()
    {
        const QString path = QFSystem::logFilePath();
        QCOMPARE(path, QDir::cleanPath(env->dataFolder()) + "/log.txt");
        {
            // An earlier run's line stays; the file is nearly full so the next line rotates it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier run\n");
            // The first line has 12 bytes, the filler cap - 20 and the newline 1, which leaves the
            // file 7 bytes under the cap. The first redirected line is longer than that and has to
            // trigger the rotation.
            f.write(QByteArray(QFSystem::kLogFileCap - 20, 'x'));
            f.write("\n");
            // Made readable by others on purpose, so that the permission check at the end has
            // something to detect.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        }
        // Text still buffered from earlier would otherwise be flushed after the redirection and
        // end up in the log.
        std::fflush(stdout);
        std::fflush(stderr);
        // Copies of the real descriptors, needed to bring the test's own output back afterwards.
        const int savedOut = ::dup(STDOUT_FILENO);
        const int savedErr = ::dup(STDERR_FILENO);
        QFSystem::currentSystem()->redirectSystemLog();
        std::printf("to stdout: password=hunter2\n");
        std::fprintf(stderr, "to stderr: http://h/x?userId=5\n");
        // Flushed without a newline, so the reader can get half a line. The rest follows in a
        // second write, and the log has to hold both halves as one line.
        std::printf("partial line ");
        std::fflush(stdout);
        std::printf("finished\n");
        // An unfinished line, which is waited for only after the pipes have closed.
        std::fprintf(stderr, "no newline at the end");
        // The result is kept and checked later. A QVERIFY here could leave the function with
        // stdout and stderr still redirected.
        const bool arrived = QTest::qWaitFor([&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("partial line finished");
        }, 5000);
        // Back to the terminal; the readers see the pipes close and write what is left.
        std::fflush(stdout);
        ::dup2(savedOut, STDOUT_FILENO);
        ::dup2(savedErr, STDERR_FILENO);
        ::close(savedOut);
        ::close(savedErr);
        QVERIFY(arrived);

        // Polled, because the readers write their remaining text on their own after the close. The
        // file is opened afresh at each try.
        QTRY_VERIFY([&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("no newline at the end");
        }());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        QVERIFY(now.contains("to stdout: password=<redacted>"));
        QVERIFY(now.contains("to stderr: http://h/x?<redacted>"));
        QVERIFY(!now.contains("hunter2"));
        QVERIFY(!now.contains("userId=5"));
        // A small size shows that the filler is no longer in the current file, so the new lines
        // were not simply appended to it.
        QVERIFY(now.size() < 4096);
        QCOMPARE(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther
                                    | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
        // One older file, holding the earlier run.
        QFile older(path + ".1");
        QVERIFY(older.open(QIODevice::ReadOnly));
        QVERIFY(older.read(64).startsWith("earlier run\n"));
        // Rotation keeps one older file, so no second one may appear.
        QVERIFY(!QFile::exists(path + ".2"));
    }
};

QTEST_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"
