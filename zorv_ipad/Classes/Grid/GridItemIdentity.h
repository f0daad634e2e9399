#pragma once

#include "ZorvPagingViewItemFactory.h"

#include <QString>

// Which record a list item stands for: the object a shared record points at, or a string's text.
// Items of other kinds are not known.
struct GridItemIdentity {
    bool known = false;
    const void *pointer = nullptr;
    QString text;

    static GridItemIdentity of(const ZorvPagingViewItemFactory::Item &item);
    bool operator==(const GridItemIdentity &o) const
    {
        return known == o.known && pointer == o.pointer && text == o.text;
    }
};
