#pragma once

#include <QtGlobal>

// What the waterfall layout needs to know of a list item: whether it stands for withheld files
// (always a single tile) and its thumbnail size (0 when unknown, or for items that are no file).
// The page factory describes each of its records this way.
struct CompoundedListingItemShape
{
    bool isWithheld = false;
    qint32 thumbWidth = 0;
    qint32 thumbHeight = 0;
};
