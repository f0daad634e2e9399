#include "CatalogWire.h"

#include "AllLikeMenu.h"
#include "Folder.h"
#include "NewbieTaskCategoryMenu.h"
#include "NewbieTaskComplete.h"
#include "NewbieTaskMenu.h"
#include "NewbieTaskQuery.h"
#include "SzFolderList.h"
#include "WfFileList.h"
#include "ZorvTimeScale.h"

namespace {

using Cases = std::vector<std::pair<const char *, WireCase>>;
using Categories = QList<std::shared_ptr<NewbieTaskCategoryMenu>>;
using Folders = QList<std::shared_ptr<Folder>>;

std::shared_ptr<NewbieTaskCategoryMenu> category(const QString &code)
{
    auto c = std::make_shared<NewbieTaskCategoryMenu>();
    c->mCode = code;
    return c;
}

std::shared_ptr<Folder> folder(const QString &user, const QString &node)
{
    auto f = std::make_shared<Folder>();
    f->mUserId = user;
    f->mNodeId = node;
    return f;
}

const QVariantMap kFolderPage{{"rtn", 0},
                              {"data", QVariantMap{{"totalNum", 2}, {"pageNo", 1},
                                                   {"nodes", QVariantList{QVariantMap{{"nodeId", "7"}, {"userId", 2002}},
                                                                          QVariantMap{{"nodeId", "8"}, {"userId", 3003}}}}}}};
const QVariantMap kWaterfall{{"data", QVariantMap{{"totalNum", 1}, {"pageNo", 3},
                                                  {"nodes", QVariantList{QVariantMap{{"nodeId", "f1"}, {"auditTips", ""}}}}}}};

void checkFolders(const CatalogCall &c, const RecordedRequest &)
{
    auto l = recordOf<SzFolderList>(c);
    QVERIFY(l);
    QCOMPARE(l->mTotalFolderNum, 2);
    QCOMPARE(l->mFolderList.size(), 2);
}

QueryItems searchQuery(const QString &key, const QString &page)
{
    return q({{"onlyjson", "1"}, {"key", key}, {"pageNo", page}, {"pagesize", "20"}, {"sort", "0"}, {"type", "ipad"},
              {"protocal=", ""}});
}

QueryItems complete(const QString &info) { return q({{"onlyjson", "1"}, {"taskType", "3"}, {"info", info}}); }

const Cases &cases()
{
    static const Cases all = {
        {"getAllLikeMenuList",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeMenuList(u, s); },
          "GET", "/static/ipad/best/popular/menu.js", q({{"onlyjson", "1"}}),
          StandInReply::json({{"data", QVariantMap{{"menu", QVariantList{QVariantMap{{"code", "c1"}, {"name", "Art"}}}}}}}),
          "getAllLikeMenuListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<AllLikeMenu>(c)->mCategoryMenuList.size(), 1); }}},
        {"getAllLikeWaterfall",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeWaterfall(3, u, s); },
          "GET", "/static/ipad/best/popular/3.js", q({{"onlyjson", "1"}}), StandInReply::json(kWaterfall),
          "getAllLikeWaterfallRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<WfFileList>(c)->mFileList.size(), 1); }}},
        {"getAllLikeWaterfallWithMenu",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeWaterfallWithMenu("c1", 2, u, s); },
          "GET", "/static/ipad/best/popular/c1/2.js", q({{"onlyjson", "1"}}), StandInReply::json(kWaterfall),
          "getAllLikeWaterfallWithMenuRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<WfFileList>(c)->mCurPageNum, 3); }}},
        {"getAllLikeWaterfallWithMenu code is one segment",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeWaterfallWithMenu("../x?y", 1, u, s); },
          "GET", "/static/ipad/best/popular/../x?y/1.js", q({{"onlyjson", "1"}}), StandInReply::json(kWaterfall),
          "getAllLikeWaterfallWithMenuRet", 0, {}}},
        {"getFolderListWithMenu",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderListWithMenu("travel", 4, u, s); },
          "GET", "/static/ipad/best/category/travel/4.js", q({{"onlyjson", "1"}}), StandInReply::json(kFolderPage),
          "getBestFolderListRet", 0, checkFolders}},
        {"getFolderListWithKeyword fixed arguments",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderListWithKeyword("sea & sun", 2, u, s); },
          "GET", "/search/s", searchQuery("sea & sun", "2"), StandInReply::json(kFolderPage), "getBestFolderListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &r) {
              checkFolders(c, r);
              QVERIFY(r.rawQuery.contains(QLatin1String("&protocal%3D=")));
              QVERIFY(r.rawQuery.contains(QLatin1String("key=sea%20%26%20sun")));
          }}},
        {"getNewbieMenuList",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getNewbieMenuList(u, s); },
          "GET", "/static/ipad/best/noviceGuide.js", q({{"onlyjson", "1"}}),
          StandInReply::json({{"data", QVariantList{QVariantMap{{"code", "a"}}, QVariantMap{{"code", "b"}}}}}),
          "getNewbieMenuListRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<NewbieTaskMenu>(c)->mCategoryMenuList.size(), 2); }}},
        {"getNewbieFolderListWithMenu",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->getNewbieFolderListWithMenu(Categories{category("a"), category("b")}, 5, u, s);
          },
          "GET", "/styleZorv/getIntroduceFolderStyleZorvs", q({{"onlyjson", "1"}, {"code", "a,b"}}),
          StandInReply::json(kFolderPage), "getNewbieFolderListWithMenuRet", 0, checkFolders}},
        {"getNewbieFolderListWithMenu nil list",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getNewbieFolderListWithMenu(std::nullopt, 1, u, s); },
          "GET", "/styleZorv/getIntroduceFolderStyleZorvs", q({{"onlyjson", "1"}, {"code", ""}}),
          StandInReply::json(kFolderPage), "getNewbieFolderListWithMenuRet", 0, {}}},
        {"newbieTaskQuery",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newbieTaskQuery(QStringList{"a", "b"}, u, s); },
          "GET", "/newbieTask/query", q({{"onlyjson", "1"}, {"taskType", "a,b"}}),
          StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"completeReward", 10}, {"totalReward", 30},
                                                               {"taskList", QVariantList{QVariantMap{{"taskType", "a"}}}}}}}),
          "newbieTaskQueryRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) {
              auto r = recordOf<NewbieTaskQuery>(c);
              QCOMPARE(r->mTotalRewardSpace, qint64(30));
              QCOMPARE(r->mNewbieTaskList.size(), 1);
          }}},
        {"newbieTaskQuery nil list",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newbieTaskQuery(std::nullopt, u, s); },
          "GET", "/newbieTask/query", q({{"onlyjson", "1"}, {"taskType", ""}}), StandInReply::json({{"rtn", 4}}),
          "newbieTaskQueryRet", 4, {}}},
        {"newbieTaskComplete categories and folders",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->newbieTaskComplete("3", Categories{category("c1"), category("c2")},
                                            Folders{folder("u1", "k1"), folder("u2", "k2")}, u, s);
          },
          "GET", "/newbieTask/complete", complete("c1,c2:u1:k1,u2:k2"),
          StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"taskStatus", 1}, {"rewardSpace", "50M"}}}}),
          "newbieTaskCompleteRet", 0,
          [](const CatalogCall &c, const RecordedRequest &) {
              QCOMPARE(recordOf<NewbieTaskComplete>(c)->mRewardSpace, QStringLiteral("50M"));
          }}},
        {"newbieTaskComplete without categories",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->newbieTaskComplete("3", Categories{}, Folders{folder("u1", "k1"), folder("u2", "k2")}, u, s);
          },
          "GET", "/newbieTask/complete", complete("u1:k1,u2:k2"), StandInReply::json({{"rtn", 0}}),
          "newbieTaskCompleteRet", 0, [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); }}},
        {"newbieTaskComplete without folders",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) {
              return fz->newbieTaskComplete("3", Categories{category("c1"), category("c2")}, std::nullopt, u, s);
          },
          "GET", "/newbieTask/complete", complete("c1,c2:"), StandInReply::json({{"rtn", 0}}), "newbieTaskCompleteRet",
          0, {}}},
        {"newbieTaskComplete with neither",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newbieTaskComplete("3", std::nullopt, std::nullopt, u, s); },
          "GET", "/newbieTask/complete", complete(""), StandInReply::json({{"rtn", 0}}), "newbieTaskCompleteRet", 0, {}}},
        {"feedBackSuggestion",
         {[](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->feedBackSuggestion("slow", "it lags", QString(), u, s); },
          "GET", "/feedback/add",
          q({{"onlyjson", "1"}, {"subject", "wpdc_ipad"}, {"f1", "1.7.1.6"}, {"t1", "slow"}, {"t2", "it lags"}, {"f3", ""}}),
          StandInReply::json({{"rtn", 0}}), "feedBackSuggestionRet", 0, {}}},
    };
    return all;
}

} // namespace

class TestCuratedRequests : public QObject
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
        fz->setUserId(QStringLiteral("1001"), QStringLiteral("s-1"));
    }

    void wire_data() { addWireRows(cases()); }
    void wire()
    {
        QFETCH(int, row);
        runWireCase(*fx, fz, cases().at(size_t(row)).second);
    }

    // Codes in static paths are one encoded segment.
    void staticSegmentEncoded()
    {
        fx->server.clearRequests();
        CatalogSpy spy;
        QCOMPARE(fz->getFolderListWithMenu("../x?y#z", 1, nullptr, &spy), 0);
        QTRY_COMPARE(fx->server.requestCount(), 1);
        const QString sent = fx->server.lastRequest().path;
        QVERIFY2(sent.startsWith("/static/ipad/best/category/"), qPrintable(sent));
        QCOMPARE(sent, QStringLiteral("/static/ipad/best/category/../x?y#z/1.js")); // decoded by the stand-in
        QCOMPARE(fx->server.lastRequest().query, (QueryItems{{"onlyjson", "1"}}));
        QTRY_COMPARE(spy.calls.size(), 1);
    }

    void nilCodeRejected()
    {
        fx->server.clearRequests();
        CatalogSpy spy;
        QCOMPARE(fz->getFolderListWithMenu(QString(), 1, nullptr, &spy), -1);
        QCOMPARE(fz->getAllLikeWaterfallWithMenu(QString(), 1, nullptr, &spy), -1);
        QCoreApplication::processEvents();
        QCOMPARE(fx->server.requestCount(), 0);
    }

    void newbieFolderListSamePage()
    {
        fx->server.clearRequests();
        fx->server.route("/styleZorv/getIntroduceFolderStyleZorvs",
                         [](const RecordedRequest &) { return StandInReply::json(kFolderPage); });
        CatalogSpy spy;
        fz->getNewbieFolderListWithMenu(Categories{category("a")}, 1, nullptr, &spy);
        fz->getNewbieFolderListWithMenu(Categories{category("a")}, 7, nullptr, &spy);
        QTRY_COMPARE(spy.calls.size(), 2);
        const auto reqs = fx->server.requests();
        QCOMPARE(reqs[0].rawQuery, reqs[1].rawQuery);
    }

    void feedbackCuts_data()
    {
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QString>("f3");
        QTest::addColumn<int>("len1");
        QTest::addColumn<int>("len2");
        QTest::addColumn<int>("len3");
        const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
        QTest::newRow("over the limits") << QString(300, 'a') << QString(600, 'b') << QString(40, '1') << 256 << 512 << 30;
        QTest::newRow("exactly the limits") << QString(256, 'a') << QString(512, 'b') << QString(30, '1') << 256 << 512 << 30;
        QTest::newRow("pair across the cut") << QString(255, 'a') + emoji + "zz" << QString(511, 'b') + emoji
                                             << QString(29, '1') + emoji << 255 << 511 << 29;
        QTest::newRow("pair before the cut") << QString(254, 'a') + emoji + "zz" << QString("b") << QString() << 256 << 1 << 0;
    }
    void feedbackCuts()
    {
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QString, f3);
        QFETCH(int, len1);
        QFETCH(int, len2);
        QFETCH(int, len3);
        fx->server.clearRequests();
        fx->server.route("/feedback/add", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        CatalogSpy spy;
        QCOMPARE(fz->feedBackSuggestion(t1, t2, f3, nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
        const RecordedRequest r = fx->server.lastRequest();
        const QString s1 = r.query.value("t1"), s2 = r.query.value("t2"), s3 = r.query.value("f3");
        QCOMPARE(s1.size(), len1);
        QCOMPARE(s2.size(), len2);
        QCOMPARE(s3.size(), len3);
        QVERIFY(t1.startsWith(s1));
        QVERIFY(t2.startsWith(s2));
        for (const QString &s : {s1, s2, s3})
            QVERIFY(s.isEmpty() || !s.back().isHighSurrogate());
        QVERIFY(r.query.contains("f3"));
    }
};

QTEST_GUILESS_MAIN(TestCuratedRequests)
#include "tst_curatedrequests.moc"
