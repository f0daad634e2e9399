/*
 * Cuts a growing item list into pages, keeping each page's layout and the running total of items
 * placed. New items first go to a last page that still has room, then to new pages. Page numbers
 * start at 1, while mPageEnds is indexed from 0.
 */
#include "CompoundedListingLayoutCache.h"

#include <algorithm>

namespace {
constexpr int kItemsPerPage = 6;
QString keyOf(quint32 page)
{
    return QString::number(page);
}
} // namespace

CompoundedListingLayoutCache::CompoundedListingLayoutCache(CompoundedListingSelector *selector)
    : mSelector(selector)
{
    mModels.reserve(32);
}

void CompoundedListingLayoutCache::reset()
{
    mModels.clear();
    mPageEnds.clear();
    mPageCount = 0;
}

CompoundedListingSelector::ModelPtr CompoundedListingLayoutCache::model(quint32 page) const
{
    return mModels.value(keyOf(page));
}

int CompoundedListingLayoutCache::score(const CompoundedListingModel &model)
{
    int s = 0;
    for (const auto &f : model.modelFrames)
        s += CompoundedListingSelector::scoreOfModelSize(f->modelSize());
    return s;
}

int CompoundedListingLayoutCache::firstItemOfPage(quint32 page) const
{
    // Page 0 counts as page 1, and pages past the end are clamped: with ends {4, 9}, page 2 gives
    // 4 and page 7 gives 9.
    const quint32 before = std::min(page > 0 ? page - 1 : 0u, mPageCount);
    return before == 0 ? 0 : mPageEnds.at(before - 1);
}

int CompoundedListingLayoutCache::placedItems() const
{
    return firstItemOfPage(mPageCount + 1);
}

void CompoundedListingLayoutCache::layoutItems(const QList<CompoundedListingItemShape> &items)
{
    if (mPageCount > 0 && placedItems() < items.size()) {
        auto last = model(mPageCount);
        if (last && score(*last) <= 5) {
            const int first = firstItemOfPage(mPageCount);
            auto again = mSelector->getRandomCompoundedListFrameInfoByFileArray(items.mid(first, kItemsPerPage));
            mModels.insert(keyOf(mPageCount), again);
            // The new layout may place a different number of items, so this end must be corrected
            // before placedItems() is read below.
            mPageEnds.last() = first + int(again->modelFrames.size());
        }
    }
    int next = placedItems();
    while (next < items.size()) {
        auto m = mSelector->getRandomCompoundedListFrameInfoByFileArray(items.mid(next, kItemsPerPage));
        // An empty layout would leave next unchanged and the loop would never end.
        if (m->modelFrames.isEmpty())
            break;
        ++mPageCount;
        mModels.insert(keyOf(mPageCount), m);
        next += int(m->modelFrames.size());
        mPageEnds.append(next);
    }
}
