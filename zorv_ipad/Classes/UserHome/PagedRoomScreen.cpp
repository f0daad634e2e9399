/*
 * Connects a paging view, a page bar and a page factory. The paging view asks this screen for its
 * page count and page widgets, and the screen passes both questions to the factory. A page change
 * in the view is copied to the bar, and a choice on the bar makes the view jump. Every part is
 * optional and held by a guarded pointer, so the methods check for it before use.
 */
#include "PagedRoomScreen.h"

#include "ZorvButton.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvPagingViewItemFactory.h"
#include "ZorvUIManager.h"

PagedRoomScreen::PagedRoomScreen(QObject *parent)
    : BasedMainViewController(parent)
{
}

PagedRoomScreen::~PagedRoomScreen()
{
    // Both views belong to their parent widget and may outlive this screen, so they must not keep
    // it as their delegate. The pointers are already null if the views went first.
    if (mPagingView)
        mPagingView->setDelegate(nullptr);
    if (mPaginationView)
        mPaginationView->setDelegate(nullptr);
}

quint32 PagedRoomScreen::numberOfContentPageInZorvPagingView(ZorvPagingView *)
{
    // Without a factory the paging view is told there are zero pages.
    return mFactory ? mFactory->getTotalPageNum() : 0;
}

QWidget *PagedRoomScreen::zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page)
{
    return mFactory ? mFactory->getPageWithPageNo(page) : nullptr;
}

void PagedRoomScreen::zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page)
{
    if (!mPaginationView)
        return;
    mPaginationView->setMaxPage(int(view->getTotalPageNumber()));
    mPaginationView->setCurrentPage(int(page));
}

QWidget *PagedRoomScreen::zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32)
{
    return nullptr;
}

void PagedRoomScreen::zorvPaginationViewOnPageChanged(int page)
{
    // The test also protects the conversion to unsigned: -1 would otherwise become page
    // 4294967295.
    if (mPagingView && page > 0)
        mPagingView->jumpToPage(quint32(page));
}

void PagedRoomScreen::viewWillAppear(bool animated)
{
    BasedMainViewController::viewWillAppear(animated);
    if (mPagingView && !mKeepsPages)
        mPagingView->loadCache();
}

void PagedRoomScreen::viewWillDisappear(bool animated)
{
    // The cache is dropped before the base class handles the disappearance, the reverse of the
    // order in viewWillAppear.
    if (mPagingView && !mKeepsPages)
        mPagingView->clearCache();
    BasedMainViewController::viewWillDisappear(animated);
}

ZorvPagingView *PagedRoomScreen::addPagingView(const QRect &frame, QWidget *parent, quint32 footerPages)
{
    auto *paging = new ZorvPagingView(frame, footerPages, parent);
    paging->setObjectName(QStringLiteral("roomPagingView"));
    paging->setDelegate(this);
    paging->show();
    mPagingView = paging;
    return paging;
}

ZorvPaginationView *PagedRoomScreen::addPageBar(const QRect &frame, QWidget *parent,
                                                const QList<ZorvPaginationParticularItem *> &marks)
{
    auto *bar = new ZorvPaginationView(frame, marks, parent);
    bar->setObjectName(QStringLiteral("roomPageBar"));
    bar->setDelegate(this);
    bar->show();
    mPaginationView = bar;
    return bar;
}

ZorvButton *PagedRoomScreen::addRefreshButton(const QRect &frame, QWidget *parent, std::function<void()> action,
                                              RefreshIcon icon)
{
    auto *button = new ZorvButton(parent);
    button->setObjectName(QStringLiteral("roomRefreshButton"));
    button->setGeometry(frame);
    // Picks the setter once, so that the normal and the pressed icon go to the same place, either
    // the image or the background.
    const auto set = icon == RefreshIcon::Image ? &ZorvButton::setImage : &ZorvButton::setBackgroundImage;
    (button->*set)(ZorvImage::named(QStringLiteral("refresh_normal.png")), ZorvButton::Normal);
    (button->*set)(ZorvImage::named(QStringLiteral("refresh_hover.png")), ZorvButton::Highlighted);
    // With the screen as the connection's context, the action is no longer called once the screen
    // is destroyed, even if the button still exists.
    connect(button, &ZorvButton::clicked, this, [action = std::move(action)] { action(); });
    button->show();
    mRefreshButton = button;
    return button;
}

// Taking over as parent ties the factory's lifetime to the screen. Pages already on show are not
// touched; call reloadPages for the new factory to be asked. Null is accepted.
void PagedRoomScreen::setPageFactory(ZorvPagingViewItemFactory *factory)
{
    if (factory)
        factory->setParent(this);
    mFactory = factory;
}

void PagedRoomScreen::reloadPages()
{
    if (!mPagingView)
        return;
    // The reload comes first because the bar's maximum is read from the paging view afterwards.
    mPagingView->reloadData();
    if (mPaginationView)
        mPaginationView->setMaxPage(int(mPagingView->getTotalPageNumber()));
}

void PagedRoomScreen::backToFirstPage()
{
    if (mPagingView)
        mPagingView->jumpToPage(1);
    // The bar is set directly, so it returns to 1 without depending on the paging view reporting a
    // change.
    if (mPaginationView)
        mPaginationView->setCurrentPage(1);
}

void PagedRoomScreen::setRefreshEnabled(bool enabled)
{
    if (mRefreshButton)
        mRefreshButton->setEnabled(enabled);
}

void PagedRoomScreen::showFailure(const QString &text, double seconds)
{
    ZorvUIManager::showHintAtCenter(text, seconds);
}
