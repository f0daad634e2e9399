#pragma once

#include "MoreInfoCellDelegate.h"
#include "ZorvListView.h"
#include "ZorvMoreInfoCell.h"
#include "ZorvTableItem.h"
#include "ZorvTableViewDelegate.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;

// The paged list of the social screens. It asks its data source for page after page of items
// (page 1 when first shown, the next page from the load-more row or a pull past the end, page 1
// again on a refresh) and shows them one row each, with an optional load-more row, a pull-down
// refresh area, a multi-select edit mode for ZorvEditItem items, a waiting cover and a no-items view.
class ZorvTableView : public QWidget, public ZorvListDataSource, public ZorvListDelegate, public MoreInfoCellDelegate
{
    Q_OBJECT
public:
    enum GetListType { kGetListFirst = 0, kGetListMore = 1, kGetListRefresh = 2 };
    enum ScrollUpdateStatus { kTipsNone = -1, kTipsEnded = 0, kTipsPull = 1, kTipsRelease = 2, kTipsRefreshing = 3 };

    ZorvTableView(const QRect &frame, qint32 listStyle, quint32 rowHeight, bool scrollAutoUpdate,
                  QWidget *parent = nullptr);
    ~ZorvTableView() override;

    void initAutoUpateView();
    void viewBeginShow();
    void staticOnGetListItems(qint32 retCode, const QList<ZorvTableItem> &items);
    void dynamicOnGetListItems(qint32 retCode, const QList<ZorvTableItem> &items, quint32 pageNo, quint32 totalPageNo);
    void refresh();
    void getList(qint32 type);
    void showList();
    // Shows `view` centred on the control, on top; not owned (an earlier one is taken away, not deleted).
    void addNoItemTipsView(QWidget *view);
    void removeNoItemTipsView();
    void beginEdit(bool animated = true);
    void endEdit(bool animated = true);
    void onEditItemSelect(int index, ZorvListCell *cell);
    void onEditItemDeselect(int index, ZorvListCell *cell);
    void editSelectAll();
    void editUnSelectAll();
    void deleteItem(const ZorvTableItem &item, bool animated);
    void beginWait();
    void endWait();
    void clearCellViewCaches();
    bool needShowMoreInfoCell() const;
    bool canGetMoreInfo() const;
    bool ifInfoIsOver() const;
    ZorvListCell *getCellFromItem(const ZorvTableItem &item, const QString &cellIdentifier, int index);
    qint32 getCellHeightFromItem(const ZorvTableItem &item, int index);
    void onActualCellClicked(int index, ZorvListCell *cell);
    void onMoInfoClicked() override;
    void onMoreInfoCellClicked(int index, ZorvListCell *cell);
    void showScrollAutoUpdateTips(const QString &text, qint32 type);
    void removeScrollAutoUpdateTips();

    // Accessors
    QHash<QString, QPointer<ZorvListCell>> &viewCells() { return mViewCells; }
    void setViewCells(const QHash<QString, QPointer<ZorvListCell>> &cells) { mViewCells = cells; }
    ZorvTableViewDelegate *delegate() const;
    void setDelegate(ZorvTableViewDelegate *delegate);
    qint32 scrollUpdateDownHeight() const { return mScrollUpdateDownHeight; }
    void setScrollUpdateDownHeight(qint32 h) { mScrollUpdateDownHeight = h; }
    qint32 scrollUpdateUpHeight() const { return mScrollUpdateUpHeight; }
    void setScrollUpdateUpHeight(qint32 h) { mScrollUpdateUpHeight = h; }
    bool showLastUpdateDate() const { return mShowLastUpdateDate; }
    void setShowLastUpdateDate(bool on) { mShowLastUpdateDate = on; }
    QWidget *scrollUpdateDownTipsView() const { return mScrollUpdateDownTipsView; }
    void setScrollUpdateDownTipsView(QWidget *view) { mScrollUpdateDownTipsView = view; }
    QWidget *scrollUpdateDownReleaseView() const { return mScrollUpdateDownReleaseView; }
    void setScrollUpdateDownReleaseView(QWidget *view) { mScrollUpdateDownReleaseView = view; }
    QWidget *scrollUpdateDownRefreshingView() const { return mScrollUpdateDownRefreshingView; }
    void setScrollUpdateDownRefreshingView(QWidget *view) { mScrollUpdateDownRefreshingView = view; }
    ZorvMoreInfoCell *moreCell() const { return mMoreCell; }
    // The control keeps the row and shows it in its list.
    void setMoreCell(ZorvMoreInfoCell *cell);
    QDateTime lastUpdateDate() const { return mLastUpdateDate; }
    void setLastUpdateDate(const QDateTime &date) { mLastUpdateDate = date; }
    ZorvListView *tableView() const { return mTableView; }
    const QList<ZorvTableItem> &itemList() const { return mItemList; }

    // State, for the owner and tests.
    qint32 getListType() const { return mGetListType; }
    qint32 viewType() const { return mViewType; }
    quint32 curPageNum() const { return mCurPageNum; }
    quint32 totalPageNum() const { return mTotalPageNum; }
    bool isUpdateing() const { return mIsUpdateing; }
    bool isMoreUpdating() const { return mIsMoreUpdating; }
    qint32 scrollUpdateStatus() const { return mScrollUpdateStatus; }
    qint32 rowsNum() const { return mRowsNum; }
    qint32 lastSelectRow() const { return mLastSelectRow; }
    QWidget *scrollUpdateView() const { return mScrollUpdateView; }
    QWidget *noItemTipsView() const { return mNoItemTipsView; }
    QWidget *indicator() const { return mIndicator; }
    // The text of the pull-down tips: the last refresh's time, none before the first.
    QString lastUpdateText() const;

    // The platform list's data source and delegate.
    int numberOfRows(ZorvListView *list) override;
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override;
    int heightForRow(ZorvListView *list, int row) override;
    void didSelectRow(ZorvListView *list, int row) override;
    void didDeselectRow(ZorvListView *list, int row) override;
    EditingStyle editingStyleForRow(ZorvListView *list, int row) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollViewDidScroll();
    void scrollViewDidEndDragging(bool willDecelerate);
    void placeScrollUpdateView();
    void endWaitingStates();
    // The rows the list shows for the items and the load-more row.
    int rowCount() const;
    // Every row asked again.
    void reloadRows();
    void centreNoItemTipsView();

    ZorvListView *mTableView = nullptr;
    qint32 mGetListType = kGetListFirst;
    qint32 mViewType = 0;
    quint32 mTheDefaultRowHeight = 0;
    QList<ZorvTableItem> mItemList;
    // The leading items the list's rows stand for, measured already (-1: the list is not in step).
    qsizetype mListedItems = 0;
    QHash<QString, QPointer<ZorvListCell>> mViewCells;
    quint32 mCurPageNum = 1;
    quint32 mTotalPageNum = 1;
    bool mScrollAutoUpdate = false;
    bool mShowLastUpdateDate = true;
    bool mIsUpdateing = false;
    QDateTime mLastUpdateDate;
    QPointer<QWidget> mScrollUpdateView;
    qint32 mScrollUpdateStatus = kTipsNone;
    bool mIsMoreUpdating = false;
    // The last page asked failed: the load-more row shows, to ask it again, even with no items.
    bool mPageFailed = false;
    ZorvTableViewDelegate *mDelegate = nullptr;
    QPointer<QObject> mDelegateGuard;
    qint32 mRowsNum = 0;
    qint32 mLastSelectRow = -1;
    qint32 mScrollUpdateDownHeight = 50;
    qint32 mScrollUpdateUpHeight = 2;
    QPointer<QWidget> mNoItemTipsView;
    QPointer<QWidget> mIndicator;
    QPointer<ZorvMoreInfoCell> mMoreCell;
    QPointer<QWidget> mScrollUpdateDownTipsView;
    QPointer<QWidget> mScrollUpdateDownReleaseView;
    QPointer<QWidget> mScrollUpdateDownRefreshingView;
};
