#pragma once

#include "ZorvScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

class ZorvListCell;
class ZorvListView;

// Rows and cells of a ZorvListView. Cells are asked only for the rows on screen; the list shows
// each in its content and hands it back through cellDidLeave when its row leaves the screen or is
// reloaded without it.
class ZorvListDataSource
{
public:
    virtual ~ZorvListDataSource() = default;
    virtual int numberOfRows(ZorvListView *list) = 0;
    // The cell for a row on screen; none leaves the row empty.
    virtual ZorvListCell *cellForRow(ZorvListView *list, int row) = 0;
    // The cell is hidden and no longer part of the list. A source that keeps its cells for later
    // rows leaves it alone; by default it is deleted.
    virtual void cellDidLeave(ZorvListView *list, ZorvListCell *cell);
};

// How rows look and what a tap does. Every method is optional; the default is what the list does
// without a delegate.
class ZorvListDelegate
{
public:
    enum class EditingStyle { None = 0, Delete = 1, Insert = 2, MultiSelect = 3 };

    virtual ~ZorvListDelegate() = default;
    // Height of a row; the list's row height by default.
    virtual int heightForRow(ZorvListView *list, int row);
    // Asked before a tap selects (or, in multi-select editing, deselects) a row; NO stops it.
    virtual bool willSelectRow(ZorvListView *list, int row) { return true; }
    virtual void didSelectRow(ZorvListView *list, int row) {}
    virtual bool willDeselectRow(ZorvListView *list, int row) { return true; }
    virtual void didDeselectRow(ZorvListView *list, int row) {}
    // In editing, rows of style MultiSelect show the selection mark and a tap toggles them.
    virtual EditingStyle editingStyleForRow(ZorvListView *list, int row) { return EditingStyle::Delete; }
};

// A list of one section on the vertical scroll view: rows stacked at the heights the delegate
// gives, cells for the rows on screen only, single selection by tap, and an editing mode in which
// rows of the multi-select style carry a mark and toggle. Selection by code (selectRow,
// deselectRow) tells no delegate.
class ZorvListView : public ZorvScrollView
{
    Q_OBJECT
public:
    // Width of the selection mark shown left of an editable row; the cell moves right by it.
    static constexpr int kEditMarkWidth = 38;

    explicit ZorvListView(QWidget *parent = nullptr);
    ~ZorvListView() override;

    ZorvListDataSource *dataSource() const;
    void setDataSource(ZorvListDataSource *source);
    ZorvListDelegate *delegate() const;
    void setDelegate(ZorvListDelegate *delegate);

    int rowHeight() const { return mRowHeight; }
    void setRowHeight(int height) { mRowHeight = height; }

    // Asks the row count, every height and the cells on screen again.
    void reloadData();
    // Takes a row away after the source removed its item: the rows below move up.
    void deleteRow(int row, bool animated = false);
    // The source replaced rows [row, row + removed) by `added` new ones: only the new rows are
    // measured, the rows below move, the cells on screen stay and the rows coming into view get
    // theirs. A count that does not match the source's reloads everything.
    void replaceRows(int row, int removed, int added);

    int numberOfRows() const { return int(mRowTops.size()); }
    QRect rectForRow(int row) const;
    // The cell shown for a row on screen, else none.
    ZorvListCell *cellForRow(int row) const;
    // The row a shown cell stands for, else -1.
    int rowForCell(const ZorvListCell *cell) const;
    QList<int> visibleRows() const;
    void scrollToRow(int row, bool animated = false);

    bool isEditing() const { return mEditing; }
    void setEditing(bool editing, bool animated = false);

    void selectRow(int row, bool animated = false);
    void deselectRow(int row, bool animated = false);
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const { return mSelected.contains(row); }

    // A view under the last row (the section's footer), as high as its own height; owned by the list.
    QWidget *footerView() const { return mFooter; }
    void setFooterView(QWidget *footer);

    // A tap on a shown cell (ZorvListCell calls it).
    void cellTapped(ZorvListCell *cell);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void measureRows();
    void stackRowsFrom(int row);
    void keepOffsetInside();
    void layoutRows(bool askAgain);
    void placeCell(ZorvListCell *cell, int row);
    void releaseCell(ZorvListCell *cell);
    bool showsEditMark(int row) const;
    void updateEditMarks();
    void setRowSelected(int row, bool selected, bool animated);

    ZorvListDataSource *mSource = nullptr;
    ZorvListDelegate *mDelegate = nullptr;
    QPointer<QObject> mSourceGuard;
    QPointer<QObject> mDelegateGuard;
    bool mSourceIsObject = false;
    bool mDelegateIsObject = false;
    int mRowHeight = 44;
    QList<int> mRowTops;    // top of each row
    QList<int> mRowHeights; // height of each row
    QHash<int, QPointer<ZorvListCell>> mVisible;
    QHash<int, QWidget *> mMarks;
    QSet<int> mSelected;
    bool mEditing = false;
    bool mLayingOut = false;
    QPointer<QWidget> mFooter;
};
