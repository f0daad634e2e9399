#include "CompoundedListingLayoutCache.h"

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
    int first = 0;
    for (quint32 p = 1; p < page && p <= mPageCount; ++p)
        if (auto m = model(p))
            first += int(m->modelFrames.size());
    return first;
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
            mModels.insert(keyOf(mPageCount), mSelector->getRandomCompoundedListFrameInfoByFileArray(
                                                  items.mid(first, kItemsPerPage)));
        }
    }
    int next = placedItems();
    while (next < items.size()) {
        auto m = mSelector->getRandomCompoundedListFrameInfoByFileArray(items.mid(next, kItemsPerPage));
        if (m->modelFrames.isEmpty())
            break;
        ++mPageCount;
        mModels.insert(keyOf(mPageCount), m);
        next += int(m->modelFrames.size());
    }
}
