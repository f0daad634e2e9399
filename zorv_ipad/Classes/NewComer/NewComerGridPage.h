#pragma once

#include "GridDataDelegate.h"
#include "NewComerViewBased.h"
#include "ZorvPaginationViewDelegate.h"
#include "ZorvPagingViewDelegate.h"

#include <QMarginsF>
#include <QPointer>

class GridFactory;
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"

// The body shared by the guide's category and topic pages: the two step captions with the arrow,
// a paged grid kept in edit state (a tap ticks or unticks a tile) and the page bar.
class NewComerGridPage : public NewComerViewBased,
                         public GridDataDelegate,
                         public ZorvPagingViewDelegate,
                         public ZorvPaginationViewDelegate
{
    Q_OBJECT
public:
    struct Layout {
        int step;           // 1 or 2: the caption shown green
        int pagingTop;      // top of the paged view in the body
        int pagingLess;     // the paged view is this much less high than the body
        QMarginsF insets;   // the grid's insets (left, top, right, bottom)
        quint32 rows;
        quint32 columns;
    };

    NewComerGridPage(const QRect &frame, const Layout &layout, QWidget *parent = nullptr);
    ~NewComerGridPage() override;

    void loadBodyView(QWidget *body) override;

    // ZorvPagingViewDelegate
    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32 page) override { return nullptr; }
    // ZorvPaginationViewDelegate
    void zorvPaginationViewOnPageChanged(int page) override;
    // A tap outside edit state: nothing.
    void onItemWithData(const std::any &item) override {}

    GridFactory *gridFactory() const { return mGridFactory; }
    ZorvPagingView *pagingView() const { return mPagingView; }
    ZorvPaginationView *paginationView() const { return mPaginationView; }

protected:
    // The paged view builds its pages again and the page bar follows its page total.
    void reloadPages();

private:
    Layout mLayout;
    GridFactory *mGridFactory = nullptr;
    QPointer<ZorvPagingView> mPagingView;
    QPointer<ZorvPaginationView> mPaginationView;
};
