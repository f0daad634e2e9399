/*
 * Drives an in-process file-sharing service through its request paths and checks that each change
 * is visible in what the service answers next. Calls go out under one current session, set by
 * ModelFixture::use and kept until the next use, so a test switches the user before it acts and
 * again before it looks. The fixture is built and the three users sign in once, while the model
 * returns to its seed before each test, so tests share sessions but not data. Answers carry an
 * overall code, and some commands add a status for the item inside the data, so tests check both
 * levels and then the listing or the used space.
 */
#include "ModelFixture.h"
#include "UploadRoutes.h"

#include <QFile>
#include <QImage>
#include <QUrl>
#include <QtTest>

namespace {

// The quotas are picked apart by size. Bob has 1000000 - 999990 = 10 bytes left, which two tests
// rely on: a picture cannot fit, and one body of 8 bytes fits but a second does not. Alice and
// carol have millions of bytes free.
const QByteArray kAccounts = R"({
  "accounts": [
    {"userid": "1001", "account": "alice", "password": "pw-a", "nickname": "Alice", "username": "alice",
     "maxStorage": 10000000, "usedStorage": 1000},
    {"userid": "1002", "account": "bob", "password": "pw-b", "nickname": "Bob", "username": "bob",
     "maxStorage": 1000000, "usedStorage": 999990},
    {"userid": "1003", "account": "carol", "password": "pw-c", "nickname": "Carol", "username": "carol",
     "maxStorage": 10000000, "usedStorage": 0}
  ]
})";

// The text lengths matter to the storage checks: "hello note" is 10 bytes, "inner" 5 and "private
// words" 13. Changing a text means changing the sums in the tests. Status 2 hides a topic from
// other users, and a save into the topic with status 100 is not charged. The member entry is what
// lets carol change alice's /open.
const QByteArray kModel = R"({
  "sensitiveWords": ["badword"],
  "topics": [
    {"owner": "1001", "name": "open", "status": 1, "items": [
      {"name": "a.jpg", "content": {"kind": "picture", "w": 64, "h": 48, "seed": 1}},
      {"name": "note.txt", "content": {"kind": "text", "text": "hello note"}},
      {"name": "sub", "items": [{"name": "inner.txt", "content": {"kind": "text", "text": "inner"}}]}
    ]},
    {"owner": "1001", "name": "secret", "status": 2, "items": [
      {"name": "diary.txt", "content": {"kind": "text", "text": "private words"}}
    ]},
    {"owner": "1002", "name": "bobs", "status": 1, "items": [
      {"name": "b.txt", "content": {"kind": "text", "text": "bob"}}
    ]},
    {"owner": "1002", "name": "best", "status": 100, "items": []},
    {"owner": "1003", "name": "carols", "status": 1, "items": []}
  ],
  "members": [{"user": "1003", "owner": "1001", "topic": "/open", "status": 22}]
})";

using Args = QList<QPair<QString, QString>>;

} // namespace

// Helpers return values and leave the checks to the test slots, because QCOMPARE and QVERIFY leave
// just the function they stand in. A failed check inside a helper would not end the test that
// called it.
class TestModelFiles : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // Filled once by initTestCase and reused by the tests that follow. They stay valid because
    // resetting the model does not end a session.
    ModelFixture::Session alice, bob, carol;

    // Asks under whichever session is current, and owner merely says whose space to list. The same
    // call can thus give alice her private topic and give bob an empty list.
    QVariantMap list(const QString &owner, const QString &path)
    {
        return fx->get("/file/getUserFileList?onlyjson=1", {{"userId", owner}, {"path", path}});
    }
    // Unwraps the data map, so a caller reads fields such as nodeId or url directly. Like list, it
    // depends on the current session's rights.
    QVariantMap nodeOf(const QString &owner, const QString &path)
    {
        return ModelFixture::data(fx->get("/file/getNodeByPath?onlyjson=1", {{"userId", owner}, {"path", path}}));
    }
    // Builds the "owner:nodeId" form that the node parameter takes, for example "1001:" followed
    // by the id. It looks the node up as alice, so it also works for her private files, and it
    // leaves her signed in: a test that acts as someone else must call use afterwards.
    QString ref(const QString &owner, const QString &path)
    {
        ModelFixture::use(alice);
        return owner + ":" + nodeOf(owner, path).value("nodeId").toString();
    }
    // The file commands answer with a list holding one entry per target. This takes the first
    // entry and wraps it as a data map again, so that ModelFixture::data can read it like a plain
    // answer.
    QVariantMap proxy(const QVariantMap &answer)
    {
        return ModelFixture::data(QVariantMap{{"data", answer.value("data").toList().value(0)}});
    }
    // Switches to s in order to ask, and does not switch back. After used(bob) the next request is
    // bob's, whoever was current before. The number is an absolute total, so tests compare it with
    // an earlier reading.
    quint64 used(const ModelFixture::Session &s)
    {
        ModelFixture::use(s);
        return ModelFixture::data(fx->get("/userInfo/getUserStorage?onlyjson=1", {{"userid", s.userId}}))
            .value("_used_storage")
            .toULongLong();
    }

private Q_SLOTS:
    // Runs once before the tests. If a check here fails, Qt Test runs none of them, so a broken
    // sign-in shows up here and not as a row of unrelated failures.
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(kAccounts, kModel);
        alice = fx->signIn("alice", "pw-a");
        bob = fx->signIn("bob", "pw-b");
        carol = fx->signIn("carol", "pw-c");
        QCOMPARE(alice.userId, QStringLiteral("1001"));
        QVERIFY(!bob.cookie.isEmpty());
    }
    // Qt Test calls this before each test function and before each data row. Each rename row
    // therefore finds note.txt and sub under their seeded names, whatever the previous row did.
    void init() { fx->model.reset(); }

    // Follows two counters through like, repeated like, another user's like and unlike.
    // userLikeCount belongs to the acting user and fileLikeCount to the file, so they run 1/1 for
    // bob, 1/2 for carol, then 0/1 when bob takes his like back.
    void likeRaisesAndUnlikeLowersBothCounts()
    {
        const QString node = ref("1001", "/open/a.jpg");
        ModelFixture::use(bob);
        // Captures node by reference and asks as the current user at the time of the call, so it
        // can be reused after each change.
        auto count = [&] {
            return ModelFixture::data(fx->get("/aboutFile/getCount?onlyjson=1&node=" + node)).value("likeCount").toInt();
        };
        QCOMPARE(count(), 0);

        QVariantMap a = fx->get("/visit/addLike?onlyjson=1", {{"node", node}});
        QCOMPARE(ModelFixture::rtn(a), 0);
        QCOMPARE(ModelFixture::data(a).value("_ret_code").toInt(), 0);
        QCOMPARE(ModelFixture::data(a).value("userLikeCount").toInt(), 1);
        QCOMPARE(ModelFixture::data(a).value("fileLikeCount").toInt(), 1);
        QCOMPARE(count(), 1);
        // The detail view must agree with the counter, and its likeStatus is about the user who
        // asks: 1 here because bob has just liked the file.
        const QVariantMap detail = ModelFixture::data(fx->get("/fileContent/getFile?onlyjson=1", {{"node", node}}));
        QCOMPARE(detail.value("file").toMap().value("likeStatus").toInt(), 1);
        QCOMPARE(detail.value("file").toMap().value("likeCount").toInt(), 1);

        // A second like changes nothing.
        a = fx->get("/visit/addLike?onlyjson=1", {{"node", node}});
        // The refusal is reported inside the data, and the answer still carries the unchanged file
        // count of 1.
        QVERIFY(ModelFixture::data(a).value("_ret_code").toInt() != 0);
        QCOMPARE(ModelFixture::data(a).value("fileLikeCount").toInt(), 1);

        // Another user's like raises the file's count, not bob's.
        ModelFixture::use(carol);
        a = fx->get("/visit/addLike?onlyjson=1", {{"node", node}});
        QCOMPARE(ModelFixture::data(a).value("userLikeCount").toInt(), 1);
        QCOMPARE(ModelFixture::data(a).value("fileLikeCount").toInt(), 2);

        // Back to bob, since delLike withdraws the like of the current user. Carol's like stays,
        // which leaves the file at 1 and not 0.
        ModelFixture::use(bob);
        a = fx->get("/visit/delLike?onlyjson=1", {{"node", node}});
        QCOMPARE(ModelFixture::data(a).value("_ret_code").toInt(), 0);
        QCOMPARE(ModelFixture::data(a).value("userLikeCount").toInt(), 0);
        QCOMPARE(ModelFixture::data(a).value("fileLikeCount").toInt(), 1);
        QCOMPARE(count(), 1);
        // The likes wall of bob follows.
        const QVariantMap wall = fx->get("/waterfall/like?onlyjson=1&needWidthHeight=1", {{"pageNo", "1"}, {"userId", "1002"}});
        QCOMPARE(ModelFixture::names(wall), QStringList());
    }

    // The text holds quotes and an ampersand, so it has to survive both the form encoding on the
    // way in and the JSON on the way out.
    void commentAppearsInNextList()
    {
        const QString node = ref("1001", "/open/a.jpg");
        ModelFixture::use(bob);
        QVariantMap before = fx->get("/comment/getList?onlyjson=1", {{"node", node}});
        QCOMPARE(ModelFixture::data(before).value("totalComment").toInt(), 0);

        QCOMPARE(ModelFixture::rtn(fx->get("/comment/add?onlyjson=1",
                                           {{"node", node}, {"comment", "nice \"one\" & more"}, {"replyTo", "1001"}})),
                 0);
        const QVariantMap after = ModelFixture::data(fx->get("/comment/getList?onlyjson=1", {{"node", node}, {"pageNo", "1"}}));
        QCOMPARE(after.value("totalComment").toInt(), 1);
        QCOMPARE(after.value("pageNo").toInt(), 1);
        const QVariantMap c = after.value("commentList").toList().value(0).toMap();
        QCOMPARE(c.value("content").toString(), QStringLiteral("nice \"one\" & more"));
        // The request never names the author. The id 1002 comes from bob's session, and both
        // nicknames are looked up from ids.
        QCOMPARE(c.value("userId").toString(), QStringLiteral("1002"));
        QCOMPARE(c.value("nickname").toString(), QStringLiteral("Bob"));
        QCOMPARE(c.value("replyToNickname").toString(), QStringLiteral("Alice"));
        // The time depends on the clock, so the check covers its format and not its value.
        QVERIFY(QDateTime::fromString(c.value("insertTime").toString(), "yyyy-MM-dd HH:mm:ss").isValid());

        // getCounts takes a list of nodes and answers with a list, so the single node's count is
        // in entry 0.
        const QVariantList counts = fx->get("/comment/getCounts?onlyjson=1", {{"nodes", node}}).value("data").toList();
        QCOMPARE(counts.value(0).toMap().value("count").toInt(), 1);

        // A second comment at once is too fast.
        QCOMPARE(ModelFixture::rtn(fx->get("/comment/add?onlyjson=1", {{"node", node}, {"comment", "again"}})),
                 int(ServiceModel::kTooFast));
        // The refused comment must not be counted: the total is still 1. This step needs the two
        // adds to follow each other closely, so no delay belongs between them.
        QCOMPARE(ModelFixture::data(fx->get("/comment/getList?onlyjson=1", {{"node", node}})).value("totalComment").toInt(), 1);
    }

    // rtn is the code of the whole answer and status that of the renamed item. Bad names are
    // turned down as a whole, so those rows have a nonzero rtn and use -1 for "no item status to
    // compare". A clash or a missing file passes the first level with 0 and fails at the second.
    void renameShowsInNextListing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dir");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("rtn");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("file") << "note.txt" << false << "renamed.txt" << 0 << 0 << true;
        QTest::newRow("folder") << "sub" << true << "sub2" << 0 << 0 << true;
        QTest::newRow("clash") << "note.txt" << false << "a.jpg" << 0 << int(ServiceModel::kNameClash) << false;
        QTest::newRow("slash") << "note.txt" << false << "x/y" << int(ServiceModel::kNameMessage) << -1 << false;
        // The forbidden word is just part of the name, and that is enough for the refusal.
        QTest::newRow("forbidden") << "note.txt" << false << "my badword" << int(ServiceModel::kSensitive) << -1 << false;
        QTest::newRow("missing") << "none.txt" << false << "x.txt" << 0 << int(ServiceModel::kNotFound) << false;
    }
    void renameShowsInNextListing()
    {
        QFETCH(QString, name);
        QFETCH(bool, dir);
        QFETCH(QString, newName);
        QFETCH(int, rtn);
        QFETCH(int, status);
        QFETCH(bool, renamed);
        ModelFixture::use(alice);
        // Takes the id of the first entry in alice's root, so the test does not depend on a fixed
        // number.
        const QString topic = ModelFixture::data(list("1001", "/")).value("nodes").toList().value(0).toMap().value("nodeId").toString();
        // opFile tells the service whether the name is a file, so the folder row has to send
        // "false".
        const QVariantMap a = fx->get("/file/commit?onlyjson=1&actionType=rename",
                                      {{"userId", "1001"}, {"nodeId", topic}, {"path", "/open/"}, {"name", name},
                                       {"newname", newName}, {"opFile", dir ? "false" : "true"}});
        QCOMPARE(ModelFixture::rtn(a), rtn);
        if (status >= 0)
            QCOMPARE(proxy(a).value("_status").toInt(), status);
        // Each of the two refusals explains itself in its own field: msg for a malformed name,
        // sensitiveWords for the word that was found.
        if (rtn == ServiceModel::kNameMessage)
            QVERIFY(!ModelFixture::data(a).value("msg").toString().isEmpty());
        if (rtn == ServiceModel::kSensitive)
            QCOMPARE(ModelFixture::data(a).value("sensitiveWords").toString(), QStringLiteral("badword"));
        const QStringList names = ModelFixture::names(list("1001", "/open"));
        if (renamed) {
            QVERIFY(names.contains(newName));
            QVERIFY(!names.contains(name));
        } else {
            // The whole listing is compared, so a failed rename may not add, drop or reorder
            // anything. Folders come first and then files, which is why sub stands before a.jpg.
            QCOMPARE(names, (QStringList{"sub", "a.jpg", "note.txt"}));
        }
        // A renamed folder must keep its content reachable under the new path: /open/sub2/ still
        // lists inner.txt.
        if (renamed && dir)
            QCOMPARE(ModelFixture::names(list("1001", "/open/" + newName + "/")), QStringList{"inner.txt"});
    }

    // The two commands also cover two ways of passing names and paths: the move sends a JSON array
    // and paths ending in a slash, the copy a bare name and paths without one.
    void moveAndCopyShowInNextListing()
    {
        ModelFixture::use(alice);
        QVariantMap a = fx->get("/file/commit?onlyjson=1&actionType=mv",
                                {{"userId", "1001"}, {"path", "/open/"}, {"names", R"([{"name":"note.txt", "nodeType":1}])"},
                                 {"pathDest", "/open/sub/"}});
        QCOMPARE(proxy(a).value("_status").toInt(), 0);
        QCOMPARE(ModelFixture::names(list("1001", "/open")), (QStringList{"sub", "a.jpg"}));
        QCOMPARE(ModelFixture::names(list("1001", "/open/sub")), (QStringList{"inner.txt", "note.txt"}));
        // The moved node is found by its new path and reports that path itself, so the move has to
        // update more than the folder listings.
        QCOMPARE(nodeOf("1001", "/open/sub/note.txt").value("path").toString(), QStringLiteral("/open/sub/note.txt"));

        // A copy into the private topic, with a plain name.
        const quint64 before = used(alice);
        ModelFixture::use(alice);
        a = fx->get("/file/commit?onlyjson=1&actionType=cp",
                    {{"userId", "1001"}, {"path", "/open/sub"}, {"names", "inner.txt"}, {"pathDest", "/secret"}});
        QCOMPARE(proxy(a).value("_status").toInt(), 0);
        QCOMPARE(ModelFixture::names(list("1001", "/secret")), (QStringList{"diary.txt", "inner.txt"}));
        // A copy leaves its source in place, unlike the move above.
        QCOMPARE(ModelFixture::names(list("1001", "/open/sub")), (QStringList{"inner.txt", "note.txt"}));
        QCOMPARE(used(alice), before + 5);

        // The same name again is a clash; a folder never goes into itself.
        ModelFixture::use(alice);
        a = fx->get("/file/commit?onlyjson=1&actionType=cp",
                    {{"userId", "1001"}, {"path", "/open/sub"}, {"names", "inner.txt"}, {"pathDest", "/secret"}});
        QCOMPARE(proxy(a).value("_status").toInt(), int(ServiceModel::kNameClash));
        a = fx->get("/file/commit?onlyjson=1&actionType=mv",
                    {{"userId", "1001"}, {"path", "/open"}, {"names", "sub"}, {"pathDest", "/open/sub"}});
        // Which code refuses the move is left open; it just must not be 0. Accepting it would cut
        // the folder off from the tree, as it would become its own parent.
        QVERIFY(proxy(a).value("_status").toInt() != 0);
    }

    // Removing a folder also frees what lies inside it: 10 bytes for note.txt and 5 for the file
    // in sub. Starting from a total T, the checks expect T - 15 and then T - 28.
    void deletionRemovesAndFreesSpace()
    {
        const quint64 before = used(alice);
        ModelFixture::use(alice);
        // The folder is sent with nodeType 2 here and with 0 in the collaborator test, and the
        // deletion succeeds both times.
        const QVariantMap a = fx->get("/file/commit?onlyjson=1&actionType=rm&type=ipad",
                                      {{"path", "/open/"}, {"names", R"([{"name":"note.txt", "nodeType":1}, {"name":"sub", "nodeType":2}])"},
                                       {"userId", "1001"}, {"nodeId", "5001"}});
        QCOMPARE(proxy(a).value("_status").toInt(), 0);
        QCOMPARE(ModelFixture::names(list("1001", "/open")), QStringList{"a.jpg"});
        QCOMPARE(used(alice), before - 10 - 5);

        // A name given twice goes once; an unknown name deletes nothing.
        ModelFixture::use(alice);
        QCOMPARE(proxy(fx->get("/file/commit?onlyjson=1&actionType=rm&type=ipad",
                               {{"path", "/secret/"}, {"names", R"([{"name":"diary.txt", "nodeType":1}, {"name":"diary.txt", "nodeType":1}])"},
                                {"userId", "1001"}}))
                     .value("_status").toInt(),
                 0);
        // The 13 bytes of diary.txt come off once. Handling the repeated name twice would either
        // subtract 26 or report a missing file.
        QCOMPARE(used(alice), before - 10 - 5 - 13);
        ModelFixture::use(alice);
        // The existing name comes first in the list, so this shows that the names are checked
        // before anything is removed: a.jpg must outlive the failure on "gone".
        QCOMPARE(proxy(fx->get("/file/commit?onlyjson=1&actionType=rm&type=ipad",
                               {{"path", "/open/"}, {"names", R"([{"name":"a.jpg", "nodeType":1}, {"name":"gone", "nodeType":1}])"},
                                {"userId", "1001"}}))
                     .value("_status").toInt(),
                 int(ServiceModel::kNotFound));
        QCOMPARE(ModelFixture::names(list("1001", "/open")), QStringList{"a.jpg"});
    }

    // Saves one picture into three places. It is larger than bob's 10 free bytes, so his normal
    // topic refuses it, his topic with status 100 takes it without charge, and carol's topic takes
    // it and charges her.
    void saveIntoFullQuotaIsRefused()
    {
        const QString node = ref("1001", "/open/a.jpg");
        const quint64 bobUsed = used(bob);
        ModelFixture::use(bob);
        QVariantMap a = fx->get("/file/save?onlyjson=1", {{"toPath", "/bobs/"}, {"toUserId", "1002"}, {"node", node}});
        QCOMPARE(ModelFixture::rtn(a), int(ServiceModel::kSaveRefused));
        // Here the reason sits directly in the data map as status, not in a list entry, so proxy
        // is not used.
        QCOMPARE(ModelFixture::data(a).value("status").toInt(), int(ServiceModel::kNoSpace));
        QCOMPARE(ModelFixture::names(list("1002", "/bobs")), QStringList{"b.txt"});
        QCOMPARE(used(bob), bobUsed);

        // A curated topic takes no space.
        ModelFixture::use(bob);
        a = fx->get("/file/save?onlyjson=1", {{"toPath", "/best"}, {"toUserId", "1002"}, {"node", node}});
        QCOMPARE(ModelFixture::rtn(a), 0);
        QCOMPARE(ModelFixture::names(list("1002", "/best")), QStringList{"a.jpg"});
        QCOMPARE(used(bob), bobUsed);

        // With room: the copy shows its source, the space is charged, the source counts the save.
        const quint64 carolUsed = used(carol);
        ModelFixture::use(carol);
        a = fx->get("/file/save?onlyjson=1", {{"toPath", "/carols/"}, {"toUserId", "1003"}, {"node", node}});
        QCOMPARE(ModelFixture::rtn(a), 0);
        const QVariantMap copy = ModelFixture::data(list("1003", "/carols")).value("nodes").toList().value(0).toMap();
        QCOMPARE(copy.value("name").toString(), QStringLiteral("a.jpg"));
        QCOMPARE(copy.value("fromThemeUserId").toString(), QStringLiteral("1001"));
        QCOMPARE(copy.value("fromThemeNodeName").toString(), QStringLiteral("open"));
        // The picture is generated and its byte size is not written in the seed, so the check asks
        // for growth and not for an exact number.
        QVERIFY(used(carol) > carolUsed);
        ModelFixture::use(carol);
        // The two saves are bob's into /best and carol's into /carols. Bob's refused attempt is
        // not counted.
        QCOMPARE(ModelFixture::data(fx->get("/aboutFile/getCount?onlyjson=1&node=" + node)).value("saveCount").toInt(), 2);

        // Into someone else's space: refused.
        a = fx->get("/file/save?onlyjson=1", {{"toPath", "/bobs"}, {"toUserId", "1002"}, {"node", node}});
        // Carol is a member of alice's topic, which gives her no right in bob's space.
        QCOMPARE(ModelFixture::rtn(a), int(ServiceModel::kNoRight));
    }

    // Checks several ways to reach a private file, once as bob and once with no one signed in. The
    // node reference and the file address are both obtained as alice first, so the others hold
    // correct ones and are still turned away.
    void privateTopicIsHiddenFromOthers()
    {
        const QString node = ref("1001", "/secret/diary.txt");
        ModelFixture::use(alice);
        const QVariantMap mine = list("1001", "/secret");
        QCOMPARE(ModelFixture::names(mine), QStringList{"diary.txt"});
        const QString url = ModelFixture::data(mine).value("nodes").toList().value(0).toMap().value("url").toString();
        QVERIFY(url.startsWith("http://") && url.contains('?'));
        QCOMPARE(fx->fetch(url).body, QByteArray("private words"));

        // A default Session has an empty userId and stands for a visitor who has not signed in.
        for (const ModelFixture::Session &other : {bob, ModelFixture::Session()}) {
            ModelFixture::use(other);
            const QVariantMap theirs = list("1001", "/secret");
            // Listing the topic is not an error: the overall code is 0, and auth 0 with an empty
            // list tells the caller that access is denied. The node and detail requests return
            // kNoRight instead.
            QCOMPARE(ModelFixture::rtn(theirs), 0);
            QCOMPARE(ModelFixture::data(theirs).value("auth").toInt(), 0);
            QCOMPARE(ModelFixture::names(theirs), QStringList());
            QCOMPARE(ModelFixture::rtn(fx->get("/file/getNode?onlyjson=1", {{"node", node}})), int(ServiceModel::kNoRight));
            const QVariantMap detail = fx->get("/fileContent/getFile?onlyjson=1", {{"node", node}});
            QCOMPARE(ModelFixture::rtn(detail), int(ServiceModel::kNoRight));
            QCOMPARE(ModelFixture::data(detail).value("theme").toMap().value("viewStatus").toInt(), 2);
            // The refused detail still describes the topic and has a file entry, but that entry
            // must not contain the address of the bytes.
            QVERIFY(ModelFixture::data(detail).contains("file"));
            QVERIFY(!ModelFixture::data(detail).value("file").toMap().contains("url"));
            // The same address gave alice the text above, so knowing it is not enough.
            QCOMPARE(fx->fetch(url).status, 403);
            QVERIFY(!ModelFixture::names(list("1001", "/")).contains("secret"));
            const QVariantMap wall = fx->get("/waterfall/listByUser?onlyjson=1&needWidthHeight=1", {{"pageNo", "1"}, {"userId", "1001"}});
            // The wall collects files from subfolders too, here in the reverse of the seed's
            // order. diary.txt is absent.
            QCOMPARE(ModelFixture::names(wall), (QStringList{"inner.txt", "note.txt", "a.jpg"}));
            // The session is checked before the rights: a visitor gets kSessionError, and bob, who
            // is signed in, gets kNoRight.
            QCOMPARE(ModelFixture::rtn(fx->get("/visit/addLike?onlyjson=1", {{"node", node}})),
                     other.userId.isEmpty() ? int(ServiceModel::kSessionError) : int(ServiceModel::kNoRight));
        }
    }

    // In these requests userId names the owner of the space, not the person acting. Bob and carol
    // both send 1001, yet bob is refused and carol is allowed, because rights follow from the
    // session and her membership.
    void actingUserComesFromTheCookiesOnly()
    {
        // Bob names alice as the user: the model still sees bob.
        ModelFixture::use(bob);
        QVariantMap a = fx->get("/file/commit?onlyjson=1&actionType=rm&type=ipad",
                                {{"path", "/open/"}, {"names", R"([{"name":"note.txt", "nodeType":1}])"}, {"opFile", "true"},
                                 {"userId", "1001"}, {"nodeId", "5001"}});
        QCOMPARE(proxy(a).value("_status").toInt(), int(ServiceModel::kNoRight));
        a = fx->get("/file/commit?onlyjson=1&actionType=rename",
                    {{"userId", "1001"}, {"path", "/open/"}, {"name", "note.txt"}, {"newname", "x.txt"}, {"opFile", "true"}});
        QCOMPARE(proxy(a).value("_status").toInt(), int(ServiceModel::kNoRight));
        // A collaborator may add, rename and delete in the owner's topic.
        ModelFixture::use(carol);
        // std::pair deduces const char* for both members, so the two pairs share one type although
        // the names differ in length. The second step restores note.txt, which the final listing
        // expects.
        for (const auto &[from, to] : {std::pair{"note.txt", "x.txt"}, std::pair{"x.txt", "note.txt"}}) {
            a = fx->get("/file/commit?onlyjson=1&actionType=rename",
                        {{"userId", "1001"}, {"path", "/open/"}, {"name", from}, {"newname", to}, {"opFile", "true"}});
            QCOMPARE(proxy(a).value("_status").toInt(), 0);
        }
        // Two folders are made and one is deleted again, so the listing afterwards proves both
        // actions: "by carol" is there and "to delete" is not.
        for (const char *name : {"by carol", "to delete"})
            QCOMPARE(ModelFixture::data(fx->get("/folder/mkdir?onlyjson=1&topic=false",
                                                {{"nodeId", "5001"}, {"userId", "1001"}, {"path", QStringLiteral("/open/") + name}}))
                         .value("_result_code").toInt(),
                     0);
        a = fx->get("/file/commit?onlyjson=1&actionType=rm&type=ipad",
                    {{"path", "/open/"}, {"names", R"([{"name":"to delete", "nodeType":0}])"}, {"opFile", "false"},
                     {"userId", "1001"}, {"nodeId", "5001"}});
        QCOMPARE(proxy(a).value("_status").toInt(), 0);
        ModelFixture::use(alice);
        QCOMPARE(ModelFixture::names(list("1001", "/open")), (QStringList{"by carol", "sub", "a.jpg", "note.txt"}));

        // Bob's session under alice's user id names no session.
        ModelFixture::use({"1001", bob.sessionId, bob.jumpKey, bob.cookie});
        a = fx->get("/visit/addLike?onlyjson=1", {{"node", "1001:5002"}});
        QCOMPARE(ModelFixture::rtn(a), int(ServiceModel::kSessionError));
        // A forged login cookie neither.
        ModelFixture::use({bob.userId, bob.sessionId, bob.jumpKey, "forged"});
        QCOMPARE(ModelFixture::rtn(fx->get("/visit/addLike?onlyjson=1", {{"node", "1001:5002"}})),
                 int(ServiceModel::kSessionError));
    }

    // An upload takes two requests. addFile registers the path and size and hands out a
    // transaction id, a node id and the upload address; the body then goes to that address with
    // those ids as cookies. The file is listed once its body has been stored.
    void mkdirAndUploadShowInNextListing()
    {
        ModelFixture::use(alice);
        QVariantMap a = fx->get("/folder/mkdir?onlyjson=1&topic=false", {{"nodeId", "5001"}, {"userId", "1001"}, {"path", "/open/new"}});
        QCOMPARE(ModelFixture::data(a).value("_result_code").toInt(), 0);
        a = fx->get("/folder/mkdir?onlyjson=1&topic=false", {{"nodeId", "5001"}, {"userId", "1001"}, {"path", "/open/new"}});
        QCOMPARE(ModelFixture::data(a).value("_result_code").toInt(), int(ServiceModel::kDirClash));

        // Registration, the streamed body, the status query.
        const QByteArray body = "uploaded bytes";
        // Taken after the folder was made and before registration, so the later difference is just
        // the 14 bytes of the body.
        const quint64 before = used(alice);
        ModelFixture::use(alice);
        a = fx->get("/file/addFile?onlyjson=1&type=ipad&option=rename",
                    {{"userId", "1001"}, {"nodeId", "5001"}, {"path", "/open/new/up.txt"}, {"size", QString::number(body.size())}});
        const QVariantMap p = proxy(a);
        QCOMPARE(p.value("_status").toInt(), 0);
        QCOMPARE(p.value("_path").toString(), QStringLiteral("/open/new/up.txt"));
        const QString upload = p.value("_upload_url").toString();
        QCOMPARE(upload, QStringLiteral("http://127.0.0.1:%1/upload/").arg(fx->uploads.uploadPort()));
        const QString txn = p.value("_transaction_id").toString();
        // Asks as the current user, so the test returns to alice before calling it after bob's
        // attempt.
        auto status = [&] {
            return fx->get("/file/query?onlyjson=1", {{"userId", "1001"}, {"transactionId", txn}, {"paths", R"(["/open/new/up.txt"])"}})
                .value("data").toList().value(0).toMap().value("_status").toInt();
        };
        QCOMPARE(status(), int(UploadRoutes::Registered));
        // Percent-encoding also turns slashes into %2F, so the whole target path travels as one
        // segment behind /upload/.
        const QString url = upload + QString::fromLatin1(QUrl::toPercentEncoding("/open/new/up.txt"));
        const QString n = QString::number(body.size());
        // File size and chunk size are equal and the sequence number is 0: the 14 bytes go as a
        // single chunk.
        QMap<QString, QString> transfer{{"sessionid", alice.sessionId}, {"userid", alice.userId},
                                        {"transactionid", txn}, {"nodeid", p.value("_nodeid").toString()},
                                        {"encrypttype", "0"}, {"iscompress", "0"}, {"filesize", n},
                                        {"chunksize", n}, {"chunkseq", "0"}};
        // Someone else cannot send the body, nor spoil the transaction.
        ModelFixture::use(bob);
        // Just the user id in the cookies changes; the transaction and session ids remain alice's.
        // The refused body must leave the transaction at Registered, or her own upload afterwards
        // would fail.
        transfer["userid"] = bob.userId;
        QCOMPARE(fx->fetch(url, body, transfer).status, 403);
        ModelFixture::use(alice);
        QCOMPARE(status(), int(UploadRoutes::Registered));
        transfer["userid"] = alice.userId;
        QCOMPARE(fx->fetch(url, body, transfer).status, 200);
        QCOMPARE(status(), int(UploadRoutes::Stored));
        QCOMPARE(ModelFixture::names(list("1001", "/open/new")), QStringList{"up.txt"});
        const QVariantMap stored = nodeOf("1001", "/open/new/up.txt");
        // The node id promised at registration must be the one the stored file gets, since the
        // client already holds it.
        QCOMPARE(stored.value("nodeId").toString(), p.value("_nodeid").toString());
        QCOMPARE(stored.value("size").toLongLong(), qint64(body.size()));
        QCOMPARE(fx->fetch(stored.value("url").toString()).body, body);
        QCOMPARE(used(alice), before + body.size());

        // Too big for the quota.
        ModelFixture::use(alice);
        // 4294967296 is 2 to the power of 32, far above alice's quota. Cut down to 32 bits it
        // would become 0 and seem to fit. The refusal comes at registration, before a body is
        // sent.
        a = fx->get("/file/addFile?onlyjson=1&type=ipad&option=rename",
                    {{"userId", "1001"}, {"nodeId", "5001"}, {"path", "/open/huge.bin"}, {"size", "4294967296"}});
        QCOMPARE(proxy(a).value("_status").toInt(), int(ServiceModel::kNoSpace));
    }

    // Registration checks the space but does not reserve it, so the check has to happen again when
    // a body arrives: after the first 8 bytes just 2 are left.
    void bodyThatNoLongerFitsIsNotStored()
    {
        // Bob has 10 bytes left: two registrations of 8 bytes each fit, the second body does not.
        ModelFixture::use(bob);
        const quint64 before = used(bob);
        const QByteArray body = "8 bytes!";
        // Filled in step with cookies: index 0 belongs to one.txt and index 1 to two.txt.
        QStringList txns;
        QList<QMap<QString, QString>> cookies;
        for (const QString &name : {QStringLiteral("one.txt"), QStringLiteral("two.txt")}) {
            const QVariantMap p = proxy(fx->get("/file/addFile?onlyjson=1&type=ipad&option=rename",
                                                {{"userId", "1002"}, {"nodeId", "0"}, {"path", "/bobs/" + name},
                                                 {"size", QString::number(body.size())}}));
            QCOMPARE(p.value("_status").toInt(), 0);
            txns << p.value("_transaction_id").toString();
            const QString n = QString::number(body.size());
            cookies.append({{"sessionid", bob.sessionId}, {"userid", bob.userId}, {"transactionid", txns.last()},
                            {"nodeid", p.value("_nodeid").toString()}, {"encrypttype", "0"}, {"iscompress", "0"},
                            {"filesize", n}, {"chunksize", n}, {"chunkseq", "0"}});
        }
        const QString base = fx->uploads.uploadBase();
        fx->fetch(base + QString::fromLatin1(QUrl::toPercentEncoding("/bobs/one.txt")), body, cookies.at(0));
        fx->fetch(base + QString::fromLatin1(QUrl::toPercentEncoding("/bobs/two.txt")), body, cookies.at(1));
        // The outcome is read from the upload transactions themselves, not from the answers to the
        // two transfers.
        QCOMPARE(fx->uploads.transaction(txns.at(0))->status, qint32(UploadRoutes::Stored));
        QCOMPARE(fx->uploads.transaction(txns.at(1))->status, qint32(UploadRoutes::Failed));
        // A refused body must not leave its file on disk.
        QVERIFY(!QFile::exists(fx->uploads.transaction(txns.at(1))->storedFile));
        ModelFixture::use(bob);
        const QStringList names = ModelFixture::names(list("1002", "/bobs"));
        QVERIFY(names.contains("one.txt"));
        QVERIFY(!names.contains("two.txt"));
        // One body is charged, not two: 8 bytes more than before.
        QCOMPARE(used(bob), before + body.size());
    }

    // The source picture is 64 by 48. The s parameter picks the size: sqX72 gives a 72 by 72
    // square, even though that is taller than the source, and 32X fixes the width and derives the
    // height, 48 * 32 / 64 = 24.
    void thumbnailsAndBytes()
    {
        ModelFixture::use(bob);
        const QVariantMap n = nodeOf("1001", "/open/a.jpg");
        const QString thumb = n.value("thumb").toString();
        QVERIFY(thumb.startsWith("http://") && thumb.contains('?'));
        QImage image;
        // The address already has a query, as checked above, so s is appended with an ampersand.
        QVERIFY(image.loadFromData(fx->fetch(thumb + "&s=sqX72").body));
        QCOMPARE(image.size(), QSize(72, 72));
        QVERIFY(image.loadFromData(fx->fetch(thumb + "&s=32X").body));
        QCOMPARE(image.size(), QSize(32, 24));
        // A box keeps the picture's aspect.
        QVERIFY(image.loadFromData(fx->fetch(thumb + "&s=40X40").body));
        // The width limits the scale: 40 / 64 = 0.625 is less than 40 / 48, so the height becomes
        // 48 * 0.625 = 30.
        QCOMPARE(image.size(), QSize(40, 30));
        QVERIFY(image.loadFromData(fx->fetch(n.value("url").toString() + "&vui=1002").body));
        QCOMPARE(image.size(), QSize(64, 48));
        // The listed size must equal the number of bytes delivered, as clients and quota sums work
        // with the listed one.
        QCOMPARE(n.value("size").toLongLong(), qint64(fx->fetch(n.value("url").toString()).body.size()));
    }

    // Changes a counter and the file tree, then resets in the middle of the test. The node
    // reference taken before the reset is used again after it, so node ids have to come out the
    // same.
    void resetRestoresTheSeed()
    {
        const QString node = ref("1001", "/open/a.jpg");
        ModelFixture::use(bob);
        fx->get("/visit/addLike?onlyjson=1", {{"node", node}});
        ModelFixture::use(alice);
        fx->get("/file/commit?onlyjson=1&actionType=rm&type=ipad",
                {{"path", "/open/"}, {"names", R"([{"name":"note.txt", "nodeType":1}])"}, {"userId", "1001"}});
        const quint64 changed = used(alice);
        fx->model.reset();
        QCOMPARE(ModelFixture::names(list("1001", "/open")), (QStringList{"sub", "a.jpg", "note.txt"}));
        ModelFixture::use(bob);
        QCOMPARE(ModelFixture::data(fx->get("/aboutFile/getCount?onlyjson=1&node=" + node)).value("likeCount").toInt(), 0);
        // The deleted note.txt is charged again with its 10 bytes. This call also makes alice the
        // current user, so the like below is hers.
        QCOMPARE(used(alice), changed + 10);
        // Sessions outlive a reset.
        QCOMPARE(ModelFixture::rtn(fx->get("/visit/addLike?onlyjson=1", {{"node", node}})), 0);
    }
};

// Supplies main, which runs the private slots in the order they are declared. The moc output is
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestModelFiles)
#include "tst_model_files.moc"
