// The user information cache and the portraits against the in-process stand-in.
#include "CatalogSpy.h"
#include "FileManager.h"
#include "QFUserInfoQueryManager.h"
#include "QFUserPortraitManager.h"
#include "ServiceFixture.h"
#include "UserInfo.h"
#include "ZorvClock.h"
#include "ZorvNotificationCenter.h"

#include <QtTest>

namespace {

// Keeps every callback in order, so a test can check how often a waiter was called as well as with
// what. It judges nothing itself.
class Waiter : public QPUserInfoQueryGetUserInfoDelegate
{
public:
    // info is null when code is -1. When it is set, the shared pointer keeps the record alive here
    // even after the cache that gave it is emptied.
    struct Call {
        qint32 code;
        QString userId;
        std::shared_ptr<UserInfo> info;
    };
    QList<Call> calls;
    void userInfoQueryManagerGetUserInfoCallback(qint32 code, const QString &userId,
                                                 const std::shared_ptr<UserInfo> &info) override
    {
        calls.append({code, userId, info});
    }
};

// The notifications of one name, in order: object and user information.
class NotificationLog : public QObject
{
public:
    QList<ZorvNotification> posted;
    // Notifications posted before the log exists are missed, so a test creates it ahead of the
    // query whose announcement it expects.
    explicit NotificationLog(const QString &name)
    {
        ZorvNotificationCenter::defaultCenter().addObserver(this, name,
                                                            [this](const ZorvNotification &n) { posted << n; });
    }
    // Repeats are kept, so comparing with a one-element list also proves that nothing was
    // announced twice.
    QStringList objects() const
    {
        QStringList out;
        for (const auto &n : posted)
            out << n.object.toString();
        return out;
    }
};

// 70 bytes: the six of the GIF signature and 64 of filler. It is no real picture; the tests
// compare the stored file with it byte for byte.
const QByteArray kPortraitBytes = QByteArray("GIF89a") + QByteArray(64, 'p');

} // namespace

// The fixture, the file store and the shared query manager live through all the tests, and init()
// empties none of them. Each test therefore uses user ids of its own: an id used twice could find
// a record already cached or a portrait already stored.
class TestUserInfo : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    // The record the stand-in gives for a requested id: by default the user himself.
    QHash<QString, QVariantMap> mRecords;
    // Read by the avatar route at each request, so a test can switch it halfway and the next
    // download gets the other answer.
    bool mAvatarFails = false;

    // Counts exact matches of the requested id since init() last cleared the requests, so late
    // traffic for other users does not disturb it.
    int infoRequests(const QString &id) const
    {
        int n = 0;
        for (const auto &r : fx->server.requestsTo("/userInfo/getUserInfo"))
            n += r.query.value("userIds") == id;
        return n;
    }
    // Counts avatar requests for all users together, so a 0 also rules out a download of somebody
    // else's picture.
    int avatarRequests() const
    {
        int n = 0;
        for (const auto &r : fx->server.requests())
            n += r.path.startsWith("/avatar/imgus/");
        return n;
    }
    // One full request and answer, which runs the event loop and gives earlier traffic time to
    // arrive. Tests call it before asserting that something did not happen. The request is itself
    // recorded by the server, and a failed check here leaves this helper but does not stop the
    // calling test at once.
    void barrier()
    {
        CatalogSpy spy;
        QCOMPARE(FeedZorv::instance()->checkIP(nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
    }
    static QString iconPath(const QString &id) { return FileManager::manager().getUserIconPath(id); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        FeedZorv::instance()->setUserId("1001", "s1");
        // The handlers capture this and look at the members when a request comes, so tests change
        // the answers through mRecords and mAvatarFails without setting the routes again.
        fx->server.route("/userInfo/getUserInfo", [this](const RecordedRequest &r) {
            const QString id = r.query.value("userIds");
            QVariantList list;
            const QVariantMap record = mRecords.value(
                id, QVariantMap{{"userId", id}, {"username", "u" + id}, {"nickname", "N" + id}});
            // An id missing from mRecords gets the default record, but an id inserted with an
            // empty map gets that empty map, and so a successful answer (rtn 0) with an empty
            // infoList.
            if (!record.isEmpty())
                list << record;
            return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"infoList", list}}}});
        });
        fx->server.route("/avatar/imgus/", [this](const RecordedRequest &) {
            return mAvatarFails ? StandInReply::raw("no", "text/plain", 500) : StandInReply::raw(kPortraitBytes, "image/gif");
        });
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
    }
    // Runs before each test function and each data row, so request counts start from 0 in every
    // one.
    void init()
    {
        mRecords.clear();
        mAvatarFails = false;
        fx->server.clearRequests();
    }
    // Runs after a failed test too, so the clock set by cacheAgeing() cannot leak into later
    // tests.
    void cleanup() { ZorvClock::reset(); }

    void storedPortraitIsGivenAtOnce()
    {
        // No bytes are written here: that the file exists is enough for the query to give its
        // path.
        QVERIFY(FileManager::createFile(iconPath("3001")));
        QFUserPortraitManager portraits;
        QCOMPARE(portraits.queryUserPortraitWithUserID("3001"), iconPath("3001"));
        QCOMPARE(QFUserPortraitManager::userPortraitIconPath("3001"), iconPath("3001"));
        QVERIFY(portraits.queryUserPortraitWithUserID(QString()).isNull());
        barrier();
        QCOMPARE(fx->server.requestCount(), 1); // the barrier only
    }

    // Two queries: two record requests, one download, one announcement with the user's id.
    void twoQueriesGiveOneDownload()
    {
        NotificationLog updates(QFUserPortraitManager::kPortraitUpdateNotification);
        QFUserPortraitManager portraits;
        QVERIFY(portraits.queryUserPortraitWithUserID("3002").isNull());
        QVERIFY(portraits.queryUserPortraitWithUserID("3002").isNull());
        // The event loop has not run since the two queries, so no answer can have come in and both
        // entries are still listed.
        QCOMPARE(QFUserInfoQueryManager::instance()->waiterCount("3002"), 2);
        QTRY_COMPARE(updates.posted.size(), 1);
        QCOMPARE(updates.objects(), QStringList{"3002"});
        QCOMPARE(infoRequests("3002"), 2);
        QCOMPARE(avatarRequests(), 1);
        QCOMPARE(fx->server.requestsTo("/avatar/imgus/u3002.gif").size(), 1);
        QFile file(iconPath("3002"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kPortraitBytes);
        QCOMPARE(portraits.downloadCount(), 0);
        QCOMPARE(portraits.queryUserPortraitWithUserID("3002"), iconPath("3002"));
        // Gives a second announcement time to arrive before the count is checked again.
        barrier();
        QCOMPARE(updates.posted.size(), 1);
    }

    // A failed download posts nothing, leaves nothing behind, and the next query tries again.
    void failedDownloadPostsNothing()
    {
        mAvatarFails = true;
        NotificationLog updates(QFUserPortraitManager::kPortraitUpdateNotification);
        QFUserPortraitManager portraits;
        QVERIFY(portraits.queryUserPortraitWithUserID("3003").isNull());
        // The order of these two waits matters: downloadCount() is also 0 before the download
        // starts, so waiting for it first would pass at once. Once the server has seen the
        // request, 0 means the download has ended.
        QTRY_COMPARE(avatarRequests(), 1);
        QTRY_COMPARE(portraits.downloadCount(), 0);
        barrier();
        QVERIFY(updates.posted.isEmpty());
        // A file left at this path would be taken for a stored portrait, and the next query would
        // give it instead of trying again.
        QVERIFY(!QFile::exists(iconPath("3003")));
        QVERIFY(!QFile::exists(iconPath("3003") + "~tmp"));

        mAvatarFails = false;
        QVERIFY(portraits.queryUserPortraitWithUserID("3003").isNull()); // the cached record: at once
        // Downloads are looked up by the record's icon path, not by the user id. The record can be
        // dereferenced because the first query left it in the shared cache. The query above
        // returned null since no file exists yet, although its download is already running.
        QVERIFY(portraits.isDownloading(QFUserInfoQueryManager::instance()
                                            ->queryUserInfoFromLocalWithUserIDString("3003")->mIconPath));
        QTRY_COMPARE(updates.objects(), QStringList{"3003"});
        // The failed request and the repeated one; the count was not cleared in between.
        QCOMPARE(avatarRequests(), 2);
        QVERIFY(QFile::exists(iconPath("3003")));
    }

    // A record that names another user, or has no user id, starts no download.
    void recordOfAnotherUserStartsNoDownload_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariantMap>("record");
        // The record is complete apart from the id, so the mismatch between 3004 and 3999 is the
        // one thing that can stop the download.
        QTest::newRow("another user") << "3004" << QVariantMap{{"userId", "3999"}, {"username", "u3999"}};
        QTest::newRow("no user id") << "3014" << QVariantMap{{"username", "u3014"}};
        // The avatar's address is built from the user name, as in u3002.gif for user 3002, so
        // without a name there is nothing to fetch.
        QTest::newRow("no user name, so no avatar") << "3024" << QVariantMap{{"userId", "3024"}};
    }
    void recordOfAnotherUserStartsNoDownload()
    {
        QFETCH(QString, id);
        QFETCH(QVariantMap, record);
        mRecords.insert(id, record);
        NotificationLog updates(QFUserPortraitManager::kPortraitUpdateNotification);
        QFUserPortraitManager portraits;
        QVERIFY(portraits.queryUserPortraitWithUserID(id).isNull());
        // The request must have been seen and its answer given time to arrive; before that, the
        // zeros below would hold for any record.
        QTRY_COMPARE(infoRequests(id), 1);
        barrier();
        QCOMPARE(avatarRequests(), 0);
        QCOMPARE(portraits.downloadCount(), 0);
        QVERIFY(updates.posted.isEmpty());
        QVERIFY(!QFile::exists(iconPath(id)));
        // Nothing may be stored under the id named in the answer either.
        QVERIFY(!QFile::exists(iconPath("3999")));
    }

    // Waiters hear 0 and the record (then cached), or -1 without one, with the id they asked for.
    void waitersHearTheAnswer()
    {
        mRecords.insert("3006", QVariantMap()); // an empty list
        // A manager of its own rather than the shared one, so its cache starts empty and its
        // pending count covers this test's requests alone.
        QFUserInfoQueryManager users;
        Waiter a, b, c;
        QVERIFY(!users.queryUserInfoWithUserIDString("3005", &a));
        QVERIFY(!users.queryUserInfoWithUserIDString("3005", &b));
        QVERIFY(!users.queryUserInfoWithUserIDString("3006", &c));
        // Each answer calls the waiters listed then: the first of 3005 both, the second none.
        QTRY_COMPARE(users.pendingRequestCount(), 0);
        QCOMPARE(a.calls.size(), 1);
        QCOMPARE(b.calls.size(), 1);
        QCOMPARE(a.calls.first().code, 0);
        QCOMPARE(a.calls.first().userId, QStringLiteral("3005"));
        QCOMPARE(a.calls.first().info->mUserNickName, QStringLiteral("N3005"));
        QCOMPARE(c.calls.size(), 1);
        // The server answered with success, but an empty list holds no record for the id, and the
        // waiter hears that as a failure.
        QCOMPARE(c.calls.first().code, -1);
        QCOMPARE(c.calls.first().userId, QStringLiteral("3006"));
        QVERIFY(!c.calls.first().info);
        QCOMPARE(users.queryUserInfoWithUserIDString("3005", &a)->mUserNickName, QStringLiteral("N3005"));
        QVERIFY(!users.queryUserInfoFromLocalWithUserIDString("3006"));
        QCOMPARE(users.nicknameFromLocalWithUserIDString("3005"), QStringLiteral("N3005"));
        // The cached record and the local lookups above started no request.
        QCOMPARE(users.pendingRequestCount(), 0);
    }

    // A nickname asked for and unknown: the id meanwhile, the nickname announced later; an
    // answer no waiter asked for is not cached.
    void nicknameIsAnnounced()
    {
        NotificationLog nicknames(QFUserInfoQueryManager::kNicknameUpdateNotification);
        QFUserInfoQueryManager users;
        QCOMPARE(users.userNicknameWithUserIDString("3007"), QStringLiteral("3007"));
        QTRY_COMPARE(nicknames.posted.size(), 1);
        QCOMPARE(nicknames.posted.first().object.toString(), QStringLiteral("3007"));
        QCOMPARE(nicknames.posted.first().userInfo,
                 (QVariantMap{{QFUserInfoQueryManager::kNicknameParam, QStringLiteral("N3007")}}));
        // This call gives null for an unknown nickname, where userNicknameWithUserIDString() gives
        // the id to show meanwhile. Both send a request.
        QVERIFY(users.queryUserNicknameWithUserIDString("3007").isNull()); // not cached: asked again
        QTRY_COMPARE(nicknames.posted.size(), 2);
        QCOMPARE(infoRequests("3007"), 2);

        mRecords.insert("3008", QVariantMap{{"userId", "3008"}}); // no nickname: nothing announced
        QCOMPARE(users.userNicknameWithUserIDString("3008"), QStringLiteral("3008"));
        QTRY_COMPARE(infoRequests("3008"), 1);
        barrier();
        QCOMPARE(nicknames.posted.size(), 2);
    }

    // The cache is emptied past 64 records and 60 s after it was created or last emptied by age.
    void cacheAgeing()
    {
        // Set before the manager is created, because the manager takes its creation date from this
        // clock.
        ZorvClock::setNow(QDateTime::fromSecsSinceEpoch(1700000000));
        QFUserInfoQueryManager users;
        Waiter waiter;
        for (int i = 0; i < 65; ++i)
            users.queryUserInfoWithUserIDString(QString::number(4000 + i), &waiter);
        QTRY_COMPARE(waiter.calls.size(), 65);
        // The size is checked before a new record is added: the 65th came to a cache of 64, which
        // is not past the limit, so it stayed.
        QCOMPARE(users.cachedRecordCount(), 65);
        users.queryUserInfoWithUserIDString("4100", &waiter);
        QTRY_COMPARE(waiter.calls.size(), 66);
        // Now 65 records were there, past 64, so they were dropped and 4100 was stored alone.
        QCOMPARE(users.cachedRecordCount(), 1);
        QVERIFY(users.queryUserInfoFromLocalWithUserIDString("4100"));
        QCOMPARE(users._createDate(), QDateTime::fromSecsSinceEpoch(1700000000)); // by size: date kept

        // In milliseconds, so exactly 60 s after the creation date. The age must be greater than
        // that, so 4101 joins 4100.
        ZorvClock::advance(60000);
        users.queryUserInfoWithUserIDString("4101", &waiter);
        QTRY_COMPARE(waiter.calls.size(), 67);
        QCOMPARE(users.cachedRecordCount(), 2); // 60 s exactly: not yet

        // 60001 ms is past the limit: 4100 and 4101 go, 4102 stays alone, and the date moves to
        // the present, starting a new 60 s.
        ZorvClock::advance(1);
        users.queryUserInfoWithUserIDString("4102", &waiter);
        QTRY_COMPARE(waiter.calls.size(), 68);
        QCOMPARE(users.cachedRecordCount(), 1);
        QVERIFY(users.queryUserInfoFromLocalWithUserIDString("4102"));
        QCOMPARE(users._createDate(), ZorvClock::now());
    }

    // Whoever goes while a request runs is never called.
    void goneMidRequest_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("id");
        QTest::newRow("waiter") << "waiter" << "5001";
        QTest::newRow("cache") << "cache" << "5002";
        QTest::newRow("portrait manager during the record") << "portraits" << "5003";
        QTest::newRow("portrait manager during the download") << "download" << "5004";
    }
    // The first two rows use a query manager of their own and return early; the other two go
    // through the portrait manager and the shared cache. In each case the object is destroyed
    // while its request is still unanswered.
    void goneMidRequest()
    {
        QFETCH(QString, gone);
        QFETCH(QString, id);
        NotificationLog updates(QFUserPortraitManager::kPortraitUpdateNotification);
        if (gone == "waiter" || gone == "cache") {
            auto users = std::make_unique<QFUserInfoQueryManager>();
            auto waiter = std::make_unique<Waiter>();
            users->queryUserInfoWithUserIDString(id, waiter.get());
            if (gone == "waiter")
                waiter.reset();
            else
                users.reset();
            // The request reaches the server even though the waiter or the manager has already
            // gone, so an answer does come back with nobody to take it.
            QTRY_COMPARE(infoRequests(id), 1);
            barrier();
            // Just one of the two objects is left in each row: a living waiter must have heard
            // nothing, a living cache must have stored nothing.
            if (waiter)
                QVERIFY(waiter->calls.isEmpty());
            if (users)
                QVERIFY(!users->queryUserInfoFromLocalWithUserIDString(id)); // nobody waited: not cached
            return;
        }
        // The avatar answers late, so the download is seen running.
        fx->server.setFault("/avatar/imgus/u" + id + ".gif", {StandInFault::Delay, 300}, 1);
        auto portraits = std::make_unique<QFUserPortraitManager>();
        portraits->queryUserPortraitWithUserID(id);
        if (gone == "portraits") {
            // Destroyed before the event loop runs, so the record's answer finds no manager and no
            // download begins.
            portraits.reset();
        } else {
            // Waits until the download has started; the 300 ms delay leaves time to destroy the
            // manager before the picture arrives.
            QTRY_COMPARE(portraits->downloadCount(), 1);
            portraits.reset();
        }
        QTRY_COMPARE(infoRequests(id), 1);
        barrier();
        // Destroying the manager does not cancel the download: the file is still stored, but no
        // announcement follows, which the next barrier gives time to show.
        if (gone == "download")
            QTRY_VERIFY(QFile::exists(iconPath(id))); // the download ends into the store
        barrier();
        QVERIFY(updates.posted.isEmpty());
    }
};

// Creates the application object before the tests run, which the event loop, and so every wait
// above, depends on.
QTEST_MAIN(TestUserInfo)
#include "tst_userinfo.moc"
