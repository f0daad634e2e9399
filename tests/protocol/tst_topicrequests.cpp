#include "CatalogWire.h"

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

const QString kMe = QStringLiteral("1001");

QVariantMap ok(const QVariant &data) { return {{"rtn", 0}, {"data", data}}; }

std::shared_ptr<Folder> folder(const QString &user, const QString &node)
{
    auto f = std::make_shared<Folder>();
    f->mUserId = user;
    f->mNodeId = node;
    return f;
}

using Cases = std::vector<std::pair<const char *, WireCase>>;

const Cases &cases()
{
    static const Cases all = {
        {"getFolderProp other owner",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderProp("77", "2002", u, s); },
          "GET", "/folder/getProp", q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "77"}, {"desc", "d1"}, {"question", "Q"}},
                                             QVariantMap{{"nodeId", "78"}}})),
          "getFolderPropRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) {
              auto p = recordOf<FolderProp>(c);
              QVERIFY(p);
              QCOMPARE(p->mNodeId, QStringLiteral("77"));
              QCOMPARE(p->question, QStringLiteral("Q"));
          }}},
        {"getFolderProp signed-in, empty list",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderProp("77", QString(), u, s); },
          "GET", "/folder/getProp", q({{"onlyjson", "1"}, {"node", "1001:77"}}),
          StandInReply::json(ok(QVariantList{})), "getFolderPropRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); }}},
        {"getFolderList",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderList(QString(), u, s); },
          "GET", "/folder/getUserFolderList",
          q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"ignoreAo", "1"}, {"userId", "1001"}}),
          StandInReply::json(ok(QVariantMap{{"shareCount", 3}, {"nodes", QVariantList{QVariantMap{{"nodeId", "5"}}}}})),
          "getFolderListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) {
              auto l = recordOf<FolderList>(c);
              QVERIFY(l);
              QCOMPARE(l->mShareCount, 3);
              QCOMPARE(l->mFolderList.size(), 1);
          }}},
        {"getFolders pairs",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->getFolders(QStringList{"a", "b"}, QStringList{"1", "2"}, u, s);
          },
          "GET", "/folder/getFolderList", q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"node", "a:1,b:2"}}),
          StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "1"}}, QVariantMap{{"nodeId", "2"}}})),
          "getFoldersRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) {
              auto l = recordOf<QList<std::shared_ptr<Folder>>>(c);
              QCOMPARE(l->size(), 2);
              QCOMPARE(l->at(1)->mNodeId, QStringLiteral("2"));
          }}},
        {"mkFolder status 4 sends question and answer",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->mkFolder("/T", "art", "about", 4, "Q?", "A!", u, s); },
          "GET", "/folder/mkdir",
          q({{"onlyjson", "1"}, {"topic", "true"}, {"userId", "1001"}, {"path", "/T"}, {"tags", ""},
             {"category", "art"}, {"desc", "about"}, {"status", "4"}, {"question", "Q?"}, {"answer", "A!"}}),
          StandInReply::json(ok(QVariantMap{{"nodeId", "9"}, {"userId", 1001}, {"_result_code", 0}})),
          "mkFolderRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) {
              auto r = recordOf<MkFolderRet>(c);
              QVERIFY(r);
              QCOMPARE(r->mNodeId, QStringLiteral("9"));
              QVERIFY(!c.value.isValid());
          }}},
        {"mkFolder status 1 drops question, result code",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->mkFolder("/T", "art", "d", 1, "Q?", "A!", u, s); },
          "GET", "/folder/mkdir",
          q({{"onlyjson", "1"}, {"topic", "true"}, {"userId", "1001"}, {"path", "/T"}, {"tags", ""},
             {"category", "art"}, {"desc", "d"}, {"status", "1"}}),
          StandInReply::json(ok(QVariantMap{{"nodeId", "9"}, {"_result_code", 3}})), "mkFolderRet", 3, {}}},
        {"mkFolder status -1 sends no status",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->mkFolder("/T", "art", "d", -1, "Q?", "A!", u, s); },
          "GET", "/folder/mkdir",
          q({{"onlyjson", "1"}, {"topic", "true"}, {"userId", "1001"}, {"path", "/T"}, {"tags", ""},
             {"category", "art"}, {"desc", "d"}}),
          StandInReply::json({{"rtn", 502}, {"data", QVariantMap{{"msg", "name taken"}}}}), "mkFolderRet", 502,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(c.value.toString(), QStringLiteral("name taken")); }}},
        {"editFolder case-only rename",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->editFolder("77", "Photos", "photos", "art", "d", 4, "Q", "A", u, s);
          },
          "GET", "/folder/editProp",
          q({{"onlyjson", "1"}, {"node", "1001:77"}, {"name", "Photos"}, {"newname", "Photos"}, {"category", "art"},
             {"desc", "d"}, {"status", "4"}, {"question", "Q"}, {"answer", "A"}}),
          StandInReply::json(ok(QVariantMap{{"_result_code", 0}})), "editFolderRet", 0, {}}},
        {"editFolder rename, no status, error message",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->editFolder("77", "Photos", "Trips", "art", "d", -1, "Q", "A", u, s);
          },
          "GET", "/folder/editProp",
          q({{"onlyjson", "1"}, {"node", "1001:77"}, {"name", "Photos"}, {"newname", "Trips"}, {"category", "art"},
             {"desc", "d"}}),
          StandInReply::json({{"rtn", 13}, {"data", QVariantMap{{"msg", "bad"}}}}), "editFolderRet", 13,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(c.value.toString(), QStringLiteral("bad")); }}},
        {"editFolder without names",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->editFolder("77", "Photos", QString(), "art", "d", 2, "Q", "A", u, s);
          },
          "GET", "/folder/editProp",
          q({{"onlyjson", "1"}, {"node", "1001:77"}, {"category", "art"}, {"desc", "d"}, {"status", "2"}}),
          StandInReply::json(ok(QVariantMap{{"_result_code", 7}})), "editFolderRet", 7, {}}},
        {"editFolder, outcome in result_code",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->editFolder("77", "Photos", QString(), "art", "d", 2, "Q", "A", u, s);
          },
          "GET", "/folder/editProp",
          q({{"onlyjson", "1"}, {"node", "1001:77"}, {"category", "art"}, {"desc", "d"}, {"status", "2"}}),
          StandInReply::json(ok(QVariantMap{{"result_code", 103}})), "editFolderRet", 103, {}}},
        {"deleteFolder escapes the name",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->deleteFolder("1001", "77", "/", "My \"best\" \\ trips", u, s);
          },
          "GET", "/file/commit",
          q({{"onlyjson", "1"}, {"actionType", "rm"}, {"type", "ipad"}, {"topic_rm", "true"}, {"userId", "1001"},
             {"nodeId", "77"}, {"names", "[{\"name\":\"My \\\"best\\\" \\\\ trips\",\"nodeType\":2,\"nodeId\":\"77\"}]"},
             {"path", "/"}}),
          StandInReply::json(ok(QVariantList{QVariantMap{{"_status", 0}, {"_nodeid", "77"}}})), "deleteFolderRet", 0,
          [](const CatalogCall &, const RecordedRequest &r) {
              QVERIFY(QJsonDocument::fromJson(r.query.value("names").toUtf8()).isArray());
          }}},
        {"deleteFolder without owner, proxy status",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->deleteFolder(QString(), "77", "/", "Trips", u, s); },
          "GET", "/file/commit",
          q({{"onlyjson", "1"}, {"actionType", "rm"}, {"type", "ipad"}, {"topic_rm", "true"}, {"userId", "1001"},
             {"nodeId", "77"}, {"names", "[{\"name\":\"Trips\",\"nodeType\":2,\"nodeId\":\"77\"}]"}, {"path", "/"}}),
          StandInReply::json(ok(QVariantList{QVariantMap{{"_status", 4}}})), "deleteFolderRet", 4, {}}},
        {"getFolderCategoryList",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderCategoryList(u, s); },
          "GET", "/static/js/theme_category.js", q({{"onlyjson", "1"}}),
          StandInReply::json({{"data", QVariantList{QVariantMap{{"id", 1}, {"name", "Art"}},
                                                    QVariantMap{{"id", 2}, {"name", "Trips"}}}}}),
          "getFolderCategoryListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) {
              auto l = recordOf<QList<std::shared_ptr<FolderCategory>>>(c);
              QCOMPARE(l->size(), 2);
              QCOMPARE(l->at(1)->mName, QStringLiteral("Trips"));
          }}},
        {"changeCollStatus",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->changeCollStatus("1001", "77", "3003", 22, u, s); },
          "GET", "/folder/changeCollaboratorStatus",
          q({{"onlyjson", "1"}, {"node", "1001:77"}, {"collaborator", "3003"}, {"status", "22"}}),
          StandInReply::json({{"rtn", 5}}), "changeCollStatusRet", 5, {}}},
        {"changeFolderStatus delivers nothing",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->changeFolderStatus("1001", "77", 2, u, s); },
          "GET", "/folder/changeStatus", q({{"onlyjson", "1"}, {"node", "1001:77"}, {"status", "2"}}),
          StandInReply::json({{"rtn", 0}}), QString(), 0, {}}},
        {"getUserFollowingList page 2",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getUserFollowingList("2002", 2, u, s); },
          "GET", "/following/getUserFollowingList",
          q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"userId", "2002"}, {"pageNo", "2"}}),
          StandInReply::json(ok(QVariantMap{{"totalNum", 12}, {"pageNo", 2}, {"page", QVariantList{}}})),
          "getUserFollowingListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<FollowingFolderList>(c)->mTotalNum, 12); }}},
        {"getUserFollowingList page 0 sends no page",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getUserFollowingList("2002", 0, u, s); },
          "GET", "/following/getUserFollowingList",
          q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"userId", "2002"}}),
          StandInReply::json(ok(QVariantMap{})), "getUserFollowingListRet", 0, {}}},
        {"getUserFollowingCount",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getUserFollowingCount("2002", u, s); },
          "GET", "/following/getUserFollowingCount",
          q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"userId", "2002"}}),
          StandInReply::json(ok(QVariantMap{{"_count", 42}})), "getUserFollowingCountRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(c.value.toInt(), 42); }}},
        {"getFolderFollAndCollList",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderFollAndCollList("77", u, s); },
          "GET", "/following/getFolderFollowerAndCollaboratorList",
          q({{"onlyjson", "1"}, {"needFollowerCount", "1"}, {"node", "1001:77"}}),
          StandInReply::json(ok(QVariantMap{{"nodeUserId", "1001"}, {"nodeNickName", "me"}})),
          "getFolderFollAndCollListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<CoFoIvList>(c)->mNodeNickName, QStringLiteral("me")); }}},
        {"getFolderFollList",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderFollList("77", QString(), 3, u, s); },
          "GET", "/following/getFolderFollowerList", q({{"onlyjson", "1"}, {"node", "1001:77"}, {"pageNo", "3"}}),
          StandInReply::json(ok(QVariantMap{{"totalNum", 2}})), "getFolderFollListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<FollowerList>(c)->mTotalNum, 2); }}},
        {"getFolderFollList other owner, no page",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderFollList("77", "2002", -1, u, s); },
          "GET", "/following/getFolderFollowerList", q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          StandInReply::json(ok(QVariantMap{})), "getFolderFollListRet", 0, {}}},
        {"getMyStatus",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getMyStatus("2002", "77", u, s); },
          "GET", "/following/getMyStatus", q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          StandInReply::json(ok(QVariantMap{{"status", 11}, {"nodeId", "77"}})), "getMyStatusRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<MyStatus>(c)->mStatus, 11); }}},
        {"newFolderFollower",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newFolderFollower("2002", "77", u, s); },
          "GET", "/following/newFolderFollower", q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          StandInReply::json({{"rtn", 0}}), "newFolderFollowerRet", 0, {}}},
        {"batchFollowFolder",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->batchFollowFolder(QList<std::shared_ptr<Folder>>{folder("2002", "7"), folder("3003", "8")}, u, s);
          },
          "GET", "/following/newFolderFollower", q({{"onlyjson", "1"}, {"node", "2002:7,3003:8"}}),
          StandInReply::json({{"result", 3}}), "batchFollowFolderRet", 3, {}}},
        {"batchFollowFolder nil list",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->batchFollowFolder(std::nullopt, u, s); },
          "GET", "/following/newFolderFollower", q({{"onlyjson", "1"}, {"node", ""}}),
          StandInReply::json({{"rtn", 0}}), "batchFollowFolderRet", 0, {}}},
        {"removeFolderFoller",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->removeFolderFoller("2002", "77", u, s); },
          "GET", "/following/removeFolderFollower", q({{"onlyjson", "1"}, {"node", "2002:77"}}),
          StandInReply::json({{"rtn", 0}}), "removeFolderFollerRet", 0, {}}},
        {"inviteByEmail",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->inviteByEmail(QStringList{"a@x.com", "b+c@y.org"}, 21, "1001", "77", "Trips & more", u, s);
          },
          "GET", "/invite/inviteByEmail",
          q({{"onlyjson", "1"}, {"preview", "1"}, {"node", "1001:77"}, {"status", "21"}, {"nodeName", "Trips & more"},
             {"mails", "a@x.com,b+c@y.org"}}),
          StandInReply::json({{"rtn", 0}}), "inviteRet", 0, {}}},
        {"acceptInvite",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->acceptInvite("INV-1", u, s); },
          "GET", "/invite/acceptInvite", q({{"onlyjson", "1"}, {"userId", "1001"}, {"code", "INV-1"}}),
          StandInReply::json({{"rtn", 8}}), "acceptInviteRet", 8, {}}},
        {"cancelInvite",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->cancelInvite("b@y.org", "77", u, s); },
          "GET", "/invite/cancelInvite", q({{"onlyjson", "1"}, {"invitee", "b@y.org"}, {"node", "1001:77"}}),
          StandInReply::json({{"rtn", 0}}), "cancelInviteRet", 0, {}}},
        {"shareByEmail",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->shareByEmail(QStringList{"a@x.com"}, "Trips", QString(), "77", 1, "look", u, s);
          },
          "GET", "/share/shareByEmail",
          q({{"onlyjson", "1"}, {"preview", "1"}, {"nodeUserId", "1001"}, {"nodeId", "77"}, {"nodeName", "Trips"},
             {"content", "look"}, {"isDir", "1"}, {"mails", "a@x.com"}}),
          StandInReply::json({{"rtn", 0}}), "shareRet", 0, {}}},
    };
    return all;
}

} // namespace

class TestTopicRequests : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    FeedZorv *fz = nullptr;

private slots:
    void initTestCase()
    {
        ZorvTimeScale::setFactor(0.01);
        fx = std::make_unique<ServiceFixture>();
        fz = FeedZorv::instance();
    }
    void init() { fz->setUserId(kMe, QStringLiteral("s-1")); }

    void wire_data() { addWireRows(cases()); }
    void wire()
    {
        QFETCH(int, row);
        runWireCase(*fx, fz, cases().at(size_t(row)).second);
    }

    // Rejected arguments: -1, nothing on the wire, no callback.
    void rejected_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("getFolders nil owners") << 0;
        QTest::newRow("getFolders nil nodes") << 1;
        QTest::newRow("getFolders empty owners") << 2;
        QTest::newRow("getFolders lengths 2 and 1") << 3;
        QTest::newRow("deleteFolder of another user") << 4;
        QTest::newRow("inviteByEmail no addresses") << 5;
        QTest::newRow("inviteByEmail nil addresses") << 6;
        QTest::newRow("shareByEmail no addresses") << 7;
        QTest::newRow("shareByEmail nil addresses") << 8;
    }
    void rejected()
    {
        QFETCH(int, which);
        CatalogSpy spy;
        fx->server.clearRequests();
        qint32 r = 0;
        switch (which) {
        case 0: r = fz->getFolders(std::nullopt, QStringList{"1"}, nullptr, &spy); break;
        case 1: r = fz->getFolders(QStringList{"a"}, std::nullopt, nullptr, &spy); break;
        case 2: r = fz->getFolders(QStringList{}, QStringList{}, nullptr, &spy); break;
        case 3: r = fz->getFolders(QStringList{"a", "b"}, QStringList{"1"}, nullptr, &spy); break;
        case 4: r = fz->deleteFolder("2002", "77", "/", "Trips", nullptr, &spy); break;
        case 5: r = fz->inviteByEmail(QStringList{}, 21, "1001", "77", "T", nullptr, &spy); break;
        case 6: r = fz->inviteByEmail(std::nullopt, 21, "1001", "77", "T", nullptr, &spy); break;
        case 7: r = fz->shareByEmail(QStringList{}, "T", "1001", "77", 1, "c", nullptr, &spy); break;
        case 8: r = fz->shareByEmail(std::nullopt, "T", "1001", "77", 1, "c", nullptr, &spy); break;
        }
        QCOMPARE(r, -1);
        QCoreApplication::processEvents();
        QCOMPARE(fx->server.requestCount(), 0);
        QCOMPARE(spy.calls.size(), 0);
    }

    // Without an answer a count is -1 and lists are nil, with the connection's code.
    void noAnswer_data()
    {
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
        CatalogSpy spy;
        // Every time: a GET that fails on a kept connection is sent once more on a fresh one.
        fx->server.setFault(path, StandInFault{StandInFault::Drop});
        if (which == 0)
            QCOMPARE(fz->getUserFollowingCount("2002", nullptr, &spy), 0);
        else if (which == 1)
            QCOMPARE(fz->getFolderList("2002", nullptr, &spy), 0);
        else
            QCOMPARE(fz->mkFolder("/T", "a", "d", 1, QString(), QString(), nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
        fx->server.clearFaults();
        const CatalogCall c = spy.calls.first();
        QVERIFY(c.code < 0);
        QVERIFY(c.code != -1);
        if (which != 2)
            QVERIFY(!c.hasRecord); // a creation answer always gives a record, empty here
        if (which == 0)
            QCOMPARE(c.value.toInt(), -1);
        if (which == 2)
            QVERIFY(!c.value.isValid());
    }
};

QTEST_GUILESS_MAIN(TestTopicRequests)
#include "tst_topicrequests.moc"
