#pragma once

#include "ZorvEditItem.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

// One item of a ZorvTableView: a shared record of any type (a Comment, a message entry...).
// Two items are the same when they hold the same record.
class ZorvTableItem
{
public:
    ZorvTableItem() = default;
    template <class T>
    ZorvTableItem(std::shared_ptr<T> record)
        : mRecord(record)
        , mType(record ? &typeid(T) : nullptr)
    {
        if constexpr (std::is_base_of_v<ZorvEditItem, T>)
            mEditItem = record.get();
    }

    bool isNull() const { return !mRecord; }
    // The record when it is held as exactly that type, else none.
    template <class T>
    std::shared_ptr<T> as() const
    {
        if (!mType || *mType != typeid(T))
            return nullptr;
        return std::static_pointer_cast<T>(mRecord);
    }
    // The edit item when the record is one, else none.
    ZorvEditItem *editItem() const { return mEditItem; }

    bool operator==(const ZorvTableItem &other) const { return mRecord == other.mRecord; }

private:
    std::shared_ptr<void> mRecord;
    const std::type_info *mType = nullptr;
    ZorvEditItem *mEditItem = nullptr;
};
