/*
 * Checks how stored and inline answers become menu, keyword, theme, label and search records.
 * curated() supplies a stored answer by name and J() an inline one; the slots pass the map to a
 * factory and compare fields, list sizes and the null or empty outcome. An empty map gives null
 * from the page factories, while missing or mistyped lists give a record with no entries. The log
 * capture in curatedLayout swaps the process-wide message handler and filter rules, so it has to
 * put the earlier handler back before other slots run.
 */
#include "BestKeyword.h"
#include "BestMenu.h"
#include "FixtureAnswers.h"
#include "ResearchResult.h"
#include "SearchResult.h"
#include "TagDetailList.h"
#include "TagList.h"
#include "ThemeDetailList.h"
#include "ThemeList.h"

#include <QJsonDocument>
#include <QtTest>

static QVariantMap J(const char *json)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &e);
    // Stops the whole run, because an empty map is itself an input with a defined result here and
    // a typo in a literal would pass for it.
    if (e.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", json);
    return doc.object().toVariantMap();
}

static QVariantMap curated(const char *name) { return FixtureAnswers::answer(QStringLiteral("curated"), QString::fromLatin1(name)); }

// A message handler is a plain function pointer and cannot capture, so the text goes to a
// file-level list that is cleared before each capture.
static QStringList logged;
static void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; }

class TestCuratedRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void curatedLayout()
    {
        // Debug lines are off unless asked for.
        logged.clear();
        QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        QVERIFY(BestMenu::createMenuFromDictionary(curated("menu")));
        qInstallMessageHandler(previous);
        QVERIFY(logged.filter(QStringLiteral("category image url is")).isEmpty());

        logged.clear();
        // The rule switches debug output on for categories whose names begin with "zorv."; it has
        // to be in force before the parse, since the lines are written while the answer is read.
        QLoggingCategory::setFilterRules(QStringLiteral("zorv.*.debug=true"));
        previous = qInstallMessageHandler(keepMessage);
        auto menu = BestMenu::createMenuFromDictionary(curated("menu"));
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // Checked after handler and rules are put back, because a failed QVERIFY returns from the
        // slot at once.
        QVERIFY(menu);

        // Entries that give nothing ({} and null) are skipped.
        QCOMPARE(menu->mFolderMenuList.size(), 2);
        const auto &entry = menu->mFolderMenuList.at(0);
        QCOMPARE(entry->mCode, QStringLiteral("photo"));
        QCOMPARE(entry->mName, QStringLiteral("摄影"));
        QCOMPARE(entry->mImgUrl, QStringLiteral("http://static.example.test/ipad/best/photo.png"));
        QCOMPARE(menu->mFolderMenuList.at(1)->mCode, QStringLiteral("7"));
        QVERIFY(menu->mFolderMenuList.at(1)->mImgUrl.isNull()); // not a web URL

        QCOMPARE(menu->mCategoryMenuList.size(), 4);
        const auto &tile = menu->mCategoryMenuList.at(0);
        QCOMPARE(tile->mCode, QStringLiteral("c3"));
        QCOMPARE(tile->mPageNo, 3);
        QCOMPARE(tile->mLeft, 10);
        QCOMPARE(tile->mTop, 20);
        QCOMPARE(tile->mWidth, 300);
        QCOMPARE(tile->mHeight, 200);
        QCOMPARE(menu->mCategoryMenuList.at(2)->mWidth, 0);

        // One log line per tile, with the image URL but never its query.
        QCOMPARE(logged.count(QStringLiteral("category image url is http://static.example.test/c3.png")), 1);
        QCOMPARE(logged.filter(QStringLiteral("category image url is")).size(), 4);
        QVERIFY(logged.filter(QStringLiteral("sig=")).isEmpty());

        // Service order until sorted; the sort keeps tiles of one page in their order.
        auto codes = [&] {
            // The lambda holds the menu by reference, so the same call shows the order before and
            // after the sort; as_const keeps the loop from detaching the list.
            QStringList out;
            for (const auto &t : std::as_const(menu->mCategoryMenuList))
                out << t->mCode;
            return out;
        };
        QCOMPARE(codes(), QStringList({"c3", "c1", "c2", "c1b"}));
        menu->sortCategoryMenuListByPageNo();
        // c3 has page 3 and moves from first to last. c1 and c1b, once split by c2, end side by
        // side with c1 still in front, which an unstable sort would not promise.
        QCOMPARE(codes(), QStringList({"c1", "c1b", "c2", "c3"}));

        auto noMenu1 = BestMenu::createMenuFromDictionary(curated("menuWithoutMenu1"));
        QVERIFY(noMenu1);
        QVERIFY(noMenu1->mFolderMenuList.isEmpty());
        QCOMPARE(noMenu1->mCategoryMenuList.size(), 1);

        // An object or a string in place of an array counts as no entries, not as a failure.
        auto neither = BestMenu::createMenuFromDictionary(J(R"({"menu1":{"code":"a"},"menu2":"x"})"));
        QVERIFY(neither && neither->mFolderMenuList.isEmpty() && neither->mCategoryMenuList.isEmpty());
        QVERIFY(!BestMenu::createMenuFromDictionary({}));
        QVERIFY(!FolderMenu::createFolderMenuFromDictionary({}));
        QVERIFY(!CategoryMenu::createCategoryMenuFromDictionary({}));
    }

    void hotWords()
    {
        auto words = BestKeyword::createBestKeywordFromDictionary(curated("hotsearch"));
        QVERIFY(words);
        QCOMPARE(words->mKeywordList, QStringList({"旅行", "cats", "2024", ""}));
        auto none = BestKeyword::createBestKeywordFromDictionary(J(R"({"keywords":"cats"})"));
        QVERIFY(none && none->mKeywordList.isEmpty());
        QVERIFY(!BestKeyword::createBestKeywordFromDictionary({}));
    }

    void themes()
    {
        auto list = ThemeList::createListFromDictionary(curated("themes"));
        QVERIFY(list);
        QCOMPARE(list->mPageNum, 4);
        QCOMPARE(list->mList.size(), 2);
        QCOMPARE(list->mList.at(0)->mName, QStringLiteral("Travel")); // from "type", never "name"
        QCOMPARE(list->mList.at(0)->mCode, QStringLiteral("travel"));
        QCOMPARE(list->mList.at(0)->mTitle, QStringLiteral("Trips"));
        QCOMPARE(list->mList.at(1)->mCode, QStringLiteral("12"));
        QVERIFY(Theme::createThemeFromDictionary({{"name", "N"}})->mName.isNull());

        auto items = ThemeDetailList::createListFromDictionary(curated("themeItems"));
        QVERIFY(items);
        QCOMPARE(items->mPageNum, 2);
        QCOMPARE(items->mList.size(), 2);
        QCOMPARE(items->mList.at(0)->mUserId, QStringLiteral("12345678901"));
        // The leading zeros survive, so this id is copied as text; the search hits below treat
        // theirs as numbers.
        QCOMPARE(items->mList.at(1)->mUserId, QStringLiteral("0042")); // kept as sent
        QCOMPARE(items->mList.at(1)->mPath, QStringLiteral("/Roads"));
    }

    void labels()
    {
        auto list = TagList::createListFromDictionary(curated("labels"));
        QVERIFY(list);
        QCOMPARE(list->mPageNum, 3);
        QCOMPARE(list->mList.size(), 5);
        const auto &sea = list->mList.at(0);
        QCOMPARE(sea->mName, QStringLiteral("sea"));
        QCOMPARE(sea->mHot, 5);
        QCOMPARE(sea->mURL, QStringLiteral("http://discovery.example.test/js/label/sea-1.js"));
        QCOMPARE(list->mList.at(2)->mURL, QStringLiteral("https://discovery.example.test/js/label/deep-sea-1.js"));
        QVERIFY(list->mList.at(3)->mURL.isNull()); // a scheme of its own that is not the web's
        QVERIFY(list->mList.at(4)->mURL.isNull());

        auto dirs = TagDetailList::createListFromDictionary(curated("labelDirs"));
        QVERIFY(dirs);
        QCOMPARE(dirs->mList.size(), 2);
        QCOMPARE(dirs->mList.at(0)->mUserId, QStringLiteral("77"));
        QVERIFY(dirs->mList.at(1)->mPath.isNull());
    }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void labelPageUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first page") << "http://h/js/label/sea-1.js" << 1 << "http://h/js/label/sea-1.js";
        QTest::newRow("later page") << "http://h/js/label/sea-1.js" << 12 << "http://h/js/label/sea-12.js";
        // The page replaces what follows the last dash: "deep-sea-1.js" keeps "deep-sea-", then
        // gets "2" and ".js".
        QTest::newRow("last dash counts") << "https://h/js/label/deep-sea-1.js" << 2 << "https://h/js/label/deep-sea-2.js";
        QTest::newRow("no dash") << "http://h/js/label/flat.js" << 2 << QString();
        QTest::newRow("nothing after the dash") << "http://h/x-" << 3 << "http://h/x-3.js";
        // The number is not checked: "x-" plus "-1" plus ".js" gives "x--1.js".
        QTest::newRow("negative page") << "http://h/x-1.js" << -1 << "http://h/x--1.js";
        QTest::newRow("no URL") << QString() << 1 << QString();
    }
    void labelPageUrl()
    {
        QFETCH(QString, url);
        QFETCH(int, page);
        QFETCH(QString, expected);
        Tag tag;
        // Set directly, past the factory and its handling of the scheme, so the row tests the page
        // replacement alone.
        tag.mURL = url;
        QCOMPARE(tag.getURLWithPageNo(page), expected);
    }

    // One answer can carry the keys of four list types side by side, so a single literal serves
    // all four factories.
    void discoveryListsWithoutEntries_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("key absent") << R"({"pageNum":1})";
        QTest::newRow("key null") << R"({"pageNum":1,"themes":null,"themeitems":null,"labels":null,"labeldirs":null})";
        QTest::newRow("object in place of array") << R"({"pageNum":1,"themes":{"type":"a"},"themeitems":{"nodeid":"a"},"labels":{"labelname":"a"},"labeldirs":{"nodeid":"a"}})";
        QTest::newRow("empty arrays") << R"({"pageNum":1,"themes":[],"themeitems":[],"labels":[],"labeldirs":[]})";
    }
    void discoveryListsWithoutEntries()
    {
        QFETCH(QString, json);
        const QVariantMap answer = J(json.toUtf8().constData());
        auto themes = ThemeList::createListFromDictionary(answer);
        auto items = ThemeDetailList::createListFromDictionary(answer);
        auto labels = TagList::createListFromDictionary(answer);
        auto dirs = TagDetailList::createListFromDictionary(answer);
        QVERIFY(themes && items && labels && dirs);
        QVERIFY(themes->mList.isEmpty() && items->mList.isEmpty() && labels->mList.isEmpty() && dirs->mList.isEmpty());
        // Each answer says pageNum 1, so a sum of 4 shows that the page count is read even when
        // the list is missing.
        QCOMPARE(themes->mPageNum + items->mPageNum + labels->mPageNum + dirs->mPageNum, 4);
        QVERIFY(!ThemeList::createListFromDictionary({}) && !ThemeDetailList::createListFromDictionary({}));
        QVERIFY(!TagList::createListFromDictionary({}) && !TagDetailList::createListFromDictionary({}));
    }

    void search()
    {
        // SearchResult takes the map under "data", not the whole answer as the discovery lists do.
        const QVariantMap data = curated("search").value(QStringLiteral("data")).toMap();
        auto result = SearchResult::createListFromDictionary(data);
        QVERIFY(result);
        QCOMPARE(result->mTotalNum, 4);
        // Kinds 1, 3, 2, 0 (and two elements that are no hit): the first and the third stay.
        QCOMPARE(result->mList.size(), 2);
        const auto &one = result->mList.at(0);
        QCOMPARE(one->name, QStringLiteral("One"));
        // This is 2 to the power 64 minus 1, the largest unsigned 64-bit number; a signed type or
        // a double would change it.
        QCOMPARE(one->userId, QStringLiteral("18446744073709551615"));
        QCOMPARE(one->nodeId, QStringLiteral("a"));
        QCOMPARE(one->nickname, QStringLiteral("n1"));
        QCOMPARE(one->descr, QStringLiteral("d"));
        QCOMPARE(one->inherit_tags, QStringLiteral("t1 t2"));
        QCOMPARE(one->lastUpdateTime, QStringLiteral("2030-01-01 00:00:00"));
        QCOMPARE(one->dir_type, 1);
        QCOMPARE(one->themeNodeid, QStringLiteral("th1"));
        const auto &two = result->mList.at(1);
        QCOMPARE(two->name, QStringLiteral("Two"));
        QCOMPARE(two->dir_type, 2);
        QCOMPARE(two->themeNodeid, QStringLiteral("99"));
        // Null here, but a cell made from an empty map has empty strings that are not null, so
        // isEmpty() is the test that covers both.
        QVERIFY(two->nickname.isNull());

        auto noTotal = SearchResult::createListFromDictionary(curated("searchNoTotal").value(QStringLiteral("data")).toMap());
        QVERIFY(noTotal && noTotal->mList.isEmpty() && noTotal->mTotalNum == 0);
        auto noPage = SearchResult::createListFromDictionary(J(R"({"totalNum":"9"})"));
        QVERIFY(noPage && noPage->mList.isEmpty() && noPage->mTotalNum == 9);
        auto pageNotArray = SearchResult::createListFromDictionary(J(R"({"totalNum":1,"page":{"dir_type":1}})"));
        QVERIFY(pageNotArray && pageNotArray->mList.isEmpty());
        QVERIFY(!SearchResult::createListFromDictionary({}));
    }

    void searchHitGivenNothing()
    {
        // Unlike the list factories, this one makes a cell from an empty map, with "0" as user id
        // and kind 0, which is not among the kinds a search list keeps.
        auto blank = SearchResultCell::createSearchResultCellFromDictionary({});
        QVERIFY(blank);
        QCOMPARE(blank->userId, QStringLiteral("0"));
        QCOMPARE(blank->dir_type, 0);
        for (const QString *s : {&blank->name, &blank->nodeId, &blank->nickname, &blank->descr, &blank->inherit_tags,
                                 &blank->lastUpdateTime, &blank->themeNodeid})
            QVERIFY(!s->isNull() && s->isEmpty());
        // Text that is no number falls back to "0" for the id, while the kind takes its leading
        // digits: "2abc" gives 2.
        auto partial = SearchResultCell::createSearchResultCellFromDictionary({{"userId", "x"}, {"dir_type", "2abc"}});
        QCOMPARE(partial->userId, QStringLiteral("0"));
        QCOMPARE(partial->dir_type, 2);
    }

    void researchResultGivesNothing()
    {
        // Takes a hit that SearchResult accepts, so a null result cannot come from poor input.
        // at(0) needs the stored page to have at least one element.
        const QVariantMap hit = curated("search").value(QStringLiteral("data")).toMap().value(QStringLiteral("page")).toList().at(0).toMap();
        QVERIFY(!hit.isEmpty());
        QVERIFY(!ResearchResult::createResearchResultFromDictionary(hit));
        QVERIFY(!ResearchResult::createResearchResultFromDictionary({}));
    }
};

QTEST_GUILESS_MAIN(TestCuratedRecords)
#include "tst_curatedrecords.moc"
