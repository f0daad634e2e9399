/*
 * Fills a guide page's body with a paged grid and a page bar and keeps the two in step. A derived
 * page puts items into the grid factory and calls reloadPages; the paged view then asks back here
 * for the page count and the page widgets, which come from the factory. A page change in the view
 * moves the bar, and a change in the bar makes the view jump. loadBodyView creates the factory,
 * view and bar, so it has to run before items can be shown.
 */
#include "NewComerGridPage.h"

#include "GridFactory.h"
#include "GridPagingCellView.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvView.h"

namespace {
const QColor kGreen(127, 184, 6);
const QColor kSecondary(149, 149, 149);
} // namespace

NewComerGridPage::NewComerGridPage(const QRect &frame, const Layout &layout, QWidget *parent)
    : NewComerViewBased(frame, parent)
    , mLayout(layout)
{
}

// Left to QWidget's destructor, the child view would still exist after this class's overrides are
// gone. The QPointer makes the delete harmless if the view was destroyed earlier.
NewComerGridPage::~NewComerGridPage()
{
    // The paged view goes first: it must not ask a half-destroyed page for anything.
    delete mPagingView.data();
}

void NewComerGridPage::loadBodyView(QWidget *body)
{
    const int W = body->width();
    const int H = body->height();
    auto caption = [body](const QString &text, const QRect &frame, bool own, const QString &name) {
        auto *label = new ZorvLabel(text, body);
        label->setObjectName(name);
        label->setFont(ZorvView::systemFont(16));
        label->setTextColor(own ? kGreen : kSecondary);
        label->setGeometry(frame);
        return label;
    };
    caption(QStringLiteral("1.勾选您喜欢的内容类别"), QRect(300, 5, 200, 20), mLayout.step == 1,
            QStringLiteral("guideStep1"));
    caption(QStringLiteral("2.关注您喜欢的主题并开始使用"), QRect(520, 5, 300, 20), mLayout.step == 2,
            QStringLiteral("guideStep2"));
    auto *arrow = new ZorvImageView(ZorvImage::named(QStringLiteral("guide_go")), body);
    arrow->setObjectName(QStringLiteral("guideArrow"));
    arrow->setGeometry((W - 30) / 2, 0, 30, 32);

    // With a body 672 high, pagingTop 40 and pagingLess 80, the view is 592 high and ends at 632,
    // 10 above the bar at 642.
    auto *paging = new ZorvPagingView(QRect(0, mLayout.pagingTop, W, H - mLayout.pagingLess), 0, body);
    paging->setObjectName(QStringLiteral("guidePagingView"));
    paging->setDelegate(this);
    paging->setEditing(true, false);
    mPagingView = paging;

    mGridFactory = new GridFactory(paging->rect(), mLayout.insets, mLayout.rows, mLayout.columns, this);
    mGridFactory->setDelegate(this);

    auto *bar = new ZorvPaginationView(QRect((W - 400) / 2, H - 20 - 10, 400, 20), body);
    bar->setObjectName(QStringLiteral("guidePaginationView"));
    bar->setDelegate(this);
    mPaginationView = bar;
    paging->show();
    bar->show();
}

quint32 NewComerGridPage::numberOfContentPageInZorvPagingView(ZorvPagingView *)
{
    return mGridFactory ? mGridFactory->getTotalPageNum() : 0;
}

QWidget *NewComerGridPage::zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page)
{
    if (!mGridFactory)
        return nullptr;
    QWidget *cell = mGridFactory->getPageWithPageNo(page);
    // Edit state is set on the page whenever it is handed out, so pages rebuilt after a reload
    // also take ticks.
    if (auto *grid = qobject_cast<GridPagingCellView *>(cell))
        grid->updatePagingCellEditingState(true);
    return cell;
}

void NewComerGridPage::zorvPagingViewChangedToPage(ZorvPagingView *, quint32 page)
{
    if (mPaginationView)
        mPaginationView->setCurrentPage(int(page));
}

void NewComerGridPage::zorvPaginationViewOnPageChanged(int page)
{
    // The check comes before the cast: -1 as quint32 would be page 4294967295.
    if (mPagingView && page > 0)
        mPagingView->jumpToPage(quint32(page));
}

void NewComerGridPage::reloadPages()
{
    if (!mPagingView)
        return;
    // Built pages are built again: a page that was not full takes the new items.
    mPagingView->clearCache();
    mPagingView->reloadData();
    // The total is read after the reload, so that the bar gets the count for the new items.
    if (mPaginationView)
        mPaginationView->setMaxPage(int(mPagingView->getTotalPageNumber()));
}
