/*
 * Builds the pages of a grid from listItems and routes taps on its tiles. getPageWithPageNo
 * returns a page at once with its activity running; a zero timer then leads through beginLoadPage
 * to loadPageCell, which places the tiles and hands them to the page. A tile's tap comes back to
 * toucheView, which opens the item or toggles its mark, depending on the page's edit state. Page
 * numbers start at 1.
 */
#include "GridFactory.h"

#include "GridItemIdentity.h"
#include "GridPagingCellView.h"
#include "ItemView.h"

#include <QPointer>
#include <QTimer>

// horizontal counts rows and vertical counts columns. Both are raised to at least 1, since
// needPageNumber and loadPageCell divide by them.
GridFactory::GridFactory(const QRect &viewFrame, const QMarginsF &edgeInsets, quint32 horizontal, quint32 vertical,
                         QObject *parent)
    : ZorvPagingViewItemFactory(parent), mViewFrame(viewFrame), mInsets(edgeInsets), mRows(qMax(1u, horizontal)),
      mColumns(qMax(1u, vertical))
{
}

GridFactory::~GridFactory()
{
    mDelegate.set(nullptr);
}

void GridFactory::staticOnGetItems(qint32 retCode, const QList<Item> &items)
{
    ZorvPagingViewItemFactory::staticOnGetItems(retCode, items);
    totalPageNo = needPageNumber();
}

void GridFactory::dynamicOnGetItems(qint32 retCode, const QList<Item> &items)
{
    ZorvPagingViewItemFactory::dynamicOnGetItems(retCode, items);
    totalPageNo = needPageNumber();
}

quint32 GridFactory::needPageNumber() const
{
    // Rounds up: 25 items on 3 by 4 pages give (25 + 11) / 12 = 3, and an empty list gives 0.
    const quint32 perPage = mRows * mColumns;
    return (quint32(listItems.size()) + perPage - 1) / perPage;
}

QWidget *GridFactory::getPageWithPageNo(quint32 pageNo)
{
    auto *cell = new GridPagingCellView(mViewFrame);
    cell->setIsViewFullFilled(quint64(listItems.size()) >= quint64(pageNo) * mRows * mColumns);
    cell->setPageNumber(pageNo);
    cell->beginActivity();
    QPointer<GridFactory> self(this);
    QPointer<QWidget> page(cell);
    // The cell as context drops the call if the page is deleted first; the QPointer covers a
    // factory that is gone before the page.
    QTimer::singleShot(0, cell, [self, page] {
        if (self && page)
            self->beginLoadPage(page);
    });
    return cell;
}

void GridFactory::beginLoadPage(QWidget *page)
{
    auto *cell = qobject_cast<GridPagingCellView *>(page);
    if (!cell)
        return;
    loadPageCell(cell);
    cell->endActivity();
}

void GridFactory::loadPageCell(GridPagingCellView *cell)
{
    const qreal W = cell->width();
    const qreal H = cell->height();
    const qreal l = mInsets.left(), t = mInsets.top(), r = mInsets.right(), b = mInsets.bottom();
    const quint32 p = cell->pageNumber();
    // Pages count from 1, so 0 would make p - 1 below wrap round.
    if (p == 0)
        return;
    for (quint32 i = 0; i < mRows; ++i) {
        for (quint32 j = 0; j < mColumns; ++j) {
            // Row by row from the page's first item: page 2 of 3 by 4, i = 1, j = 2 gives 2 + 4 *
            // (1 + 3 * 1) = 18.
            const quint64 index = j + quint64(mColumns) * (i + quint64(mRows) * (p - 1));
            if (index >= quint64(listItems.size()))
                continue;
            const Item &item = listItems.at(qsizetype(index));
            QWidget *tile = getItemViewWithData(item);
            if (!tile)
                continue;
            const QPointF centre(l + (W - l - r) / mColumns * (j + 0.5), t + (H - t - b) / mRows * (i + 0.5));
            // setParent hides a widget, so show must follow it; adoptTile comes last because it
            // may start the tile's work.
            tile->setParent(cell);
            tile->move(int(centre.x() - tile->width() / 2.0), int(centre.y() - tile->height() / 2.0));
            tile->show();
            GridDataDelegate *d = mDelegate.get();
            cell->adoptTile(tile, d && d->isSelectedItemWithData(item));
        }
    }
}

QWidget *GridFactory::getItemViewWithData(const Item &item)
{
    QWidget *view = nullptr;
    if (GridDataDelegate *d = mDelegate.get())
        view = d->viewForGridWithData(item);
    if (!view) {
        auto *plain = new ItemView(QRect(0, 0, 80, 80));
        plain->setMData(item);
        view = plain;
    }
    if (auto *tile = qobject_cast<ItemView *>(view))
        tile->setMTouchesDelegate(this);
    return view;
}

bool GridFactory::containsItem(const Item &item) const
{
    const GridItemIdentity key = GridItemIdentity::of(item);
    // An item of unknown kind can't be compared, so it counts as present and its tap still goes
    // through.
    if (!key.known)
        return true;
    for (const Item &i : listItems)
        if (GridItemIdentity::of(i) == key)
            return true;
    return false;
}

void GridFactory::toucheView(ItemView *view)
{
    if (!view || !containsItem(view->mData()) || !qobject_cast<GridPagingCellView *>(view->parentWidget()))
        return;
    auto *cell = static_cast<GridPagingCellView *>(view->parentWidget());
    if (!cell->isEditingState()) {
        onItemWithData(view->mData());
        return;
    }
    const bool selected = !view->mIsSelected();
    view->showDeleteTagWithState(selected);
    if (selected)
        selectDeleteItemWithData(view->mData());
    else
        disselectDeleteItemWithData(view->mData());
}

void GridFactory::onItemWithData(const Item &item)
{
    if (GridDataDelegate *d = mDelegate.get())
        d->onItemWithData(item);
}

void GridFactory::selectDeleteItemWithData(const Item &item)
{
    if (GridDataDelegate *d = mDelegate.get())
        d->selectDeleteItemWithData(item);
}

void GridFactory::disselectDeleteItemWithData(const Item &item)
{
    if (GridDataDelegate *d = mDelegate.get())
        d->disselectDeleteItemWithData(item);
}
