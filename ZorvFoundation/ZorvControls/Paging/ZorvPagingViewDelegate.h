#pragma once

#include <QtGlobal>

class QWidget;
class ZorvPagingView;

// The data source of a ZorvPagingView (implemented by each paged screen). Page views are handed
// over to the paged view, which owns them from then on.
class ZorvPagingViewDelegate
{
public:
    virtual ~ZorvPagingViewDelegate() = default;
    // Number of content pages; 0 (or a value negative as a signed number) counts as 1.
    virtual quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *view) = 0;
    // The view of content page `page` (from 1), or nullptr.
    virtual QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32 page) = 0;
    virtual void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) = 0;
    // True while the next batch of items is being fetched (the screen will call reloadData).
    virtual bool moreDataForZorvPagingView(ZorvPagingView *view) = 0;
    // The view of footer page `page` (from 1), or nullptr.
    virtual QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32 page) = 0;
};
