#pragma once

#include "ZorvPagingCellView.h"

class ItemView;

// The page view of GridFactory: passes the edit state, a select-all and its appearance on to its tiles.
class GridPagingCellView : public ZorvPagingCellView
{
    Q_OBJECT
public:
    explicit GridPagingCellView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    void updatePagingCellEditingState(bool editing) override;
    // In the edit state, every tile selected (the delegate is not told), also tiles built later.
    void selectAll();
    void viewDidAppear() override;
    void viewDidDisappear() override;

    // A tile added to the page: it takes the page's edit state (ticked when `selected` or all are) and appearance.
    void adoptTile(QWidget *tile, bool selected = false);
    QList<ItemView *> itemViews() const;

private:
    bool mSelectAll = false;
};
