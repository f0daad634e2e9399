#pragma once

#include "ZorvTableItem.h"

#include <QString>

class ZorvListCell;

// The data source of a ZorvTableView: cells, heights and pages of items.
class ZorvTableViewDelegate
{
public:
    virtual ~ZorvTableViewDelegate() = default;
    // The cell for the item of a row.
    virtual ZorvListCell *getCellFromItem(const ZorvTableItem &item, const QString &cellIdentifier, int index) = 0;
    // Fetch page `pageNo` (type 0 first load, 1 next page, 2 refresh); the answer is due through
    // dynamicOnGetListItems.
    virtual void getCurrentListAndShow(quint32 pageNo, qint32 type) = 0;
    // The row height; 0 or less means the control's default.
    virtual qint32 getCellHeightFromItem(const ZorvTableItem &item, int index) { return 0; }
    // A row was selected outside edit mode.
    virtual void onCellClicked(int index, ZorvListCell *cell) {}
};
