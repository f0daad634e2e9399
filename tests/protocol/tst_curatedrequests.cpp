#include "WireCaseTest.h"

#include "AllLikeMenu.h"
#include "BestKeyword.h"
#include "BestMenu.h"
#include "Folder.h"
#include "NewbieTaskCategoryMenu.h"
#include "NewbieTaskComplete.h"
#include "NewbieTaskMenu.h"
#include "NewbieTaskQuery.h"
#include "SearchResult.h"
#include "SzFolderList.h"
#include "Tag.h"
#include "TagDetailList.h"
#include "TagList.h"
#include "Theme.h"
#include "ThemeDetailList.h"
#include "ThemeList.h"
#include "UserData.h"
#include "WfFileList.h"
#include "ZorvSettings.h"
#include "ZorvTimeScale.h"

namespace {

using Cases = std::vector<std::pair<const char *, WireCase>>;
using Categories = QList<std::shared_ptr<NewbieTaskCategoryMenu>>;
using Folders = QList<std::shared_ptr<Folder>>;

// Only the code is set, because it is the part of a category that appears in the expected queries.
std::shared_ptr<NewbieTaskCategoryMenu> category(const QString &code)
{
    auto c = std::make_shared<NewbieTaskCategoryMenu>();
    c->mCode = code;
    return c;
}

// User and node id are what a folder adds to a request, written as "user:node", for example
// "u1:k1".
std::shared_ptr<Folder> folder(const QString &user, const QString &node)
{
    auto f = std::make_shared<Folder>();
    f->mUserId = user;
    f->mNodeId = node;
    return f;
}

// Node ids are text and user ids numbers, so the rows that use this page pass both forms through
// the folder parser.
const QVariantMap kFolderPage{{"rtn", 0},
                              {"data", QVariantMap{{"totalNum", 2}, {"pageNo", 1},
                                                   {"nodes", QVariantList{QVariantMap{{"nodeId", "7"}, {"userId", 2002}},
                                                                          QVariantMap{{"nodeId", "8"}, {"userId", 3003}}}}}}};
// The page number 3 belongs to the answer, not to the call: the row that asks for page 2 still
// expects 3 as the current page.
const QVariantMap kWaterfall{{"data", QVariantMap{{"totalNum", 1}, {"pageNo", 3},
                                                  {"nodes", QVariantList{QVariantMap{{"nodeId", "f1"}, {"auditTips", ""}}}}}}};

// Shared check for rows answered with kFolderPage. A failed QVERIFY leaves just this function, so
// a caller's own checks after it still run.
void checkFolders(const CatalogCall &c, const RecordedRequest &)
{
    auto l = recordOf<SzFolderList>(c);
    QVERIFY(l);
    QCOMPARE(l->mTotalFolderNum, 2);
    QCOMPARE(l->mFolderList.size(), 2);
}

// Query of the folder search: page size 20 and sort 0 are fixed, and the last parameter's name
// itself ends in an equals sign. That name is part of what is sent and has to stay as it is.
QueryItems searchQuery(const QString &key, const QString &page)
{
    return q({{"onlyjson", "1"}, {"key", key}, {"pageNo", page}, {"pagesize", "20"}, {"sort", "0"}, {"type", "ipad"},
              {"protocal=", ""}});
}

QueryItems complete(const QString &info) { return q({{"onlyjson", "1"}, {"taskType", "3"}, {"info", info}}); }

// Lets a row give a theme with a chosen code, including an empty or null one for the rejection
// rows.
std::shared_ptr<Theme> theme(const QString &code)
{
    auto t = std::make_shared<Theme>();
    t->mCode = code;
    return t;
}

// A label as the label list gives it: "url" without a scheme.
std::shared_ptr<Tag> label(const QString &url)
{
    // Goes through the factory instead of setting mURL, so the label gets its scheme the way a
    // parsed list would give it.
    return Tag::createTagFromDictionary({{"labelname", "sea"}, {"url", url}});
}

// The discovery base without its scheme, as label files name it.
QString discoveryHostPath() { return ZorvSettings::discoveryBase().mid(int(qstrlen("http://"))); }

// menu2 lists page 2 before page 1, which lets the getMenuList row show that delivery does not
// sort the tiles.
const QVariantMap kMenu{{"menu1", QVariantList{QVariantMap{{"code", "m1"}, {"name", "Trips"}, {"img", "http://i/1.png"}}}},
                        {"menu2", QVariantList{QVariantMap{{"code", "c2"}, {"pageNo", 2}, {"x", 10}},
                                               QVariantMap{{"code", "c1"}, {"pageNo", 1}}}}};
// Three hits of kinds 1, 3 and 2 with a total of 3: the record keeps two of them, yet its total
// stays 3 as sent.
const QVariantMap kSearch{{"rtn", 0},
                          {"data", QVariantMap{{"totalNum", 3},
                                               {"page", QVariantList{QVariantMap{{"name", "a"}, {"userId", 2002}, {"dir_type", 1}},
                                                                     QVariantMap{{"name", "b"}, {"dir_type", 3}},
                                                                     QVariantMap{{"name", "c"}, {"dir_type", 2}}}}}}};

// Query of the keyword search, which shares the path /search/s with the folder search above but
// lets the caller choose the page size and has neither "sort" nor that query's last parameter.
QueryItems keywordQuery(const QString &key, const QString &page, const QString &size)
{
    return q({{"onlyjson", "1"}, {"type", "ipad"}, {"key", key}, {"pageNo", page}, {"pagesize", size}});
}

// The request methods added with the discovery files, each with its path, query and callback, for
// the rows that every one of them gets: a service error code and a time-out.
struct FailureBase {
    const char *name;
    std::function<qint32(FeedZorv *, void *, CatalogSpy *)> issue;
    QString path;
    QueryItems query;
    QString callback;
};

// Built on first use and kept until the program ends, so the references handed out stay valid.
const std::vector<FailureBase> &failureBases()
{
    static const std::vector<FailureBase> all = {
        {"getMenuList", [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getMenuList(u, s); },
         "/static/ipad/best/menu.js", q({{"onlyjson", "1"}}), "getMenuListRet"},
        {"getKeywordList", [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getKeywordList(u, s); },
         "/static/ipad/best/hotsearch.js", q({{"onlyjson", "1"}}), "getKeywordListRet"},
        {"searchForKeyword", [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->searchForKeyword("sea", 1, 10, u, s); },
         "/search/s", keywordQuery("sea", "1", "10"), "searchRet"},
        {"getThemeList", [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getThemeList(1, u, s); },
         "/discovery/js/theme/theme-1.js", QueryItems(), "getThemeListRet"},
        {"getTagList", [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getTagList(1, u, s); },
         "/discovery/js/label/label-1.js", QueryItems(), "getTagListRet"},
        {"getThemeDetailList", [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getThemeDetailList(theme("t1"), 2, u, s); },
         "/discovery/js/theme/t1-2.js", QueryItems(), "getThemeDetailListRet"},
        {"getTagDetailList",
         [](FeedZorv *fz, void *u, CatalogSpy *s) {
             // The label is on the discovery host and ends in "sea-1.js"; asking for page 2 has to
             // produce "sea-2.js", the path this base expects.
             return fz->getTagDetailList(label(discoveryHostPath() + "/js/label/sea-1.js"), 2, u, s);
         },
         "/discovery/js/label/sea-2.js", QueryItems(), "getTagDetailListRet"},
    };
    return all;
}

// Makes two rows from each base: an answer with code 7 and a request that gets no answer. cases()
// calls it once while it builds its own static table; a further call would add the names a second
// time.
std::vector<std::pair<const char *, WireCase>> failureRows()
{
    static std::vector<QByteArray> names; // row names live as long as the table
    std::vector<std::pair<const char *, WireCase>> rows;
    // Two names for each of the seven bases make 14, so the vector never grows while pointers to
    // its names are being stored in rows.
    names.reserve(failureBases().size() * 2);
    for (const FailureBase &b : failureBases()) {
        // The HTTP status is not examined: the answer's code is delivered.
        names.push_back(QByteArray(b.name) + " error answer");
        // Status 500 and code 7 differ, so the expected 7 can come only from the body.
        rows.push_back({names.back().constData(),
                        {.issue = b.issue,
                         .path = b.path,
                         .query = b.query,
                         .reply = StandInReply::json({{"rtn", 7}}, 500),
                         .callback = b.callback,
                         .code = 7,
                         .check = [](const CatalogCall &c, const RecordedRequest &) {
                             // Just the search callback is held to having no record. The other
                             // factories can build one from an answer without lists, so its
                             // presence is left open.
                             if (c.name == QLatin1String("searchRet"))
                                 QVERIFY(!c.hasRecord); // no "data"
                         }}});
        names.push_back(QByteArray(b.name) + " time-out");
        rows.push_back({names.back().constData(),
                        {.issue = b.issue,
                         .path = b.path,
                         .query = b.query,
                         .callback = b.callback,
                         .code = -100,
                         .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); },
                         .fault = StandInFault{StandInFault::NoAnswer}}});
    }
    return rows;
}

// The table lives until the program ends, and its row names are plain pointers: to literals here,
// to the static names for the failure rows.
const Cases &cases()
{
    static const Cases all = [] {
    // Filled inside a lambda that is called on the spot, because the failure rows have to be
    // appended before the table becomes const.
    Cases rows = {
        {"getMenuList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getMenuList(u, s); },
          .path = "/static/ipad/best/menu.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json(kMenu),
          .callback = "getMenuListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              auto m = recordOf<BestMenu>(c);
              QVERIFY(m);
              QCOMPARE(m->mFolderMenuList.size(), 1);
              QCOMPARE(m->mFolderMenuList.first()->mImgUrl, QStringLiteral("http://i/1.png"));
              QCOMPARE(m->mCategoryMenuList.size(), 2);
              QCOMPARE(m->mCategoryMenuList.first()->mCode, QStringLiteral("c2")); // the file's order
          }}},
        {"getKeywordList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getKeywordList(u, s); },
          .path = "/static/ipad/best/hotsearch.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json({{"keywords", QVariantList{"sea", "sun"}}}),
          .callback = "getKeywordListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              // The inner parentheses keep the comma in the braces from being read as a macro
              // argument separator.
              QCOMPARE(recordOf<BestKeyword>(c)->mKeywordList, (QStringList{"sea", "sun"}));
          }}},
        {"searchForKeyword fixed arguments",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->searchForKeyword("sea & sun", 2, 15, u, s); },
          .path = "/search/s",
          .query = keywordQuery("sea & sun", "2", "15"),
          .reply = StandInReply::json(kSearch),
          .callback = "searchRet",
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              // The raw text is compared because the decoded query shows neither the order of the
              // parameters nor how they were encoded.
              QVERIFY2(r.rawQuery.startsWith(QLatin1String("onlyjson=1&type=ipad&")), qPrintable(r.rawQuery));
              // Unencoded, the ampersand would end "key" after "sea " and start another parameter;
              // spaces go out as %20, not as a plus sign.
              QVERIFY(r.rawQuery.contains(QLatin1String("key=sea%20%26%20sun")));
              QVERIFY(!r.rawQuery.contains(QLatin1String("protocal")));
              auto l = recordOf<SearchResult>(c);
              QCOMPARE(l->mTotalNum, 3);
              QCOMPARE(l->mList.size(), 2); // kinds 1 and 2 only
              QCOMPARE(l->mList.at(0)->userId, QStringLiteral("2002"));
              QCOMPARE(l->mList.at(1)->name, QStringLiteral("c"));
          }}},
        {"searchForKeyword empty keyword",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->searchForKeyword("", 1, 20, u, s); },
          .path = "/search/s",
          .query = keywordQuery("", "1", "20"),
          .reply = StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"totalNum", 0}, {"page", QVariantList{QVariantMap{{"dir_type", 1}}}}}}}),
          .callback = "searchRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<SearchResult>(c)->mList.size(), 0); }}},
        {"getThemeList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getThemeList(2, u, s); },
          .path = "/discovery/js/theme/theme-2.js",
          .query = QueryItems(),
          .reply = StandInReply::json({{"pageNum", 5}, {"themes", QVariantList{QVariantMap{{"type", "Sea"}, {"code", "t1"}, {"title", "T"}}}}}),
          .callback = "getThemeListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              // Discovery files are fetched without a query, not even the "onlyjson" that the
              // /static paths carry.
              QVERIFY(r.rawQuery.isEmpty());
              auto l = recordOf<ThemeList>(c);
              QCOMPARE(l->mPageNum, 5);
              QCOMPARE(l->mList.first()->mCode, QStringLiteral("t1"));
          }}},
        {"getTagList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getTagList(1, u, s); },
          .path = "/discovery/js/label/label-1.js",
          .query = QueryItems(),
          .reply = StandInReply::json({{"pageNum", 2}, {"labels", QVariantList{QVariantMap{{"labelname", "sea"}, {"hotlevel", 3}, {"url", "d/js/label/sea-1.js"}}}}}),
          .callback = "getTagListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              auto l = recordOf<TagList>(c);
              QCOMPARE(l->mList.first()->mURL, QStringLiteral("http://d/js/label/sea-1.js"));
          }}},
        {"getThemeDetailList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getThemeDetailList(theme("travel"), 3, u, s); },
          .path = "/discovery/js/theme/travel-3.js",
          .query = QueryItems(),
          .reply = StandInReply::json({{"pageNum", 4}, {"themeitems", QVariantList{QVariantMap{{"nodeid", "7"}, {"userid", "2002"}, {"path", "/T"}}}}}),
          .callback = "getThemeDetailListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              auto l = recordOf<ThemeDetailList>(c);
              QCOMPARE(l->mPageNum, 4);
              QCOMPARE(l->mList.first()->mNodeId, QStringLiteral("7"));
          }}},
        {"getThemeDetailList code is one segment",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getThemeDetailList(theme("x?y/..#z"), 1, u, s); },
          .path = "/discovery/js/theme/x?y/..#z-1.js",
          .query = QueryItems(),
          .reply = StandInReply::json({{"pageNum", 1}}),
          .callback = "getThemeDetailListRet"}},
        {"getTagDetailList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // Just the number after the last dash changes, so page 4 of "sea-hot-1.js" is
              // "sea-hot-4.js".
              return fz->getTagDetailList(label(discoveryHostPath() + "/js/label/sea-hot-1.js"), 4, u, s);
          },
          .path = "/discovery/js/label/sea-hot-4.js",
          .query = QueryItems(),
          .reply = StandInReply::json({{"pageNum", 9}, {"labeldirs", QVariantList{QVariantMap{{"nodeid", "8"}, {"userid", "3003"}}}}}),
          .callback = "getTagDetailListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              auto l = recordOf<TagDetailList>(c);
              QCOMPARE(l->mPageNum, 9);
              QCOMPARE(l->mList.first()->mUserId, QStringLiteral("3003"));
          }}},
        {"getAllLikeMenuList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeMenuList(u, s); },
          .path = "/static/ipad/best/popular/menu.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json({{"data", QVariantMap{{"menu", QVariantList{QVariantMap{{"code", "c1"}, {"name", "Art"}}}}}}}),
          .callback = "getAllLikeMenuListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<AllLikeMenu>(c)->mCategoryMenuList.size(), 1); }}},
        {"getAllLikeWaterfall",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeWaterfall(3, u, s); },
          .path = "/static/ipad/best/popular/3.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json(kWaterfall),
          .callback = "getAllLikeWaterfallRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<WfFileList>(c)->mFileList.size(), 1); }}},
        {"getAllLikeWaterfallWithMenu",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeWaterfallWithMenu("c1", 2, u, s); },
          .path = "/static/ipad/best/popular/c1/2.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json(kWaterfall),
          .callback = "getAllLikeWaterfallWithMenuRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<WfFileList>(c)->mCurPageNum, 3); }}},
        {"getAllLikeWaterfallWithMenu code is one segment",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAllLikeWaterfallWithMenu("../x?y", 1, u, s); },
          .path = "/static/ipad/best/popular/../x?y/1.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json(kWaterfall),
          .callback = "getAllLikeWaterfallWithMenuRet"}},
        {"getFolderListWithMenu",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderListWithMenu("travel", 4, u, s); },
          .path = "/static/ipad/best/category/travel/4.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json(kFolderPage),
          .callback = "getBestFolderListRet",
          .check = checkFolders}},
        {"getFolderListWithKeyword fixed arguments",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getFolderListWithKeyword("sea & sun", 2, u, s); },
          .path = "/search/s",
          .query = searchQuery("sea & sun", "2"),
          .reply = StandInReply::json(kFolderPage),
          .callback = "getBestFolderListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              checkFolders(c, r);
              // The parameter is called "protocal=", so its own equals sign goes out as %3D and is
              // followed by the one that separates name and value.
              QVERIFY(r.rawQuery.contains(QLatin1String("&protocal%3D=")));
              QVERIFY(r.rawQuery.contains(QLatin1String("key=sea%20%26%20sun")));
          }}},
        {"getNewbieMenuList",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getNewbieMenuList(u, s); },
          .path = "/static/ipad/best/noviceGuide.js",
          .query = q({{"onlyjson", "1"}}),
          .reply = StandInReply::json({{"data", QVariantList{QVariantMap{{"code", "a"}}, QVariantMap{{"code", "b"}}}}}),
          .callback = "getNewbieMenuListRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<NewbieTaskMenu>(c)->mCategoryMenuList.size(), 2); }}},
        {"getNewbieFolderListWithMenu",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // Category codes are joined with a comma into one parameter, "a,b". The row after
              // this passes no list at all and still gets a request, with an empty code.
              return fz->getNewbieFolderListWithMenu(Categories{category("a"), category("b")}, 5, u, s);
          },
          .path = "/styleZorv/getIntroduceFolderStyleZorvs",
          .query = q({{"onlyjson", "1"}, {"code", "a,b"}, {"pageNo", "5"}}),
          .reply = StandInReply::json(kFolderPage),
          .callback = "getNewbieFolderListWithMenuRet",
          .check = checkFolders}},
        {"getNewbieFolderListWithMenu nil list",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getNewbieFolderListWithMenu(std::nullopt, 1, u, s); },
          .path = "/styleZorv/getIntroduceFolderStyleZorvs",
          .query = q({{"onlyjson", "1"}, {"code", ""}, {"pageNo", "1"}}),
          .reply = StandInReply::json(kFolderPage),
          .callback = "getNewbieFolderListWithMenuRet"}},
        {"newbieTaskQuery",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newbieTaskQuery(QStringList{"a", "b"}, u, s); },
          .path = "/newbieTask/query",
          .query = q({{"onlyjson", "1"}, {"taskType", "a,b"}}),
          .reply = StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"completeReward", 10}, {"totalReward", 30},
                                                               {"taskList", QVariantList{QVariantMap{{"taskType", "a"}}}}}}}),
          .callback = "newbieTaskQueryRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              auto r = recordOf<NewbieTaskQuery>(c);
              QCOMPARE(r->mTotalRewardSpace, qint64(30));
              QCOMPARE(r->mNewbieTaskList.size(), 1);
          }}},
        {"newbieTaskQuery nil list",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newbieTaskQuery(std::nullopt, u, s); },
          .path = "/newbieTask/query",
          .query = q({{"onlyjson", "1"}, {"taskType", ""}}),
          .reply = StandInReply::json({{"rtn", 4}}),
          .callback = "newbieTaskQueryRet",
          .code = 4}},
        {"newbieTaskComplete categories and folders",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The "info" text has two parts split by a colon: the category codes joined by
              // commas, then "user:node" pairs joined by commas. Two of each give
              // "c1,c2:u1:k1,u2:k2", so the first colon ends the categories and the later ones
              // belong to pairs.
              return fz->newbieTaskComplete("3", Categories{category("c1"), category("c2")},
                                            Folders{folder("u1", "k1"), folder("u2", "k2")}, u, s);
          },
          .path = "/newbieTask/complete",
          .query = complete("c1,c2:u1:k1,u2:k2"),
          .reply = StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"taskStatus", 1}, {"rewardSpace", "50M"}}}}),
          .callback = "newbieTaskCompleteRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              QCOMPARE(recordOf<NewbieTaskComplete>(c)->mRewardSpace, QStringLiteral("50M"));
          }}},
        {"newbieTaskComplete without categories",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // An empty list counts as no categories, and the dividing colon goes with them,
              // leaving "u1:k1,u2:k2".
              return fz->newbieTaskComplete("3", Categories{}, Folders{folder("u1", "k1"), folder("u2", "k2")}, u, s);
          },
          .path = "/newbieTask/complete",
          .query = complete("u1:k1,u2:k2"),
          .callback = "newbieTaskCompleteRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); }}},
        {"newbieTaskComplete without folders",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // With no folders the dividing colon stays: "c1,c2:". The row after this, with
              // neither list, sends an empty "info" and is still accepted.
              return fz->newbieTaskComplete("3", Categories{category("c1"), category("c2")}, std::nullopt, u, s);
          },
          .path = "/newbieTask/complete",
          .query = complete("c1,c2:"),
          .callback = "newbieTaskCompleteRet"}},
        {"newbieTaskComplete with neither",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->newbieTaskComplete("3", std::nullopt, std::nullopt, u, s); },
          .path = "/newbieTask/complete",
          .query = complete(""),
          .callback = "newbieTaskCompleteRet"}},
        {"feedBackSuggestion",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->feedBackSuggestion("slow", "it lags", QString(), u, s); },
          .path = "/feedback/add",
          .query = q({{"onlyjson", "1"}, {"subject", "wpdc_ipad"}, {"f1", "1.7.1.6"}, {"t1", "slow"}, {"t2", "it lags"}, {"f3", ""}}),
          .callback = "feedBackSuggestionRet"}},
    };
    for (auto &row : failureRows())
        rows.push_back(row);
    return rows;
    }();
    return all;
}

} // namespace

class TestCuratedRequests : public WireCaseTest
{
    Q_OBJECT
    const Rows &rows() const override { return cases(); }

private slots:
    void initTestCase()
    {
        startStandIn();
        fz->setUserId(QStringLiteral("1001"), QStringLiteral("s-1"));
    }


    // Codes in static paths are one encoded segment.
    void staticSegmentEncoded()
    {
        // Without this, the count of 1 below would include requests of earlier cases.
        fx->server.clearRequests();
        CatalogSpy spy;
        // 0 says that the request was taken on; the answer comes later through the event loop,
        // which QTRY_COMPARE keeps running.
        QCOMPARE(fz->getFolderListWithMenu("../x?y#z", 1, nullptr, &spy), 0);
        QTRY_COMPARE(fx->server.requestCount(), 1);
        const QString sent = fx->server.lastRequest().path;
        QVERIFY2(sent.startsWith("/static/ipad/best/category/"), qPrintable(sent));
        QCOMPARE(sent, QStringLiteral("/static/ipad/best/category/../x?y#z/1.js")); // decoded by the stand-in
        // Left unencoded, "?" would open the query and "#" a fragment, so a query of just
        // "onlyjson" shows that the code stayed inside its path segment.
        QCOMPARE(fx->server.lastRequest().query, (QueryItems{{"onlyjson", "1"}}));
        // The request was given the address of this local spy, so the slot waits for the callback
        // before the spy goes out of scope.
        QTRY_COMPARE(spy.calls.size(), 1);
    }

    // Rejected arguments return -1 and send nothing: no value, a value that is no path segment, a
    // label page outside the discovery host.
    void rejected_data()
    {
        QTest::addColumn<int>("which");
        // Two words are replaced before use: "NIL" becomes a null string and "DISC" the discovery
        // host and path.
        QTest::addColumn<QString>("value");
        // Dots need no encoding in a URL, so "." and ".." would keep their meaning as directory
        // steps even in an encoded segment, and an empty code would leave a segment without text.
        // Three values for three methods give nine rows.
        for (const char *v : {"", ".", ".."}) {
            QTest::addRow("folder menu code '%s'", v) << 0 << QString::fromLatin1(v);
            QTest::addRow("popular menu code '%s'", v) << 1 << QString::fromLatin1(v);
            QTest::addRow("theme code '%s'", v) << 2 << QString::fromLatin1(v);
        }
        QTest::newRow("folder menu code nil") << 0 << "NIL";
        QTest::newRow("popular menu code nil") << 1 << "NIL";
        QTest::newRow("theme code nil") << 2 << "NIL";
        QTest::newRow("no theme") << 3 << QString();
        QTest::newRow("search keyword nil") << 4 << "NIL";
        QTest::newRow("no label") << 5 << QString();
        // With no dash there is no place for the page, getURLWithPageNo gives a null string and no
        // address is left to request.
        QTest::newRow("label url without a dash") << 6 << "DISC/js/label/sea.js";
        QTest::newRow("label without url") << 7 << QString();
        QTest::newRow("label on another host") << 6 << "elsewhere.example/js/label/sea-1.js";
        // What stands before "@" in a URL is user information, so the host is elsewhere.example
        // although the text begins with 127.0.0.1.
        QTest::newRow("label host only in the user part") << 6 << "127.0.0.1@elsewhere.example/js/label/sea-1.js";
        // The only dash lies in the host, so putting in page 2 turns "127.0.0-1/js/label/sea" into
        // "127.0.0-2.js", which shows that replacing the page can alter the host itself.
        QTest::newRow("label host with a dash replaced") << 6 << "127.0.0-1/js/label/sea";
    }
    void rejected()
    {
        QFETCH(int, which);
        QFETCH(QString, value);
        value = value == QLatin1String("NIL") ? QString() : value.replace(QLatin1String("DISC"), discoveryHostPath());
        fx->server.clearRequests();
        CatalogSpy spy;
        // Starts at 0, the result of an accepted call, so a row whose number fits no case does not
        // look rejected.
        qint32 r = 0;
        switch (which) {
        case 0: r = fz->getFolderListWithMenu(value, 1, nullptr, &spy); break;
        case 1: r = fz->getAllLikeWaterfallWithMenu(value, 1, nullptr, &spy); break;
        case 2: r = fz->getThemeDetailList(theme(value), 1, nullptr, &spy); break;
        case 3: r = fz->getThemeDetailList(nullptr, 1, nullptr, &spy); break;
        // Null is refused, but an empty keyword is a valid search: the table sends it as an empty
        // "key".
        case 4: r = fz->searchForKeyword(value, 1, 20, nullptr, &spy); break;
        case 5: r = fz->getTagDetailList(nullptr, 1, nullptr, &spy); break;
        case 6: r = fz->getTagDetailList(label(value), 2, nullptr, &spy); break;
        case 7: r = fz->getTagDetailList(std::make_shared<Tag>(), 2, nullptr, &spy); break;
        }
        checkRejected(r, spy);
    }

    // Task 91 has no request of its own and is answered like the menu request.
    void menuAnswerWithoutRequest()
    {
        CatalogSpy spy;
        // Just its address matters: it has to come back unchanged as the context of the callback.
        char context = 0;
        const std::optional<QVariantMap> answer = kMenu;
        // Fed straight to the answer handler, so the callback has run when the call returns and no
        // waiting is needed. 91 is the task number by which the handler chooses the callback.
        fz->loadURLRet(200, std::nullopt, QByteArray(), answer, FeedZorv::createUserData(&context, &spy, 91));
        QCOMPARE(spy.calls.size(), 1);
        QCOMPARE(spy.calls.first().name, QStringLiteral("getMenuListRet"));
        QCOMPARE(spy.calls.first().code, 0);
        QCOMPARE(spy.calls.first().ctx, static_cast<void *>(&context));
        QCOMPARE(recordOf<BestMenu>(spy.calls.first())->mCategoryMenuList.size(), 2);
    }

    // Search answers reach only an observer that answers searches.
    void searchDeliveredOnlyWhenImplemented()
    {
        // Implements the feedback callback and counts it, so a search answer sent to the wrong
        // method would show up.
        struct FeedbackOnly : FeedBackListener {
            int n = 0;
            void feedBackSuggestionRet(qint32, void *) override { ++n; }
        } other;
        const std::optional<QVariantMap> answer = kSearch;
        fz->loadURLRet(200, std::nullopt, QByteArray(), answer, FeedZorv::createUserData(nullptr, &other, 56));
        // With no observer at all the answer has to be dropped without a call.
        fz->loadURLRet(200, std::nullopt, QByteArray(), answer, FeedZorv::createUserData(nullptr, nullptr, 56));
        QCOMPARE(other.n, 0);
    }

    void newbieFolderListPages()
    {
        fx->server.clearRequests();
        fx->server.route("/styleZorv/getIntroduceFolderStyleZorvs",
                         [](const RecordedRequest &) { return StandInReply::json(kFolderPage); });
        CatalogSpy spy;
        fz->getNewbieFolderListWithMenu(Categories{category("a")}, 1, nullptr, &spy);
        fz->getNewbieFolderListWithMenu(Categories{category("a")}, 7, nullptr, &spy);
        QTRY_COMPARE(spy.calls.size(), 2);
        const auto reqs = fx->server.requests();
        // Index 0 is the first call, so this also checks that the two requests are recorded in the
        // order issued.
        QCOMPARE(reqs[0].query.value("pageNo"), QStringLiteral("1"));
        QCOMPARE(reqs[1].query.value("pageNo"), QStringLiteral("7"));
    }

    // The feedback subject's prefix is a setting.
    void feedbackPrefixSetting()
    {
        fx->server.clearRequests();
        fx->server.route("/feedback/add", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        // Changed while fz already exists, so the prefix has to be read when the suggestion is
        // sent.
        fx->env.setSetting("service/feedbackPrefix", "zz9");
        CatalogSpy spy;
        fz->feedBackSuggestion("t", "c", "m", nullptr, &spy);
        QTRY_COMPARE(spy.calls.size(), 1);
        QCOMPARE(fx->server.lastRequest().query.value("subject"), QStringLiteral("zz9_ipad"));
        // The feedback row in the table expects "wpdc_ipad", so the prefix has to go back to
        // "wpdc".
        fx->env.setSetting("service/feedbackPrefix", "wpdc");
    }

    // The three lengths are the expected sizes after the cut, counted in UTF-16 units as
    // QString::size() does: at most 256, 512 and 30.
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
        // 255 letters plus the pair make 257 units. A cut at 256 would keep half of the pair, so
        // the whole pair goes and 255 remain; likewise 511 and 29.
        QTest::newRow("pair across the cut") << QString(255, 'a') + emoji + "zz" << QString(511, 'b') + emoji
                                             << QString(29, '1') + emoji << 255 << 511 << 29;
        // 254 letters plus the pair are exactly 256, so the pair stays and just "zz" is lost. The
        // null third text gives length 0.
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
        // Text over the limit is shortened, not refused, so the call still returns 0.
        QCOMPARE(fz->feedBackSuggestion(t1, t2, f3, nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
        const RecordedRequest r = fx->server.lastRequest();
        const QString s1 = r.query.value("t1"), s2 = r.query.value("t2"), s3 = r.query.value("f3");
        QCOMPARE(s1.size(), len1);
        QCOMPARE(s2.size(), len2);
        QCOMPARE(s3.size(), len3);
        QVERIFY(t1.startsWith(s1));
        QVERIFY(t2.startsWith(s2));
        // A string that ends in a high surrogate has lost the second half of a pair. The isEmpty()
        // test comes first because back() must not be called on an empty string.
        for (const QString &s : {s1, s2, s3})
            QVERIFY(s.isEmpty() || !s.back().isHighSurrogate());
        // An absent parameter would also read as length 0, so its presence is checked by itself.
        QVERIFY(r.query.contains("f3"));
    }
};

QTEST_GUILESS_MAIN(TestCuratedRequests)
#include "tst_curatedrequests.moc"
