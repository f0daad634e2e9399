// The curated topics page, its category tiles, the category and hot lists against the stand-in,
// with their statistics reports.
#include "Barrier.h"
#include "CategoryMenu.h"
#include "ExcellentTopicViewController.h"
#include "ExcellentTopicViewFactory.h"
#include "FeedZorv.h"
#include "FolderMenu.h"
#include "GridFactory.h"
#include "HintRecorder.h"
#include "HotandFastRisingTopicViewController.h"
#include "MainTitleView.h"
#include "ModelFixture.h"
#include "PagedScreens.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "SearchTopicViewController.h"
#include "TopicFromExcellentTopicViewController.h"
#include "TopicImageView.h"
#include "TopicItemView.h"
#include "User.h"
#include "UserThemeRoom.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QtTest>

// Shows the topic controllers through ZorvUIManager against a local server, then compares what the
// views hold with the requests that server recorded. A case prepares its routes, faults and
// signed-in state first, because the controllers may start loading as soon as they are shown.
// Replies arrive through the event loop, so results are polled with the QTRY macros, while effects
// of a click or a direct handler call are read at once from top(). Request lists are compared
// exactly, so one repeated or additional load fails a case just as a missing one does.
class TestCuratedTopics : public QObject, protected PagedScreens::ScreenHost
{
    Q_OBJECT
    QList<RecordedRequest> reports(const QString &gs)
    {
        // Keeps the order in which the server recorded the requests, and is empty when none
        // carries this gs value, so callers can check both the count and the first entry.
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : fx->server.requestsTo("/stats/UPV"))
            if (r.query.value("gs") == gs)
                out << r;
        return out;
    }
    QStringList categoryPages()
    {
        QStringList out;
        // The sizeof counts the literal's closing null, hence the minus one: 28 - 1 = 27
        // characters are dropped, and "/static/ipad/best/category/travel/1.js" becomes
        // "travel/1.js".
        for (const RecordedRequest &r : fx->server.requests())
            if (r.path.startsWith("/static/ipad/best/category/"))
                out << r.path.mid(int(sizeof("/static/ipad/best/category/")) - 1);
        return out;
    }
    // Category pages of 20 copies of a real topic out of `total`.
    void serveCategory(int total)
    {
        // The page number is read from the file name: for ".../c/2.js" the last path section is
        // "2.js", the part before the dot is "2", and page 2 is served.
        PagedScreens::serveTopicPages(*fx, QStringLiteral("/static/ipad/best/category/"), total, QStringLiteral("主题"),
                                      [](const RecordedRequest &r) { return r.path.section(u'/', -1).section(u'.', 0, 0).toInt(); });
    }
    std::shared_ptr<CategoryMenu> category(const QString &code, const QString &name)
    {
        // The code becomes the folder in the request path, so "c" is later seen as "c/1.js".
        auto c = std::make_shared<CategoryMenu>();
        c->mCode = code;
        c->mName = name;
        return c;
    }
    // The first entry's name equals the title that the statistics case gives its controller, and
    // its code "hot" is the value that case expects in the report's url.
    FolderMenuList hotLists()
    {
        auto hot = std::make_shared<FolderMenu>();
        hot->mCode = "hot";
        hot->mName = "最热主题";
        auto rising = std::make_shared<FolderMenu>();
        rising->mCode = "rising";
        rising->mName = "上升最快";
        return {hot, rising};
    }

private Q_SLOTS:
    void initTestCase() { startStandIn(true); }
    // Qt runs this before each data row and skips the row's test function if the check fails. The
    // signed-in user is the one whose uid, 1002, the statistics case expects.
    void init() { QVERIFY(beginCase("bob@zorv.test", "bob-1002")); }
    void cleanup() { endCase({"/static/ipad/best/category/", "/static/ipad/best/menu.js"}); }

    void categoriesLieOnTheirPages()
    {
        auto *page = new ExcellentTopicViewController("主题分类");
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        // Four tiles over two pages: two are expected on page 1 and two on page 2 below.
        QTRY_COMPARE(page->excellentTopicView()->listItems.size(), qsizetype(4));
        QCOMPARE(requests("/static/ipad/best/menu.js"), 1);
        QCOMPARE(page->paginationView()->getTotalPageNo(), 2u);
        QCOMPARE(page->menuTopic().size(), 2);
        // The page on show may still be the loading page built before the list came: wait for the
        // page made from the list.
        const auto pageTiles = [page] {
            // Page numbers start at 1. A page view that does not exist yet gives an empty list, so
            // the polling below goes on instead of dereferencing null.
            QWidget *p1 = page->pagingView()->pageView(1);
            return p1 ? p1->findChildren<TopicImageView *>() : QList<TopicImageView *>();
        };
        QTRY_COMPARE(pageTiles().size(), qsizetype(2));
        // Taken only after the wait, since tiles found earlier could belong to a page that has
        // been replaced.
        const auto tiles = pageTiles();
        // Pictures load separately from the list, so they need a wait of their own; once all are
        // there, no tile may still have its loading indicator.
        QTRY_VERIFY(std::all_of(tiles.cbegin(), tiles.cend(), [](TopicImageView *t) { return t->fileImage()->hasPicture(); }));
        QVERIFY(std::none_of(tiles.cbegin(), tiles.cend(), [](TopicImageView *t) { return t->imageLoadingActivity(); }));
        for (TopicImageView *t : tiles) {
            // The sample layout leaves room for the frames: no tile is cut by its page.
            QVERIFY(page->pagingView()->pageView(1)->rect().contains(t->geometry()));
            // The frame picture keeps a thin border: stretched by its 3-point caps.
            auto *frame = t->findChild<ZorvImageView *>(QStringLiteral("itemViewBkg"));
            QVERIFY(frame);
            QCOMPARE(ZorvImage::resourcePath(frame->image().name()), ZorvImage::resourcePath("itemViewBkg"));
            QCOMPARE(frame->image().leftCapWidth(), 3);
            QCOMPARE(frame->image().topCapHeight(), 3);
        }
        saveScreen(app->window(), "excellenttopic-one-page.png");
        jumpTo(page, 2);
        QTRY_COMPARE(page->pagingView()->currentPageNumber(), 2u);
        QTRY_VERIFY(page->pagingView()->pageView(2) && page->pagingView()->pageView(2)->findChildren<TopicImageView *>().size() == 2);
        saveScreen(app->window(), "excellenttopic-many-pages.png");
        // Paging back and forth never asks the menu again.
        jumpTo(page, 1);
        // A repeated menu request would reach the server some time after the jump, so comparing
        // the count at once could miss it.
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QCOMPARE(requests("/static/ipad/best/menu.js"), 1);
        // A tap on a category opens its topics.
        TopicImageView *travel = nullptr;
        // Found by name, so the case does not depend on the order of the tiles; with no match the
        // pointer stays null and the next check ends the case.
        for (TopicImageView *t : page->pagingView()->pageView(1)->findChildren<TopicImageView *>())
            if (t->info()->mName == "旅行")
                travel = t;
        QVERIFY(travel);
        QTest::mouseClick(travel->fileImage(), Qt::LeftButton, {}, QPoint(20, 20));
        auto *list = qobject_cast<TopicFromExcellentTopicViewController *>(top());
        QVERIFY(list);
        QCOMPARE(list->mTitleView()->mTitleBtn()->title(), QStringLiteral("旅行"));
        QTRY_VERIFY(list->mGridManager()->listItems.size() >= 2);
        // Opening the category asks for its first page alone.
        QCOMPARE(categoryPages(), QStringList{"travel/1.js"});
    }

    void aFailedMenuShowsTheToastOnce()
    {
        // Set before the page is shown, so that the very first menu request fails.
        fx->server.setFault("/static/ipad/best/menu.js", {StandInFault::Status500, 0});
        auto *page = new ExcellentTopicViewController("主题分类");
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        QTRY_COMPARE(hint(), QStringLiteral("获取数据失败"));
        // Either state will do: the indicator may be gone or merely hidden.
        QTRY_VERIFY(!page->pagingView()->indicator() || !page->pagingView()->indicator()->isVisible());
        saveScreen(app->window(), "excellenttopic-failed.png");
        // Paging after the failure must not ask for the menu again, so the count stays at 1.
        jumpTo(page, 2);
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QCOMPARE(requests("/static/ipad/best/menu.js"), 1);
    }

    void aSkippedPageNumberIsBlank()
    {
        // Tiles lie on pages 1, 1 and 3. The total has to follow the highest page number, 3, and
        // not the two distinct numbers in use, which leaves page 2 without tiles.
        fx->server.route("/static/ipad/best/menu.js", [](const RecordedRequest &) {
            auto tile = [](int page, const char *name) {
                return QVariantMap{{"code", name}, {"name", name}, {"pageNo", page}, {"x", 10}, {"y", 10}, {"w", 300}, {"h", 200}};
            };
            return StandInReply::json({{"menu1", QVariantList{}}, {"menu2", QVariantList{tile(1, "a"), tile(1, "b"), tile(3, "c")}}});
        });
        auto *page = new ExcellentTopicViewController("主题分类");
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        QTRY_COMPARE(page->paginationView()->getTotalPageNo(), 3u);
        jumpTo(page, 2);
        // The page must exist before it is searched; otherwise a page not yet built would be
        // mistaken for a blank one.
        QTRY_VERIFY(page->pagingView()->pageView(2));
        QVERIFY(page->pagingView()->pageView(2)->findChildren<TopicImageView *>().isEmpty());
    }

    void listsPageAsTheUserPagesForward_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("screenPages");
        // The screen counts fit eight tiles to a screen: 20 topics fill 8 + 8 + 4, three screens,
        // and 45 fill five screens plus 5 tiles, six in all. The service sends 20 topics a page,
        // so 45 take three requests.
        QTest::newRow("one service page") << 20 << QStringList{"c/1.js"} << 3;
        QTest::newRow("three service pages") << 45 << QStringList{"c/1.js", "c/2.js", "c/3.js"} << 6;
    }
    void listsPageAsTheUserPagesForward()
    {
        QFETCH(int, total);
        QFETCH(QStringList, asked);
        QFETCH(int, screenPages);
        serveCategory(total);
        auto *list = new TopicFromExcellentTopicViewController("分类", category("c", "分类"));
        ZorvUIManager::showViewControllerWithNavigationController(list, false);
        // At least the first service page: min(45, 20) = 20. More may already be there, as the
        // next page can be asked for without any paging. The total page number grows with each
        // arrival, so the jump below is repeated with a fresh value on every poll.
        QTRY_VERIFY(list->mGridManager()->listItems.size() >= std::min(total, 20));
        // On to the last page until every page has come.
        QTRY_COMPARE((jumpTo(list, int(list->pagingView()->getTotalPageNumber())), list->mGridManager()->listItems.size()),
                     qsizetype(total));
        QCOMPARE(int(list->mGridManager()->getTotalPageNum()), screenPages);
        QVERIFY(list->isDataOver());
        // The repeated jumps above must not ask for a page twice or out of order.
        QCOMPARE(categoryPages(), asked);
        if (total > 20)
            saveScreen(app->window(), "topicfromexcellenttopic-many-pages.png");
        else
            saveScreen(app->window(), "topicfromexcellenttopic-one-page.png");
    }

    void anEmptyListSaysSoUntilARefresh()
    {
        serveCategory(0);
        auto *list = new TopicFromExcellentTopicViewController("分类", category("c", "分类"));
        ZorvUIManager::showViewControllerWithNavigationController(list, false);
        QTRY_VERIFY(list->pagingView()->noItemTipView());
        QCOMPARE(qobject_cast<promotedView *>(list->pagingView()->noItemTipView())->promotedInfo()->text(),
                 QStringLiteral("主题数目为空"));
        saveScreen(app->window(), "topicfromexcellenttopic-empty.png");
        QVERIFY(list->notHaveData());
        // The new route must be in place before the click, or the refresh would find the empty
        // list again.
        serveCategory(3);
        QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(list->mGridManager()->listItems.size(), qsizetype(3));
        QTRY_VERIFY(!list->pagingView()->noItemTipView());
    }

    void aFailedListStopsUntilARefresh()
    {
        serveCategory(45);
        // Page 2 fails: the paging view asks for it as soon as page 1 is shown.
        fx->server.setFault("/static/ipad/best/category/c/2.js", {StandInFault::Status500, 0});
        auto *list = new TopicFromExcellentTopicViewController("分类", category("c", "分类"));
        ZorvUIManager::showViewControllerWithNavigationController(list, false);
        QTRY_COMPARE(hint(), QStringLiteral("获取数据失败"));
        QCOMPARE(list->mGridManager()->listItems.size(), qsizetype(20));
        // The button becoming enabled again marks the end of the failed load; the refresh further
        // down needs it.
        QTRY_VERIFY(list->refreshButton()->isEnabled());
        saveScreen(app->window(), "topicfromexcellenttopic-failed.png");
        jumpTo(list, 1);
        QVERIFY(quietFor(0.3)); // nothing more happens within 0.3 s of scaled time
        // Screen 3 is the last one the 20 loaded topics fill, so a list still willing to load
        // would ask for more here.
        jumpTo(list, 3);
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        // Neither a second try at page 2 nor a request for page 3 is allowed after the failure.
        QCOMPARE(categoryPages(), (QStringList{"c/1.js", "c/2.js"}));
        QCOMPARE(list->mGridManager()->listItems.size(), qsizetype(20));
        // Lifted before the refresh, as page 2 would otherwise fail once more.
        fx->server.clearFaults();
        QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
        // Two requests came before the refresh, so index 2 is the first one after it. The count
        // may already be higher, because page 2 can follow straight away.
        QTRY_VERIFY(categoryPages().size() >= 3);
        QCOMPARE(categoryPages().at(2), QStringLiteral("c/1.js"));
        QTRY_VERIFY(list->mGridManager()->listItems.size() >= 20);
        // The list was left on screen 3, so this shows that the refresh returns to the start.
        QTRY_COMPARE(list->pagingView()->currentPageNumber(), 1u);
    }

    void hotListMenusLeadToEachOther()
    {
        auto *page = new ExcellentTopicViewController("主题分类");
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        // The entries come with the menu reply, so the selection below has to wait for them.
        QTRY_COMPARE(page->menuTopic().size(), 2);
        page->didSelectMenuIndex(0, page->titleMenuArray().value(0));
        auto *hot = qobject_cast<HotandFastRisingTopicViewController *>(top());
        QVERIFY(hot);
        QCOMPARE(hot->folderInfo()->mCode, QStringLiteral("hot"));
        QTRY_VERIFY(hot->mGridManager()->listItems.size() > 0);
        QCOMPARE(categoryPages(), QStringList{"hot/1.js"});
        // The 60 x 40 refresh button carries the round icon as its image, centred at its own size.
        QCOMPARE(hot->refreshButton()->size(), QSize(60, 40));
        QVERIFY(hot->refreshButton()->backgroundImage().isNull());
        QCOMPARE(ZorvImage::resourcePath(hot->refreshButton()->image().name()), ZorvImage::resourcePath("refresh_normal"));
        QCOMPARE(ZorvImage::resourcePath(hot->refreshButton()->image(ZorvButton::Highlighted).name()),
                 ZorvImage::resourcePath("refresh_hover"));
        saveScreen(app->window(), "hotandfastrising-one-page.png");
        QCOMPARE(hot->titleMenuArray().value(1)->mMenuName, QStringLiteral("上升最快"));
        hot->didSelectMenuIndex(1, hot->titleMenuArray().value(1));
        auto *rising = qobject_cast<HotandFastRisingTopicViewController *>(top());
        // A new controller must be on top, not the first one with its contents changed.
        QVERIFY(rising && rising != hot);
        QCOMPARE(rising->folderInfo()->mName, QStringLiteral("上升最快"));
        // Entry 1 names the other list, so the two controllers carry opposite names there; entry 2
        // leads to the search.
        QCOMPARE(rising->titleMenuArray().value(1)->mMenuName, QStringLiteral("最热主题"));
        rising->didSelectMenuIndex(1, rising->titleMenuArray().value(1));
        auto *again = qobject_cast<HotandFastRisingTopicViewController *>(top());
        QCOMPARE(again->folderInfo()->mName, QStringLiteral("最热主题"));
        again->didSelectMenuIndex(2, again->titleMenuArray().value(2));
        QVERIFY(qobject_cast<SearchTopicViewController *>(top()));
    }

    void aHotListWithoutItsEntryAsksNothing()
    {
        // With an empty menu list there is no entry to take a code from, so no request path can be
        // formed: the same toast appears, yet nothing reaches the server.
        auto *hot = new HotandFastRisingTopicViewController("最热主题", {});
        ZorvUIManager::showViewControllerWithNavigationController(hot, false);
        QTRY_COMPARE(hint(), QStringLiteral("获取数据失败"));
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QVERIFY(categoryPages().isEmpty());
        QVERIFY(hot->refreshButton()->isEnabled());
    }

    void statisticsOnlyWhileSignedIn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    void statisticsOnlyWhileSignedIn()
    {
        QFETCH(bool, signedIn);
        // The case begins signed in, so this row clears both the user object and the stored ID,
        // before the controller exists and could report anything.
        if (!signedIn) {
            QFSystem::setUser(nullptr);
            QMUserCenterManager::setUserIDString(QString());
        }
        auto *hot = new HotandFastRisingTopicViewController("最热主题", hotLists());
        ZorvUIManager::showViewControllerWithNavigationController(hot, false);
        QTRY_VERIFY(hot->pagingView()->pageView(1));
        QTRY_VERIFY(!hot->pagingView()->pageView(1)->findChildren<TopicItemView *>().isEmpty());
        TopicItemView *tile = hot->pagingView()->pageView(1)->findChildren<TopicItemView *>().first();
        // Calls the tap handler directly with the tile's own data. The topic's room must open in
        // both rows: being signed out only stops the reports.
        hot->onItemWithData(tile->mData());
        QVERIFY(qobject_cast<UserThemeRoom *>(top()));
        if (signedIn) {
            // Reports arrive after the action, so each is awaited before its query is read;
            // first() on an empty list would be invalid.
            QTRY_COMPARE(reports("perfectheme").size(), 1);
            QTRY_COMPARE(reports("perfecthemeclick").size(), 1);
            QCOMPARE(reports("perfectheme").first().query.value("url"), QStringLiteral("hot"));
            QCOMPARE(reports("perfecthemeclick").first().query.value("uid"), QStringLiteral("1002"));
        } else {
            // Absence can only be shown by giving a report time to arrive.
            QVERIFY(quietFor(1)); // nothing more happens within 1 s of scaled time
            QVERIFY(reports("perfectheme").isEmpty());
            QVERIFY(reports("perfecthemeclick").isEmpty());
        }
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or the
// test does not link.
QTEST_MAIN(TestCuratedTopics)
#include "tst_curatedtopics.moc"
