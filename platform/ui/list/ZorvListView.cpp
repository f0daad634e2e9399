/*
 * Shows a scrolling column of rows, with cells for those on screen. measureRows() and
 * stackRowsFrom() work out heights and tops beforehand; layoutRows() then turns the scroll offset
 * into a range of rows, asks the data source for missing cells and hands back those that left.
 * Scrolling, resizing, editing and row changes all lead to layoutRows(). Cells and selection are
 * keyed by row index, so replaceRows() renumbers both when rows shift. Taps arrive from the cells
 * in cellTapped(), which consults the delegate before it changes the selection.
 */
#include "ZorvListView.h"

#include "ZorvListCell.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>

// By default a cell that left is deleted; an override may keep it and return it from cellForRow()
// later. The deletion is deferred because the cell may still be inside its own mouse release when
// a delegate changes the rows.
void ZorvListDataSource::cellDidLeave(ZorvListView *list, ZorvListCell *cell)
{
    cell->deleteLater();
}

int ZorvListDelegate::heightForRow(ZorvListView *list, int row)
{
    return list->rowHeight();
}

namespace {
// The round multi-select mark left of a row in editing: an empty ring, or ticked when selected.
class EditMark : public QWidget
{
public:
    explicit EditMark(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setTicked(bool ticked)
    {
        // Marks are updated at each layout, so while scrolling an unchanged tick costs no repaint.
        if (mTicked != ticked) {
            mTicked = ticked;
            update();
        }
    }
    bool ticked() const { return mTicked; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 22-point circle in the middle of the mark. In a mark 44 wide and 60 high it spans (11,
        // 19) to (33, 41), and the tick runs from (17, 30) through (21, 35) to (28, 25).
        const QRectF ring(QPointF(width() / 2.0 - 11, height() / 2.0 - 11), QSizeF(22, 22));
        if (!mTicked) {
            p.setPen(QPen(QColor(190, 190, 190), 1.5));
            p.drawEllipse(ring);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(222, 60, 50));
        p.drawEllipse(ring);
        QPainterPath tick;
        tick.moveTo(ring.left() + 6, ring.center().y());
        tick.lineTo(ring.left() + 10, ring.bottom() - 6);
        tick.lineTo(ring.right() - 5, ring.top() + 6);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }

private:
    bool mTicked = false;
};

template <class T>
T *guarded(T *ptr, const QPointer<QObject> &guard, bool isObject)
{
    // A QObject delegate reads as none once destroyed (asked by what was known when it was set:
    // a destroyed one cannot be asked).
    if (ptr && isObject && guard.isNull())
        return nullptr;
    return ptr;
}
} // namespace

ZorvListView::ZorvListView(QWidget *parent)
    : ZorvScrollView(parent)
{
    setScrollDirections(Qt::Vertical);
    setBounces(true);
    // Each scroll step brings in cells for rows that enter and lets go of those that leave; cells
    // already shown are kept.
    connect(this, &ZorvScrollView::didScroll, this, [this] { layoutRows(false); });
}

ZorvListView::~ZorvListView() = default;

ZorvListDataSource *ZorvListView::dataSource() const
{
    return guarded(mSource, mSourceGuard, mSourceIsObject);
}

void ZorvListView::setDataSource(ZorvListDataSource *source)
{
    // Stores the source without reading any rows; reloadData() does that. A source that is not a
    // QObject cannot be watched, so it must outlive its use here or be replaced first.
    mSource = source;
    mSourceGuard = dynamic_cast<QObject *>(source);
    mSourceIsObject = !mSourceGuard.isNull();
}

ZorvListDelegate *ZorvListView::delegate() const
{
    return guarded(mDelegate, mDelegateGuard, mDelegateIsObject);
}

void ZorvListView::setDelegate(ZorvListDelegate *delegate)
{
    mDelegate = delegate;
    mDelegateGuard = dynamic_cast<QObject *>(delegate);
    mDelegateIsObject = !mDelegateGuard.isNull();
}

// Asks for the height of every row, on screen or not, so heightForRow() should be cheap. Without a
// delegate each row gets mRowHeight, and negative counts and heights become 0. With no source
// there are no rows, but a footer is still placed.
void ZorvListView::measureRows()
{
    ZorvListDataSource *source = dataSource();
    const int rows = source ? std::max(0, source->numberOfRows(this)) : 0;
    mRowHeights.clear();
    mRowHeights.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        ZorvListDelegate *d = delegate();
        mRowHeights.append(std::max(0, d ? d->heightForRow(this, row) : mRowHeight));
    }
    stackRowsFrom(0);
}

// The tops of the rows from `row` on, the footer under the last and the content's height, from the
// heights kept.
void ZorvListView::stackRowsFrom(int row)
{
    const int rows = int(mRowHeights.size());
    mRowTops.resize(rows);
    // Tops above `row` are still right, so stacking resumes at the end of the row before it.
    // Heights 44, 60 and 44 give tops 0, 44 and 104; a footer 30 high goes to 148 and the content
    // is 178 high. With `row` equal to the count just the footer and the content height are
    // renewed.
    int top = row > 0 && row <= rows ? mRowTops[row - 1] + mRowHeights[row - 1] : 0;
    for (int r = std::max(0, row); r < rows; ++r) {
        mRowTops[r] = top;
        top += mRowHeights[r];
    }
    if (mFooter) {
        if (mFooter->parentWidget() != contentView())
            mFooter->setParent(contentView());
        mFooter->move(0, top);
        mFooter->show();
        top += mFooter->height();
    }
    setContentSize(QSize(width(), top));
}

void ZorvListView::setFooterView(QWidget *footer)
{
    // The list owns its footer: another one, or null, deletes the old. Setting the same widget
    // again after its height changed moves the content's end accordingly.
    if (mFooter && mFooter != footer)
        delete mFooter.data();
    mFooter = footer;
    measureRows();
    layoutRows(false);
}

QRect ZorvListView::rectForRow(int row) const
{
    if (row < 0 || row >= mRowTops.size())
        return {};
    return QRect(0, mRowTops[row], width(), mRowHeights[row]);
}

ZorvListCell *ZorvListView::cellForRow(int row) const
{
    return mVisible.value(row).data();
}

int ZorvListView::rowForCell(const ZorvListCell *cell) const
{
    for (auto it = mVisible.cbegin(); it != mVisible.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return -1;
}

QList<int> ZorvListView::visibleRows() const
{
    QList<int> rows = mVisible.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> ZorvListView::selectedRows() const
{
    QList<int> rows = mSelected.values();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ZorvListView::reloadData()
{
    // Row numbers may mean other items after a reload, so the selection is dropped. The offset is
    // brought inside the new height before the layout, which picks its rows from that offset.
    mSelected.clear();
    measureRows();
    keepOffsetInside();
    layoutRows(true);
}

void ZorvListView::deleteRow(int row, bool animated)
{
    Q_UNUSED(animated);
    if (row < 0 || row >= mRowTops.size())
        return;
    // The data source must already count one row less; otherwise replaceRows() falls back to a
    // full reload, which also clears the selection.
    replaceRows(row, 1, 0);
}

void ZorvListView::replaceRows(int row, int removed, int added)
{
    ZorvListDataSource *source = dataSource();
    const int rows = source ? std::max(0, source->numberOfRows(this)) : 0;
    const int before = int(mRowHeights.size());
    // The source must already hold the new rows. With 10 rows, replacing 2 at row 3 by 1 needs a
    // count of 9; a count or range that does not fit means the kept heights cannot be patched, so
    // everything is reloaded.
    if (row < 0 || removed < 0 || added < 0 || row + removed > before || rows != before - removed + added) {
        reloadData();
        return;
    }
    // The new heights are collected before the kept ones change, so a delegate that asks for row
    // rectangles meanwhile gets a consistent set.
    QList<int> heights;
    heights.reserve(added);
    for (int r = row; r < row + added; ++r) {
        ZorvListDelegate *d = delegate();
        heights.append(std::max(0, d ? d->heightForRow(this, r) : mRowHeight));
    }
    mRowHeights.remove(row, removed);
    mRowHeights.insert(row, added, 0);
    std::copy(heights.cbegin(), heights.cend(), mRowHeights.begin() + row);
    stackRowsFrom(row);

    // Cells above keep their rows, those below move with theirs; the replaced ones leave unless
    // their cell comes back for a new row.
    const auto moved = [&](int r) { return r < row ? r : r >= row + removed ? r - removed + added : -1; };
    // In the example of 2 rows replaced by 1 at row 3, rows 0 to 2 stay, row 5 becomes 4, and rows
    // 3 and 4 map to -1. Their cells leave mVisible here, so the layout below asks the source for
    // the new row.
    QHash<int, QPointer<ZorvListCell>> shifted;
    QList<QPointer<ZorvListCell>> replaced;
    for (auto it = mVisible.cbegin(); it != mVisible.cend(); ++it) {
        const int to = moved(it.key());
        if (to < 0)
            replaced.append(it.value());
        else
            shifted.insert(to, it.value());
    }
    mVisible = shifted;
    QSet<int> selected;
    for (int r : std::as_const(mSelected))
        if (moved(r) >= 0)
            selected.insert(moved(r));
    mSelected = selected;
    keepOffsetInside();
    layoutRows(false);
    // The source may have handed a replaced cell back during the layout; one that has a row again
    // must not be released.
    for (const QPointer<ZorvListCell> &cell : std::as_const(replaced))
        if (cell && rowForCell(cell) < 0)
            releaseCell(cell);
}

// Keeps the content inside its ends after the rows changed, unless a finger or a settle moves it.
void ZorvListView::keepOffsetInside()
{
    if (!isDragging() && !isDecelerating())
        setContentOffset(QPoint(0, std::clamp(contentOffset().y(), minOffsetY(), maxOffsetY())));
}

void ZorvListView::resizeEvent(QResizeEvent *event)
{
    ZorvScrollView::resizeEvent(event);
    // The content follows the new width, but the row heights are kept as measured. A change of
    // height can uncover more rows, so the layout runs in either case.
    if (event->size().width() != event->oldSize().width())
        setContentSize(QSize(width(), contentSize().height()));
    layoutRows(false);
}

bool ZorvListView::showsEditMark(int row) const
{
    if (!mEditing)
        return false;
    ZorvListDelegate *d = delegate();
    return d && d->editingStyleForRow(const_cast<ZorvListView *>(this), row)
                    == ZorvListDelegate::EditingStyle::MultiSelect;
}

void ZorvListView::placeCell(ZorvListCell *cell, int row)
{
    QWidget *content = contentView();
    if (cell->parentWidget() != content)
        cell->setParent(content);
    cell->mList = this;
    const QRect r = rectForRow(row);
    const int x = showsEditMark(row) ? kEditMarkWidth : 0;
    // The cell gives up width on the left for the edit mark. Its selected state is set from the
    // row's on each placing, since a reused cell may still carry that of another row.
    cell->setGeometry(r.x() + x, r.y(), r.width() - x, r.height());
    cell->setSelected(mSelected.contains(row), false);
    cell->show();
}

void ZorvListView::releaseCell(ZorvListCell *cell)
{
    // The cell is hidden and cut off from the list before the source gets it, so a kept cell
    // cannot report taps while unused.
    cell->hide();
    cell->mList = nullptr;
    if (ZorvListDataSource *source = dataSource())
        source->cellDidLeave(this, cell);
    else
        cell->deleteLater();
}

// Shows a cell for every row on screen and hands back the cells of rows that left it. With
// askAgain every row on screen gets its cell from the source anew (a reload).
void ZorvListView::layoutRows(bool askAgain)
{
    // Calls to the source, and cells being placed, can scroll or resize the list and lead back
    // here; the nested call is dropped so that mVisible is not changed halfway.
    if (mLayingOut)
        return;
    mLayingOut = true;
    const int top = contentOffset().y();
    const int bottom = top + height();
    QHash<int, QPointer<ZorvListCell>> shown;
    ZorvListDataSource *source = dataSource();
    // The first row whose bottom is below the top edge, then on while rows begin above the bottom edge.
    auto first = std::upper_bound(mRowTops.cbegin(), mRowTops.cend(), top);
    // The last row that begins at or above the top edge. With tops 0, 44 and 104 and an offset of
    // 50, upper_bound gives index 2 and so row 1. An offset above the content, as in a bounce,
    // gives -1, which is raised to 0.
    int row = int(first - mRowTops.cbegin()) - 1;
    row = std::max(0, row);
    for (; source && row < mRowTops.size() && mRowTops[row] < bottom; ++row) {
        // Happens when the offset lies below the last row, over the footer, or when a row has no
        // height.
        if (mRowTops[row] + mRowHeights[row] <= top)
            continue;
        ZorvListCell *cell = askAgain ? nullptr : mVisible.value(row).data();
        if (!cell)
            cell = source->cellForRow(this, row);
        if (!cell)
            continue;
        shown.insert(row, cell);
    }
    // Compared by cell and not by row, so a cell that the source returned for another row counts
    // as still in use.
    QSet<ZorvListCell *> kept;
    for (const QPointer<ZorvListCell> &c : std::as_const(shown))
        kept.insert(c.data());
    const auto old = mVisible;
    // The new set is in place before any cell is released, so a source that asks for visible rows
    // in cellDidLeave() sees the new state. Without a source the set is empty and the old cells
    // all go.
    mVisible = shown;
    for (const QPointer<ZorvListCell> &c : old)
        if (c && !kept.contains(c.data()))
            releaseCell(c);
    for (auto it = mVisible.cbegin(); it != mVisible.cend(); ++it)
        if (it.value())
            placeCell(it.value(), it.key());
    updateEditMarks();
    mLayingOut = false;
}

void ZorvListView::updateEditMarks()
{
    QHash<int, QWidget *> marks;
    for (auto it = mVisible.cbegin(); it != mVisible.cend(); ++it) {
        const int row = it.key();
        if (!showsEditMark(row))
            continue;
        // Taking a mark out of mMarks reuses it for its row; what is left there afterwards belongs
        // to rows that no longer show one and is deleted.
        auto *mark = static_cast<EditMark *>(mMarks.take(row));
        if (!mark)
            mark = new EditMark(contentView());
        const QRect r = rectForRow(row);
        mark->setGeometry(0, r.y(), kEditMarkWidth, r.height());
        mark->setTicked(mSelected.contains(row));
        mark->show();
        marks.insert(row, mark);
    }
    qDeleteAll(mMarks);
    mMarks = marks;
}

void ZorvListView::scrollToRow(int row, bool animated)
{
    const QRect r = rectForRow(row);
    if (r.isNull())
        return;
    // Moves no further than needed: a row already in full view leaves the offset alone.
    // QRect::bottom() is one less than the real edge, hence the + 1. A row from 600 to 644 in a
    // view 500 high, seen from offset 0, gives 144.
    int y = contentOffset().y();
    if (r.top() < y)
        y = r.top();
    else if (r.bottom() + 1 > y + height())
        y = r.bottom() + 1 - height();
    setContentOffset(QPoint(0, std::clamp(y, minOffsetY(), maxOffsetY())), animated);
}

void ZorvListView::setEditing(bool editing, bool animated)
{
    if (mEditing == editing)
        return;
    mEditing = editing;
    // Entering and leaving editing both clear the selection, without telling the delegate.
    // selectedRows() returns a copy, so removing from mSelected inside the loop is fine.
    for (int row : selectedRows())
        setRowSelected(row, false, animated);
    layoutRows(false);
}

void ZorvListView::setRowSelected(int row, bool selected, bool animated)
{
    // Rows off screen have neither cell nor mark; they pick up the state from mSelected when a
    // layout brings them in.
    if (selected)
        mSelected.insert(row);
    else
        mSelected.remove(row);
    if (ZorvListCell *cell = cellForRow(row))
        cell->setSelected(selected, animated);
    if (auto *mark = static_cast<EditMark *>(mMarks.value(row)))
        mark->setTicked(selected);
}

void ZorvListView::selectRow(int row, bool animated)
{
    // Selecting from code skips the delegate's will and did calls, which belong to taps in
    // cellTapped().
    if (row < 0 || row >= numberOfRows())
        return;
    // Outside multi-select editing one row at most is selected.
    if (!showsEditMark(row))
        for (int other : selectedRows())
            if (other != row)
                setRowSelected(other, false, animated);
    setRowSelected(row, true, animated);
}

void ZorvListView::deselectRow(int row, bool animated)
{
    if (mSelected.contains(row))
        setRowSelected(row, false, animated);
}

void ZorvListView::cellTapped(ZorvListCell *cell)
{
    const int row = rowForCell(cell);
    if (row < 0)
        return;
    // The delegate may delete the list from inside a callback; this pointer then reads as null.
    QPointer<ZorvListView> self(this);
    if (mEditing) {
        // While editing, a row without a mark does not react to taps.
        if (!showsEditMark(row))
            return;
        ZorvListDelegate *d = delegate();
        if (mSelected.contains(row)) {
            if (d && !d->willDeselectRow(this, row))
                return;
            setRowSelected(row, false, true);
            if ((d = delegate()))
                d->didDeselectRow(this, row);
        } else {
            if (d && !d->willSelectRow(this, row))
                return;
            setRowSelected(row, true, true);
            // Fetched again, since the delegate may have gone or been replaced during the calls
            // before.
            if ((d = delegate()))
                d->didSelectRow(this, row);
        }
        return;
    }
    ZorvListDelegate *d = delegate();
    if (d && !d->willSelectRow(this, row))
        return;
    // The row selected before is let go first, with the delegate told.
    for (int other : selectedRows()) {
        if (other == row)
            continue;
        d = delegate();
        if (d && !d->willDeselectRow(this, other))
            continue;
        setRowSelected(other, false, true);
        if (d)
            d->didDeselectRow(this, other);
        if (!self)
            return;
    }
    // The callbacks above may have removed rows, so the tapped index is checked again before it is
    // selected.
    if (row >= numberOfRows())
        return;
    setRowSelected(row, true, true);
    if ((d = delegate()))
        d->didSelectRow(this, row);
}
