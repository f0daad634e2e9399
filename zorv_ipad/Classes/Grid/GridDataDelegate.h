#pragma once

#include <any>

class QWidget;

// The screen behind a GridFactory: makes the tile of an item and hears taps and selections.
class GridDataDelegate
{
public:
    virtual ~GridDataDelegate() = default;
    virtual QWidget *viewForGridWithData(const std::any &item) = 0;
    virtual void onItemWithData(const std::any &item) = 0;
    virtual void selectDeleteItemWithData(const std::any &item) = 0;
    virtual void disselectDeleteItemWithData(const std::any &item) = 0;
    // Whether an item's tile shows ticked in edit state; asked as its page takes the tile in.
    virtual bool isSelectedItemWithData(const std::any &item) { return false; }
};
