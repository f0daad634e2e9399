#pragma once

#include "BasedMainViewController.h"
#include "ZorvButton.h"
#include "ZorvPaginationView.h"
#include "ZorvPaginationViewDelegate.h"
#include "ZorvPagingView.h"
#include "ZorvPagingViewDelegate.h"
#include "ZorvPagingViewItemFactory.h"

class ZorvPaginationParticularItem;

#include <QList>
#include <QPointer>
#include <functional>


// The frame of the paged list screens (rooms, curated lists, search): a paging view fed by one
// page factory, its page bar and a refresh button. Requests carry the screen's generation as their
// context; starting over (a refresh, a new keyword) moves to the next one, so that an answer to
// a request asked before is recognised and dropped.
class PagedRoomScreen : public BasedMainViewController, public ZorvPagingViewDelegate, public ZorvPaginationViewDelegate
{
    Q_OBJECT
public:
    explicit PagedRoomScreen(QObject *parent = nullptr);
    ~PagedRoomScreen() override;

    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32 page) override;
    // The page bar follows: its maximum and its current page.
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPaginationViewOnPageChanged(int page) override;

    // Page views are built again on appearing and dropped on disappearing, unless the screen keeps them.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    ZorvPagingView *pagingView() const { return mPagingView; }
    ZorvPaginationView *paginationView() const { return mPaginationView; }
    ZorvButton *refreshButton() const { return mRefreshButton; }
    ZorvPagingViewItemFactory *pageFactory() const { return mFactory; }
    quintptr generation() const { return mGeneration; }

protected:
    ZorvPagingView *addPagingView(const QRect &frame, QWidget *parent, quint32 footerPages = 0);
    ZorvPaginationView *addPageBar(const QRect &frame, QWidget *parent,
                                   const QList<ZorvPaginationParticularItem *> &marks = {});
    // The refresh icon as the button's background (the rooms' 42 x 42 button) or as its image, centred
    // at its own size (the lists' wider 60 x 40 button).
    enum class RefreshIcon { Background, Image };
    ZorvButton *addRefreshButton(const QRect &frame, QWidget *parent, std::function<void()> action,
                                 RefreshIcon icon = RefreshIcon::Background);
    // The factory is owned by the screen.
    void setPageFactory(ZorvPagingViewItemFactory *factory);
    void setKeepsPages(bool keeps) { mKeepsPages = keeps; }

    // The paging view reloads; the page bar's maximum becomes its page total.
    void reloadPages();
    // The paging view and the page bar go back to page 1.
    void backToFirstPage();
    void setRefreshEnabled(bool enabled);

    // The context of a request of the current generation.
    void *requestContext() const { return reinterpret_cast<void *>(mGeneration); }
    bool isCurrent(void *userData) const { return reinterpret_cast<quintptr>(userData) == mGeneration; }
    void startOver() { ++mGeneration; }

    static void showFailure(const QString &text, double seconds = 1.5);

private:
    QPointer<ZorvPagingView> mPagingView;
    QPointer<ZorvPaginationView> mPaginationView;
    QPointer<ZorvButton> mRefreshButton;
    QPointer<ZorvPagingViewItemFactory> mFactory;
    quintptr mGeneration = 1;
    bool mKeepsPages = false;
};
