// Lays out 10,000 items into waterfall pages; prints the time per page.
#include "CompoundedListingLayoutCache.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstdio>
#include <random>

int main()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    // The fixed seed gives the same sequence of shapes in every run, so times from different runs
    // cover the same work.
    std::mt19937 pick(1);
    QList<CompoundedListingItemShape> items;
    for (int i = 0; i < 10000; ++i) {
        const int k = int(pick() % 4);
        items.append(k == 0 ? CompoundedListingItemShape{false, 900, 200}
                     : k == 1 ? CompoundedListingItemShape{false, 200, 900}
                     : k == 2 ? CompoundedListingItemShape{true, 0, 0}
                              : CompoundedListingItemShape{false, 0, 0});
    }
    CompoundedListingSelector selector(QSizeF(1024, 600));
    CompoundedListingLayoutCache cache(&selector);
    QElapsedTimer t;
    t.start();
    // As answers arrive: batches of 30 items.
    QList<CompoundedListingItemShape> sofar;
    // Each call passes the whole list so far, not just the new batch: 30 items, then 60, up to
    // 10,000 after 334 calls. The last batch has 10, since mid() stops at the end.
    for (int i = 0; i < items.size(); i += 30) {
        sofar += items.mid(i, 30);
        cache.layoutItems(sofar);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // The time of all the calls is divided by the final page count; max() avoids dividing by zero
    // pages.
    std::printf("waterfall: %d items, %u pages, %.3f ms total, %.4f ms per page (budget 16 ms)\n",
                int(items.size()), cache.pageCount(), ms, ms / std::max(1u, cache.pageCount()));
    return 0;
}
