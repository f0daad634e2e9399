/*
 * Tests how users of the model affect one another: applications and messages, follows, likes,
 * feeds, walls and topic tiles. Alice, Bob and Carol sign in once, and ModelFixture::use() then
 * switches the client to one of those sessions, so each request is answered for whoever was chosen
 * last. init() resets the model before each test, which brings back the seeded nodes, members,
 * likes and messages that the expected counts are built on. A typical test acts as one user, then
 * switches and checks what another one sees.
 */
#include "ModelFixture.h"

#include <QImage>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Carol has an empty username, while Alice's username is also what the portrait address in
// userInformation is built from.
const QByteArray kAccounts = R"({
  "client": {"latestVersion": "1.7.1.6", "downloadUrl": "http:\/\/127.0.0.1/get", "info": "new"},
  "accounts": [
    {"userid": "1001", "account": "alice", "password": "pw-a", "nickname": "Alice", "username": "alice",
     "maxStorage": 10000000, "usedStorage": 0},
    {"userid": "1002", "account": "bob", "password": "pw-b", "nickname": "Bob", "username": "bob",
     "maxStorage": 10000000, "usedStorage": 0},
    {"userid": "1003", "account": "carol", "password": "pw-c", "nickname": "Carol", "username": "",
     "maxStorage": 10000000, "usedStorage": 0}
  ]
})";

// Node ids follow the order: open 5001, a.jpg 5002, ask 5003, q.txt 5004, quiz 5005, r.txt 5006,
// private 5007, bobs 5008, b.txt 5009.
const QByteArray kModel = R"({
  "users": [{"userid": "1001", "vip": 1, "vipLevel": 2}],
  "topics": [
    {"owner": "1001", "name": "open", "status": 1, "items": [
      {"name": "a.jpg", "content": {"kind": "picture", "w": 40, "h": 30}}]},
    {"owner": "1001", "name": "ask", "status": 3, "items": [{"name": "q.txt", "content": {"text": "q"}}]},
    {"owner": "1001", "name": "quiz", "status": 4, "question": "1+1?", "answer": "Two",
     "items": [{"name": "r.txt", "content": {"text": "r"}}]},
    {"owner": "1001", "name": "private", "status": 2, "items": []},
    {"owner": "1002", "name": "bobs", "status": 1, "items": [{"name": "b.txt", "content": {"text": "b"}}]}
  ],
  "members": [{"user": "1002", "owner": "1001", "topic": "/open", "status": 11}],
  "likes": [{"user": "1003", "owner": "1001", "path": "/open/a.jpg"}],
  "userFollows": [{"follower": "1003", "followee": "1001"}],
  "messages": [{"to": "1001", "type": 4, "owner": "1001", "topic": "/open", "operator": "1003", "reason": "off topic"}]
})";

using Args = QList<QPair<QString, QString>>;

} // namespace

class TestModelSocial : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // The sessions are taken once and stay valid across the model resets in init(), so tests
    // switch users without signing in again.
    ModelFixture::Session alice, bob, carol;

    QVariantMap get(const QString &path, const Args &args = {}) { return fx->get(path, args); }
    static QVariantMap data(const QVariantMap &a) { return ModelFixture::data(a); }
    // Gives an empty list when the answer has no messages, so value(0) on it yields an empty value
    // instead of failing.
    static QVariantList messages(const QVariantMap &a) { return data(a).value("msg").toList(); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(kAccounts, kModel);
        alice = fx->signIn("alice", "pw-a");
        bob = fx->signIn("bob", "pw-b");
        carol = fx->signIn("carol", "pw-c");
    }
    // The tests change the model by liking, following, saving and deleting. Without the reset
    // their counts would depend on the order they run in.
    void init() { fx->model.reset(); }

    void userInformation()
    {
        ModelFixture::use(bob);
        // Three ids are asked for and two records come back: the unknown 999 is left out without
        // an error, and the rest keep the order of the request, 1003 and then 1001.
        const QVariantList list = data(get("/userInfo/getUserInfo?onlyjson=1", {{"userIds", "1003,999,1001"}}))
                                      .value("infoList").toList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toMap().value("userId").toString(), QStringLiteral("1003"));
        QCOMPARE(list.at(0).toMap().value("nickname").toString(), QStringLiteral("Carol"));
        QCOMPARE(list.at(1).toMap().value("username").toString(), QStringLiteral("alice"));

        QVariantMap info = data(get("/aboutUser/getBasicInfo?onlyjson=1", {{"userId", "1001"}}));
        QCOMPARE(info.value("nickname").toString(), QStringLiteral("Alice"));
        QCOMPARE(info.value("isVip").toInt(), 1);
        QCOMPARE(info.value("vipLevel").toInt(), 2);
        // The one follower is Carol, from the seeded userFollows. Bob is a member of Alice's topic
        // "open" but does not follow her as a user, so he is not counted.
        QCOMPARE(info.value("followerCount").toInt(), 1);
        QCOMPARE(info.value("themeCount").toInt(), 3); // the private topic is not counted for others
        QVERIFY(!info.contains("storageInfo"));        // another user's quota is not shown
        ModelFixture::use(alice);
        info = data(get("/aboutUser/getBasicInfo?onlyjson=1", {{"userId", "1001"}}));
        // The owner's own view counts the private topic as well: open, ask, quiz and private.
        QCOMPARE(info.value("themeCount").toInt(), 4);
        QCOMPARE(info.value("storageInfo").toMap().value("maxStorage").toLongLong(), 10000000);

        QImage portrait;
        QVERIFY(portrait.loadFromData(fx->fetch(fx->server.baseUrl() + "/avatar/imgus/alice.gif").body));
        QCOMPARE(portrait.size(), QSize(120, 120));
        QCOMPARE(fx->fetch(fx->server.baseUrl() + "/avatar/imgus/nobody.gif").status, 404);

        ModelFixture::use(bob);
        QVariantMap similar = data(get("/recmd/getSimilarityUser?onlyjson=1", {{"userId", "1002"}, {"strength", "1"}}));
        QCOMPARE(similar.value("hotUsers").toList().value(0).toMap().value("userid").toString(), QStringLiteral("1001"));
        // The viewer must not be suggested to himself in either list, so both are joined and
        // checked together.
        for (const QVariant &v : similar.value("similarUsers").toList() + similar.value("hotUsers").toList())
            QVERIFY(v.toMap().value("userid").toString() != QLatin1String("1002"));
    }

    void upgradeCheckAndAddressCheck()
    {
        // The client's version is the latest: no upgrade record.
        const QVariantMap a = get("/userInfo/upgradeCheck?onlyjson=1");
        QCOMPARE(ModelFixture::rtn(a), 0);
        // The answer succeeds but carries no data key at all, which is how "nothing to upgrade" is
        // told apart from a record.
        QVERIFY(!a.contains("data"));
        QCOMPARE(ModelFixture::rtn(get("/userInfo/checkIp")), 0);
    }

    void applicationAndAgreement()
    {
        ModelFixture::use(bob);
        // The auth value follows Bob's standing in the topic through this test: 0 before he
        // applies, 2 while the application waits, and 1 once the owner has agreed.
        QCOMPARE(data(fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/ask"}})).value("auth").toInt(), 0);
        QCOMPARE(ModelFixture::rtn(get("/folder/apply?onlyjson=1", {{"node", "1001:5003"}})), 0);
        QCOMPARE(data(fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/ask"}})).value("auth").toInt(), 2);

        ModelFixture::use(alice);
        // Two messages are unread: the seeded "off topic" one and Bob's application. The count is
        // read before the list because listing clears it.
        QCOMPARE(data(get("/message/getCount?onlyjson=1")).value("count").toInt(), 2);
        QVariantMap list = get("/message/getList?onlyjson=1", {{"pageNo", "1"}, {"pagesize", "5"}, {"filter", "0"}});
        QCOMPARE(data(list).value("totalNum").toInt(), 2);
        // The newest message comes first, so the application is at 0 and the seeded message at 1.
        const QVariantMap application = messages(list).value(0).toMap();
        QCOMPARE(application.value("msgType").toInt(), 1);
        QCOMPARE(application.value("operator").toString(), QStringLiteral("1002"));
        QCOMPARE(application.value("nickname").toString(), QStringLiteral("Bob"));
        QCOMPARE(application.value("nodeName").toString(), QStringLiteral("ask"));
        QCOMPARE(messages(list).value(1).toMap().value("reason").toString(), QStringLiteral("off topic"));
        QCOMPARE(data(get("/message/getCount?onlyjson=1")).value("count").toInt(), 0); // listed is read

        // Only the owner can let the applicant in.
        ModelFixture::use(carol);
        // Carol sends exactly what Alice sends afterwards, so only the session makes the
        // difference between a refusal and success.
        QCOMPARE(ModelFixture::rtn(get("/folder/agree?onlyjson=1", {{"msgIds", application.value("msgId").toString()},
                                                                    {"applyUserIds", "1002"}, {"node", "1001:5003"}})),
                 int(ServiceModel::kNoRight));
        ModelFixture::use(alice);
        QCOMPARE(ModelFixture::rtn(get("/folder/agree?onlyjson=1", {{"msgIds", application.value("msgId").toString()},
                                                                   {"applyUserIds", "1002"}, {"node", "1001:5003"}})),
                 0);
        // Agreeing removes the application from Alice's list and leaves the seeded message.
        QCOMPARE(data(get("/message/getList?onlyjson=1", {{"pageNo", "1"}, {"pagesize", "5"}, {"filter", "0"}})).value("totalNum").toInt(), 1);

        ModelFixture::use(bob);
        const QVariantMap listing = fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/ask"}});
        QCOMPARE(data(listing).value("auth").toInt(), 1);
        QCOMPARE(ModelFixture::names(listing), QStringList{"q.txt"});
        // Bob learns of the decision by a message of type 2, with Alice as the operator.
        const QVariantMap accepted = messages(get("/message/getList?onlyjson=1", {{"pageNo", "1"}, {"pagesize", "5"}, {"filter", "0"}})).value(0).toMap();
        QCOMPARE(accepted.value("msgType").toInt(), 2);
        QCOMPARE(accepted.value("operator").toString(), QStringLiteral("1001"));
        // Now that he is in, a further application is answered as not needed instead of creating
        // another message.
        QCOMPARE(ModelFixture::rtn(get("/folder/apply?onlyjson=1", {{"node", "1001:5003"}})), int(ServiceModel::kApplyNotNeeded));
    }

    void applicationCodes_data()
    {
        // Each row is one application by Bob: the node applied for, the answer given, the expected
        // code, and the auth he should have afterwards. An auth of -1 means that there is no
        // listing to check.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("auth");
        QTest::newRow("wrong answer") << "1001:5005" << "three" << int(ServiceModel::kApplyWrongAnswer) << 0;
        QTest::newRow("no answer") << "1001:5005" << "" << int(ServiceModel::kApplyWrongAnswer) << 0;
        // The seeded answer is "Two", so spaces around the answer and the case of its letters must
        // not count.
        QTest::newRow("right answer") << "1001:5005" << " two " << int(ServiceModel::kApplyAccepted) << 1;
        QTest::newRow("public") << "1001:5001" << "" << int(ServiceModel::kApplyNotNeeded) << 1;
        QTest::newRow("own") << "1002:5008" << "" << int(ServiceModel::kApplyOwnTopic) << 1;
        QTest::newRow("private") << "1001:5007" << "" << int(ServiceModel::kNoRight) << 0;
        // Node 5005 exists but belongs to 1001, so an owner and node that do not fit together are
        // treated as not found.
        QTest::newRow("wrong owner") << "1002:5005" << "two" << int(ServiceModel::kNotFound) << -1;
    }
    void applicationCodes()
    {
        QFETCH(QString, node);
        QFETCH(QString, answer);
        QFETCH(int, code);
        QFETCH(int, auth);
        ModelFixture::use(bob);
        Args args{{"node", node}};
        // An empty answer is left out of the request, so the "no answer" row tests a missing
        // argument and not an empty one.
        if (!answer.isEmpty())
            args << qMakePair(QStringLiteral("answer"), answer);
        QCOMPARE(ModelFixture::rtn(get("/folder/apply?onlyjson=1", args)), code);
        // The listing is asked for after the application, to show that the code and the access
        // actually granted agree.
        if (auth >= 0)
            QCOMPARE(data(get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"node", node}})).value("auth").toInt(),
                     node.startsWith("1002") ? 1 : auth);
    }

    void messagesAreDeletedOnlyForTheirReceiver()
    {
        ModelFixture::use(alice);
        // The id comes from the list of the receiver, Alice, whose only message after the reset is
        // the seeded one.
        const QString id = messages(get("/message/getList?onlyjson=1", {{"pageNo", "1"}, {"pagesize", "5"}, {"filter", "0"}}))
                               .value(0).toMap().value("msgId").toString();
        // Another's message: not found, and it stays.
        ModelFixture::use(bob);
        QCOMPARE(ModelFixture::rtn(get("/message/delete?onlyjson=1", {{"msgIds", id}, {"node", "1001:5001"}})),
                 int(ServiceModel::kNotFound));
        ModelFixture::use(alice);
        // The count is still 1, so Bob's refused request really left the message in place.
        QCOMPARE(data(get("/message/getList?onlyjson=1", {{"pageNo", "1"}, {"pagesize", "5"}})).value("totalNum").toInt(), 1);
        // The ids and nodes are parallel comma-separated lists. The unknown id 77 does not stop
        // the known one after it from being deleted, and the call still answers 0.
        QCOMPARE(ModelFixture::rtn(get("/message/delete?onlyjson=1", {{"msgIds", "77," + id}, {"node", "1001:5001,1001:5001"}})), 0);
        QCOMPARE(data(get("/message/getList?onlyjson=1", {{"pageNo", "1"}, {"pagesize", "5"}})).value("totalNum").toInt(), 0);
        ModelFixture::signOut();
        // Without a session the request fails with a session error and not with an empty list.
        QCOMPARE(ModelFixture::rtn(get("/message/getList?onlyjson=1", {{"pageNo", "1"}})), int(ServiceModel::kSessionError));
    }

    void followingAUserShowsInFansAndCounts()
    {
        ModelFixture::use(bob);
        // The state is 0 when not following, 1 when following and 2 when the user asks about
        // himself, as the calls below show.
        QCOMPARE(data(get("/fans/checkFollowing?onlyjson=1", {{"userId", "1001"}})).value("followState").toInt(), 0);
        QCOMPARE(data(get("/fans/newUserFollower?onlyjson=1", {{"userId", "1001"}})).value("resultCode").toInt(), 0);
        QCOMPARE(data(get("/fans/checkFollowing?onlyjson=1", {{"userId", "1001"}})).value("followState").toInt(), 1);
        QCOMPARE(data(get("/fans/checkFollowing?onlyjson=1", {{"userId", "1002"}})).value("followState").toInt(), 2);

        QVariantMap fans = data(get("/fans/getUserFollowerList?onlyjson=1", {{"userId", "1001"}, {"pageNo", "1"}, {"pageSize", "20"}}));
        // Carol's seeded follow and Bob's new one make two, and the newest follower is listed
        // first.
        QCOMPARE(fans.value("totalNum").toInt(), 2);
        const QVariantMap newest = fans.value("page").toList().value(0).toMap();
        QCOMPARE(newest.value("userId").toString(), QStringLiteral("1002"));
        QCOMPARE(newest.value("nickname").toString(), QStringLiteral("Bob"));
        // followingList names the topics of 1001 that this follower has joined; Bob's seeded
        // membership in "open" appears there.
        QCOMPARE(newest.value("followingList").toList().value(0).toMap().value("nodeName").toString(), QStringLiteral("open"));
        QCOMPARE(data(get("/aboutUser/getBasicInfo?onlyjson=1", {{"userId", "1001"}})).value("followerCount").toInt(), 2);

        // The user feed of bob shows the follow.
        const QVariantList feed = data(get("/feed/getUserFeed?onlyjson=1&needWidthHeight=1", {{"userId", "1002"}, {"type", "json"}}))
                                      .value("json").toList();
        // The follow is the newest event in Bob's own feed, recorded as type 501 with the followed
        // user's nickname.
        QCOMPARE(feed.value(0).toMap().value("type").toInt(), 501);
        QCOMPARE(feed.value(0).toMap().value("nodeUserNickname").toString(), QStringLiteral("Alice"));

        QCOMPARE(data(get("/fans/removeUserFollower?onlyjson=1", {{"userId", "1001"}})).value("resultCode").toInt(), 0);
        QCOMPARE(data(get("/fans/checkFollowing?onlyjson=1", {{"userId", "1001"}})).value("followState").toInt(), 0);
        fans = data(get("/fans/getUserFollowerList?onlyjson=1", {{"userId", "1001"}, {"pageNo", "1"}, {"pageSize", "20"}}));
        // Only Bob's follow was removed, so Carol's remains.
        QCOMPARE(fans.value("totalNum").toInt(), 1);
    }

    void newsFeedFollowsNewFilesOfFollowedTopics()
    {
        ModelFixture::use(bob);
        // The count covers news that Bob has not fetched yet, so it must be read before the feed
        // is; fetching the feed sets it back to 0.
        const int before = data(get("/feed/getNewsFeedCount?onlyjson=1", {{"userId", "1002"}})).value("_count").toInt();
        QCOMPARE(before, 1); // a.jpg, seeded in the followed topic
        const QByteArray first = fx->fetch(fx->server.baseUrl() + "/feed/getNewsFeed?type=xml&userId=1002").body;
        QCOMPARE(data(get("/feed/getNewsFeedCount?onlyjson=1", {{"userId", "1002"}})).value("_count").toInt(), 0);

        // Alice saves bob's file into the followed topic.
        ModelFixture::use(alice);
        QCOMPARE(ModelFixture::rtn(get("/file/save?onlyjson=1", {{"toPath", "/open"}, {"toUserId", "1001"}, {"node", "1002:5009"}})), 0);
        ModelFixture::use(bob);
        // Only the file saved since Bob's last fetch is counted, although the feed fetched next
        // lists the older one as well.
        QCOMPARE(data(get("/feed/getNewsFeedCount?onlyjson=1", {{"userId", "1002"}})).value("_count").toInt(), 1);

        const QByteArray xml = fx->fetch(fx->server.baseUrl() + "/feed/getNewsFeed?type=xml&userId=1002").body;
        QXmlStreamReader r(xml);
        QList<QXmlStreamAttributes> feeds;
        QXmlStreamAttributes root, content;
        // Collects the attributes of the root and of each feed. A content element is kept only
        // while one feed has been seen, so it belongs to the first, newest feed and is not
        // overwritten by later ones.
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == QLatin1String("feedlist"))
                root = r.attributes();
            else if (r.name() == QLatin1String("feed"))
                feeds << r.attributes();
            else if (r.name() == QLatin1String("content") && feeds.size() == 1)
                content = r.attributes();
        }
        // The loop also ends when the XML is malformed, so the error has to be checked apart from
        // the values.
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(root.value("retCode").toString(), QStringLiteral("0"));
        // The feed holds both files, b.txt and the seeded a.jpg: being read lowers the count but
        // does not remove an entry.
        QCOMPARE(root.value("count").toInt(), 2);
        QCOMPARE(feeds.size(), 2);
        QCOMPARE(feeds.at(0).value("type").toInt(), 201);
        // The operator is Alice, who saved the file, and not Bob, who owns the file it was copied
        // from.
        QCOMPARE(feeds.at(0).value("operator").toString(), QStringLiteral("1001"));
        QCOMPARE(content.value("name").toString(), QStringLiteral("b.txt"));
        QCOMPARE(content.value("dir_name").toString(), QStringLiteral("open"));

        // The cursor pages on.
        const QString min = root.value("min").toString();
        // Asking for entries below the smallest id of the last page gives nothing, as both were
        // already on that page.
        const QByteArray next = fx->fetch(fx->server.baseUrl() + "/feed/getNewsFeed?type=xml&userId=1002&feedIdMax=" + min).body;
        QVERIFY(next.contains("count=\"0\""));
        // Another user's news feed is not given.
        QVERIFY(fx->fetch(fx->server.baseUrl() + "/feed/getNewsFeed?type=xml&userId=1001").body.contains("retCode=\"11\""));
        Q_UNUSED(first);

        // The news-feed wall carries the same file.
        const QVariantMap wall = data(get("/waterfall/newsFeed?onlyjson=1&needWidthHeight=1", {{"userId", "1002"}, {"feedIdMax", ""}}));
        QCOMPARE(wall.value("nodes").toList().value(0).toMap().value("name").toString(), QStringLiteral("b.txt"));
        // The origin topic is kept with the copy: the file now lies in "open" but came from
        // "bobs".
        QCOMPARE(wall.value("nodes").toList().value(0).toMap().value("fromThemeNodeName").toString(), QStringLiteral("bobs"));
    }

    void userFeedAndWallsFollowLikes()
    {
        ModelFixture::use(bob);
        QCOMPARE(ModelFixture::rtn(get("/visit/addLike?onlyjson=1", {{"node", "1001:5002"}})), 0);
        const QVariantMap feed = data(get("/feed/getUserFeed?onlyjson=1&needWidthHeight=1", {{"userId", "1002"}, {"type", "json"}}));
        // The like is the latest thing Bob did, so it comes first in his feed, as type 601.
        const QVariantMap like = feed.value("json").toList().value(0).toMap();
        QCOMPARE(like.value("type").toInt(), 601);
        QCOMPARE(like.value("fileName").toString(), QStringLiteral("a.jpg"));
        // The thumbnail width matches the seeded picture, which is 40 by 30.
        QCOMPARE(like.value("thumbW").toInt(), 40);
        QCOMPARE(like.value("nodeName").toString(), QStringLiteral("open"));
        // Only uploads.
        const QVariantMap uploads = data(get("/feed/getUserFeed?onlyjson=1&needWidthHeight=1",
                                             {{"userId", "1002"}, {"onlyUpFile", "1"}, {"type", "json"}}));
        // With onlyUpFile set, the like made above must be filtered out, leaving entries of type
        // 201 only.
        for (const QVariant &v : uploads.value("json").toList())
            QCOMPARE(v.toMap().value("type").toInt(), 201);
        // An upload entry holds its files in a nested list, unlike the like entry, which carries
        // fileName directly.
        QCOMPARE(uploads.value("json").toList().value(0).toMap().value("list").toList().value(0).toMap().value("fileName").toString(),
                 QStringLiteral("b.txt"));

        QVariantMap wall = data(get("/waterfall/like?onlyjson=1&needWidthHeight=1", {{"pageNo", "1"}, {"userId", "1002"}}));
        QCOMPARE(wall.value("totalNum").toInt(), 1);
        const QVariantMap tile = wall.value("nodes").toList().value(0).toMap();
        QCOMPARE(tile.value("likeStatus").toInt(), 1);
        // Two likes: Carol's from the seed and the one Bob has just given. likeStatus above tells
        // only about Bob's own.
        QCOMPARE(tile.value("likeCount").toInt(), 2);
        QCOMPARE(tile.value("auditTips").toString(), QString(""));
        // value() does not tell a missing key from an empty value, so the presence of the key
        // needs its own check.
        QVERIFY(tile.contains("auditTips"));
        wall = data(get("/waterfall/listByTheme?onlyjson=1&needWidthHeight=1", {{"pageNo", "1"}, {"node", "1001:5001"}}));
        // The topic holds just a.jpg again, since the file saved by the news feed test was undone
        // by the reset.
        QCOMPARE(wall.value("nodes").toList().size(), 1);
        QCOMPARE(ModelFixture::rtn(get("/waterfall/listByTheme?onlyjson=1&needWidthHeight=1", {{"pageNo", "1"}, {"node", "1001:5007"}})),
                 int(ServiceModel::kNoRight));
    }

    void topicTilesHonourAccess()
    {
        ModelFixture::use(bob);
        QVariantMap tiles = data(get("/styleZorv/getUserFolderStyleZorvs?onlyjson=1", {{"ownerUserId", "1001"}}));
        QStringList names;
        QMap<QString, int> auth;
        // Names are kept in a list to check their order, and the auth values in a map to look them
        // up by name.
        for (const QVariant &v : tiles.value("nodes").toList()) {
            names << v.toMap().value("nodeName").toString();
            auth.insert(names.last(), v.toMap().value("auth").toInt());
        }
        // Bob sees three of Alice's four topics in their seeded order; the private one is left out
        // altogether instead of being shown as locked.
        QCOMPARE(names, (QStringList{"open", "ask", "quiz"}));
        QCOMPARE(auth.value("open"), 1);
        // A topic that needs an application is shown although Bob may not open it yet, so being
        // listed does not mean having access.
        QCOMPARE(auth.value("ask"), 0);
        QCOMPARE(tiles.value("visitorUserId").toString(), QStringLiteral("1002"));
        // The question has to be visible before access is given, because Bob must answer it to be
        // let in.
        QCOMPARE(tiles.value("nodes").toList().value(2).toMap().value("question").toString(), QStringLiteral("1+1?"));
        // The 11 is the member status seeded for Bob in "open", passed through to the tile.
        QCOMPARE(tiles.value("nodes").toList().value(0).toMap().value("viewerFollowStatus").toInt(), 11);

        tiles = data(get("/styleZorv/getFollowingFolderStyleZorvs?onlyjson=1", {{"userId", "1002"}, {"pageNo", "1"}, {"pagesize", "20"}}));
        // Bob's single seeded membership is the only topic he follows.
        QCOMPARE(tiles.value("totalNum").toInt(), 1);
        tiles = data(get("/styleZorv/getRecommendFolderStyleZorvs?onlyjson=1", {{"userId", "1002"}, {"pageNo", "1"}, {"pagesize", "20"}}));
        // Recommendations must leave out the viewer's own topics and offer only those of status 1,
        // the status of the public topic in applicationCodes.
        for (const QVariant &v : tiles.value("nodes").toList()) {
            QVERIFY(v.toMap().value("ownerUserId").toString() != QLatin1String("1002"));
            QCOMPARE(v.toMap().value("dirStatus").toInt(), 1);
        }
    }
};

QTEST_MAIN(TestModelSocial)
#include "tst_model_social.moc"
