#include "GridFactory.h"
#include "GridPagingCellView.h"
#include "HintRecorder.h"
#include "HintView.h"
#include "ItemView.h"
#include "ModalViewController.h"
#include "NewComerModalViewController.h"
#include "NewComerViewController.h"
#include "NewComerViewFirstPage.h"
#include "NewComerViewSecondPage.h"
#include "NewComerViewThirdPage.h"
#include "NewbieTaskCategoryItemView.h"
#include "NewbieThomeItemView.h"
#include "ScreenShot.h"
#include "ServiceFixture.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QtTest>

namespace {

// The event goes straight to the widget and not through the window, so it arrives even when
// another view lies on top. finishWire() relies on this for its second click.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// One topic as the server lists it. The guide sends it back as owner and node joined by a colon,
// such as "41:7".
struct Topic {
    QString owner;
    QString node;
};

} // namespace

// Lets lists of Topic be used as a test data column. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Topic)

class tst_NewComerGuide : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void welcomePage();
    void ignoreClosesWithoutReporting();
    void categoriesPaged();
    void tickingOrderAndOnce();
    void backAndForthKeepsTicks();
    void topicPagesEnd_data();
    void topicPagesEnd();
    void failedTopicPageDoesNotLoop();
    void topicsStartTickedAndRebuiltPagesKeepTicks();
    void finishWire_data();
    void finishWire();
    void failedFollowKeepsPageThree();
    void failedCompletionCloses();

private:
    NewComerModalViewController *openGuide();
    // Needs an open guide: mGuide turns null when the dialog is deleted, and that is not tested
    // here.
    ZorvNavigationController *nav() const { return mGuide->newComerNav(); }
    NewComerViewBased *topPage() const;
    NewComerViewSecondPage *goToCategories();
    NewComerViewThirdPage *goToTopics();
    QList<ItemView *> tilesOf(ZorvPagingView *paging, quint32 page) const;
    void tick(ItemView *tile) { click(tile); }
    // The hints shown in this case, faded or not.
    const QList<HintRecorder::Shown> &hints() const { return mHints.shown(); }
    bool guideShown() const;

    std::unique_ptr<ServiceFixture> mService;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
    // Guarded, because the dialog can be deleted by its own closing before cleanup() runs.
    QPointer<NewComerModalViewController> mGuide;
    HintRecorder mHints;
    int mCategoryCount = 4;
    // Topic pages: each a list; an empty list answers a page with no topic.
    QList<QList<Topic>> mTopicPages;
    // The "rtn" values of the three replies. The cases use 0 for success and other values for
    // failure.
    int mTopicCode = 0;
    int mFollowCode = 0;
    int mCompleteCode = 0;
};

void tst_NewComerGuide::initTestCase()
{
    mService = std::make_unique<ServiceFixture>();
    ZorvTimeScale::setFactor(0.02);
    ZorvReachability::setSimulatedStatus(1);
    StandInServer &s = mService->server;
    s.route(QStringLiteral("/static/ipad/best/noviceGuide.js"), [this](const RecordedRequest &) {
        // Codes count from 1 and tiles from 0, so ticking tiles 0 and 2 must put "C1,C3" on the
        // wire.
        QVariantList data;
        for (int i = 0; i < mCategoryCount; ++i)
            data << QVariantMap{{"code", QStringLiteral("C%1").arg(i + 1)}, {"name", QStringLiteral("类别%1").arg(i + 1)}};
        return StandInReply::json(QVariantMap{{"rtn", 0}, {"data", data}});
    });
    s.route(QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs"), [this](const RecordedRequest &r) {
        // Pages count from 1. A missing or unreadable number becomes 0 and, like a page past the
        // end, is answered with an empty node list.
        const int page = r.query.value(QStringLiteral("pageNo")).toInt();
        QVariantList nodes;
        if (page >= 1 && page <= mTopicPages.size())
            for (const Topic &t : mTopicPages.at(page - 1))
                nodes << QVariantMap{{"ownerUserId", t.owner}, {"nodeId", t.node},
                                     {"nodeName", QStringLiteral("主题%1").arg(t.node)}, {"auth", 1}, {"dirStatus", 1}};
        return StandInReply::json(QVariantMap{
            {"rtn", mTopicCode},
            {"data", QVariantMap{{"pageNo", page}, {"pageNum", qsizetype(mTopicPages.size())}, {"nodes", nodes}}}});
    });
    s.route(QStringLiteral("/following/newFolderFollower"),
            [this](const RecordedRequest &) { return StandInReply::json(QVariantMap{{"rtn", mFollowCode}}); });
    s.route(QStringLiteral("/newbieTask/complete"),
            [this](const RecordedRequest &) { return StandInReply::json(QVariantMap{{"rtn", mCompleteCode}}); });
}

void tst_NewComerGuide::init()
{
    mCategoryCount = 4;
    // One page with two topics. failedTopicPageDoesNotLoop() counts on exactly these two.
    mTopicPages = {{{"11", "1"}, {"12", "2"}}};
    mTopicCode = mFollowCode = mCompleteCode = 0;
    mService->server.clearFaults();
    mService->server.clearRequests();
    mHints.clear();
    // Launched last, so that requests made during the launch already meet the reset answers and
    // are recorded for this case.
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    QVERIFY(ZorvApplication::launch(mDelegate.get()));
}

void tst_NewComerGuide::cleanup()
{
    // A case that failed or stopped early leaves the guide open. It is hidden without animation
    // before the delegate goes away.
    if (mGuide)
        ZorvUIManager::hideModelViewController(mGuide, false);
    mDelegate.reset();
    ZorvApplication::reset();
    // Objects given to deleteLater() would otherwise live on into the next case; this deletes them
    // now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Asks the manager and not mGuide, which only tells whether the dialog object still exists, not
// whether it is presented.
bool tst_NewComerGuide::guideShown() const
{
    for (ModalViewController *d : ZorvModalViewManager::instance()->presentedDialogs())
        if (qobject_cast<NewComerModalViewController *>(d))
            return true;
    return false;
}

NewComerModalViewController *tst_NewComerGuide::openGuide()
{
    mGuide = NewComerModalViewController::showGuide();
    return mGuide;
}

NewComerViewBased *tst_NewComerGuide::topPage() const
{
    // Without this the controller on top could still be in the middle of its push or pop when its
    // page is used. The result is null if the top controller is of another kind.
    nav()->finishTransition();
    auto *c = qobject_cast<NewComerViewController *>(nav()->topViewController());
    return c ? c->newComerView() : nullptr;
}

NewComerViewSecondPage *tst_NewComerGuide::goToCategories()
{
    // Opens the guide itself, so a case calls this once and does not call openGuide() before it.
    openGuide();
    click(topPage()->rightBtn());
    auto *second = qobject_cast<NewComerViewSecondPage *>(topPage());
    // Waits for the records only. Their tiles may come later, so callers still poll tilesOf()
    // before they tick anything. After a timeout the page is returned all the same, and that later
    // poll fails the case.
    if (second)
        QTest::qWaitFor([&] { return second->gridFactory()->listItems.size() == qsizetype(mCategoryCount); });
    return second;
}

NewComerViewThirdPage *tst_NewComerGuide::goToTopics()
{
    // Presses the right button of whichever page is on top, so page two must be showing. Ticks
    // have to be made before this call, because the chosen codes go out with the request for
    // topics. It does not wait for the topics to arrive.
    click(topPage()->rightBtn());
    return qobject_cast<NewComerViewThirdPage *>(topPage());
}

QList<ItemView *> tst_NewComerGuide::tilesOf(ZorvPagingView *paging, quint32 page) const
{
    // A page that is not built, or that is something other than a grid, gives an empty list, so
    // the size can be polled with QTRY_COMPARE.
    auto *cell = qobject_cast<GridPagingCellView *>(paging->pageView(page));
    return cell ? cell->itemViews() : QList<ItemView *>();
}

void tst_NewComerGuide::welcomePage()
{
    openGuide();
    QVERIFY(guideShown());
    NewComerViewBased *page = topPage();
    QVERIFY(qobject_cast<NewComerViewFirstPage *>(page));
    QCOMPARE(page->size(), QSize(1002, 728));
    // Title and body fill the page: 56 + 672 = 728.
    QCOMPARE(page->titleView()->geometry(), QRect(0, 0, 1002, 56));
    QCOMPARE(page->bodyView()->geometry(), QRect(0, 56, 1002, 672));
    QCOMPARE(page->leftBtn()->geometry(), QRect(20, 15, 113, 40));
    // Mirrors the left button's margin: 858 + 124 = 982, which leaves 20 of the 1002 pixels.
    QCOMPARE(page->rightBtn()->geometry(), QRect(858, 15, 124, 40));
    QCOMPARE(page->leftBtn()->backgroundImage().name(), QStringLiteral("guide_ignore_normal"));
    QCOMPARE(page->rightBtn()->backgroundImage(ZorvButton::Highlighted).name(), QStringLiteral("guide_start_hover"));
    QCOMPARE(page->titleLable()->text(), QStringLiteral("欢迎使用OmbrixPellivo"));
    QCOMPARE(page->titleLable()->y(), 25);
    // The middle of 1002 is 501. One pixel of play allows for integer rounding, as the label's
    // width follows from its text.
    QVERIFY(qAbs(page->titleLable()->geometry().center().x() - 501) <= 1);
    auto *welcome = page->findChild<ZorvLabel *>(QStringLiteral("guideWelcome"));
    auto *hint = page->findChild<ZorvLabel *>(QStringLiteral("guideHint"));
    QCOMPARE(welcome->text(), QStringLiteral("欢迎登录OmbrixPellivo,启动奇妙旅程。"));
    QCOMPARE(hint->text(), QStringLiteral("点击\"开始旅程\",让我们带您找到您喜欢的内容。"));
    QCOMPARE(page->findChild<QWidget *>(QStringLiteral("guideLogo"))->geometry(), QRect(358, 175, 285, 224));
    QCOMPARE(welcome->y(), 175 + 224 + 10);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 15. A
    // label at y 409 with height 20 has its bottom at 428, so the hint would start at 444.
    QCOMPARE(hint->y(), welcome->geometry().bottom() + 1 + 15);
    QVERIFY(!welcome->isTruncated() && !hint->isTruncated());
    // The guide fades in: the picture waits until it is shown.
    QVERIFY(saveScreenShowing(page, QStringLiteral("guide-welcome.png")));
}

void tst_NewComerGuide::ignoreClosesWithoutReporting()
{
    openGuide();
    click(topPage()->leftBtn());
    QTRY_VERIFY(!guideShown());
    // Looked at only once the dialog is gone, so that a request sent while closing would be
    // counted as well.
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/newbieTask/complete")).size(), 0);
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/following/newFolderFollower")).size(), 0);
}

void tst_NewComerGuide::categoriesPaged()
{
    // One more than the 15 tiles of a grid page, so that a second page with a single tile is
    // needed.
    mCategoryCount = 16;
    NewComerViewSecondPage *second = goToCategories();
    QVERIFY(second);
    QCOMPARE(second->pagingView()->geometry(), QRect(0, 40, 1002, 592));
    QCOMPARE(second->paginationView()->geometry(), QRect(301, 642, 400, 20));
    QCOMPARE(second->findChild<ZorvLabel *>(QStringLiteral("guideStep1"))->textColor(), QColor(127, 184, 6));
    QCOMPARE(second->findChild<ZorvLabel *>(QStringLiteral("guideStep2"))->textColor(), QColor(149, 149, 149));
    QCOMPARE(second->pagingView()->getTotalPageNumber(), 2u);
    QTRY_COMPARE(tilesOf(second->pagingView(), 1).size(), 15);
    QCOMPARE(tilesOf(second->pagingView(), 1).first()->size(), QSize(181, 134));
    // Page two must get its tile although nobody turned to it: the neighbour of the shown page is
    // built ahead.
    QTRY_COMPARE(tilesOf(second->pagingView(), 2).size(), 1);
    for (ItemView *tile : tilesOf(second->pagingView(), 1))
        QVERIFY(!tile->mIsSelected());
    auto *first = qobject_cast<NewbieTaskCategoryItemView *>(tilesOf(second->pagingView(), 1).first());
    QCOMPARE(first->nameLabel()->text(), QStringLiteral("类别1"));
    saveScreen(mDelegate->window(), QStringLiteral("guide-categories.png"));
}

void tst_NewComerGuide::tickingOrderAndOnce()
{
    NewComerViewSecondPage *second = goToCategories();
    QTRY_COMPARE(tilesOf(second->pagingView(), 1).size(), 4);
    // The list can be kept for the whole case because the grid is not rebuilt in it. Other cases
    // fetch the tiles anew after a rebuild.
    const QList<ItemView *> tiles = tilesOf(second->pagingView(), 1);
    tick(tiles.at(0));
    tick(tiles.at(1));
    tick(tiles.at(2));
    QVERIFY(tiles.at(1)->mIsSelected());
    QVERIFY(tiles.at(1)->isTagShown());
    // The tick mark hangs 7 pixels over the tile's top left corner.
    QCOMPARE(tiles.at(1)->mTag()->geometry(), QRect(-7, -7, 44, 44));
    // A second tap takes the tick away, which leaves C1 and C3 in the order they were ticked.
    tick(tiles.at(1));
    QStringList codes;
    for (const auto &c : second->selectedArray())
        codes << c->mCode;
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    QCOMPARE(codes, (QStringList{"C1", "C3"}));
    // A record ticked twice is held once.
    second->selectDeleteItemWithData(tiles.at(0)->mData());
    // C1 is in the list already: a second copy would make 3, a removal 1.
    QCOMPARE(second->selectedArray().size(), 2);
    // Items of another kind are ignored.
    second->selectDeleteItemWithData(std::any(QString("x")));
    QCOMPARE(second->selectedArray().size(), 2);
}

void tst_NewComerGuide::backAndForthKeepsTicks()
{
    NewComerViewSecondPage *second = goToCategories();
    QTRY_COMPARE(tilesOf(second->pagingView(), 1).size(), 4);
    tick(tilesOf(second->pagingView(), 1).at(1));
    // A guarded pointer, so that the deletion of the page after going back can be seen below.
    QPointer<NewComerViewThirdPage> third = goToTopics();
    QVERIFY(third);
    QCOMPARE(third->menuArray().size(), 1);
    click(third->leftBtn());
    // The same page object returns to the top, and with it the list of ticks it holds.
    QCOMPARE(topPage(), second);
    QTRY_VERIFY(third.isNull());
    QVERIFY(tilesOf(second->pagingView(), 1).at(1)->mIsSelected());
    // The page's grid built again shows the ticks of the chosen list.
    second->pagingView()->clearCache();
    second->pagingView()->loadCache();
    second->pagingView()->reloadData();
    QTRY_COMPARE(tilesOf(second->pagingView(), 1).size(), 4);
    // A tile shows its tick from the moment it is on its page: a tap may come before the next turn.
    QVERIFY(tilesOf(second->pagingView(), 1).at(1)->mIsSelected());
    QVERIFY(!tilesOf(second->pagingView(), 1).at(0)->mIsSelected());
    // C2 is still chosen from before, so C4 is added behind it.
    tick(tilesOf(second->pagingView(), 1).at(3));
    NewComerViewThirdPage *again = goToTopics();
    QStringList codes;
    for (const auto &c : again->menuArray())
        codes << c->mCode;
    QCOMPARE(codes, (QStringList{"C2", "C4"}));
}

void tst_NewComerGuide::topicPagesEnd_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("lastEmpty");
    QTest::addColumn<int>("requests");
    QTest::newRow("one page, last at once") << 1 << false << 1;
    QTest::newRow("three pages") << 3 << false << 3;
    // Page three is asked for and comes back empty. The three requests include that one.
    QTest::newRow("an empty page ends it") << 3 << true << 3;
}

void tst_NewComerGuide::topicPagesEnd()
{
    QFETCH(int, pages);
    QFETCH(bool, lastEmpty);
    QFETCH(int, requests);
    // Three topics a page: never a full grid page, so the paged view keeps asking while it may.
    mTopicPages.clear();
    // Node numbers differ across pages: page index 1 has owner "21" with nodes "10", "11" and
    // "12".
    for (int p = 0; p < pages; ++p) {
        QList<Topic> list;
        if (!(lastEmpty && p == pages - 1))
            for (int i = 0; i < 3; ++i)
                list.append({QStringLiteral("2%1").arg(p), QStringLiteral("%1").arg(p * 10 + i)});
        mTopicPages.append(list);
    }
    // The extra page raises the reported pageNum to 4, so only the empty answer, not the page
    // count, can stop the asking.
    if (lastEmpty)
        mTopicPages.append(QList<Topic>{{"99", "99"}}); // a fourth page that must never be asked
    NewComerViewSecondPage *second = goToCategories();
    QTRY_COMPARE(tilesOf(second->pagingView(), 1).size(), 4);
    tick(tilesOf(second->pagingView(), 1).at(0));
    tick(tilesOf(second->pagingView(), 1).at(2));
    NewComerViewThirdPage *third = goToTopics();
    // The pages are fetched one after another without any click, so the case waits for the end
    // before it counts requests.
    QTRY_VERIFY(third->isDataOver());
    const QList<RecordedRequest> sent = mService->server.requestsTo(QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs"));
    QCOMPARE(sent.size(), requests);
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent.at(i).query.value(QStringLiteral("pageNo")), QString::number(i + 1));
        QCOMPARE(sent.at(i).query.value(QStringLiteral("code")), QStringLiteral("C1,C3"));
    }
    // Three full pages give 9 topics. With the last one empty, 2 * 3 = 6.
    const int topics = (lastEmpty ? pages - 1 : pages) * 3;
    QCOMPARE(third->gridFactory()->listItems.size(), topics);
    QCOMPARE(third->selectedTopicArray().size(), topics);
    // Moving around asks for nothing more.
    third->pagingView()->reloadData();
    // A grid page of topics holds 8 tiles: 9 topics show 8 on page one, 3 topics show 3.
    QTRY_COMPARE(tilesOf(third->pagingView(), 1).size(), qMin(topics, 8));
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs")).size(), requests);
}

void tst_NewComerGuide::failedTopicPageDoesNotLoop()
{
    StandInFault fail;
    fail.kind = StandInFault::Status500;
    // The fault is meant for one request only, so that the second try at the end of the case gets
    // a normal answer.
    mService->server.setFault(QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs"), fail, 1);
    goToCategories();
    NewComerViewThirdPage *third = goToTopics();
    QTRY_COMPARE(mService->server.requestsTo(QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs")).size(), 1);
    // The failed page stays the next one to ask for; moving on to 2 would lose its topics.
    QTRY_COMPARE(third->nextDownPage(), 1u);
    // The placeholder ended: page 1 is a real page again, and nothing is asked while it is shown.
    QTRY_VERIFY(third->pagingView()->pageView(1));
    // A failure must not count as the end of the list, or the topics could not be fetched later.
    QVERIFY(!third->isDataOver());
    third->pagingView()->reloadData();
    QTRY_VERIFY(third->pagingView()->pageView(1));
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs")).size(), 1);
    // The page built again asks again, and the topics come.
    click(third->leftBtn());
    // Going back and forward makes a new page three, which starts its own fetch. The two topics
    // are the ones set in init().
    NewComerViewThirdPage *again = goToTopics();
    QTRY_COMPARE(again->selectedTopicArray().size(), 2);
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs")).size(), 2);
}

void tst_NewComerGuide::topicsStartTickedAndRebuiltPagesKeepTicks()
{
    mTopicPages = {{{"31", "1"}, {"31", "2"}, {"32", "3"}}};
    goToCategories();
    NewComerViewThirdPage *third = goToTopics();
    QCOMPARE(third->pagingView()->geometry(), QRect(0, 32, 1002, 612));
    QTRY_COMPARE(tilesOf(third->pagingView(), 1).size(), 3);
    QVERIFY(tilesOf(third->pagingView(), 1).at(0)->mIsSelected());
    // Unlike categories, topics start out chosen: the user takes away what is not wanted.
    for (ItemView *tile : tilesOf(third->pagingView(), 1)) {
        QVERIFY(tile->mIsSelected());
        QVERIFY(qobject_cast<NewbieThomeItemView *>(tile));
        QCOMPARE(tile->size(), QSize(239, 299));
    }
    saveScreen(mDelegate->window(), QStringLiteral("guide-topics.png"));
    ItemView *second = tilesOf(third->pagingView(), 1).at(1);
    // Three taps on one tile turn it off, on and off. The second puts node 2 at the end of the
    // list, giving 1, 3, 2, and the third leaves 1 and 3.
    tick(second);
    QCOMPARE(third->selectedTopicArray().size(), 2);
    tick(second);
    QCOMPARE(third->selectedTopicArray().last()->mNodeId, QStringLiteral("2"));
    tick(second);
    // The grid built again shows the chosen list's ticks.
    third->pagingView()->clearCache();
    third->pagingView()->loadCache();
    third->pagingView()->reloadData();
    QTRY_COMPARE(tilesOf(third->pagingView(), 1).size(), 3);
    QVERIFY(tilesOf(third->pagingView(), 1).at(0)->mIsSelected());
    QVERIFY(!tilesOf(third->pagingView(), 1).at(1)->mIsSelected());
    QVERIFY(tilesOf(third->pagingView(), 1).at(2)->mIsSelected());
    QCOMPARE(third->selectedTopicArray().size(), 2);
}

void tst_NewComerGuide::finishWire_data()
{
    QTest::addColumn<QList<int>>("categories");
    QTest::addColumn<QList<Topic>>("topics");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("info");
    // The info value is the category codes, a colon and then the node value. Without topics the
    // colon stays, as in "C1,C2:", but without categories it is left out, as in "41:7".
    QTest::newRow("two categories, two topics") << QList<int>{0, 1} << QList<Topic>{{"41", "7"}, {"42", "8"}}
                                                << "41:7,42:8" << "C1,C2:41:7,42:8";
    QTest::newRow("no topic") << QList<int>{0, 1} << QList<Topic>{} << "" << "C1,C2:";
    QTest::newRow("no category") << QList<int>{} << QList<Topic>{{"41", "7"}} << "41:7" << "41:7";
}

void tst_NewComerGuide::finishWire()
{
    QFETCH(QList<int>, categories);
    QFETCH(QList<Topic>, topics);
    QFETCH(QString, node);
    QFETCH(QString, info);
    // An empty list still makes one page, so the row without topics ends on an empty answer.
    mTopicPages = {topics};
    NewComerViewSecondPage *second = goToCategories();
    QTRY_COMPARE(tilesOf(second->pagingView(), 1).size(), 4);
    for (int c : categories)
        tick(tilesOf(second->pagingView(), 1).at(c));
    NewComerViewThirdPage *third = goToTopics();
    // The follow request carries the chosen topics, so pressing the button before all have arrived
    // would send fewer.
    QTRY_VERIFY(third->isDataOver());
    click(third->rightBtn());
    auto *controller = qobject_cast<NewComerViewController *>(nav()->topViewController());
    // Checked right after the click, before the event loop can handle a reply: the overlay and the
    // finishing state must be set by the click itself.
    QVERIFY(ZorvView::viewWithTag(third, NewComerViewController::kFollowOverlayTag));
    QVERIFY(controller->isFinishing());
    // "Finish" acts once.
    click(third->rightBtn());
    QTRY_VERIFY(!guideShown());
    const QList<RecordedRequest> follows = mService->server.requestsTo(QStringLiteral("/following/newFolderFollower"));
    // One request is expected in every row, also in the one without topics, where node is empty.
    QCOMPARE(follows.size(), 1);
    QCOMPARE(follows.first().query.value(QStringLiteral("node")), node);
    const QList<RecordedRequest> done = mService->server.requestsTo(QStringLiteral("/newbieTask/complete"));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().query.value(QStringLiteral("taskType")), QStringLiteral("9"));
    QCOMPARE(done.first().query.value(QStringLiteral("info")), info);
    QCOMPARE(hints().size(), 1);
    QCOMPARE(hints().first().text, QStringLiteral("任务完成"));
}

void tst_NewComerGuide::failedFollowKeepsPageThree()
{
    mFollowCode = 5;
    goToCategories();
    NewComerViewThirdPage *third = goToTopics();
    QTRY_VERIFY(third->isDataOver());
    click(third->rightBtn());
    QTRY_COMPARE(mService->server.requestsTo(QStringLiteral("/following/newFolderFollower")).size(), 1);
    // The recorded request only shows that the server was reached. The reply is handled later, so
    // the overlay's removal needs its own wait.
    QTRY_VERIFY(!ZorvView::viewWithTag(third, NewComerViewController::kFollowOverlayTag));
    // Completion is reported only after a successful follow, so neither its overlay nor its
    // request may appear.
    QVERIFY(!ZorvView::viewWithTag(third, NewComerViewController::kCompleteOverlayTag));
    QVERIFY(guideShown());
    QCOMPARE(topPage(), third);
    QVERIFY(hints().isEmpty());
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/newbieTask/complete")).size(), 0);
    // The button can be pressed again.
    mFollowCode = 0;
    click(third->rightBtn());
    QTRY_VERIFY(!guideShown());
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/following/newFolderFollower")).size(), 2);
}

void tst_NewComerGuide::failedCompletionCloses()
{
    // The follow succeeds here and only the report after it fails. In contrast to a failed follow,
    // the guide closes anyway, and just the hint's text and icon tell of the failure.
    mCompleteCode = 7;
    goToCategories();
    NewComerViewThirdPage *third = goToTopics();
    QTRY_VERIFY(third->isDataOver());
    click(third->rightBtn());
    QTRY_VERIFY(!guideShown());
    QCOMPARE(hints().size(), 1);
    QCOMPARE(hints().first().text, QStringLiteral("任务失败"));
    QCOMPARE(hints().first().icon, QStringLiteral("hint_icon_wrong"));
}

QTEST_MAIN(tst_NewComerGuide)
#include "tst_newcomerguide.moc"
