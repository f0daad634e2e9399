#pragma once

#include "CompoundedListingSelector.h"

#include <QHash>
#include <QList>
#include <QString>

// The waterfall page factory's cut of its item list into laid-out pages: a page takes up to six
// items after the previous page and keeps as many as its layout placed; when items arrive and the
// last page is not full (score 5 or less), that page is laid out again first.
class CompoundedListingLayoutCache
{
public:
    explicit CompoundedListingLayoutCache(CompoundedListingSelector *selector);

    // Forgets every page (a list loaded anew).
    void reset();
    // Lays out the items of `items` that no page holds yet; `items` is the whole list so far.
    void layoutItems(const QList<CompoundedListingItemShape> &items);

    quint32 pageCount() const { return mPageCount; }
    // The layout of page `page` (from 1), or none.
    CompoundedListingSelector::ModelPtr model(quint32 page) const;
    // Index in the list of the first item of page `page`: the frames of the pages before it.
    int firstItemOfPage(quint32 page) const;

private:
    static int score(const CompoundedListingModel &model);
    int placedItems() const;

    CompoundedListingSelector *mSelector;
    QHash<QString, CompoundedListingSelector::ModelPtr> mModels;
    QList<int> mPageEnds; // items on the pages up to and including each page
    quint32 mPageCount = 0;
};
