/*
 * Drives a ZorvTableView of 300 by 400 through taps, drags and page answers, and checks what it
 * asks of its data source. The source only records requests; each test supplies the answer itself
 * through dynamicOnGetListItems, so it decides when a page arrives, fails or stays open. Window,
 * table and source are made anew for each test, and a shortened time scale speeds up the waits.
 * Expected positions follow from rows of 60 and a load-more row of 40.
 */
#include "QFDateUtility.h"
#include "ZorvClock.h"
#include "ZorvEditItem.h"
#include "ZorvListCell.h"
#include "ZorvMoreInfoCell.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTableView.h"
#include "ZorvTimeScale.h"

#include <QLabel>
#include <QtTest>

using ZorvScrollViewDriver::Touch;

namespace {
// A row without the edit base class; edit mode has to offer no tick for it.
struct Entry {
    int n = 0;
};
struct Editable : ZorvEditItem {
    int n = 0;
};

// The load-more row: 40 high, selecting it loads the next page; records its waits.
class MoreCell : public ZorvMoreInfoCell
{
public:
    MoreCell()
    {
        mCellHeight = 40;
        getMoreWhileSelectFlag = true;
        setSelectionStyle(SelectionStyle::None);
    }
    // Plain counters: the tests check that a wait began and that it ended, without any animation
    // to look at.
    int began = 0;
    int ended = 0;
    void beginWait() override { ++began; }
    void endWait() override { ++ended; }
};

// A data source that records the pages asked and the rows clicked; rows 60 high.
struct Source : ZorvTableViewDelegate {
    // One page request. The tests see type 0 for the first load, 1 for a following page and 2 for
    // a refresh. The defaulted comparison lets QCOMPARE work on single requests and on whole
    // lists.
    struct Ask {
        quint32 page;
        qint32 type;
        bool operator==(const Ask &) const = default;
    };
    QList<Ask> asks;
    QList<int> clicked;
    // Row indexes in the order of the calls. They let a test prove which rows were measured or
    // built again, which the finished table would not show.
    QList<int> measured;
    QList<int> built;
    ZorvListCell *getCellFromItem(const ZorvTableItem &item, const QString &, int index) override
    {
        built.append(index);
        auto *cell = new ZorvListCell;
        new QLabel(QStringLiteral("row %1").arg(index), cell);
        return cell;
    }
    // Only records and never answers, so the table stays in its waiting state until the test calls
    // dynamicOnGetListItems.
    void getCurrentListAndShow(quint32 pageNo, qint32 type) override { asks.append({pageNo, type}); }
    qint32 getCellHeightFromItem(const ZorvTableItem &, int index) override
    {
        measured.append(index);
        return 60;
    }
    void onCellClicked(int index, ZorvListCell *) override { clicked.append(index); }
};

// Makes new records at each call. Items are told apart by pointer, so a test that wants to delete
// one has to keep the list it passed in.
QList<ZorvTableItem> entries(int count)
{
    QList<ZorvTableItem> items;
    for (int i = 0; i < count; ++i)
        items.append(std::make_shared<Entry>(Entry{i}));
    return items;
}
} // namespace

class TestTableControl : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    // Belongs to the window through Qt's parent relation and is deleted with it in cleanup; make
    // sets it again before a test uses it.
    ZorvTableView *table = nullptr;
    MoreCell *more = nullptr;
    Source source;

    // Needs the window from init. Style 0 has no paging, 1 adds the load-more row and 2 also loads
    // by pulling past the end. pullDown turns on the refresh area at the top.
    void make(qint32 style, bool pullDown)
    {
        table = new ZorvTableView(QRect(0, 0, 300, 400), style, 44, pullDown, window.get());
        table->setDelegate(&source);
        more = new MoreCell;
        table->setMoreCell(more);
        more->setDelegate(table);
        table->show();
        // Showing triggers the first request, so every test starts with {1, 0} already in
        // source.asks.
        table->viewBeginShow();
    }
    // Works only for a row on screen, so a test scrolls first when it wants a lower one. A failed
    // check leaves only this helper; the calling test is marked failed but goes on.
    void tapRow(int row)
    {
        ZorvListCell *cell = table->tableView()->cellForRow(row);
        QVERIFY2(cell, qPrintable(QStringLiteral("row %1 not shown").arg(row)));
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() - 10, 10));
    }
    void scrollToEnd()
    {
        ZorvListView *list = table->tableView();
        // Moves the list directly, without a touch, so it reaches the end exactly and does not
        // pull past it.
        list->setContentOffset(QPoint(0, list->maxOffsetY()));
    }

private Q_SLOTS:
    // Set once for the whole run, to shorten the control's timed steps.
    void initTestCase() { ZorvTimeScale::setFactor(0.02); }
    void init()
    {
        // Assigned afresh, so that no requests or clicks of an earlier test are left in the lists.
        source = Source();
        window = std::make_unique<QWidget>();
        window->resize(300, 400);
        window->show();
    }
    void cleanup()
    {
        window.reset();
        // Undoes the fixed time that the pull-down test sets, also when that test fails half-way.
        ZorvClock::reset();
    }

    void firstPageOfThreeShowsTheLoadMoreRow_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<int>("rows");
        // Ten items and the load-more row give 11 rows; without paging the same answer gives 10.
        QTest::newRow("load-more row") << 1 << 11;
        QTest::newRow("and loading by pulling") << 2 << 11;
        QTest::newRow("no paging") << 0 << 10;
    }
    void firstPageOfThreeShowsTheLoadMoreRow()
    {
        QFETCH(qint32, style);
        QFETCH(int, rows);
        make(style, false);
        QCOMPARE(source.asks, (QList<Source::Ask>{{1, 0}}));
        table->dynamicOnGetListItems(0, entries(10), 1, 3);
        // Page 1 has been answered, so the current page is now 2, the one to ask for next.
        QCOMPARE(table->curPageNum(), 2u);
        QCOMPARE(table->tableView()->numberOfRows(), rows);
        QCOMPARE(table->tableView()->rectForRow(9).height(), 60);
        if (rows == 11)
            QCOMPARE(table->tableView()->rectForRow(10).height(), 40);
    }

    void theLastPageEndsFetching()
    {
        make(2, false);
        table->dynamicOnGetListItems(0, entries(10), 1, 2);
        scrollToEnd();
        // With ten items, row 10 is the load-more row, and tapping it asks for page 2.
        tapRow(10);
        QCOMPARE(source.asks.last(), (Source::Ask{2, 1}));
        table->dynamicOnGetListItems(0, entries(3), 2, 2);
        // 10 + 3 items and no load-more row any more, as page 2 of 2 was the last.
        QCOMPARE(table->tableView()->numberOfRows(), 13);
        QVERIFY(table->ifInfoIsOver());
        table->onMoInfoClicked();
        scrollToEnd();
        // Tries the last way of asking: 10 points past the end, well over the 3 that load a page
        // in the pulling test. Neither this nor the click above may add a third request.
        table->tableView()->setContentOffset(QPoint(0, table->tableView()->maxOffsetY() + 10));
        QCOMPARE(source.asks.size(), 2);
    }

    // A page appended, or a failed one, measures no item listed before and asks no cell of a row
    // still on screen; the rows coming into view get theirs.
    void aNextPageTouchesOnlyItsRows_data()
    {
        QTest::addColumn<bool>("atTheEnd");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("measured");
        QTest::addColumn<QList<int>>("built");
        // At the top, the 400-high list shows rows 0 to 6, so the new rows 10 to 14 are measured
        // for their height but need no cell yet.
        QTest::newRow("at the top") << false << 0 << QList<int>{10, 11, 12, 13, 14} << QList<int>{};
        // The content is 10 * 60 + 40 = 640 high, so the end offset is 240 and rows 4 to 10 are on
        // screen. After the answer row 10 is an item and no longer the load-more row, so it alone
        // needs a new cell.
        QTest::newRow("at the load-more row") << true << 0 << QList<int>{10, 11, 12, 13, 14} << QList<int>{10};
        QTest::newRow("a failed page") << true << -1 << QList<int>{} << QList<int>{};
    }
    void aNextPageTouchesOnlyItsRows()
    {
        QFETCH(bool, atTheEnd);
        QFETCH(int, answer);
        QFETCH(QList<int>, measured);
        QFETCH(QList<int>, built);
        make(1, false);
        table->dynamicOnGetListItems(0, entries(10), 1, 3);
        if (atTheEnd)
            scrollToEnd();
        const QList<int> shown = table->tableView()->visibleRows();
        // A QPointer, so that a cell deleted and replaced during the answer would read as null and
        // not as a stale address.
        QPointer<ZorvListCell> first = table->tableView()->cellForRow(shown.first());
        table->onMoInfoClicked();
        // Cleared after the request, so that only the work caused by the answer is counted.
        source.measured.clear();
        source.built.clear();
        table->dynamicOnGetListItems(answer, answer == 0 ? entries(5) : QList<ZorvTableItem>{}, 2, 3);
        QCOMPARE(source.measured, measured);
        QCOMPARE(source.built, built);
        QCOMPARE(table->tableView()->cellForRow(shown.first()), first.data());
        QCOMPARE(table->tableView()->numberOfRows(), answer == 0 ? 16 : 11);
        QCOMPARE(table->tableView()->rectForRow(table->tableView()->numberOfRows() - 1).height(), 40);
        // 15 * 60 + 40 = 940 after a good page, and an unchanged 640 after a failed one.
        QCOMPARE(table->tableView()->contentSize().height(), (answer == 0 ? 15 : 10) * 60 + 40);
    }

    void emptyPageAsksForTheNextAtOnce_data()
    {
        QTest::addColumn<quint32>("answeredPage");
        QTest::addColumn<bool>("asksNext");
        // An empty page 2 of 5 would leave the user with nothing new, so page 3 is asked without a
        // tap. An empty answer for page 1 does not match the open request and asks nothing.
        QTest::newRow("the page asked") << 2u << true;
        QTest::newRow("an earlier page") << 1u << false;
    }
    void emptyPageAsksForTheNextAtOnce()
    {
        QFETCH(quint32, answeredPage);
        QFETCH(bool, asksNext);
        make(1, false);
        table->dynamicOnGetListItems(0, entries(10), 1, 5);
        table->onMoInfoClicked();
        QCOMPARE(source.asks.size(), 2);
        table->dynamicOnGetListItems(0, {}, answeredPage, 5);
        QCOMPARE(source.asks.size(), asksNext ? 3 : 2);
        if (asksNext)
            QCOMPARE(source.asks.last(), (Source::Ask{3, 1}));
    }

    void deletingTheOnlyItemRefreshes()
    {
        make(1, false);
        const QList<ZorvTableItem> items = entries(1);
        table->dynamicOnGetListItems(0, items, 1, 3);
        // entries(1) makes a record with the same number but another address, so nothing is
        // deleted.
        table->deleteItem(entries(1).first(), true); // another record: ignored
        QCOMPARE(table->itemList().size(), 1);
        table->deleteItem(items.first(), true);
        QCOMPARE(source.asks.last(), (Source::Ask{1, 2}));
        // The total falls from the answered 3 back to 1 while the refresh is under way.
        QCOMPARE(table->totalPageNum(), 1u);
    }

    void deletingARowKeepsTheOthers()
    {
        make(1, false);
        const QList<ZorvTableItem> items = entries(3);
        table->dynamicOnGetListItems(0, items, 1, 1);
        table->deleteItem(items[1], false);
        QCOMPARE(table->itemList(), (QList<ZorvTableItem>{items[0], items[2]}));
        QCOMPARE(table->tableView()->numberOfRows(), 2);
        // Still only the first request: deleting one of several rows needs no new load.
        QCOMPARE(source.asks.size(), 1);
    }

    void theSameRowSelectedTwiceCountsOnce()
    {
        make(0, false);
        table->dynamicOnGetListItems(0, entries(5), 1, 1);
        tapRow(2);
        tapRow(2);
        // A tap on the row that was selected last is ignored. Only that one row is remembered:
        // after row 3 has been tapped, row 2 counts again.
        QCOMPARE(source.clicked, QList<int>{2});
        tapRow(3);
        tapRow(2);
        QCOMPARE(source.clicked, (QList<int>{2, 3, 2}));
        table->showList(); // a reload forgets the last selection
        tapRow(2);
        QCOMPARE(source.clicked.size(), 4);
    }

    void pullingPastTheEndLoadsOnce()
    {
        make(2, false);
        table->dynamicOnGetListItems(0, entries(10), 1, 3);
        ZorvListView *list = table->tableView();
        const int end = list->maxOffsetY();
        list->setContentOffset(QPoint(0, end - 50));
        {
            Touch touch(list, QPoint(150, 300));
            touch.moveTo(QPoint(150, 290));
            // From 300 to 247 the finger moves 53 up. Starting 50 before the end, the list stands
            // 3 past it, which is enough to ask for page 2 while the finger is still down.
            touch.moveTo(QPoint(150, 247)); // 3 points past the end
            QCOMPARE(list->contentOffset().y(), end + 3);
            QCOMPARE(source.asks.size(), 2);
            QVERIFY(table->isMoreUpdating());
            QCOMPARE(more->began, 1);
            // 20 more points in the same touch. The open request has to keep this from asking a
            // second time.
            touch.moveTo(touch.position() + QPoint(0, -20));
        }
        QCOMPARE(source.asks, (QList<Source::Ask>{{1, 0}, {2, 1}}));
        table->dynamicOnGetListItems(0, entries(10), 2, 3);
        QVERIFY(!table->isMoreUpdating());
        QVERIFY(more->ended >= 1);
    }

    void pullingTwoPointsPastTheEndLoadsNothing()
    {
        make(2, false);
        table->dynamicOnGetListItems(0, entries(10), 1, 3);
        ZorvListView *list = table->tableView();
        const int end = list->maxOffsetY();
        list->setContentOffset(QPoint(0, end - 50));
        Touch touch(list, QPoint(150, 300));
        touch.moveTo(QPoint(150, 290));
        // One point less than in the test above: 52 up ends 2 past the end, just below the limit.
        touch.moveTo(QPoint(150, 248));
        QCOMPARE(list->contentOffset().y(), end + 2);
        QCOMPARE(source.asks.size(), 1);
    }

    // A failed answer keeps items and page and ends every wait; the page is asked again.
    void failedPageThenItsRetry()
    {
        make(1, false);
        table->dynamicOnGetListItems(0, entries(10), 1, 3);
        scrollToEnd();
        tapRow(10);
        QVERIFY(table->isMoreUpdating());
        QCOMPARE(source.asks.last(), (Source::Ask{2, 1}));
        // Reset because the first page's answer may have ended a wait already; only the failed
        // answer should count here.
        more->ended = 0;
        // The failure names page 0 of 0. Neither may be taken over, so the current page stays 2
        // and the ten items remain.
        table->dynamicOnGetListItems(-100, {}, 0, 0);
        QVERIFY(!table->isMoreUpdating());
        QVERIFY(more->ended >= 1);
        QCOMPARE(table->itemList().size(), 10);
        QCOMPARE(table->curPageNum(), 2u);
        scrollToEnd();
        tapRow(10);
        // The load-more row was also the last row tapped, yet this second tap has to count, or a
        // failed page could not be asked again.
        QCOMPARE(source.asks.last(), (Source::Ask{2, 1}));
        QCOMPARE(source.asks.size(), 3);
    }

    void aWaitingRowIsNotAskedTwice()
    {
        make(1, false);
        table->dynamicOnGetListItems(0, entries(10), 1, 3);
        table->onMoInfoClicked();
        // The first request is still unanswered, so this call adds nothing.
        table->onMoInfoClicked();
        QCOMPARE(source.asks.size(), 2);
    }

    void refreshAfterAZeroPageAnswer()
    {
        make(1, false);
        table->dynamicOnGetListItems(0, {}, 1, 0);
        QVERIFY(table->ifInfoIsOver());
        // An empty answer of 0 pages ends the fetching and does not ask for a next page, unlike an
        // empty page in the middle. An explicit refresh still works and starts again at page 1.
        QCOMPARE(source.asks.size(), 1);
        table->refresh();
        QCOMPARE(source.asks.last(), (Source::Ask{1, 2}));
    }

    // Pull down past the area, let go: a refresh with the area held in view; its answer (a failure
    // too) ends it, and the next pull refreshes again.
    void failedPullDownThenASecond()
    {
        // Fixed, so that the text of the last update does not change between the answer and the
        // comparison.
        ZorvClock::setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        make(1, true);
        table->dynamicOnGetListItems(0, entries(10), 1, 3);
        ZorvListView *list = table->tableView();
        auto tipText = [&] {
            auto *label = table->scrollUpdateView()->findChild<QLabel *>(QStringLiteral("scrollUpdateTipsLabel"));
            return label && label->isVisibleTo(table->scrollUpdateView()) ? label->text() : QStringLiteral("<none>");
        };
        for (int round = 1; round <= 2; ++round) {
            {
                Touch touch(list, QPoint(150, 100));
                // 30 down shows part of the 50-high area: its top lies at 30 - 50 = -20 and the
                // status is 1. At 80 down the whole area is in view and the status turns to 2.
                touch.moveTo(QPoint(150, 130));
                QCOMPARE(table->scrollUpdateStatus(), 1);
                QCOMPARE(table->scrollUpdateView()->geometry(), QRect(0, 30 - 50, 300, 50));
                touch.moveTo(QPoint(150, 180));
                QCOMPARE(table->scrollUpdateStatus(), 2);
                // There is no earlier update in the first round, so the text is empty; the second
                // round shows the time of the first.
                QCOMPARE(tipText(), round == 1 ? QString() : table->lastUpdateText());
                touch.hold();
            }
            QVERIFY(table->isUpdateing());
            QCOMPARE(table->scrollUpdateStatus(), 3);
            QCOMPARE(list->contentInset().top(), 50);
            QCOMPARE(source.asks.last(), (Source::Ask{1, 2}));
            // Waited for, as the list takes a moment to settle at -50, where the area stays in
            // view.
            QTRY_COMPARE(list->contentOffset().y(), -50);
            QCOMPARE(table->lastUpdateText(),
                     QStringLiteral("上次更新时间：") + QFDateUtility::formattedDateStringFromGMTTime(ZorvClock::now()));
            // Round 1 fails and round 2 succeeds. Both have to put inset, offset and status back
            // to 0, or the next pull could not start.
            table->dynamicOnGetListItems(round == 1 ? -1 : 0, entries(4), 1, 1);
            QVERIFY(!table->isUpdateing());
            QCOMPARE(list->contentInset().top(), 0);
            QCOMPARE(list->contentOffset().y(), 0);
            QCOMPARE(table->scrollUpdateStatus(), 0);
        }
        // The first load and one refresh for each round. The four items of the second answer
        // replace the first ten.
        QCOMPARE(source.asks.size(), 3);
        QCOMPARE(table->itemList().size(), 4);
    }

    void editModeTicksEditItems()
    {
        make(0, false);
        QList<ZorvTableItem> items;
        QList<std::shared_ptr<Editable>> edits;
        for (int i = 0; i < 3; ++i) {
            edits.append(std::make_shared<Editable>());
            items.append(edits.last());
        }
        items.append(std::make_shared<Entry>());
        table->dynamicOnGetListItems(0, items, 1, 1);
        // Ticked before editing starts, to show that beginEdit clears old ticks.
        edits[0]->setZorvEditSelected(true);
        table->beginEdit();
        QVERIFY(!edits[0]->zorvEditSelected());
        QCOMPARE(table->editingStyleForRow(table->tableView(), 0), ZorvListDelegate::EditingStyle::MultiSelect);
        QCOMPARE(table->editingStyleForRow(table->tableView(), 3), ZorvListDelegate::EditingStyle::None);
        tapRow(1);
        QVERIFY(edits[1]->zorvEditSelected());
        tapRow(1);
        QVERIFY(!edits[1]->zorvEditSelected());
        // Has to have no effect; the check below that no click was recorded covers this tap as
        // well.
        tapRow(3); // not an edit item
        table->editSelectAll();
        QVERIFY(edits[0]->zorvEditSelected() && edits[1]->zorvEditSelected() && edits[2]->zorvEditSelected());
        table->editUnSelectAll();
        QVERIFY(!edits[0]->zorvEditSelected() && !edits[2]->zorvEditSelected());
        // In edit mode a tap changes the tick and is not passed on as a click.
        QVERIFY(source.clicked.isEmpty());
        table->endEdit();
        QVERIFY(!table->tableView()->isEditing());
    }

    void noItemsViewIsCentredOnTheControl()
    {
        make(1, false);
        table->move(100, 50);
        auto *tip = new QWidget;
        tip->resize(100, 40);
        table->addNoItemTipsView(tip);
        // (300 - 100) / 2 = 100 and (400 - 40) / 2 = 180. The position is relative to the table,
        // so moving the table by 100 and 50 does not add to it.
        QCOMPARE(tip->geometry(), QRect(100, 180, 100, 40));
        QCOMPARE(tip->parentWidget(), table);
        QPointer<QWidget> gone(tip);
        table->removeNoItemTipsView();
        QVERIFY(!table->noItemTipsView());
        // Waits for the deletion, which need not have happened when the call returns.
        QTRY_VERIFY(!gone);
    }

    void waitingCoverTakesTouches()
    {
        make(0, false);
        table->dynamicOnGetListItems(0, entries(3), 1, 1);
        table->beginWait();
        QVERIFY(table->indicator());
        QCOMPARE(table->indicator()->geometry(), table->rect());
        // The point lies over row 0, which covers 0 to 60, so without the cover this click would
        // be recorded.
        QTest::mouseClick(table->indicator(), Qt::LeftButton, {}, QPoint(150, 30));
        QVERIFY(source.clicked.isEmpty());
        table->endWait();
        QVERIFY(!table->indicator());
    }
};

QTEST_MAIN(TestTableControl)
#include "tst_tablecontrol.moc"
