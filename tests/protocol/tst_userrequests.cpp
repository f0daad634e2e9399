#include "WireCaseTest.h"
#include "User.h"
#include "ZorvTimeScale.h"

#include <QtTest>

namespace {

using Q = QMap<QString, QString>;

// Builds a message with the fields that the delete and agree requests read: its id goes into
// msgIds, and its user and node ids go into the node and applyUserIds parameters.
std::shared_ptr<Message> message(const QString &id, const QString &user, const QString &node)
{
    auto m = std::make_shared<Message>();
    m->msgID = id;
    m->userID = user;
    m->nodeID = node;
    m->msgType = 1;
    return m;
}

// Shortcut for the slots. In the rows of table() the lambda's parameter of the same name hides it,
// so those calls go to the object that is passed in.
FeedZorv *fz() { return FeedZorv::instance(); }

// Shared reply data with a single node, which is why the rows that use it expect a count of 1 in
// their summaries.
const QVariantMap kOneNode{{"nodes", QVariantList{QVariantMap{{"name", "p.jpg"}, {"nodeId", "5"}}}}};

} // namespace

class TestUserRequests : public WireFaultTest
{
    Q_OBJECT

    void table() override
    {
        QTest::addColumn<WireCase>("c");

        // The ids come as numbers and as text on purpose of the two user rows: 2002 and "2003"
        // have to end up in the same form in the summary.
        const QVariantList infos{QVariantMap{{"userId", 2002}, {"username", "u2"}, {"nickname", "N2"}},
                                 QVariantMap{{"userId", "2003"}, {"nickname", "N3"}},
                                 QVariantMap{{"userId", 2004}, {"nickname", "N4"}}};
        // The reply lists three users, but this callback delivers one record, the first of the
        // list. The summary shows N2, the nickname, and not the user name u2.
        QTest::newRow("getUserInfo") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getUserInfo("2002,2003", d, o); },
            .path = "/userInfo/getUserInfo",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userIds", "2002,2003"}},
            .reply = StandInReply::json(ok(QVariantMap{{"infoList", infos}})),
            .callback = "getUserInfoRet",
            .summary = "user:2002/N2",
            .failSummary = "nil"};
        // The ids are joined with commas into one parameter, and the raw check wants the commas as
        // %2C. A failure delivers an empty list here, not a null record as in the row above.
        QTest::newRow("getUserInfoList") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getUserInfoList({"2002", "2003", "2004"}, d, o); },
            .path = "/userInfo/getUserInfo",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userIds", "2002,2003,2004"}},
            .raw = {"userIds=2002%2C2003%2C2004"},
            .reply = StandInReply::json(ok(QVariantMap{{"infoList", infos}})),
            .callback = "getUserInfoListRet",
            .summary = "users:2002,2003,2004",
            .failSummary = "users:"};
        // Both sizes are beyond 32 bits, and one comes as text, the other as a number, so the
        // client has to read either form into a 64-bit value. The _cookie in this answer replaces
        // the login cookie, see quotaReplacesTheLoginCookie(). The parameter is spelled userid
        // here, unlike in most rows.
        QTest::newRow("getUserSpaceInfo") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getUserSpaceInfo("1001", d, o); },
            .path = "/userInfo/getUserStorage",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userid", "1001"}},
            .reply = StandInReply::json(ok(QVariantMap{{"_max_storage", "10737418240"}, {"_used_storage", 5000000000LL}, {"_cookie", "vc-new"}})),
            .callback = "getUserSpaceInfoRet",
            .summary = "quota=10737418240 used=5000000000",
            .failSummary = "quota=0 used=0"};
        QTest::newRow("getBasicInfo") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getBasicInfo("2002", d, o); },
            .path = "/aboutUser/getBasicInfo",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}},
            .reply = StandInReply::json(ok(QVariantMap{{"nickname", "N2"}, {"followerCount", 3}})),
            .callback = "getBasicInfoRet",
            .summary = "basic:N2",
            .failSummary = "nil"};
        // A strength of 0 is still sent and not taken as unset. The summary gives the sizes of the
        // two lists, one similar user and no hot ones.
        QTest::newRow("getSimilarityUser") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getSimilarityUser("1001", 0, d, o); },
            .path = "/recmd/getSimilarityUser",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "1001"}, {"strength", "0"}},
            .reply = StandInReply::json(ok(QVariantMap{{"similarUsers", QVariantList{QVariantMap{{"userid", "7"}}}}, {"hotUsers", QVariantList{}}})),
            .callback = "getSimilarityUserRet",
            .summary = "similar:1/0",
            .failSummary = "nil"};
        // The one row without any parameter, so it has no fixed part either: this request doesn't
        // carry onlyjson.
        QTest::newRow("checkIP") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->checkIP(d, o); },
            .path = "/userInfo/checkIp",
            .query = Q{},
            .reply = StandInReply::json(ok()),
            .callback = "checkIPRet",
            .summary = "",
            .failSummary = ""};
        // Code 1001 is the answer that brings an upgrade record along. With code 0 the record is
        // left out even if the data is there, as a row of answerRules_data() shows.
        QTest::newRow("checkUpgrade") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->checkUpgrade(d, o); },
            .path = "/userInfo/upgradeCheck",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}},
            .reply = StandInReply::json(QVariantMap{{"rtn", 1001}, {"data", QVariantMap{{"newVersion", "2.0"}}}}),
            .callback = "checkUpgradeRet",
            .code = 1001,
            .summary = "upgrade:2.0",
            .failSummary = "nil"};
        // The node parameter is the owner's id and the node id joined by a colon. The raw check
        // pins the encoding of the text: UTF-8 bytes in percent form, the blank as %20 and not as
        // a plus sign, and the ampersand as %26, since it would otherwise end the parameter.
        QTest::newRow("addComment") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->addComment("好 看&", "2002", "55", "2003", d, o); },
            .path = "/comment/add",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:55"}, {"comment", "好 看&"}, {"replyTo", "2003"}},
            .raw = {"comment=%E5%A5%BD%20%E7%9C%8B%26"},
            .reply = StandInReply::json(ok()),
            .callback = "addCommentRet",
            .summary = "",
            .failSummary = ""};
        QTest::newRow("getCommentList") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getCommentList("2002", "55", 2, d, o); },
            .path = "/comment/getList",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:55"}, {"pageNo", "2"}},
            .reply = StandInReply::json(ok(QVariantMap{{"commentList", QVariantList{QVariantMap{{"content", "c1"}}, QVariantMap{{"content", "c2"}}}},
                           {"totalComment", 2}})),
            .callback = "getCommentListRet",
            .summary = "comments:c1,c2",
            .failSummary = "nil"};
        // A failure gives -1, so that it can be told from a node that has 0 comments.
        QTest::newRow("getCommnetCount") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getCommnetCount("2002", "55", d, o); },
            .path = "/comment/getCounts",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"nodes", "2002:55"}},
            .reply = StandInReply::json(ok(QVariantMap{{"count", 4}})),
            .callback = "getCommentCountRet",
            .summary = "count=4",
            .failSummary = "count=-1"};
        // The reply has two messages, but m3 with type 3 is missing from the expected summary: a
        // message type the list doesn't take is dropped without failing the rest.
        QTest::newRow("getMessageList") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getMessageList(1, 20, 0, d, o); },
            .path = "/message/getList",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"pageNo", "1"}, {"pagesize", "20"}, {"filter", "0"}},
            .reply = StandInReply::json(ok(QVariantMap{{"msg", QVariantList{QVariantMap{{"msgId", "m1"}, {"msgType", 1}},
                                                QVariantMap{{"msgId", "m3"}, {"msgType", 3}}}}})),
            .callback = "getMessageListRet",
            .summary = "messages:m1",
            .failSummary = "nil"};
        QTest::newRow("getMessageCount") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getMessageCount(d, o); },
            .path = "/message/getCount",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}},
            .reply = StandInReply::json(ok(QVariantMap{{"count", 3}})),
            .callback = "getMessageCountRet",
            .summary = "count=3",
            .failSummary = "count=-1"};
        // Two messages give two lists in the same order, m1,m2 and 2002:55,2003:56, so the entries
        // at one position belong together. The ampersand at the end of the raw text makes sure
        // that nothing follows m2 in the first list.
        QTest::newRow("deleteMessageList") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) {
                return fz->deleteMessageList({message("m1", "2002", "55"), message("m2", "2003", "56")}, d, o);
            },
            .path = "/message/delete",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"msgIds", "m1,m2"}, {"node", "2002:55,2003:56"}},
            .raw = {"msgIds=m1%2Cm2&"},
            .reply = StandInReply::json(ok()),
            .callback = "deleteMessageListRet",
            .summary = "",
            .failSummary = ""};
        // The node is owned by the signed-in user, so its first half is 1001 from init(), while
        // the message's own user 2002 goes into applyUserIds. The message's node id 55 makes up
        // the second half.
        QTest::newRow("agreeMessage") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->agreeMessage(message("m1", "2002", "55"), d, o); },
            .path = "/folder/agree",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"msgIds", "m1"}, {"applyUserIds", "2002"}, {"node", "1001:55"}},
            .reply = StandInReply::json(ok()),
            .callback = "agreeMessageRet",
            .summary = "",
            .failSummary = ""};
        // The call takes the folder first and the owner second, but the node parameter has them
        // the other way round, 2002:66. The service code 102 has to reach the callback unchanged.
        QTest::newRow("applyPermissionToTopic") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->applyPermissionToTopic("66", "2002", "答案", d, o); },
            .path = "/folder/apply",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:66"}, {"answer", "答案"}},
            .reply = StandInReply::json(QVariantMap{{"rtn", 102}}),
            .callback = "applyPermissionToTopicRet",
            .code = 102,
            .summary = "",
            .failSummary = ""};
        // The caller gives no page size; the client adds 20 by itself. This request spells the
        // name pageSize, while the folder style requests below use pagesize, and the raw checks
        // hold on to both spellings.
        QTest::newRow("getUserFollowerList") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getUserFollowerList("2002", 3, d, o); },
            .path = "/fans/getUserFollowerList",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}, {"pageNo", "3"}, {"pageSize", "20"}},
            .raw = {"pageSize=20"},
            .reply = StandInReply::json(ok(QVariantMap{{"page", QVariantList{QVariantMap{{"userId", "7"}}}}})),
            .callback = "getUserFollowerListRet",
            .summary = "fans:1",
            .failSummary = "nil"};
        // The result is taken from resultCode inside the data when rtn is 0. The removeFollowUser
        // row shows it better, with a value other than 0.
        QTest::newRow("followOtherUser") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->followOtherUser("2002", d, o); },
            .path = "/fans/newUserFollower",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}},
            .reply = StandInReply::json(ok(QVariantMap{{"resultCode", 0}})),
            .callback = "followOtherUserRet",
            .summary = "",
            .failSummary = ""};
        QTest::newRow("getFollowUserState") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getFollowUserState("2002", d, o); },
            .path = "/fans/checkFollowing",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}},
            .reply = StandInReply::json(ok(QVariantMap{{"followState", 1}})),
            .callback = "getFollowUserStateRet",
            .summary = "state=1",
            .failSummary = "state=-1"};
        // The reply has rtn 0 and resultCode 6, and the callback has to get 6. Passing rtn on
        // would report a refused removal as a success.
        QTest::newRow("removeFollowUser") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->removeFollowUser("2002", d, o); },
            .path = "/fans/removeUserFollower",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}},
            .reply = StandInReply::json(ok(QVariantMap{{"resultCode", 6}})),
            .callback = "removeFollowUserRet",
            .code = 6,
            .summary = "",
            .failSummary = ""};
        // The call has no user argument, so the 1001 in the query comes from the user that init()
        // signs in.
        QTest::newRow("getFeedCount") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getFeedCount(d, o); },
            .path = "/feed/getNewsFeedCount",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "1001"}},
            .reply = StandInReply::json(ok(QVariantMap{{"_count", 7}})),
            .callback = "getFeedCountRet",
            .summary = "count=7",
            .failSummary = "count=-1"};
        // The flag true is sent as onlyUpFile=1, and the cursor 500 as feedIdMax. The reply brings
        // the cursor for the next page, 450, which is delivered together with the entries.
        QTest::newRow("getUserFeed") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getUserFeed("2002", "500", true, d, o); },
            .path = "/feed/getUserFeed",
            .fixed = "onlyjson=1&needWidthHeight=1",
            .query = Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"userId", "2002"}, {"feedIdMax", "500"},
              {"onlyUpFile", "1"}, {"type", "json"}},
            .reply = StandInReply::json(ok(QVariantMap{{"feedIdMax", "450"}, {"json", QVariantList{QVariantMap{{"type", 201}, {"name", "x"}}}}})),
            .callback = "getUserFeedRet",
            .summary = "userfeed:1 max=450",
            .failSummary = "nil"};
        // This method returns nothing, so the lambda supplies the 0 that a row expects from a call
        // that was started. The next two rows do the same.
        QTest::newRow("getUserStyleZorv") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { fz->getUserStyleZorv("2002", d, o); return 0; },
            .path = "/styleZorv/getUserFolderStyleZorvs",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"ownerUserId", "2002"}},
            .reply = StandInReply::json(ok(kOneNode)),
            .callback = "getUserStyleZorvRet",
            .summary = "tiles:1",
            .failSummary = "nil"};
        QTest::newRow("getFollowingFolderStyleZorv") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { fz->getFollowingFolderStyleZorv("2002", 2, d, o); return 0; },
            .path = "/styleZorv/getFollowingFolderStyleZorvs",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}, {"pageNo", "2"}, {"pagesize", "20"}},
            .raw = {"pagesize=20"},
            .reply = StandInReply::json(ok(kOneNode)),
            .callback = "getFollowingFolderStyleZorvRet",
            .summary = "tiles:1",
            .failSummary = "nil"};
        // The page comes before the user in this call, the reverse of the row above. Mixing them
        // up would show at once, as 3 and 1001 land in different parameters.
        QTest::newRow("getRecommendFolderStyleZorv") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { fz->getRecommendFolderStyleZorv(3, "1001", d, o); return 0; },
            .path = "/styleZorv/getRecommendFolderStyleZorvs",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "1001"}, {"pageNo", "3"}, {"pagesize", "20"}},
            .raw = {"pagesize=20"},
            .reply = StandInReply::json(ok(kOneNode)),
            .callback = "getRecommendFolderStyleZorvRet",
            .summary = "tiles:1",
            .failSummary = "nil"};
        QTest::newRow("getWaterfallByUser") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getWaterfallByUser("2002", 1, d, o); },
            .path = "/waterfall/listByUser",
            .fixed = "onlyjson=1&needWidthHeight=1",
            .query = Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"pageNo", "1"}, {"userId", "2002"}},
            .reply = StandInReply::json(ok(kOneNode)),
            .callback = "getWaterfallByUserRet",
            .summary = "wall:1",
            .failSummary = "nil"};
        // Owner and folder are given as the first and third argument, around the page, and are
        // joined to 2002:66.
        QTest::newRow("getWaterfallByFolder") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getWaterfallByFolder("2002", 2, "66", d, o); },
            .path = "/waterfall/listByTheme",
            .fixed = "onlyjson=1&needWidthHeight=1",
            .query = Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"pageNo", "2"}, {"node", "2002:66"}},
            .reply = StandInReply::json(ok(kOneNode)),
            .callback = "getWaterfallByFolderRet",
            .summary = "wall:1",
            .failSummary = "nil"};
        QTest::newRow("getMyLikeWaterfall") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getMyLikeWaterfall(4, "2002", d, o); },
            .path = "/waterfall/like",
            .fixed = "onlyjson=1&needWidthHeight=1",
            .query = Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"pageNo", "4"}, {"userId", "2002"}},
            .reply = StandInReply::json(ok(kOneNode)),
            .callback = "getMyLikeWaterfallRet",
            .summary = "wall:1",
            .failSummary = "nil"};
        // Without a cursor this request still sends feedIdMax, with an empty value. That differs
        // from getUserFeed() and getFeedList(), which leave the parameter out.
        QTest::newRow("getNewsfeedWaterfall without a cursor") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getNewsfeedWaterfall("1001", QString(), d, o); },
            .path = "/waterfall/newsFeed",
            .fixed = "onlyjson=1&needWidthHeight=1",
            .query = Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"userId", "1001"}, {"feedIdMax", ""}},
            .raw = {"feedIdMax="},
            .reply = StandInReply::json(ok(QVariantMap{{"feedIdMax", "900"}, {"nodes", kOneNode.value("nodes")}})),
            .callback = "getNewsfeedWaterfallRet",
            .summary = "wallupdate:1 max=900",
            .failSummary = "nil"};
        // An empty node list is still a good answer: the callback gets a record with 0 entries and
        // the cursor 800, not a null record.
        QTest::newRow("getNewsfeedWaterfall with a cursor") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getNewsfeedWaterfall("1001", "900", d, o); },
            .path = "/waterfall/newsFeed",
            .fixed = "onlyjson=1&needWidthHeight=1",
            .query = Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"userId", "1001"}, {"feedIdMax", "900"}},
            .reply = StandInReply::json(ok(QVariantMap{{"feedIdMax", "800"}, {"nodes", QVariantList{}}})),
            .callback = "getNewsfeedWaterfallRet",
            .summary = "wallupdate:0 max=800",
            .failSummary = "nil"};
    }

private Q_SLOTS:
    void initTestCase() { startStandIn(); }
    // Runs before each test function and each data row. The quota answers change the cookie of the
    // singleton, so it has to be set afresh here, and several requests read their user id from
    // mUser.
    void init()
    {
        beginCase();
        fz()->setCookie("vc-1");
        auto user = std::make_shared<User>();
        user->mUserId = "1001";
        fz()->mUser = user;
    }
    // The singleton outlives this test object, so the user it was given is dropped here and not
    // left to the program's exit.
    void cleanupTestCase() { fz()->mUser.reset(); }

    // With no ids there is nothing to ask for: the call returns -1, sends no request and makes no
    // callback. The return value is then the caller's one sign of it.
    void userInfoListNeedsIds()
    {
        CatalogSpy rec;
        QCOMPARE(fz()->getUserInfoList({}, nullptr, &rec), -1);
        QCOMPARE(barrierRequest(*fx), 0);
        QVERIFY(rec.calls.isEmpty());
    }

    // A null message is turned down with -1 before its fields are read, and nothing is sent.
    void agreeWithoutAMessageSendsNothing()
    {
        CatalogSpy rec;
        QCOMPARE(fz()->agreeMessage(nullptr, nullptr, &rec), -1);
        QCOMPARE(barrierRequest(*fx), 0);
    }

    // -1 stands for no page and leaves the parameter out, whereas 0 is a real page number and is
    // sent. A test for values above 0 in the client would break the second row.
    void commentPageNumber_data()
    {
        QTest::addColumn<qint32>("page");
        QTest::addColumn<bool>("sent");
        QTest::newRow("-1 leaves it out") << -1 << false;
        QTest::newRow("0 is sent") << 0 << true;
        QTest::newRow("7 is sent") << 7 << true;
    }
    void commentPageNumber()
    {
        QFETCH(qint32, page);
        QFETCH(bool, sent);
        // answerOf() serves the given answer at the path, makes the call and hands back the
        // recorded callback, so the request can be read from the server's log afterwards.
        const CatalogCall d = answerOf(*fx, "/comment/getList", ok(), [page](CatalogSpy *o) {
            return fz()->getCommentList("2002", "55", page, nullptr, o);
        });
        QCOMPARE(d.name, QStringLiteral("getCommentListRet"));
        const RecordedRequest r = fx->server.lastRequest();
        QCOMPARE(r.query.contains("pageNo"), sent);
        if (sent)
            QCOMPARE(r.query.value("pageNo"), QString::number(page));
    }

    // The code and value rules of the user, comment and fans answers.
    void answerRules_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<qint32>("code");
        QTest::addColumn<QString>("summary");

        // Code 14 of the comment request is turned into 1001 for the caller; the neighbouring 13
        // passes unchanged, which shows that the mapping is for this one value.
        QTest::newRow("comment 14 becomes 1001") << "comment" << QVariantMap{{"rtn", 14}} << 1001 << "";
        QTest::newRow("comment 13 stays") << "comment" << QVariantMap{{"rtn", 13}} << 13 << "";
        // The count may come in an object or in an array of objects. From an array the first
        // element is taken, here 5 and not 9 or the sum.
        QTest::newRow("count from the first element")
            << "count" << ok(QVariantList{QVariantMap{{"count", 5}}, QVariantMap{{"count", 9}}}) << 0 << "count=5";
        QTest::newRow("count of an empty array") << "count" << ok(QVariantList{}) << 0 << "count=-1";
        // In this row and the next two the data holds no object to read a count from. The code
        // stays 0 and the count is -1; the text "5" is not converted.
        QTest::newRow("count of an array of numbers") << "count" << ok(QVariantList{3}) << 0 << "count=-1";
        QTest::newRow("count of a text") << "count" << ok(QString("5")) << 0 << "count=-1";
        QTest::newRow("count without data") << "count" << ok() << 0 << "count=-1";
        // The data has a count of 5, but with rtn 2 it is ignored and -1 is delivered. Follow
        // state and quota below keep to the same rule with their own defaults.
        QTest::newRow("count on a failure")
            << "count" << QVariantMap{{"rtn", 2}, {"data", QVariantMap{{"count", 5}}}} << 2 << "count=-1";
        QTest::newRow("upgrade 0 passes no record")
            << "upgrade" << ok(QVariantMap{{"newVersion", "2.0"}}) << 0 << "nil";
        // A good answer with no users in it still gives code 0, so a caller has to check the
        // record for null and can't go by the code alone.
        QTest::newRow("user info of an empty list") << "info" << ok(QVariantMap{{"infoList", QVariantList{}}}) << 0 << "nil";
        QTest::newRow("user info without a list") << "info" << QVariantMap{{"rtn", 5}} << 5 << "nil";
        QTest::newRow("follow state on a failure")
            << "state" << QVariantMap{{"rtn", 3}, {"data", QVariantMap{{"followState", 1}}}} << 3 << "state=-1";
        // resultCode counts only after rtn 0: this row delivers 4, while the next one has rtn 8
        // and keeps 8 although the data says 4.
        QTest::newRow("follow takes data.resultCode") << "follow" << ok(QVariantMap{{"resultCode", 4}}) << 4 << "";
        QTest::newRow("follow failure keeps its code")
            << "follow" << QVariantMap{{"rtn", 8}, {"data", QVariantMap{{"resultCode", 4}}}} << 8 << "";
        QTest::newRow("quota on a failure") << "space"
                                            << QVariantMap{{"rtn", 2}, {"data", QVariantMap{{"_max_storage", 9}}}}
                                            << 2 << "quota=0 used=0";
        // A good answer without _count gives 0, not the -1 that getFeedCount() delivers on a
        // failure.
        QTest::newRow("feed count without _count") << "feeds" << ok(QVariantMap{}) << 0 << "count=0";
    }
    void answerRules()
    {
        QFETCH(QString, request);
        QFETCH(QVariantMap, answer);
        QFETCH(qint32, code);
        QFETCH(QString, summary);
        // Maps the short name in a row to the path to answer and the call to make, so a row needs
        // no function of its own. A new name in the data has to be added here too.
        const QMap<QString, QPair<QString, std::function<qint32(CatalogSpy *)>>> requests{
            {"comment", {"/comment/add", [](CatalogSpy *o) { return fz()->addComment("c", "2002", "55", QString(), nullptr, o); }}},
            {"count", {"/comment/getCounts", [](CatalogSpy *o) { return fz()->getCommnetCount("2002", "55", nullptr, o); }}},
            {"upgrade", {"/userInfo/upgradeCheck", [](CatalogSpy *o) { return fz()->checkUpgrade(nullptr, o); }}},
            {"info", {"/userInfo/getUserInfo", [](CatalogSpy *o) { return fz()->getUserInfo("2002", nullptr, o); }}},
            {"state", {"/fans/checkFollowing", [](CatalogSpy *o) { return fz()->getFollowUserState("2002", nullptr, o); }}},
            {"follow", {"/fans/newUserFollower", [](CatalogSpy *o) { return fz()->followOtherUser("2002", nullptr, o); }}},
            {"space", {"/userInfo/getUserStorage", [](CatalogSpy *o) { return fz()->getUserSpaceInfo("1001", nullptr, o); }}},
            {"feeds", {"/feed/getNewsFeedCount", [](CatalogSpy *o) { return fz()->getFeedCount(nullptr, o); }}},
        };
        // value() returns a copy. Binding it to a const reference keeps that copy alive to the end
        // of the function, so path and issue stay valid.
        const auto &[path, issue] = requests.value(request);
        const CatalogCall d = answerOf(*fx, path, answer, issue);
        QCOMPARE(d.code, code);
        QCOMPARE(d.summary, summary);
    }

    // A good quota answer renews the login cookie from its _cookie field. Starting from vc-1, the
    // first answer sets vc-2, the next request sends it as vantorid, and the vc-3 of the failed
    // answer is ignored.
    void quotaReplacesTheLoginCookie()
    {
        answerOf(*fx, "/userInfo/getUserStorage", ok(QVariantMap{{"_cookie", "vc-2"}}),
                 [](CatalogSpy *o) { return fz()->getUserSpaceInfo("1001", nullptr, o); });
        QCOMPARE(fz()->getCookie(), QStringLiteral("vc-2"));
        // The next request carries it.
        answerOf(*fx, "/userInfo/checkIp", ok(), [](CatalogSpy *o) { return fz()->checkIP(nullptr, o); });
        QCOMPARE(fx->server.lastRequest().cookies.value("vantorid"), QStringLiteral("vc-2"));
        // A failed quota answer leaves it alone.
        answerOf(*fx, "/userInfo/getUserStorage", QVariantMap{{"rtn", 3}, {"data", QVariantMap{{"_cookie", "vc-3"}}}},
                 [](CatalogSpy *o) { return fz()->getUserSpaceInfo("1001", nullptr, o); });
        QCOMPARE(fz()->getCookie(), QStringLiteral("vc-2"));
    }

    // A null cursor and a false flag leave their parameters out altogether. The whole query map is
    // compared, so sending onlyUpFile=0 or an empty feedIdMax would fail the first row.
    void userFeedFlagsAndCursor_data()
    {
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<bool>("onlyUploads");
        QTest::addColumn<Q>("query");
        QTest::newRow("first page, everything")
            << QString() << false
            << Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"userId", "2002"}, {"type", "json"}};
        QTest::newRow("next page, uploads only")
            << "450" << true
            << Q{{"onlyjson", "1"}, {"needWidthHeight", "1"}, {"userId", "2002"}, {"feedIdMax", "450"},
                 {"onlyUpFile", "1"}, {"type", "json"}};
    }
    void userFeedFlagsAndCursor()
    {
        QFETCH(QString, cursor);
        QFETCH(bool, onlyUploads);
        QFETCH(Q, query);
        fx->server.route("/feed/getUserFeed", answerWith(ok()));
        CatalogSpy rec;
        QCOMPARE(fz()->getUserFeed("2002", cursor, onlyUploads, nullptr, &rec), 0);
        QTRY_COMPARE(fx->server.requestCount(), 1);
        const RecordedRequest r = fx->server.lastRequest();
        QCOMPARE(r.path, QStringLiteral("/feed/getUserFeed"));
        // The parsed map has lost the order of the parameters, so the raw text is used to check
        // that the two fixed ones come first.
        QVERIFY(r.rawQuery.startsWith("onlyjson=1&needWidthHeight=1&"));
        QCOMPARE(r.query, query);
    }

    // This feed is requested with type=xml and without onlyjson. An empty owner stands for the
    // signed-in user, 1001 from init(), and an empty cursor is left out of the query.
    void newsFeedIsAskedForInXml_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<Q>("query");
        QTest::newRow("signed-in user, newest")
            << QString() << QString() << Q{{"type", "xml"}, {"userId", "1001"}};
        QTest::newRow("given user and cursor")
            << "2002" << "77" << Q{{"type", "xml"}, {"userId", "2002"}, {"feedIdMax", "77"}};
    }
    void newsFeedIsAskedForInXml()
    {
        QFETCH(QString, owner);
        QFETCH(QString, cursor);
        QFETCH(Q, query);
        fx->server.route("/feed/getNewsFeed", [](const RecordedRequest &) {
            return StandInReply::raw("<feedlist retCode=\"0\"/>", "text/xml");
        });
        CatalogSpy rec;
        // The 0 says that the request was started. The result comes later through the callback,
        // together with the context pointer, which has to come back unchanged.
        QCOMPARE(fz()->getFeedList(owner, cursor, caseContext(), &rec), 0);
        QTRY_COMPARE(rec.calls.size(), 1);
        QCOMPARE(fx->server.requestCount(), 1);
        const RecordedRequest r = fx->server.lastRequest();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.path, QStringLiteral("/feed/getNewsFeed"));
        QVERIFY(r.rawQuery.startsWith("type=xml&"));
        QCOMPARE(r.query, query);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(rec.calls.first().name, QStringLiteral("getFeedListRet"));
        QCOMPARE(rec.calls.first().ctx, caseContext());
    }

    // The news feed's code comes from the XML root; a failure is never delivered as 0.
    void newsFeedAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("fault");
        QTest::addColumn<qint32>("code");
        QTest::addColumn<QString>("summary");
        // The root element carries the result code and the cursor, and the feed elements are the
        // entries. Here max is 20, the id of the newest entry, and the summary shows it along with
        // the number of entries.
        const QByteArray two = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<feedlist retCode=\"0\" min=\"10\" max=\"20\" count=\"2\" remaindFlag=\"1\">\n"
                               "  <feed id=\"20\" type=\"301\" userid=\"2002\"/>\n"
                               "  <feed id=\"10\" type=\"201\" userid=\"2003\"/>\n"
                               "</feedlist>\n";
        QTest::newRow("two entries") << two << int(StandInFault::None) << 0 << "feeds:2 max=20";
        // The code is read from the leading digits, so 11x gives 11. The record is delivered even
        // with a service code, just without entries.
        QTest::newRow("service code") << QByteArray("<feedlist retCode=\"11x\"/>") << int(StandInFault::None) << 11
                                      << "feeds:0 max=";
        // A root without retCode counts as a failure, -1, but its max of 5 is still delivered.
        QTest::newRow("no retCode") << QByteArray("<feedlist max=\"5\"/>") << int(StandInFault::None) << -1
                                    << "feeds:0 max=5";
        // The code attribute of a foreign root is not taken as a result, or this row would deliver
        // 0. The document is well formed, so there is an empty record, while text that doesn't
        // parse gives none at all.
        QTest::newRow("another root") << QByteArray("<error code=\"0\"/>") << int(StandInFault::None) << -1
                                      << "feeds:0 max=";
        QTest::newRow("not XML") << QByteArray("<feedlist retCode=\"0\"") << int(StandInFault::None) << -1 << "nil";
        // A request that gets no answer ends with -100 and no record. That keeps it apart from the
        // -1 of an answer that can't be used.
        QTest::newRow("time-out") << two << int(StandInFault::NoAnswer) << -100 << "nil";
    }
    void newsFeedAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, fault);
        QFETCH(qint32, code);
        QFETCH(QString, summary);
        fx->server.route("/feed/getNewsFeed", [body](const RecordedRequest &) { return StandInReply::raw(body, "text/xml"); });
        if (fault != StandInFault::None) {
            // Scales the request's time-out down before the call, so that it runs out while
            // QTRY_COMPARE below is still waiting for the callback.
            ZorvTimeScale::setFactor(0.005);
            fx->server.setFault("/feed/getNewsFeed", {StandInFault::Kind(fault)}, 1);
        }
        CatalogSpy rec;
        QCOMPARE(fz()->getFeedList(QString(), QString(), nullptr, &rec), 0);
        QTRY_COMPARE(rec.calls.size(), 1);
        QCOMPARE(rec.calls.first().code, code);
        QCOMPARE(rec.calls.first().summary, summary);
    }
};

QTEST_GUILESS_MAIN(TestUserRequests)
#include "tst_userrequests.moc"
