/*
 * Sends topic requests through the FeedZorv client to a test server backed by an in-memory model,
 * then checks the code and record that come back as well as what the model now stores. A single
 * fixture and three signed-in sessions are set up once and shared by the whole run, while the
 * model returns to its seed before each test. A test picks the acting user with ModelFixture::use,
 * issues a request through call or send, and reads the result from the callback or through node,
 * roleOf and invites. Steps inside a test build on one another, so their order matters.
 */
#include "ModelFixture.h"

#include "../protocol/CatalogWire.h"

#include "CoFoIvList.h"
#include "Folder.h"
#include "FolderCategory.h"
#include "FolderList.h"
#include "FolderProp.h"
#include "FollowerList.h"
#include "FollowingFolderList.h"
#include "MkFolderRet.h"
#include "MyStatus.h"

#include <QtTest>

namespace {

// The user ids reappear as owners and members in kModel: alice owns Photos, quiz and private, bob
// owns bobs and follows Photos with status 11, and carol holds status 22 on Photos.
const QByteArray kAccounts = R"({
  "accounts": [
    {"userid": "1001", "account": "alice@x.test", "password": "pw-a", "nickname": "Alice", "username": "alice",
     "maxStorage": 10000000, "usedStorage": 0},
    {"userid": "1002", "account": "bob@x.test", "password": "pw-b", "nickname": "Bob", "username": "bob",
     "maxStorage": 10000000, "usedStorage": 0},
    {"userid": "1003", "account": "carol@x.test", "password": "pw-c", "nickname": "Carol", "username": "carol",
     "maxStorage": 10000000, "usedStorage": 0}
  ]
})";

// Node ids follow the order: Photos 5001, a.txt 5002, quiz 5003, r.txt 5004, private 5005, bobs 5006, b.txt 5007.
const QByteArray kModel = R"({
  "sensitiveWords": ["forbidden"],
  "topics": [
    {"owner": "1001", "name": "Photos", "status": 1, "category": "3", "desc": "trips",
     "items": [{"name": "a.txt", "content": {"text": "0123456789"}}]},
    {"owner": "1001", "name": "quiz", "status": 4, "question": "1+1?", "answer": "Two",
     "items": [{"name": "r.txt", "content": {"text": "r"}}]},
    {"owner": "1001", "name": "private", "status": 2, "items": []},
    {"owner": "1002", "name": "bobs", "status": 1, "items": [{"name": "b.txt", "content": {"text": "b"}}]}
  ],
  "members": [{"user": "1002", "owner": "1001", "topic": "/Photos", "status": 11},
              {"user": "1003", "owner": "1001", "topic": "/Photos", "status": 22}]
})";

// The ids skip 2, so the entry at index 1 carries id 3 and a list position cannot pass for an id.
const QByteArray kTopics = R"({"categories": [{"id": 1, "name": "摄影"}, {"id": 3, "name": "旅行"}]})";

// Fills just the owner and node id, which is how batchFollowFolder is told which topics to follow.
std::shared_ptr<Folder> folderRef(const QString &user, const QString &node)
{
    auto f = std::make_shared<Folder>();
    f->mUserId = user;
    f->mNodeId = node;
    return f;
}

} // namespace

class TestModelTopics : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // Signed in once and kept, so a test can switch user without another sign-in. They stay usable
    // after the model resets in init.
    ModelFixture::Session alice, bob, carol;
    // Borrowed from FeedZorv::instance() and not deleted here.
    FeedZorv *fz = nullptr;

    // Issues one request through the client and waits for its one callback; "returned" with the
    // method's value when it sent nothing.
    CatalogCall call(const std::function<qint32(FeedZorv *, CatalogSpy *)> &issue) { return callOnce(fz, issue); }
    // A request that delivers nothing: waits until the stand-in has answered it.
    void send(const QString &path, const std::function<qint32(FeedZorv *, CatalogSpy *)> &issue)
    {
        // A failed check in this helper returns from the helper alone; the calling test carries on
        // to its own comparisons.
        CatalogSpy spy;
        // Counted before the request goes out, so the wait below looks for exactly one more on
        // this path, whatever earlier steps sent.
        const int before = int(fx->server.requestsTo(path).size());
        QCOMPARE(issue(fz, &spy), 0);
        QTRY_COMPARE(int(fx->server.requestsTo(path).size()), before + 1);
        // Callers read the model directly after send returns, so the waiting has to be finished
        // here.
        QVERIFY(barrierRequest(*fx) >= 0);
    }
    // Null once the node is gone, which the delete test relies on. The pointer leads into the
    // model, so fetch it again after a request instead of keeping it.
    const ModelNode *node(qint64 id) { return fx->model.node(id); }
    // Gives 0 when the user has no role on the topic. The topic must exist, because the looked-up
    // node is dereferenced unchecked.
    int roleOf(const QString &user, qint64 topic)
    {
        QMutexLocker lock(&fx->model.mutex());
        return fx->model.followStatus(user, *fx->model.node(topic));
    }
    // Returns the list by value, so callers can loop over it after the lock is released.
    QList<ModelInvite> invites()
    {
        QMutexLocker lock(&fx->model.mutex());
        return fx->model.state().invites;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first because the file write and the sign-ins below go through the fixture.
        fx = std::make_unique<ModelFixture>(kAccounts, kModel);
        // Written once for the run; categoriesFromTheStaticFile reads it back through the client.
        fx->write(QStringLiteral("topics.json"), kTopics);
        fz = FeedZorv::instance();
        alice = fx->signIn("alice@x.test", "pw-a");
        bob = fx->signIn("bob@x.test", "pw-b");
        carol = fx->signIn("carol@x.test", "pw-c");
    }
    // Qt Test runs this before each test function and each data row. Without it, a deleted or
    // renamed topic 5001 would break later tests, which name nodes by their seeded ids.
    void init() { fx->model.reset(); }

    void propertiesShowTheAnswerToTheOwnerOnly_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        // The three rows on 5003 differ in the answer alone: the question is shown to anyone, even
        // without a session, and withholding the answer is not an error.
        QTest::newRow("owner") << "alice" << "5003" << 0 << "1+1?" << "Two";
        QTest::newRow("other user") << "bob" << "5003" << 0 << "1+1?" << "";
        QTest::newRow("signed out") << "" << "5003" << 0 << "1+1?" << "";
        // 605 means the node exists but this user may not see it; 604 in the next row means there
        // is no such node, as 4999 lies below the first seeded id.
        QTest::newRow("another's private topic") << "bob" << "5005" << 605 << "" << "";
        QTest::newRow("unknown node") << "bob" << "4999" << 604 << "" << "";
    }
    void propertiesShowTheAnswerToTheOwnerOnly()
    {
        QFETCH(QString, who);
        QFETCH(QString, node);
        QFETCH(int, code);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        // A name other than alice or bob selects an empty session, which is how the signed-out row
        // runs.
        ModelFixture::use(who == "alice" ? alice : who == "bob" ? bob : ModelFixture::Session());
        const CatalogCall c = call([&](FeedZorv *f, CatalogSpy *s) { return f->getFolderProp(node, "1001", nullptr, s); });
        QCOMPARE(c.name, QStringLiteral("getFolderPropRet"));
        QCOMPARE(c.code, code);
        const auto prop = recordOf<FolderProp>(c);
        // A record must arrive on success and must be absent on refusal, so the field checks below
        // are skipped for the 605 and 604 rows.
        QCOMPARE(prop != nullptr, code == 0);
        if (prop) {
            QCOMPARE(prop->question, question);
            QCOMPARE(prop->answer, answer);
            QCOMPARE(prop->mStatus, 4);
        }
    }

    // Covers three ways to ask for topics: another user's list, one's own list, and a list of
    // explicit references.
    void topicListsHidePrivateTopicsFromOthers()
    {
        ModelFixture::use(bob);
        CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->getFolderList("1001", nullptr, s); });
        QCOMPARE(c.code, 0);
        QStringList names;
        for (const auto &f : recordOf<FolderList>(c)->mFolderList)
            names << f->mName;
        QCOMPARE(names, (QStringList{"Photos", "quiz"}));
        // Photos has two members, bob with 11 and carol with 22, yet the count is 1: a
        // collaborator is not counted as a follower.
        QCOMPARE(recordOf<FolderList>(c)->mFolderList.first()->mFolowerCount, 1);
        // This is the signed-in user's own relation to the topic, here bob's 11.
        QCOMPARE(recordOf<FolderList>(c)->mFolderList.first()->mFollowStatus, 11);

        ModelFixture::use(alice);
        // An empty owner id means the signed-in user, so alice also gets her private topic:
        // Photos, quiz and private make 3.
        c = call([](FeedZorv *f, CatalogSpy *s) { return f->getFolderList(QString(), nullptr, s); });
        QCOMPARE(recordOf<FolderList>(c)->mFolderList.size(), 3);

        ModelFixture::use(bob);
        c = call([](FeedZorv *f, CatalogSpy *s) {
            // The two lists are matched by index: 1001 with 5005, 1002 with 5006, 1001 with 5002.
            // Entries that cannot be shown are dropped and the request still succeeds with 0.
            return f->getFolders(QStringList{"1001", "1002", "1001"}, QStringList{"5005", "5006", "5002"}, nullptr, s);
        });
        QCOMPARE(c.code, 0);
        const auto list = *recordOf<QList<std::shared_ptr<Folder>>>(c);
        QCOMPARE(list.size(), 0 + 1); // the private topic and the file are left out
        QCOMPARE(list.first()->mName, QStringLiteral("bobs"));
    }

    // A storedStatus of 0 marks the rows after which no topic may exist at /New; other values are
    // the status the model must hold.
    void createTopic_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("storedStatus");
        // -1 means that no status was given, and the topic is stored with 1.
        QTest::newRow("no status: public") << "/New" << -1 << "" << "" << 0 << 1;
        QTest::newRow("private") << "/New" << 2 << "" << "" << 0 << 2;
        // The padding spaces are deliberate: the model must hold "Who?" and "Me", trimmed at both
        // ends.
        QTest::newRow("question") << "/New" << 4 << " Who? " << " Me " << 0 << 4;
        QTest::newRow("question without answer") << "/New" << 4 << "Who?" << "" << 1 << 0;
        // Status 100 is refused with 605 as not permitted, whereas the unknown 7 in the next row
        // is a plain bad argument with code 1.
        QTest::newRow("curated is not the user's") << "/New" << 100 << "" << "" << 605 << 0;
        QTest::newRow("unknown status") << "/New" << 7 << "" << "" << 1 << 0;
        // Names are compared without regard to case, so "/photos" collides with the seeded Photos.
        QTest::newRow("name taken, other case") << "/photos" << 1 << "" << "" << 3 << 0;
        QTest::newRow("nested path") << "/a/b" << 1 << "" << "" << 13 << 0;
        QTest::newRow("forbidden word") << "/forbidden" << 1 << "" << "" << 502 << 0;
    }
    void createTopic()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(int, code);
        QFETCH(int, storedStatus);
        ModelFixture::use(alice);
        const CatalogCall c = call([&](FeedZorv *f, CatalogSpy *s) {
            return f->mkFolder(path, "3", "mine", status, question, answer, nullptr, s);
        });
        QCOMPARE(c.name, QStringLiteral("mkFolderRet"));
        QCOMPARE(c.code, code);
        if (code == 502) // the forbidden words, where the client reads a topic's message
            QCOMPARE(zdescription(c.value), QStringLiteral("forbidden"));
        // Held until the function ends because made points into the model and is read down to the
        // last line.
        QMutexLocker lock(&fx->model.mutex());
        const ModelNode *made = fx->model.nodeByPath("1001", "/New");
        QCOMPARE(made != nullptr, storedStatus != 0);
        if (!made)
            return;
        // The client hands out node ids as decimal text, while the model keeps them as numbers.
        QCOMPARE(recordOf<MkFolderRet>(c)->mNodeId, QString::number(made->id));
        QCOMPARE(made->dirStatus, storedStatus);
        QCOMPARE(made->category, QStringLiteral("3")); // the caller's tags travel as the category
        QCOMPARE(made->tags, QString());
        QCOMPARE(made->desc, QStringLiteral("mine"));
        // The rows without a question pass an empty string; QString() compares equal to that, so
        // one expression serves them all.
        QCOMPARE(made->question, status == 4 ? QStringLiteral("Who?") : QString());
        QCOMPARE(made->answer, status == 4 ? QStringLiteral("Me") : QString());
    }

    void creationNeedsASession()
    {
        ModelFixture::signOut();
        // The path is free and the status is left out, so the missing session is the one reason to
        // refuse. Following while signed out gives the same code 11.
        const CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->mkFolder("/X", "", "", -1, {}, {}, nullptr, s); });
        QCOMPARE(c.code, 11);
    }

    // The calls run on one topic in sequence, so each expected value depends on the edits accepted
    // before it. A status of -1 leaves the stored status alone.
    void editTopic()
    {
        ModelFixture::use(alice);
        // A rename that only changes the letter case keeps the name.
        CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) {
            return f->editFolder("5001", "Photos", "photos", "1", "d", -1, {}, {}, nullptr, s);
        });
        QCOMPARE(c.code, 0);
        QCOMPARE(node(5001)->name, QStringLiteral("Photos"));
        // The other fields of the same request are still applied, even though the name stays as it
        // was.
        QCOMPARE(node(5001)->category, QStringLiteral("1"));
        QCOMPARE(node(5001)->desc, QStringLiteral("d"));

        c = call([](FeedZorv *f, CatalogSpy *s) {
            return f->editFolder("5001", "Photos", "QUIZ", "1", "d", -1, {}, {}, nullptr, s);
        });
        // "QUIZ" clashes with alice's quiz despite the case. A rename reports a taken name as 103,
        // while creation reports it as 3.
        QCOMPARE(c.code, 103);
        QCOMPARE(node(5001)->name, QStringLiteral("Photos"));

        // Forbidden words come back in the message.
        c = call([](FeedZorv *f, CatalogSpy *s) {
            return f->editFolder("5001", "Photos", "my forbidden", "1", "d", -1, {}, {}, nullptr, s);
        });
        QCOMPARE(c.code, 502);
        QCOMPARE(zdescription(c.value), QStringLiteral("forbidden"));
        QCOMPARE(node(5001)->name, QStringLiteral("Photos"));

        // A refused status changes nothing else either.
        c = call([](FeedZorv *f, CatalogSpy *s) {
            // Status 4 needs both a question and an answer. The answer is missing here, so the new
            // name, category and description must be dropped along with the status.
            return f->editFolder("5001", "Photos", "Pics", "2", "e", 4, "Q?", QString(), nullptr, s);
        });
        QCOMPARE(c.code, 1);
        QVERIFY(c.value.isValid());
        QCOMPARE(node(5001)->name, QStringLiteral("Photos"));
        QCOMPARE(node(5001)->dirStatus, 1);

        c = call([](FeedZorv *f, CatalogSpy *s) {
            return f->editFolder("5001", "Photos", "Pics", "2", "e", 4, "Q?", "A", nullptr, s);
        });
        // With the answer supplied, the same request goes through and name, status and answer
        // change together.
        QCOMPARE(c.code, 0);
        QCOMPARE(node(5001)->name, QStringLiteral("Pics"));
        QCOMPARE(node(5001)->dirStatus, 4);
        QCOMPARE(node(5001)->answer, QStringLiteral("A"));

        // Only the owner edits: another user's request names his own space.
        ModelFixture::use(bob);
        c = call([](FeedZorv *f, CatalogSpy *s) {
            return f->editFolder("5001", "Pics", "Mine", "1", "x", -1, {}, {}, nullptr, s);
        });
        // editFolder takes no owner id, so bob's request looks for 5001 in his own space and does
        // not find it.
        QCOMPARE(c.code, 604);
        // Sent without the client so that the owner can be named in the node reference. The topic
        // is then found, and the refusal is about ownership: 605 instead of 604.
        const QVariantMap raw = fx->get("/folder/editProp?onlyjson=1", {{"node", "1001:5001"}, {"desc", "x"}});
        QCOMPARE(ModelFixture::rtn(raw), 605);
        // "e" comes from the last accepted edit, so neither of bob's requests got through.
        QCOMPARE(node(5001)->desc, QStringLiteral("e"));
    }

    void deleteTopicOwnerOnly()
    {
        ModelFixture::use(bob);
        // The client refuses another owner's topic itself; without an owner id the stand-in refuses.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->deleteFolder("1001", "5001", "/", "Photos", nullptr, s); }).code, -1);
        // An empty owner id gets past the client's own check, so the code now comes from the
        // server.
        CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->deleteFolder(QString(), "5001", "/", "Photos", nullptr, s); });
        QCOMPARE(c.name, QStringLiteral("deleteFolderRet"));
        QCOMPARE(c.code, 605);
        QVERIFY(node(5001));

        ModelFixture::use(alice);
        // The id is right but the name belongs to another of alice's topics; the mismatch counts
        // as not found and nothing is deleted.
        c = call([](FeedZorv *f, CatalogSpy *s) { return f->deleteFolder("1001", "5001", "/", "quiz", nullptr, s); });
        QCOMPARE(c.code, 604); // the names must name the topic
        QVERIFY(node(5001));
        c = call([](FeedZorv *f, CatalogSpy *s) { return f->deleteFolder("1001", "5001", "/", "Photos", nullptr, s); });
        QCOMPARE(c.code, 0);
        QVERIFY(!node(5001));
        // 5002 is a.txt inside Photos: deleting a topic takes its files with it.
        QVERIFY(!node(5002));
        // Asks about 5003 because roleOf needs a topic that still exists. It also locks the model
        // mutex itself, so it is called before the lock below is taken.
        QCOMPARE(roleOf("1002", 5003), 0);
        QMutexLocker lock(&fx->model.mutex());
        // Both seeded members belong to 5001, so rows left behind by the deletion would show up
        // here.
        for (const ModelMember &m : fx->model.state().members)
            QVERIFY(m.topicId != 5001);
    }

    void categoriesFromTheStaticFile()
    {
        // Signed out on purpose: the categories can be read without a session.
        ModelFixture::signOut();
        const CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->getFolderCategoryList(nullptr, s); });
        QCOMPARE(c.code, 0);
        const auto list = *recordOf<QList<std::shared_ptr<FolderCategory>>>(c);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1)->mId, 3);
        QCOMPARE(list.at(1)->mName, QStringLiteral("旅行"));
    }

    void collaboratorAndAccessStatus()
    {
        ModelFixture::use(bob); // a follower changes no one's role
        // Bob tries to move carol from 22 to 21; the next line confirms that she still has 22.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->changeCollStatus("1001", "5001", "1003", 21, nullptr, s); }).code, 605);
        QCOMPARE(roleOf("1003", 5001), 22);

        ModelFixture::use(alice);
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->changeCollStatus("1001", "5001", "1003", 21, nullptr, s); }).code, 0);
        QCOMPARE(roleOf("1003", 5001), 21);
        // A plain follower can be given a role directly: bob goes from 11 to 22.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->changeCollStatus("1001", "5001", "1002", 22, nullptr, s); }).code, 0);
        QCOMPARE(roleOf("1002", 5001), 22);
        // Roles go to members; others are invited.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->changeCollStatus("1001", "5003", "1003", 22, nullptr, s); }).code, 604);

        ModelFixture::use(carol); // leaving one's own role
        // Carol stands at 21 after alice's change and may not raise herself back to 22.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->changeCollStatus("1001", "5001", "1003", 22, nullptr, s); }).code, 605);
        // 99 removes the membership instead of setting a role, so roleOf then gives 0.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->changeCollStatus("1001", "5001", "1003", 99, nullptr, s); }).code, 0);
        QCOMPARE(roleOf("1003", 5001), 0);

        // changeFolderStatus delivers no callback, hence send, and the outcome can be seen only in
        // the model. Carol's request must leave the status at 1.
        send("/folder/changeStatus", [](FeedZorv *f, CatalogSpy *s) { return f->changeFolderStatus("1001", "5001", 2, nullptr, s); });
        QCOMPARE(node(5001)->dirStatus, 1);
        ModelFixture::use(alice);
        // The call has no parameters for a question or answer and Photos has none stored, so 4 is
        // not applied.
        send("/folder/changeStatus", [](FeedZorv *f, CatalogSpy *s) { return f->changeFolderStatus("1001", "5001", 4, nullptr, s); });
        QCOMPARE(node(5001)->dirStatus, 1); // a question topic needs its question
        send("/folder/changeStatus", [](FeedZorv *f, CatalogSpy *s) { return f->changeFolderStatus("1001", "5001", 2, nullptr, s); });
        QCOMPARE(node(5001)->dirStatus, 2);
    }

    void following()
    {
        ModelFixture::use(bob);
        // Asks the server each time, so it shows what the client would be told about bob's
        // follows. It starts at 1 for the seeded Photos.
        auto count = [this] {
            return call([](FeedZorv *f, CatalogSpy *s) { return f->getUserFollowingCount("1002", nullptr, s); }).value.toInt();
        };
        QCOMPARE(count(), 1);
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->newFolderFollower("1001", "5003", nullptr, s); }).code, 0);
        // Following twice succeeds both times but adds one entry: the count goes from 1 to 2, not
        // 3.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->newFolderFollower("1001", "5003", nullptr, s); }).code, 0);
        QCOMPARE(count(), 2);
        CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->getMyStatus("1001", "5003", nullptr, s); });
        QCOMPARE(recordOf<MyStatus>(c)->mStatus, 11);
        QCOMPARE(recordOf<MyStatus>(c)->mFollower, QStringLiteral("1002"));

        c = call([](FeedZorv *f, CatalogSpy *s) { return f->getUserFollowingList("1002", 0, nullptr, s); });
        const auto page = recordOf<FollowingFolderList>(c);
        QCOMPARE(page->mTotalNum, 2);
        QCOMPARE(page->mList.first()->mName, QStringLiteral("quiz")); // newest first
        QCOMPARE(page->mList.first()->mNodeNickName, QStringLiteral("Alice"));

        // A batch is checked whole: a private topic stops it before anything is followed.
        c = call([](FeedZorv *f, CatalogSpy *s) {
            // 5006 belongs to bob himself, and that is what gets reported, with code 1, although
            // the private 5005 is in the batch too.
            return f->batchFollowFolder(QList{folderRef("1002", "5006"), folderRef("1001", "5005")}, nullptr, s);
        });
        QCOMPARE(c.code, 1); // one's own topic is not followed
        c = call([](FeedZorv *f, CatalogSpy *s) {
            return f->batchFollowFolder(QList{folderRef("1001", "5001"), folderRef("1001", "5005")}, nullptr, s);
        });
        QCOMPARE(c.code, 605);
        // An absent list is refused as a bad argument, like the batch holding his own topic.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->batchFollowFolder(std::nullopt, nullptr, s); }).code, 1);
        // Still Photos and quiz: none of the three refused batches added a follow.
        QCOMPARE(count(), 2);

        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->removeFolderFoller("1001", "5001", nullptr, s); }).code, 0);
        QCOMPARE(count(), 1);
        // The node id comes before the owner id here, the reverse of getMyStatus and
        // newFolderFollower.
        c = call([](FeedZorv *f, CatalogSpy *s) { return f->getFolderFollList("5003", "1001", 0, nullptr, s); });
        QCOMPARE(recordOf<FollowerList>(c)->mList.size(), 1);
        QCOMPARE(recordOf<FollowerList>(c)->mList.first()->mFollower, QStringLiteral("1002"));

        ModelFixture::signOut();
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->newFolderFollower("1001", "5001", nullptr, s); }).code, 11);
    }

    void membersListIsTheOwners()
    {
        ModelFixture::use(alice);
        // The seed has no invitations, so one is created first to give the third list an entry.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->inviteByEmail(QStringList{"dave@y.test"}, 21, "1001", "5001", "Photos", nullptr, s);
                 }).code, 0);
        CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->getFolderFollAndCollList("5001", nullptr, s); });
        QCOMPARE(c.code, 0);
        const auto lists = recordOf<CoFoIvList>(c);
        // Members are sorted by status: carol with 22 is a collaborator, bob with 11 a follower.
        QCOMPARE(lists->mCollList.size(), 1);
        QCOMPARE(lists->mCollList.first()->mFollower, QStringLiteral("1003"));
        QCOMPARE(lists->mFollList.size(), 1);
        QCOMPARE(lists->mInviteList.size(), 1);
        // Dave has no account, so the address he was invited by appears in place of a nickname.
        QCOMPARE(lists->mInviteList.first()->mFollowerNickName, QStringLiteral("dave@y.test"));
        QCOMPARE(lists->mNodeNickName, QStringLiteral("Alice"));

        ModelFixture::use(carol); // the reference names the signed-in user's space: not her topic
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->getFolderFollAndCollList("5001", nullptr, s); }).code, 604);
        // Naming the owner in the reference finds the topic, so the refusal changes from 604 to
        // 605: carol's collaborator role does not open the member list.
        QCOMPARE(ModelFixture::rtn(fx->get("/following/getFolderFollowerAndCollaboratorList?onlyjson=1",
                                           {{"node", "1001:5001"}})), 605);
    }

    void invitations()
    {
        ModelFixture::use(bob); // a follower invites no one
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->inviteByEmail(QStringList{"x@y.test"}, 21, "1001", "5001", "Photos", nullptr, s);
                 }).code, 605);
        ModelFixture::use(carol); // a collaborator invites viewers only
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->inviteByEmail(QStringList{"x@y.test"}, 22, "1001", "5001", "Photos", nullptr, s);
                 }).code, 605);
        // This invitation stays in the model and is included in the counts further down.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->inviteByEmail(QStringList{"x@y.test"}, 21, "1001", "5001", "Photos", nullptr, s);
                 }).code, 0);

        ModelFixture::use(alice);
        // One malformed address makes the whole request fail with 1, even though bob's address is
        // valid.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->inviteByEmail(QStringList{"bob@x.test", "not an address"}, 22, "1001", "5003", "quiz", nullptr, s);
                 }).code, 1);
        // The two spellings of bob's address count as one, so three addresses give two
        // invitations.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->inviteByEmail(QStringList{"bob@x.test", "dave@y.test", "BOB@x.test"}, 22, "1001", "5003",
                                             "quiz", nullptr, s);
                 }).code, 0);
        QCOMPARE(invites().size(), 3);
        QString bobsCode;
        for (const ModelInvite &i : invites())
            if (i.email == "bob@x.test")
                bobsCode = i.code;
        // The code is all that acceptInvite is given, so it has to be long; a made-up one is
        // refused below.
        QVERIFY(bobsCode.size() >= 16);

        // Cancelling: by address or by the invited account's id.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->cancelInvite("dave@y.test", "5003", nullptr, s); }).code, 0);
        // The first call removed the invitation, so repeating it finds nothing.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->cancelInvite("dave@y.test", "5003", nullptr, s); }).code, 604);
        QCOMPARE(invites().size(), 2);

        ModelFixture::use(bob);
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->acceptInvite("guess", nullptr, s); }).code, 604);
        QCOMPARE(roleOf("1002", 5003), 0);
        QCOMPARE(call([&](FeedZorv *f, CatalogSpy *s) { return f->acceptInvite(bobsCode, nullptr, s); }).code, 0);
        // The role comes from the invitation, which alice sent with 22.
        QCOMPARE(roleOf("1002", 5003), 22);
        QCOMPARE(invites().size(), 1);
        QCOMPARE(call([&](FeedZorv *f, CatalogSpy *s) { return f->acceptInvite(bobsCode, nullptr, s); }).code, 604);
        // The collaborator now sees the question topic's files.
        QCOMPARE(ModelFixture::names(fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/quiz"}})),
                 QStringList{"r.txt"});
    }

    void sharesAreRecorded()
    {
        ModelFixture::use(bob);
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     // One request to two addresses is stored as a single share holding both, as
                     // checked below.
                     return f->shareByEmail(QStringList{"x@y.test", "z@y.test"}, "Photos", "1001", "5001", 1, "look", nullptr, s);
                 }).code, 0);
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->shareByEmail(QStringList{"x@y.test"}, "private", "1001", "5005", 1, "", nullptr, s);
                 }).code, 605);
        // The node is real but belongs to 1001, so under owner 1002 it is not found.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     return f->shareByEmail(QStringList{"x@y.test"}, "Photos", "1002", "5001", 1, "", nullptr, s);
                 }).code, 604);
        {
            // The enclosing block releases the lock before the next request is sent.
            QMutexLocker lock(&fx->model.mutex());
            const QList<ModelShare> shares = fx->model.state().shares;
            // The two refused requests left no record.
            QCOMPARE(shares.size(), 1);
            QCOMPARE(shares.first().mails, (QStringList{"x@y.test", "z@y.test"}));
            QCOMPARE(shares.first().content, QStringLiteral("look"));
            // The share is recorded under bob, who sent it, not under the topic's owner.
            QCOMPARE(shares.first().sharerId, QStringLiteral("1002"));
        }
        const CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->getFolderList("1002", nullptr, s); });
        // Counts share requests, not addresses: 1, although two mails were named. The list asked
        // for is bob's own.
        QCOMPARE(recordOf<FolderList>(c)->mShareCount, 1);
        // Even the owner does not share a private topic.
        ModelFixture::use(alice);
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) {
                     // The empty owner id stands for alice, so the topic is found and the 605 is
                     // due to its private status.
                     return f->shareByEmail(QStringList{"x@y.test"}, "private", QString(), "5005", 1, "", nullptr, s);
                 }).code, 605);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included after the class
// because Q_OBJECT is used in a .cpp.
QTEST_GUILESS_MAIN(TestModelTopics)
#include "tst_model_topics.moc"
