#include "WireCaseTest.h"

#include "CoFoIvList.h"
#include "Folder.h"
#include "FolderCategory.h"
#include "FolderList.h"
#include "FolderProp.h"
#include "FollowerList.h"
#include "FollowingFolderList.h"
#include "MkFolderRet.h"
#include "MyStatus.h"
#include "ZorvTimeScale.h"

namespace {

// The signed-in user. The rows spell this id out as 1001 in their expected queries, so a change
// here has to be made there too.
const QString kMe = QStringLiteral("1001");

// Sets only the owner and node ids, which are all that a batch follow puts into its "node"
// parameter.
std::shared_ptr<Folder> folder(const QString &user, const QString &node)
{
    auto f = std::make_shared<Folder>();
    f->mUserId = user;
    f->mNodeId = node;
    return f;
}

using Cases = std::vector<std::pair<const char *, WireCase>>;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for all tests. The designated initialisers have to follow the member order of
// WireCase: issue, path, query, reply, callback, code, check. A row that leaves one out gets that
// member's default.
const Cases &cases()
{
    static const Cases all = {
        {"getFolderProp other owner",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderProp("77", "2002", u, s); },
          .path = "/folder/getProp",
          .query = q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          .reply = StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "77"}, {"desc", "d1"}, {"question", "Q"}},
                                             QVariantMap{{"nodeId", "78"}}})),
          .callback = "getFolderPropRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              // The call takes the node first and the owner second, but the wire has them as
              // owner:node, here 2002:77. The reply lists nodes 77 and 78, and the callback gets a
              // single record, the one for 77. With an empty list, as in the next row, the
              // callback still comes but without a record.
              auto p = recordOf<FolderProp>(c);
              QVERIFY(p);
              QCOMPARE(p->mNodeId, QStringLiteral("77"));
              QCOMPARE(p->question, QStringLiteral("Q"));
          }}},
        {"getFolderProp signed-in, empty list",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderProp("77", QString(), u, s); },
          .path = "/folder/getProp",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}}),
          .reply = StandInReply::json(ok(QVariantList{})),
          .callback = "getFolderPropRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); }}},
        {"getFolderList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderList(QString(), u, s); },
          .path = "/folder/getUserFolderList",
          .query = q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"ignoreAo", "1"}, {"userId", "1001"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"shareCount", 3}, {"nodes", QVariantList{QVariantMap{{"nodeId", "5"}}}}})),
          .callback = "getFolderListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              // "data" is an object here, with the folders under "nodes" next to the share count.
              // The null owner passed in the call has become userId 1001 in the query.
              auto l = recordOf<FolderList>(c);
              QVERIFY(l);
              QCOMPARE(l->mShareCount, 3);
              QCOMPARE(l->mFolderList.size(), 1);
          }}},
        {"getFolders pairs",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The owners and nodes are parallel lists that are paired by index: a with 1 and b
              // with 2 give "a:1,b:2". Lists of unequal length are refused, as the rejected rows
              // show.
              return fz->getFolders(QStringList{"a", "b"}, QStringList{"1", "2"}, u, s);
          },
          .path = "/folder/getFolderList",
          .query = q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"node", "a:1,b:2"}}),
          .reply = StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "1"}}, QVariantMap{{"nodeId", "2"}}})),
          .callback = "getFoldersRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              // The record is the whole list, in the order of the reply, so index 1 is node 2.
              auto l = recordOf<QList<std::shared_ptr<Folder>>>(c);
              QCOMPARE(l->size(), 2);
              QCOMPARE(l->at(1)->mNodeId, QStringLiteral("2"));
          }}},
        {"mkFolder status 4 sends question and answer",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->mkFolder("/T", "art", "about", 4, "Q?", "A!", u, s); },
          .path = "/folder/mkdir",
          .query = q({{"onlyjson", "1"}, {"topic", "true"}, {"userId", "1001"}, {"path", "/T"}, {"tags", ""},
             {"category", "art"}, {"desc", "about"}, {"status", "4"}, {"question", "Q?"}, {"answer", "A!"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"nodeId", "9"}, {"userId", 1001}, {"_result_code", 0}})),
          .callback = "mkFolderRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              // The question and answer go out with status 4; the next two rows pass the same
              // texts with status 1 and -1 and expect them to be dropped. Status -1 also removes
              // the status parameter itself. "tags" is sent in each of these rows, though it is
              // empty.
              auto r = recordOf<MkFolderRet>(c);
              QVERIFY(r);
              QCOMPARE(r->mNodeId, QStringLiteral("9"));
              // The value carries the server's message when a call fails, such as "name taken"
              // with code 502 two rows further on. After a success there is nothing to carry. A
              // failure can also arrive as "_result_code" inside "data": the next row gets code 3
              // that way.
              QVERIFY(!c.value.isValid());
          }}},
        {"mkFolder status 1 drops question, result code",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->mkFolder("/T", "art", "d", 1, "Q?", "A!", u, s); },
          .path = "/folder/mkdir",
          .query = q({{"onlyjson", "1"}, {"topic", "true"}, {"userId", "1001"}, {"path", "/T"}, {"tags", ""},
             {"category", "art"}, {"desc", "d"}, {"status", "1"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"nodeId", "9"}, {"_result_code", 3}})),
          .callback = "mkFolderRet",
          .code = 3}},
        {"mkFolder status -1 sends no status",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->mkFolder("/T", "art", "d", -1, "Q?", "A!", u, s); },
          .path = "/folder/mkdir",
          .query = q({{"onlyjson", "1"}, {"topic", "true"}, {"userId", "1001"}, {"path", "/T"}, {"tags", ""},
             {"category", "art"}, {"desc", "d"}}),
          .reply = StandInReply::json({{"rtn", 502}, {"data", QVariantMap{{"msg", "name taken"}}}}),
          .callback = "mkFolderRet",
          .code = 502,
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(c.value.toString(), QStringLiteral("name taken")); }}},
        {"editFolder case-only rename",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The names differ only in case, and the expected query then repeats the old
              // spelling, Photos, as "newname". Status 4 brings the question and answer along, as
              // it does in mkFolder.
              return fz->editFolder("77", "Photos", "photos", "art", "d", 4, "Q", "A", u, s);
          },
          .path = "/folder/editProp",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}, {"name", "Photos"}, {"newname", "Photos"}, {"category", "art"},
             {"desc", "d"}, {"status", "4"}, {"question", "Q"}, {"answer", "A"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"_result_code", 0}})),
          .callback = "editFolderRet"}},
        {"editFolder rename, no status, error message",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // A real rename sends both names. Status -1 leaves out the status and with it the
              // question and answer, although both are passed. The reply's "rtn" of 13 becomes the
              // callback code and its message the value.
              return fz->editFolder("77", "Photos", "Trips", "art", "d", -1, "Q", "A", u, s);
          },
          .path = "/folder/editProp",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}, {"name", "Photos"}, {"newname", "Trips"}, {"category", "art"},
             {"desc", "d"}}),
          .reply = StandInReply::json({{"rtn", 13}, {"data", QVariantMap{{"msg", "bad"}}}}),
          .callback = "editFolderRet",
          .code = 13,
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(c.value.toString(), QStringLiteral("bad")); }}},
        {"editFolder without names",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // With a null new name neither "name" nor "newname" is sent, even though the old
              // name is given, so only the other properties go out. Status 2 is sent without a
              // question. Code 7 comes from "_result_code" inside "data".
              return fz->editFolder("77", "Photos", QString(), "art", "d", 2, "Q", "A", u, s);
          },
          .path = "/folder/editProp",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}, {"category", "art"}, {"desc", "d"}, {"status", "2"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"_result_code", 7}})),
          .callback = "editFolderRet",
          .code = 7}},
        {"editFolder, outcome in result_code",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The request is the same as in the row before; only the reply differs. The outcome
              // is now under "result_code", without the leading underscore, and has to be found
              // there as well: 103 becomes the callback code.
              return fz->editFolder("77", "Photos", QString(), "art", "d", 2, "Q", "A", u, s);
          },
          .path = "/folder/editProp",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}, {"category", "art"}, {"desc", "d"}, {"status", "2"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"result_code", 103}})),
          .callback = "editFolderRet",
          .code = 103}},
        {"deleteFolder escapes the name",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The name contains quotes and a backslash because "names" is JSON text inside a
              // query value. Each of those characters must gain a backslash there, or the array
              // could not be parsed. The expected text below looks denser still because the C++
              // literal escapes it a second time.
              return fz->deleteFolder("1001", "77", "/", "My \"best\" \\ trips", u, s);
          },
          .path = "/file/commit",
          .query = q({{"onlyjson", "1"}, {"actionType", "rm"}, {"type", "ipad"}, {"topic_rm", "true"}, {"userId", "1001"},
             {"nodeId", "77"}, {"names", "[{\"name\":\"My \\\"best\\\" \\\\ trips\",\"nodeType\":2,\"nodeId\":\"77\"}]"},
             {"path", "/"}}),
          .reply = StandInReply::json(ok(QVariantList{QVariantMap{{"_status", 0}, {"_nodeid", "77"}}})),
          .callback = "deleteFolderRet",
          .check = [](const CatalogCall &, const RecordedRequest &r) {
              // Parses the value as the server received it, which shows that the escaped text is
              // valid JSON and not merely equal to the expected string. The next row passes no
              // owner, so 1001 is sent, and takes its code 4 from the "_status" of the entry in
              // the reply's list.
              QVERIFY(QJsonDocument::fromJson(r.query.value("names").toUtf8()).isArray());
          }}},
        {"deleteFolder without owner, proxy status",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->deleteFolder(QString(), "77", "/", "Trips", u, s); },
          .path = "/file/commit",
          .query = q({{"onlyjson", "1"}, {"actionType", "rm"}, {"type", "ipad"}, {"topic_rm", "true"}, {"userId", "1001"},
             {"nodeId", "77"}, {"names", "[{\"name\":\"Trips\",\"nodeType\":2,\"nodeId\":\"77\"}]"}, {"path", "/"}}),
          .reply = StandInReply::json(ok(QVariantList{QVariantMap{{"_status", 4}}})),
          .callback = "deleteFolderRet",
          .code = 4}},
        {"getFolderCategoryList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderCategoryList(u, s); },
          .path = "/static/js/theme_category.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json({{"data", QVariantList{QVariantMap{{"id", 1}, {"name", "Art"}},
                                                    QVariantMap{{"id", 2}, {"name", "Trips"}}}}}),
          .callback = "getFolderCategoryListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              // This reply has "data" but no "rtn", and the list must be delivered all the same.
              // The query carries "onlyjson" even though the path names a static script.
              auto l = recordOf<QList<std::shared_ptr<FolderCategory>>>(c);
              QCOMPARE(l->size(), 2);
              QCOMPARE(l->at(1)->mName, QStringLiteral("Trips"));
          }}},
        {"changeCollStatus",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->changeCollStatus("1001", "77", "3003", 22, u, s); },
          .path = "/folder/changeCollaboratorStatus",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}, {"collaborator", "3003"}, {"status", "22"}}),
          .reply = StandInReply::json({{"rtn", 5}}),
          .callback = "changeCollStatusRet",
          .code = 5}},
        {"changeFolderStatus delivers nothing",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->changeFolderStatus("1001", "77", 2, u, s); },
          .path = "/folder/changeStatus",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}, {"status", "2"}}),
          .callback = QString()}},
        {"getUserFollowingList page 2",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getUserFollowingList("2002", 2, u, s); },
          .path = "/following/getUserFollowingList",
          .query = q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"userId", "2002"}, {"pageNo", "2"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"totalNum", 12}, {"pageNo", 2}, {"page", QVariantList{}}})),
          .callback = "getUserFollowingListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<FollowingFolderList>(c)->mTotalNum, 12); }}},
        {"getUserFollowingList page 0 sends no page",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getUserFollowingList("2002", 0, u, s); },
          .path = "/following/getUserFollowingList",
          .query = q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"userId", "2002"}}),
          .reply = StandInReply::json(ok(QVariantMap{})),
          .callback = "getUserFollowingListRet"}},
        {"getUserFollowingCount",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getUserFollowingCount("2002", u, s); },
          .path = "/following/getUserFollowingCount",
          .query = q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"userId", "2002"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"_count", 42}})),
          .callback = "getUserFollowingCountRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(c.value.toInt(), 42); }}},
        {"getFolderFollAndCollList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderFollAndCollList("77", u, s); },
          .path = "/following/getFolderFollowerAndCollaboratorList",
          .query = q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"node", "1001:77"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"nodeUserId", "1001"}, {"nodeNickName", "me"}})),
          .callback = "getFolderFollAndCollListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<CoFoIvList>(c)->mNodeNickName, QStringLiteral("me")); }}},
        {"getFolderFollList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderFollList("77", QString(), 3, u, s); },
          .path = "/following/getFolderFollowerList",
          .query = q({{"onlyjson", "1"}, {"node", "1001:77"}, {"pageNo", "3"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"totalNum", 2}})),
          .callback = "getFolderFollListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<FollowerList>(c)->mTotalNum, 2); }}},
        {"getFolderFollList other owner, no page",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderFollList("77", "2002", -1, u, s); },
          .path = "/following/getFolderFollowerList",
          .query = q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          .reply = StandInReply::json(ok(QVariantMap{})),
          .callback = "getFolderFollListRet"}},
        {"getMyStatus",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getMyStatus("2002", "77", u, s); },
          .path = "/following/getMyStatus",
          .query = q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          .reply = StandInReply::json(ok(QVariantMap{{"status", 11}, {"nodeId", "77"}})),
          .callback = "getMyStatusRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<MyStatus>(c)->mStatus, 11); }}},
        {"newFolderFollower",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newFolderFollower("2002", "77", u, s); },
          .path = "/following/newFolderFollower",
          .query = q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          .callback = "newFolderFollowerRet"}},
        {"batchFollowFolder",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // Each folder adds one owner:node pair, giving "2002:7,3003:8" on the same path that
              // a single follow uses. The code comes from "result" at the top level of this reply.
              // A nil list, in the next row, is not refused: the request goes out with an empty
              // "node", whereas getFolders rejects nil lists.
              return fz->batchFollowFolder(QList<std::shared_ptr<Folder>>{folder("2002", "7"), folder("3003", "8")}, u, s);
          },
          .path = "/following/newFolderFollower",
          .query = q({{"onlyjson", "1"}, {"node", "2002:7,3003:8"}}),
          .reply = StandInReply::json({{"result", 3}}),
          .callback = "batchFollowFolderRet",
          .code = 3}},
        {"batchFollowFolder nil list",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->batchFollowFolder(std::nullopt, u, s); },
          .path = "/following/newFolderFollower",
          .query = q({{"onlyjson", "1"}, {"node", ""}}),
          .callback = "batchFollowFolderRet"}},
        {"removeFolderFoller",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->removeFolderFoller("2002", "77", u, s); },
          .path = "/following/removeFolderFollower",
          .query = q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          .callback = "removeFolderFollerRet"}},
        {"inviteByEmail",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The ampersand in the name and the plus sign in the second address have a meaning
              // of their own in a query string. Sent unescaped, the first would cut the name short
              // and the second could be read as a space. The addresses are joined with a comma
              // into one parameter. The callback is inviteRet and does not follow the method's
              // name.
              return fz->inviteByEmail(QStringList{"a@x.com", "b+c@y.org"}, 21, "1001", "77", "Trips & more", u, s);
          },
          .path = "/invite/inviteByEmail",
          .query = q({{"onlyjson", "1"}, {"preview", "1"}, {"node", "1001:77"}, {"status", "21"}, {"nodeName", "Trips & more"},
             {"mails", "a@x.com,b+c@y.org"}}),
          .callback = "inviteRet"}},
        {"acceptInvite",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->acceptInvite("INV-1", u, s); },
          .path = "/invite/acceptInvite",
          .query = q({{"onlyjson", "1"}, {"userId", "1001"}, {"code", "INV-1"}}),
          .reply = StandInReply::json({{"rtn", 8}}),
          .callback = "acceptInviteRet",
          .code = 8}},
        {"cancelInvite",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->cancelInvite("b@y.org", "77", u, s); },
          .path = "/invite/cancelInvite",
          .query = q({{"onlyjson", "1"}, {"invitee", "b@y.org"}, {"node", "1001:77"}}),
          .callback = "cancelInviteRet"}},
        {"shareByEmail",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The owner and node travel as two separate parameters here, not as an owner:node
              // pair. The null owner again becomes 1001. This callback, shareRet, is not named
              // after its method either.
              return fz->shareByEmail(QStringList{"a@x.com"}, "Trips", QString(), "77", 1, "look", u, s);
          },
          .path = "/share/shareByEmail",
          .query = q({{"onlyjson", "1"}, {"preview", "1"}, {"nodeUserId", "1001"}, {"nodeId", "77"}, {"nodeName", "Trips"},
             {"content", "look"}, {"isDir", "1"}, {"mails", "a@x.com"}}),
          .callback = "shareRet"}},
    };
    return all;
}

} // namespace

// A new request case needs only a new row in cases(), since rows() is the one link between the
// table and the base class. Slots are added here only for behaviour that does not fit a row.
class TestTopicRequests : public WireCaseTest
{
    Q_OBJECT
    const Rows &rows() const override { return cases(); }

private slots:
    // QtTest calls this once, before the first init, so the server is already running when a test
    // signs in.
    void initTestCase() { startStandIn(); }
    // QtTest calls this before each test function and again for each of its data rows, so a row
    // cannot inherit another user from the one before it.
    void init() { fz->setUserId(kMe, QStringLiteral("s-1")); }


    // Rejected arguments: -1, nothing on the wire, no callback.
    void rejected_data()
    {
        using F = FeedZorv;
        using S = CatalogSpy;
        // getFolders needs two lists that are present, not empty and of equal length; 2 owners
        // against 1 node is refused rather than cut down to one pair. deleteFolder refuses owner
        // 2002 because 1001 is signed in. The two mail calls need at least one address and treat
        // an empty list like a nil one.
        addRejectedRows({
            {"getFolders nil owners", [](F *fz, S *s) { return fz->getFolders(std::nullopt, QStringList{"1"}, nullptr, s); }},
            {"getFolders nil nodes", [](F *fz, S *s) { return fz->getFolders(QStringList{"a"}, std::nullopt, nullptr, s); }},
            {"getFolders empty owners", [](F *fz, S *s) { return fz->getFolders(QStringList{}, QStringList{}, nullptr, s); }},
            {"getFolders lengths 2 and 1",
             [](F *fz, S *s) { return fz->getFolders(QStringList{"a", "b"}, QStringList{"1"}, nullptr, s); }},
            {"deleteFolder of another user", [](F *fz, S *s) { return fz->deleteFolder("2002", "77", "/", "Trips", nullptr, s); }},
            {"inviteByEmail no addresses",
             [](F *fz, S *s) { return fz->inviteByEmail(QStringList{}, 21, "1001", "77", "T", nullptr, s); }},
            {"inviteByEmail nil addresses",
             [](F *fz, S *s) { return fz->inviteByEmail(std::nullopt, 21, "1001", "77", "T", nullptr, s); }},
            {"shareByEmail no addresses",
             [](F *fz, S *s) { return fz->shareByEmail(QStringList{}, "T", "1001", "77", 1, "c", nullptr, s); }},
            {"shareByEmail nil addresses",
             [](F *fz, S *s) { return fz->shareByEmail(std::nullopt, "T", "1001", "77", 1, "c", nullptr, s); }},
        });
    }
    void rejected()
    {
        // QFETCH looks the column up by the variable's name and type, so both must match the
        // column that addRejectedRows creates.
        QFETCH(RejectedCall, call);
        checkRejected(call);
    }

    // Without an answer a count is -1 and lists are nil, with the connection's code.
    void noAnswer_data()
    {
        // "which" selects the call that noAnswer makes, and "path" is where the fault is set. The
        // two must belong together: with a path that the call does not use, the connection would
        // not drop.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("which");
        QTest::newRow("following count") << "/following/getUserFollowingCount" << 0;
        QTest::newRow("folder list") << "/folder/getUserFolderList" << 1;
        QTest::newRow("mkFolder") << "/folder/mkdir" << 2;
    }
    void noAnswer()
    {
        QFETCH(QString, path);
        QFETCH(int, which);
        // The spy is on the stack and is handed over as the receiver, so the test has to wait for
        // its callback before it returns.
        CatalogSpy spy;
        // Every time: a GET that fails on a kept connection is sent once more on a fresh one.
        fx->server.setFault(path, StandInFault{StandInFault::Drop});
        // Zero means only that the request was accepted. The dropped connection is reported later
        // through the callback, while -1 is the return value for refused arguments.
        if (which == 0)
            QCOMPARE(fz->getUserFollowingCount("2002", nullptr, &spy), 0);
        else if (which == 1)
            QCOMPARE(fz->getFolderList("2002", nullptr, &spy), 0);
        else
            QCOMPARE(fz->mkFolder("/T", "a", "d", 1, QString(), QString(), nullptr, &spy), 0);
        // Runs the event loop until the callback has arrived or the timeout passes. A plain
        // QCOMPARE would look too early, as the calls above return before the network has done
        // anything.
        QTRY_COMPARE(spy.calls.size(), 1);
        // The fault may be cleared only after the callback. Cleared sooner, the second attempt of
        // a GET could get an answer and the test would no longer see a failure.
        fx->server.clearFaults();
        const CatalogCall c = spy.calls.first();
        QVERIFY(c.code < 0);
        // -1 already stands for refused arguments, so a lost connection must bring a different
        // negative code for callers to tell the two apart.
        QVERIFY(c.code != -1);
        if (which != 2)
            QVERIFY(!c.hasRecord); // a creation answer always gives a record, empty here
        // Zero would be a valid number of followed folders, so -1 marks the count as unknown.
        if (which == 0)
            QCOMPARE(c.value.toInt(), -1);
        // For mkFolder the value holds a message from the server, and without an answer there is
        // none.
        if (which == 2)
            QVERIFY(!c.value.isValid());
    }
};

// Creates a core application without a GUI; its event loop is what QTRY_COMPARE runs while it
// waits for callbacks.
QTEST_GUILESS_MAIN(TestTopicRequests)
#include "tst_topicrequests.moc"
