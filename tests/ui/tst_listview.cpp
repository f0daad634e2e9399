/*
 * Checks the list view against a fake data source that writes down which rows it is asked for,
 * which heights are measured, which cells leave and what the delegate hears. A fresh 300 by 200
 * window and list are built around one long-lived Rows object before each test and removed after
 * it, with the records reset. Because row heights follow a fixed pattern, topOf() can work out
 * where a row must lie without asking the list.
 */
#include "ZorvListCell.h"
#include "ZorvListView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Rows 0..n-1 whose height is 40 + 10 * (row % 3); records what the list asks and tells.
struct Rows : ZorvListDataSource, ZorvListDelegate {
    int count = 30;
    QList<int> asked;
    int left = 0;
    // When set, a cell that leaves goes into kept and stays alive; otherwise the base class deals
    // with it.
    bool keep = false;
    QList<ZorvListCell *> kept;
    QStringList events;
    QSet<int> multiSelect;

    int numberOfRows(ZorvListView *) override { return count; }
    ZorvListCell *cellForRow(ZorvListView *, int row) override
    {
        asked.append(row);
        auto *cell = new ZorvListCell;
        auto *label = new QLabel(QStringLiteral("row %1").arg(row), cell);
        label->setGeometry(10, 5, 200, 20);
        cell->setObjectName(QStringLiteral("row%1").arg(row));
        return cell;
    }
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override
    {
        ++left;
        if (keep)
            kept.append(cell);
        else
            ZorvListDataSource::cellDidLeave(list, cell);
    }
    QList<int> measured;
    int heightForRow(ZorvListView *, int row) override
    {
        measured.append(row);
        return 40 + 10 * (row % 3);
    }
    void didSelectRow(ZorvListView *, int row) override { events << QStringLiteral("select %1").arg(row); }
    void didDeselectRow(ZorvListView *, int row) override { events << QStringLiteral("deselect %1").arg(row); }
    EditingStyle editingStyleForRow(ZorvListView *, int row) override
    {
        return multiSelect.contains(row) ? EditingStyle::MultiSelect : EditingStyle::None;
    }
};

// Adds the heights above a row, by the same formula as heightForRow(), so both must change
// together. topOf(10) is three rounds of 40 + 50 + 60 plus 40, which is 490; topOf(count) is the
// whole content height.
int topOf(int row)
{
    int top = 0;
    for (int r = 0; r < row; ++r)
        top += 40 + 10 * (r % 3);
    return top;
}
} // namespace

class TestListView : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    ZorvListView *list = nullptr;
    Rows rows;

    void tap(int row)
    {
        ZorvListCell *cell = list->cellForRow(row);
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() - 20, cell->height() / 2));
    }

private Q_SLOTS:
    void initTestCase() { ZorvTimeScale::setFactor(0.02); }

    void init()
    {
        // Assigning a new Rows resets the records but keeps the object's address, which the list
        // is given through setDataSource() and setDelegate(). The previous list is gone by then,
        // since cleanup() resets its window.
        rows = Rows();
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        list = new ZorvListView(window.get());
        list->setGeometry(0, 0, 300, 200);
        list->setDataSource(&rows);
        list->setDelegate(&rows);
        window->show();
        list->reloadData();
    }
    // The list must go before rows: rows is declared after window and so would be destroyed first
    // at the end of the class.
    void cleanup() { window.reset(); }

    void rowsStackAtTheirHeightsAndOnlyShownRowsGetCells()
    {
        QCOMPARE(list->numberOfRows(), 30);
        QCOMPARE(list->contentSize().height(), topOf(30));
        QCOMPARE(list->rectForRow(4), QRect(0, topOf(4), 300, 50));
        // 0..3 end at 180, row 4 begins above 200.
        QCOMPARE(rows.asked, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(list->visibleRows(), rows.asked);
        QCOMPARE(list->cellForRow(4)->geometry(), QRect(0, topOf(4), 300, 50));
        QVERIFY(!list->cellForRow(5));
    }

    void scrollingAsksForNewRowsAndHandsBackOldOnes()
    {
        rows.asked.clear();
        // Offset 490 with a height of 200 shows 490 to 690, which rows 10 to 13 fill exactly (50 +
        // 60 + 40 + 50). The jump skips rows 5 to 9, so row 5 must not be asked for merely because
        // it was passed.
        list->setContentOffset(QPoint(0, topOf(10)));
        QCOMPARE(list->visibleRows().first(), 10);
        QCOMPARE(rows.left, 5);
        QVERIFY(rows.asked.contains(10));
        QVERIFY(!rows.asked.contains(5));
        // Rows still shown are not asked again.
        rows.asked.clear();
        list->setContentOffset(QPoint(0, topOf(10) + 5));
        QVERIFY(rows.asked.isEmpty() || !rows.asked.contains(10));
    }

    void reloadAsksShownRowsAgain()
    {
        rows.count = 3;
        rows.asked.clear();
        list->reloadData();
        QCOMPARE(rows.asked, (QList<int>{0, 1, 2}));
        QCOMPARE(rows.left, 5);
        QCOMPARE(list->contentSize().height(), topOf(3));
    }

    void deletingARowMovesTheRestUp()
    {
        list->selectRow(3);
        QPointer<ZorvListCell> second = list->cellForRow(2);
        rows.count = 29;
        list->deleteRow(1);
        QCOMPARE(list->numberOfRows(), 29);
        // Row 2's cell is reused as row 1 and the selection slides from 3 to 2; one cell leaves,
        // the deleted row's.
        QCOMPARE(list->cellForRow(1), second.data());
        QCOMPARE(list->selectedRows(), QList<int>{2});
        QCOMPARE(rows.left, 1);
    }

    void tapsSelectAndTellTheDelegate()
    {
        tap(1);
        QCOMPARE(rows.events, QStringList{"select 1"});
        QVERIFY(list->cellForRow(1)->isSelected());
        tap(3);
        QCOMPARE(rows.events, (QStringList{"select 1", "deselect 1", "select 3"}));
        QCOMPARE(list->selectedRows(), QList<int>{3});
        // Tapping the selected row reports it again, with no deselect in between, so the count
        // goes from three to four.
        tap(3);
        QCOMPARE(rows.events.last(), QStringLiteral("select 3"));
        QCOMPARE(rows.events.size(), 4);
    }

    void selectionByCodeTellsNoDelegate()
    {
        list->selectRow(2);
        list->selectRow(4);
        QCOMPARE(list->selectedRows(), QList<int>{4});
        QVERIFY(!list->cellForRow(2)->isSelected());
        list->deselectRow(4);
        QVERIFY(list->selectedRows().isEmpty());
        QVERIFY(rows.events.isEmpty());
    }

    void aButtonInACellTakesItsTapAndADragSelectsNothing()
    {
        auto *button = new QPushButton(QStringLiteral("b"), list->cellForRow(0));
        button->setGeometry(0, 0, 40, 40);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The finger goes from y 120 to 60, so the content ends 60 down. The offset is read once
        // the view has stopped decelerating.
        ZorvScrollViewDriver::drag(list, QPoint(250, 120), QPoint(250, 60));
        QVERIFY(rows.events.isEmpty());
        QTRY_VERIFY(!list->isDecelerating());
        QCOMPARE(list->contentOffset().y(), 60);
    }

    void editingMarksMultiSelectRowsAndTogglesThem()
    {
        rows.multiSelect = {0, 2};
        list->selectRow(1);
        list->setEditing(true);
        // Entering editing drops the earlier selection without telling the delegate: the events
        // compared below begin with select 0.
        QVERIFY(list->selectedRows().isEmpty());
        QCOMPARE(list->cellForRow(0)->x(), 38);
        QCOMPARE(list->cellForRow(1)->x(), 0);
        tap(0);
        tap(2);
        tap(1); // no mark: not selectable while editing
        QCOMPARE(list->selectedRows(), (QList<int>{0, 2}));
        tap(0);
        QCOMPARE(rows.events, (QStringList{"select 0", "select 2", "deselect 0"}));
        list->setEditing(false);
        QCOMPARE(list->cellForRow(0)->x(), 0);
        QVERIFY(list->selectedRows().isEmpty());
    }

    // Rows added (and one replaced) below the screen's rows: only they are measured; the rows on
    // screen keep their cells, and of the new rows only those coming into view get cells.
    void replacedRowsAloneAreMeasuredAndShown_data()
    {
        QTest::addColumn<int>("offsetRow");
        QTest::addColumn<QList<int>>("askedAfter");
        QTest::addColumn<int>("leaving");
        QTest::newRow("new rows out of view") << 0 << QList<int>{} << 0;
        QTest::newRow("the replaced row on screen") << 27 << QList<int>{29} << 1;
    }
    void replacedRowsAloneAreMeasuredAndShown()
    {
        QFETCH(int, offsetRow);
        QFETCH(QList<int>, askedAfter);
        QFETCH(int, leaving);
        // Row 27 starts at 1350, but 30 rows are 1500 high, so a 200 high view can scroll to 1300
        // at most. From there rows 26 to 29 are shown. The replaced row 29 is again 60 high and
        // ends at 1500, the bottom edge, so row 30 stays out of view.
        list->setContentOffset(QPoint(0, std::min(topOf(offsetRow), list->maxOffsetY())));
        const QList<int> shown = list->visibleRows();
        QPointer<ZorvListCell> top = list->cellForRow(shown.first());
        rows.measured.clear();
        rows.asked.clear();
        const int left = rows.left;
        rows.count = 35;
        // One row is replaced by six, 30 - 1 + 6 = 35, and the source already counts 35 when the
        // list is told.
        list->replaceRows(29, 1, 6);
        QCOMPARE(rows.measured, (QList<int>{29, 30, 31, 32, 33, 34}));
        QCOMPARE(list->numberOfRows(), 35);
        QCOMPARE(list->contentSize().height(), topOf(35));
        QCOMPARE(list->rectForRow(34), QRect(0, topOf(34), 300, 50));
        QCOMPARE(list->cellForRow(shown.first()), top.data());
        QCOMPARE(rows.asked, askedAfter);
        QCOMPARE(rows.left - left, leaving);
    }

    void keptCellsComeBackWithoutBeingRebuilt()
    {
        rows.keep = true;
        QPointer<ZorvListCell> first = list->cellForRow(0);
        list->setContentOffset(QPoint(0, topOf(10)));
        QVERIFY(first);
        QVERIFY(first->isHidden());
        QVERIFY(rows.kept.contains(first.data()));
    }
};

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
