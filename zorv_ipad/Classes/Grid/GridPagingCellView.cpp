/*
 * Keeps the tiles of one page in step with the page. Edit state and appearance go to the base
 * class first, then to each direct ItemView child; adoptTile brings a tile that came later to the
 * same state.
 */
#include "GridPagingCellView.h"

#include "ItemView.h"

GridPagingCellView::GridPagingCellView(const QRect &frame, QWidget *parent)
    : ZorvPagingCellView(frame, parent)
{
}

QList<ItemView *> GridPagingCellView::itemViews() const
{
    return findChildren<ItemView *>(QString(), Qt::FindDirectChildrenOnly);
}

void GridPagingCellView::updatePagingCellEditingState(bool editing)
{
    ZorvPagingCellView::updatePagingCellEditingState(editing);
    // Leaving the edit state forgets a select-all, so the next edit starts with every mark
    // unticked and later tiles follow their own selection.
    if (!editing)
        mSelectAll = false;
    for (ItemView *v : itemViews()) {
        if (editing)
            v->showDeleteTagWithState(false);
        else
            v->hideDeleteTage();
    }
}

void GridPagingCellView::selectAll()
{
    if (!isEditingState())
        return;
    mSelectAll = true;
    for (ItemView *v : itemViews())
        v->showDeleteTagWithState(true);
}

void GridPagingCellView::adoptTile(QWidget *tile, bool selected)
{
    auto *v = qobject_cast<ItemView *>(tile);
    if (!v)
        return;
    if (isEditingState())
        v->showDeleteTagWithState(mSelectAll || selected);
    if (isShowing())
        v->viewDidAppear();
}

void GridPagingCellView::viewDidAppear()
{
    ZorvPagingCellView::viewDidAppear();
    for (ItemView *v : itemViews())
        v->viewDidAppear();
}

void GridPagingCellView::viewDidDisappear()
{
    ZorvPagingCellView::viewDidDisappear();
    for (ItemView *v : itemViews())
        v->viewDidDisappear();
}
