/*
 * Runs a paged list on top of ZorvListView, answering that list's questions about rows, cells and
 * heights and passing page requests to a delegate. A request leaves through getList(); its answer
 * comes back through dynamicOnGetListItems(), which moves the page counters, appends the items and
 * calls showList() to bring the rows in step. Two flags, mIsUpdateing for a pull-down refresh and
 * mIsMoreUpdating for a next page, hold back repeated requests until showList() clears them.
 * mListedItems records how many leading items the list already has rows for, so whatever changes
 * mItemList must keep it right or set it to -1.
 */
#include "ZorvTableView.h"

#include "QFDateUtility.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvClock.h"
#include "ZorvFormat.h"
#include "ZorvListCell.h"
#include "ZorvMoreInfoCell.h"
#include "ZorvView.h"

#include <QLabel>
#include <QResizeEvent>

namespace {
const char *const kTipsLabelName = "scrollUpdateTipsLabel";
}

ZorvTableView::ZorvTableView(const QRect &frame, qint32 listStyle, quint32 rowHeight, bool scrollAutoUpdate,
                             QWidget *parent)
    : QWidget(parent)
    , mViewType(listStyle)
    , mTheDefaultRowHeight(rowHeight)
    , mScrollAutoUpdate(scrollAutoUpdate)
{
    // The frame is applied first because the list below takes its size from rect().
    setGeometry(frame);
    mItemList.reserve(36);
    mViewCells.reserve(40);
    mTableView = new ZorvListView(this);
    mTableView->setObjectName(QStringLiteral("tableView"));
    mTableView->setGeometry(rect());
    mTableView->setRowHeight(int(rowHeight));
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    connect(mTableView, &ZorvScrollView::didScroll, this, &ZorvTableView::scrollViewDidScroll);
    connect(mTableView, &ZorvScrollView::didEndDragging, this, &ZorvTableView::scrollViewDidEndDragging);
}

ZorvTableView::~ZorvTableView()
{
    // The list goes first, so that it hands back no cell to a control half destroyed.
    delete mTableView;
    mTableView = nullptr;
}

ZorvTableViewDelegate *ZorvTableView::delegate() const
{
    if (mDelegate && dynamic_cast<QObject *>(mDelegate) && mDelegateGuard.isNull())
        return nullptr;
    return mDelegate;
}

void ZorvTableView::setDelegate(ZorvTableViewDelegate *delegate)
{
    mDelegate = delegate;
    mDelegateGuard = dynamic_cast<QObject *>(delegate);
}

void ZorvTableView::setMoreCell(ZorvMoreInfoCell *cell)
{
    if (mMoreCell == cell)
        return;
    // A replaced cell that is on no row is deleted here. One still on a row is left alone: once
    // mMoreCell points elsewhere, cellDidLeave() no longer recognises it as the load-more cell and
    // deletes it when its row goes.
    if (mMoreCell && mTableView->rowForCell(mMoreCell) < 0)
        mMoreCell->deleteLater();
    mMoreCell = cell;
    if (cell) {
        cell->hide();
        cell->setParent(mTableView->contentView());
    }
}

void ZorvTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mTableView->setGeometry(rect());
    if (mScrollUpdateView) {
        mScrollUpdateView->resize(width(), mScrollUpdateDownHeight);
        placeScrollUpdateView();
    }
    if (mIndicator)
        mIndicator->setGeometry(rect());
    centreNoItemTipsView();
}

// --- Pages ---

void ZorvTableView::initAutoUpateView()
{
    // A second call does nothing, so viewBeginShow() can run again without stacking up refresh
    // areas.
    if (!mScrollAutoUpdate || mScrollUpdateView)
        return;
    // Beneath the rows, just above the first one: it comes into view as the list is pulled down.
    auto *area = new QWidget(mTableView);
    area->setObjectName(QStringLiteral("scrollUpdateView"));
    area->resize(width(), mScrollUpdateDownHeight);
    area->lower();
    area->show();
    mScrollUpdateView = area;
    placeScrollUpdateView();
}

void ZorvTableView::placeScrollUpdateView()
{
    // With a height of 50 and the list at rest (offset 0) the area sits at y = -50, out of sight.
    // Pulled down by 30, the offset is -30 and the area moves to -20, so its lower 30 pixels show.
    if (mScrollUpdateView)
        mScrollUpdateView->move(0, -mTableView->contentOffset().y() - mScrollUpdateDownHeight);
}

void ZorvTableView::viewBeginShow()
{
    initAutoUpateView();
    getList(kGetListFirst);
}

// Takes a whole list in one go and leaves the page counters alone. Setting mListedItems to -1
// makes showList() reload every row, and a non-zero retCode leaves the list empty.
void ZorvTableView::staticOnGetListItems(qint32 retCode, const QList<ZorvTableItem> &items)
{
    mItemList.clear();
    mListedItems = -1;
    if (retCode == 0)
        mItemList = items;
    showList();
}

void ZorvTableView::dynamicOnGetListItems(qint32 retCode, const QList<ZorvTableItem> &items, quint32 pageNo,
                                          quint32 totalPageNo)
{
    // refresh() has emptied the list already, but items of an earlier request may have been added
    // while the answer was on its way. Clearing again keeps them from standing before page 1.
    if (mGetListType == kGetListRefresh) {
        mItemList.clear();
        mListedItems = -1;
    }
    if (retCode != 0) {
        // A failure keeps the page: the same page is asked again next time, from the load-more row,
        // which stays also when nothing is listed yet. Nothing waits any more.
        mPageFailed = true;
        showList();
        return;
    }
    mPageFailed = false;
    // Kept before mCurPageNum is overwritten, as the check at the end compares the answer with the
    // page that was asked. With page 3 of 5 asked, an empty page 3 leads to a request for page 4,
    // while an empty page 2 stops there.
    const quint32 asked = mCurPageNum;
    mCurPageNum = pageNo + 1;
    mTotalPageNum = totalPageNo;
    mItemList.append(items);
    showList();
    // An empty page moves on to the next at once, unless the answer went back to an earlier page
    // (that would ask for it forever).
    if (items.isEmpty() && !ifInfoIsOver() && pageNo >= asked)
        getList(kGetListMore);
}

void ZorvTableView::refresh()
{
    // Both counters go back to 1 so that ifInfoIsOver() is false. After a list read to its end,
    // say next page 4 of 3, getList() would otherwise return without asking.
    mCurPageNum = 1;
    mTotalPageNum = 1;
    mItemList.clear();
    mPageFailed = false;
    reloadRows();
    getList(kGetListRefresh);
}

void ZorvTableView::getList(qint32 type)
{
    // The type is stored before the delegate is called, since dynamicOnGetListItems() reads it and
    // the delegate may answer within the call.
    mGetListType = type;
    if (ifInfoIsOver())
        return;
    if (ZorvTableViewDelegate *d = delegate())
        d->getCurrentListAndShow(mCurPageNum, type);
}

void ZorvTableView::endWaitingStates()
{
    if (mMoreCell)
        mMoreCell->endWait();
    if (mIsUpdateing) {
        mIsUpdateing = false;
        mTableView->setContentInset(QMargins());
        // Leaving kTipsRefreshing lets the next pull draw its tips and, at its release, start
        // another refresh.
        mScrollUpdateStatus = kTipsEnded;
    }
    mIsMoreUpdating = false;
}

void ZorvTableView::showList()
{
    endWaitingStates();
    const int listedRows = mTableView->numberOfRows();
    // What remains after the listed items can only be the load-more row, so 0 or 1 is expected;
    // anything else means the rows are out of step and are all asked again. With 20 items listed
    // and 21 rows, moreRow is 1.
    const int moreRow = listedRows - int(mListedItems);
    if (mListedItems < 0 || mListedItems > mItemList.size() || moreRow < 0 || moreRow > 1) {
        reloadRows();
        return;
    }
    // The items listed already keep their rows and heights: only the new items and the load-more
    // row are measured, and only the rows on screen get cells. As at a reload, no row stays selected.
    for (int row : mTableView->selectedRows())
        mTableView->deselectRow(row, false);
    // Example: 20 items and a load-more row are listed, and 20 more items arrive with pages still
    // to come. From row 20 on, 1 row is replaced by 41 - 20 = 21 rows: the new items and the
    // load-more row.
    mTableView->replaceRows(int(mListedItems), moreRow, rowCount() - int(mListedItems));
    mListedItems = mItemList.size();
}

void ZorvTableView::reloadRows()
{
    mTableView->reloadData();
    mListedItems = mItemList.size();
}

bool ZorvTableView::ifInfoIsOver() const
{
    // mCurPageNum is the next page to ask for, so the last page is in once it passes the total:
    // after page 3 of 3 it is 4. At the start both are 1, which lets the first request through.
    return mTotalPageNum < mCurPageNum;
}

bool ZorvTableView::needShowMoreInfoCell() const
{
    return (mViewType == 1 || mViewType == 2) && !ifInfoIsOver() && mMoreCell;
}

bool ZorvTableView::canGetMoreInfo() const
{
    return (mViewType == 1 || mViewType == 2) && !ifInfoIsOver();
}

// --- No-items view and waiting cover ---

void ZorvTableView::addNoItemTipsView(QWidget *view)
{
    removeNoItemTipsView();
    if (!view)
        return;
    view->setParent(this);
    mNoItemTipsView = view;
    centreNoItemTipsView();
    view->show();
    view->raise();
}

void ZorvTableView::centreNoItemTipsView()
{
    if (mNoItemTipsView)
        mNoItemTipsView->move((width() - mNoItemTipsView->width()) / 2, (height() - mNoItemTipsView->height()) / 2);
}

void ZorvTableView::removeNoItemTipsView()
{
    if (!mNoItemTipsView)
        return;
    // Hidden at once because deleteLater() destroys the view only when the event loop runs. After
    // that, a plain pointer to it kept elsewhere is no longer valid.
    mNoItemTipsView->hide();
    mNoItemTipsView->deleteLater();
    mNoItemTipsView = nullptr;
}

void ZorvTableView::beginWait()
{
    if (mIndicator)
        return;
    mIndicator = ZorvActivityIndicatorView::addBusyCover(this, QStringLiteral("tableWaitCover"));
    // The spinner sits at the cover's top-left corner.
    if (auto *spinner = mIndicator->findChild<ZorvActivityIndicatorView *>())
        spinner->move(0, 0);
}

void ZorvTableView::endWait()
{
    if (!mIndicator)
        return;
    // Deleting the cover clears the QPointer, so a later beginWait() builds a new one.
    delete mIndicator.data();
}

void ZorvTableView::clearCellViewCaches()
{
    const auto cached = mViewCells;
    // Emptied before any cell goes: cellDidLeave() keeps cells it finds in mViewCells, so those
    // still on screen are deleted later only because they are no longer there.
    mViewCells.clear();
    // Cells off screen go now; those on screen go when their rows leave it.
    for (const QPointer<ZorvListCell> &cell : cached)
        if (cell && mTableView->rowForCell(cell) < 0)
            cell->deleteLater();
}

// --- Edit mode ---

void ZorvTableView::beginEdit(bool animated)
{
    if (mTableView->isEditing())
        return;
    // Marks left from an earlier edit are cleared before the mode changes, since endEdit() does
    // not clear them itself.
    for (const ZorvTableItem &item : std::as_const(mItemList))
        if (ZorvEditItem *edit = item.editItem())
            edit->setZorvEditSelected(false);
    mTableView->setEditing(true, animated);
}

void ZorvTableView::endEdit(bool animated)
{
    if (mTableView->isEditing())
        mTableView->setEditing(false, animated);
}

void ZorvTableView::onEditItemSelect(int index, ZorvListCell *cell)
{
    if (index >= 0 && index < mItemList.size())
        if (ZorvEditItem *edit = mItemList[index].editItem())
            edit->setZorvEditSelected(true);
}

void ZorvTableView::onEditItemDeselect(int index, ZorvListCell *cell)
{
    if (index >= 0 && index < mItemList.size())
        if (ZorvEditItem *edit = mItemList[index].editItem())
            edit->setZorvEditSelected(false);
}

void ZorvTableView::editSelectAll()
{
    for (int row = 0; row < mRowsNum; ++row) {
        mTableView->selectRow(row, false);
        // Called by hand so that the item is marked whether or not selectRow() reports back; a
        // second report for the same row is dropped through mLastSelectRow. The load-more row may
        // be among these rows, and onEditItemSelect() ignores it because its index equals the item
        // count.
        didSelectRow(mTableView, row);
    }
}

void ZorvTableView::editUnSelectAll()
{
    for (int row = 0; row < mRowsNum; ++row) {
        mTableView->deselectRow(row, false);
        didDeselectRow(mTableView, row);
    }
}

void ZorvTableView::deleteItem(const ZorvTableItem &item, bool animated)
{
    // Finds the item by its shared record, not by its contents, so an equal copy in another record
    // is not found and nothing happens.
    const qsizetype index = mItemList.indexOf(item);
    if (index < 0)
        return;
    mItemList.removeAt(index);
    // The count follows the removal so that the next showList() still finds items and rows in
    // step. Removing the last item asks for page 1 again instead.
    if (index < mListedItems)
        --mListedItems;
    if (!mItemList.isEmpty())
        mTableView->deleteRow(int(index), animated);
    else
        refresh();
}

// --- Cells ---

ZorvListCell *ZorvTableView::getCellFromItem(const ZorvTableItem &item, const QString &cellIdentifier, int index)
{
    ZorvTableViewDelegate *d = delegate();
    return d ? d->getCellFromItem(item, cellIdentifier, index) : nullptr;
}

qint32 ZorvTableView::getCellHeightFromItem(const ZorvTableItem &item, int index)
{
    ZorvTableViewDelegate *d = delegate();
    const qint32 h = d ? d->getCellHeightFromItem(item, index) : 0;
    return h > 0 ? h : qint32(mTheDefaultRowHeight);
}

int ZorvTableView::rowCount() const
{
    // The load-more row needs an item above it or a failed page to retry, so an empty list that is
    // still loading has no rows. 20 items on page 1 of 3 with a load-more cell and list style 1
    // give 21.
    return int(mItemList.size()) + (needShowMoreInfoCell() && (!mItemList.isEmpty() || mPageFailed) ? 1 : 0);
}

int ZorvTableView::numberOfRows(ZorvListView *list)
{
    mRowsNum = rowCount();
    // Row numbers may now stand for other items, so a tap on the same number must count as new.
    mLastSelectRow = -1;
    return mRowsNum;
}

ZorvListCell *ZorvTableView::cellForRow(ZorvListView *list, int row)
{
    if (row < mItemList.size())
        return getCellFromItem(mItemList[row], QString(), row);
    if (row == mItemList.size() && mMoreCell) {
        // The one load-more cell is handed out again and again, so its waiting look is set from
        // the flag each time.
        if (mIsMoreUpdating)
            mMoreCell->beginWait();
        else
            mMoreCell->endWait();
        return mMoreCell;
    }
    return nullptr;
}

void ZorvTableView::cellDidLeave(ZorvListView *list, ZorvListCell *cell)
{
    // The load-more cell outlives its row, and cells in mViewCells are kept for reuse. The rest
    // are deleted, so a delegate that wants to reuse a cell has to put it in mViewCells.
    if (cell == mMoreCell)
        return;
    for (const QPointer<ZorvListCell> &cached : std::as_const(mViewCells))
        if (cached == cell)
            return;
    cell->deleteLater();
}

int ZorvTableView::heightForRow(ZorvListView *list, int row)
{
    if (row == mItemList.size() && mMoreCell)
        return mMoreCell->cellHeight();
    if (row < mItemList.size())
        return getCellHeightFromItem(mItemList[row], row);
    return int(mTheDefaultRowHeight);
}

ZorvListDelegate::EditingStyle ZorvTableView::editingStyleForRow(ZorvListView *list, int row)
{
    if (row < mItemList.size() && mItemList[row].editItem())
        return EditingStyle::MultiSelect;
    return EditingStyle::None;
}

// --- Selection ---

void ZorvTableView::didSelectRow(ZorvListView *list, int row)
{
    if (row == mLastSelectRow)
        return;
    mLastSelectRow = row;
    ZorvListCell *cell = mTableView->cellForRow(row);
    if (mTableView->isEditing()) {
        onEditItemSelect(row, cell);
        return;
    }
    // needShowMoreInfoCell() is true only with a load-more cell set, so the cell can be used below
    // without another check.
    if (row == mItemList.size() && needShowMoreInfoCell()) {
        if (!mMoreCell->isWaiting() && !mIsMoreUpdating && mMoreCell->getMoreWhileSelect())
            onMoreInfoCellClicked(row, cell);
        return;
    }
    onActualCellClicked(row, cell);
}

void ZorvTableView::didDeselectRow(ZorvListView *list, int row)
{
    mLastSelectRow = -1;
    if (mTableView->isEditing())
        onEditItemDeselect(row, mTableView->cellForRow(row));
}

void ZorvTableView::onActualCellClicked(int index, ZorvListCell *cell)
{
    if (ZorvTableViewDelegate *d = delegate())
        d->onCellClicked(index, cell);
}

void ZorvTableView::onMoInfoClicked()
{
    // A page already on its way is not asked for twice.
    if (!mMoreCell || mMoreCell->isWaiting() || mIsMoreUpdating)
        return;
    onMoreInfoCellClicked(mTableView->numberOfRows() - 1, mMoreCell);
}

void ZorvTableView::onMoreInfoCellClicked(int index, ZorvListCell *cell)
{
    // Set before the request: if the delegate answers within getList(), showList() clears the
    // flag. Set afterwards it would stay true and block further pages.
    mIsMoreUpdating = true;
    if (mMoreCell)
        mMoreCell->beginWait();
    getList(kGetListMore);
}

// --- Pull-down refresh and automatic loading ---

QString ZorvTableView::lastUpdateText() const
{
    if (!mLastUpdateDate.isValid())
        return QString();
    return zformat(QStringLiteral("上次更新时间：%@"), {QFDateUtility::formattedDateStringFromGMTTime(mLastUpdateDate)});
}

void ZorvTableView::showScrollAutoUpdateTips(const QString &text, qint32 type)
{
    // Scrolling calls this over and over, so the tips are rebuilt only when the state changes.
    if (!mScrollUpdateView || type == mScrollUpdateStatus)
        return;
    removeScrollAutoUpdateTips();
    mScrollUpdateStatus = type;
    QWidget *own = type == kTipsPull         ? mScrollUpdateDownTipsView.data()
                   : type == kTipsRelease    ? mScrollUpdateDownReleaseView.data()
                   : type == kTipsRefreshing ? mScrollUpdateDownRefreshingView.data()
                                             : nullptr;
    if (own) {
        own->setParent(mScrollUpdateView);
        own->show();
    }
    auto *label = new QLabel(mScrollUpdateView);
    label->setObjectName(QLatin1String(kTipsLabelName));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(20, (mScrollUpdateView->height() - 20) / 2, width() - 40, 20);
    label->setFont(ZorvView::systemFont(10));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(207, 207, 207); background: transparent;"));
    label->setText(text);
    label->show();
}

void ZorvTableView::removeScrollAutoUpdateTips()
{
    if (!mScrollUpdateView)
        return;
    // The owner's tip views are kept for later; the control's label goes.
    for (QWidget *child : mScrollUpdateView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        if (child->objectName() == QLatin1String(kTipsLabelName)) {
            // The label lives until the event loop runs; without its name, a search by name finds
            // the new label instead.
            child->setObjectName(QString());
            child->deleteLater();
        }
    }
}

void ZorvTableView::scrollViewDidScroll()
{
    placeScrollUpdateView();
    const int y = mTableView->contentOffset().y();
    if (mScrollAutoUpdate && mScrollUpdateView && y < 0 && !mIsUpdateing) {
        // With a height of 50, a pull of 30 shows the pull tips and 51 the release tips; at
        // exactly 50 the tips stay as they are. Sliding back below 50 returns to the pull tips, so
        // letting go there starts no refresh.
        const int pulled = -y;
        if (pulled < mScrollUpdateDownHeight)
            showScrollAutoUpdateTips(lastUpdateText(), kTipsPull);
        else if (pulled > mScrollUpdateDownHeight && mScrollUpdateStatus != kTipsRefreshing)
            showScrollAutoUpdateTips(lastUpdateText(), kTipsRelease);
    }
    if (mViewType == 2) {
        // The offset at which the content's end meets the bottom edge, plus a margin. Content 1000
        // high in a view of 400 with the margin at 2 gives 602, so 603 asks for the next page.
        // Content shorter than the view leaves just the margin.
        const int threshold = mScrollUpdateUpHeight + std::max(0, mTableView->contentSize().height() - height());
        if (y > 0 && y > threshold && canGetMoreInfo() && !mIsMoreUpdating)
            onMoreInfoCellClicked(int(mItemList.size()), mMoreCell);
    }
}

void ZorvTableView::scrollViewDidEndDragging(bool willDecelerate)
{
    if (!mScrollAutoUpdate || !willDecelerate || mScrollUpdateStatus != kTipsRelease || mIsUpdateing)
        return;
    // Set before the inset changes, because scrollViewDidScroll() leaves the tips alone while it
    // is true. The inset keeps the refresh area in view until endWaitingStates() removes it.
    mIsUpdateing = true;
    mTableView->setContentInset(QMargins(0, mScrollUpdateDownHeight, 0, 0));
    showScrollAutoUpdateTips(lastUpdateText(), kTipsRefreshing);
    // Changed after the tips are built, so they name the previous refresh and not the one starting
    // now.
    mLastUpdateDate = ZorvClock::now();
    refresh();
}
