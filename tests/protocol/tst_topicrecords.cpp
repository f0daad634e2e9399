/*
 * Feeds small JSON replies to the static factories of the folder, follower and membership records
 * and checks the fields and lists that come out. J turns each text into the QVariantMap that a
 * factory takes, and the test then reads the public members of the record it gets back. The cases
 * pin down two things that differ between factories: how numbers and strings are converted into
 * each other, and whether a reply without "data" gives null or an empty record. The slots share no
 * state, so they can run in any order.
 */
#include "CoFoIvList.h"
#include "FansFollowerList.h"
#include "FolderCategory.h"
#include "FolderList.h"
#include "FolderProp.h"
#include "FollowerList.h"
#include "FollowingFolderList.h"
#include "MkFolderRet.h"
#include "MyStatus.h"
#include "SzFolderList.h"

#include <QJsonDocument>
#include <QtTest>

// The top level of the text must be an object. For malformed text or a top-level array, object()
// is empty and the factory receives an empty map, so a typo in a literal only shows up in the
// checks that follow.
static QVariantMap J(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

// QtTest runs each private slot as a test of its own. A failed QVERIFY or QCOMPARE returns from
// the slot at once, which is why a record is checked for null before its members are read.
class TestTopicRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tilePage()
    {
        // The third node is an array and the third thumb is the number 3; neither is an object, so
        // both lists are expected to hold two entries. "pageNum" is the number of pages here, not
        // the current page, and arrives as a string that must become the int 3.
        auto page = SzFolderList::createFolderListFromDictionary(J(R"({"data":{"visitorUserId":88,"pageNo":1,"pageNum":"3",
            "totalNum":25,"nodes":[{"auth":1,"ownerUserId":15,"nodeId":"n1","nodeName":"T","size":"8589934592",
              "subFileNum":2,"subDirNum":1,"lastModified":"2012","dirStatus":4,"viewerFollowStatus":11,"level":2,
              "audit":0,"question":"q","thumbs":[{"playable":1,"icon":"http:\/\/i/1"},{"icon":"x"},3]},
             {"nodeId":"n2","size":8589934592},[]]}})"));
        QVERIFY(page);
        QCOMPARE(page->mVisitorUserId, QStringLiteral("88"));
        QCOMPARE(page->mTotalPageNum, 3);
        QCOMPARE(page->mTotalFolderNum, 25);
        QCOMPARE(page->mFolderList.size(), 2);
        const auto &t = page->mFolderList.at(0);
        QCOMPARE(t->mUserId, QStringLiteral("15"));
        // 8589934592 is 2 to the power 33, too large for a 32-bit integer. The first node sends it
        // as a string and the second as a number, and both must give the same digits.
        QCOMPARE(t->mSize, QStringLiteral("8589934592"));
        QCOMPARE(page->mFolderList.at(1)->mSize, QStringLiteral("8589934592"));
        QCOMPARE(t->mSubDirNum, 1);
        QCOMPARE(t->mDirStatus, 4);
        QCOMPARE(t->mFollowStatus, 11);
        QCOMPARE(t->mLevel, 2);
        QCOMPARE(t->mQuestion, QStringLiteral("q"));
        // The reply has no follower count, so the field stays at zero.
        QCOMPARE(t->mFolowerCount, 0);
        QCOMPARE(t->mThumbList.size(), 2);
        // The raw literal passes the backslashes on to the JSON parser, which reads each escaped
        // slash as a plain one.
        QCOMPARE(t->mThumbList.at(0)->mIconUrl, QStringLiteral("http://i/1"));
        // The entry stays in the list, but its icon text "x" is not taken over, and the URL is
        // null rather than empty.
        QVERIFY(t->mThumbList.at(1)->mIconUrl.isNull());
        QVERIFY(page->mFolderList.at(1)->mThumbList.isEmpty());

        // A map without "data" still gives a page with zero counts; only the empty map gives null.
        // FolderList is stricter and gives null for the same reply.
        auto bare = SzFolderList::createFolderListFromDictionary(J(R"({"rtn":0})"));
        QVERIFY(bare && bare->mFolderList.isEmpty() && bare->mTotalPageNum == 0);
        QVERIFY(!SzFolderList::createFolderListFromDictionary({}));
    }

    void folders()
    {
        auto f = Folder::createFolderFromDictionary(J(R"({"dirStatus":2,"nodeId":"n","nodeName":"N","size":"1.5G",
            "subFileNum":3,"userId":"15","followerCount":9,"viewerFollowStatus":1,"lastModified":"t","level":3,"audit":2,"question":"q"})"));
        QVERIFY(f);
        QCOMPARE(f->mSize, QStringLiteral("1.5G")); // kept as sent
        QCOMPARE(f->mUserId, QStringLiteral("15"));
        QCOMPARE(f->mFolowerCount, 9);
        // The reply does carry level, audit and question, but this factory leaves them at their
        // defaults. The tiles above do take level and question.
        QCOMPARE(f->mLevel, 0);
        QCOMPARE(f->mAudit, 0);
        QVERIFY(f->mQuestion.isNull());
        QCOMPARE(Folder::createFolderFromDictionary({{"userId", 15}})->mUserId, QStringLiteral("15"));

        auto list = FolderList::createFolderListFromDictionary(J(R"({"data":{"shareCount":4}})"));
        QVERIFY(list);
        QCOMPARE(list->mShareCount, 4);
        QVERIFY(list->mFolderList.isEmpty());
        QVERIFY(!FolderList::createFolderListFromDictionary(J(R"({"rtn":0})")));
        // Here "data" must itself be an array. A single object is refused with null and not
        // treated as a list of one.
        auto arr = FolderList::createListFromDictionary(J(R"({"data":[{"nodeId":"a"},{"nodeId":"b"}]})"));
        QVERIFY(arr);
        QCOMPARE(arr->size(), 2);
        QVERIFY(!FolderList::createListFromDictionary(J(R"({"data":{"nodeId":"a"}})")));

        auto props = FolderProp::createPropListFromDictionary(J(R"({"data":[{"userId":"9999999999","nodeId":"n","path":"/T",
            "status":3,"tags":"a b","desc":"d","nickname":"k","question":"q","answer":"a","category":"7","level":1,"audit":2}]})"));
        QVERIFY(props);
        QCOMPARE(props->size(), 1);
        const auto &p = props->at(0);
        // The id exceeds 32 bits and has to survive as text, while "category" goes the other way,
        // from the string "7" to an int.
        QCOMPARE(p->mUserId, QStringLiteral("9999999999"));
        QCOMPARE(p->question, QStringLiteral("q"));
        QCOMPARE(p->answer, QStringLiteral("a"));
        QCOMPARE(p->mCategoryId, 7);
        QCOMPARE(p->mAudit, 2);
        QVERIFY(!FolderProp::createPropListFromDictionary(J(R"({"data":{"nodeId":"n"}})")));
        // An empty array is a valid answer and gives an empty list, unlike the null for an object.
        QVERIFY(FolderProp::createPropListFromDictionary(J(R"({"data":[]})"))->isEmpty());

        auto cats = FolderCategory::createCategoryListFromDictionary(J(R"({"data":[{"id":"3","name":"Art"}]})"));
        QVERIFY(cats);
        QCOMPARE(cats->at(0)->mId, 3);
        QCOMPARE(cats->at(0)->mName, QStringLiteral("Art"));
        // For categories a missing "data" gives an empty list, not null.
        auto none = FolderCategory::createCategoryListFromDictionary(J(R"({"rtn":0})"));
        QVERIFY(none && none->isEmpty());

        auto mk = MkFolderRet::createMkFolderRetFromDictionary(J(R"({"rtn":0})"));
        QVERIFY(mk);
        // A creation reply always gives a record: without "data" the node id is empty but not
        // null, and the user id is the text "0".
        QVERIFY(!mk->mNodeId.isNull() && mk->mNodeId.isEmpty());
        QCOMPARE(mk->mUserId, QStringLiteral("0"));
        mk = MkFolderRet::createMkFolderRetFromDictionary(J(R"({"data":{"nodeId":"N","userId":"12345678901"}})"));
        QCOMPARE(mk->mNodeId, QStringLiteral("N"));
        QCOMPARE(mk->mUserId, QStringLiteral("12345678901"));
    }

    void follows()
    {
        auto ff = FollowingFolderList::createFolderListFromDictionary(J(R"({"data":{"totalNum":1,"pageNo":1,"pageNum":1,
            "page":[{"nodeId":"n","nodeName":"T","userId":5,"followerCount":3,"nodeNickname":"owner"}]}})"));
        QVERIFY(ff);
        QCOMPARE(ff->mList.size(), 1);
        QCOMPARE(ff->mList.at(0)->mNodeNickName, QStringLiteral("owner"));
        QCOMPARE(ff->mList.at(0)->mFolowerCount, 3);
        QCOMPARE(ff->mList.at(0)->mUserId, QStringLiteral("5"));

        auto fl = FollowerList::createFollowerListFromDictionary(J(R"({"data":{"totalNum":7,"pageNo":2,"pageNum":3}})"));
        QVERIFY(fl);
        QCOMPARE(fl->mTotalNum, 7);
        // "pageNum" fills the page count, 3; the current page in the same reply is 2.
        QCOMPARE(fl->mPageCount, 3);
        QVERIFY(fl->mList.isEmpty());
        fl = FollowerList::createFollowerListFromDictionary(J(R"({"data":{"page":[{"status":11,"follower":"3000000000","ts":"t","followerNickname":"f"}]}})"));
        QCOMPARE(fl->mList.at(0)->mFollower, QStringLiteral("3000000000"));
        QVERIFY(!FollowerList::createFollowerListFromDictionary(J(R"({"rtn":0})")));
        QVERIFY(!FollowingFolderList::createFolderListFromDictionary(J(R"({"rtn":0})")));

        auto my = MyStatus::createStatusFromDictionary(J(R"({"data":{"userId":"77","nodeId":"n","follower":"0042","ts":"t","status":21}})"));
        QVERIFY(my);
        QCOMPARE(my->mFollower, QStringLiteral("0042")); // kept as sent
        QCOMPARE(my->mUserId, QStringLiteral("77"));
        QCOMPARE(my->mStatus, 21);
        // The two records treat the same text differently: Follower drops the leading zeros,
        // MyStatus keeps them.
        QCOMPARE(Follower::createFollowerFromDictionary({{"follower", "0042"}})->mFollower, QStringLiteral("42"));
        QVERIFY(!MyStatus::createStatusFromDictionary(J(R"({"rtn":0})")));

        auto members = CoFoIvList::createListFromDictionary(J(R"({"data":{"nodeUserId":15,"nodeNickName":"o",
            "followerList":[{"follower":1},{"follower":2}]}})"));
        QVERIFY(members);
        QCOMPARE(members->mNodeUserId, QStringLiteral("15"));
        QCOMPARE(members->mFollList.size(), 2);
        // Lists that the reply leaves out are empty, and the record is still created.
        QVERIFY(members->mInviteList.isEmpty());
        QVERIFY(members->mCollList.isEmpty());
        QVERIFY(!CoFoIvList::createListFromDictionary(J(R"({"rtn":0})")));
    }

    void fans()
    {
        auto page = FansFollowerList::createFansFollowerListFromDictionary(J(R"({"data":{"pageNo":1,"pageNum":2,"totalNum":30,
            "page":[{"userId":77,"nickname":"n","username":"u","followingList":[{"userId":"5","nodeId":"a","nodeName":"A"},{"nodeId":"b"}]},
                    {"userId":"77"}]}})"));
        QVERIFY(page);
        QCOMPARE(page->mTotalFollowerNum, 30);
        QCOMPARE(page->mFansFollower.size(), 2);
        QCOMPARE(page->mFansFollower.at(0)->mUserId, QStringLiteral("77"));
        // The number 77 and the string "77" give the same id, and two entries with equal ids are
        // not merged.
        QCOMPARE(page->mFansFollower.at(1)->mUserId, QStringLiteral("77"));
        QCOMPARE(page->mFansFollower.at(0)->mFansFollowingFolder.size(), 2);
        QCOMPARE(page->mFansFollower.at(0)->mFansFollowingFolder.at(0)->mNodeName, QStringLiteral("A"));
        QVERIFY(page->mFansFollower.at(1)->mFansFollowingFolder.isEmpty());
        QVERIFY(!FansFollowerList::createFansFollowerListFromDictionary(J(R"({"rtn":0})")));
    }
};

QTEST_GUILESS_MAIN(TestTopicRecords)
#include "tst_topicrecords.moc"
