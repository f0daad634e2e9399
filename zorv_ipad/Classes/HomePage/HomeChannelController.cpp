/*
 * Maps channel titles to menu entries and screens, and gives a channel screen its common frame: a
 * paged view tied to a page bar. buildChannel creates both and takes over the item factory; it
 * must run before the empty-panel and first-page methods, which use the paged view unchecked. The
 * paged view gets its page count and cells from the factory through the delegate calls. Page
 * changes travel both ways: the view updates the bar, and a choice on the bar makes the view jump.
 */
#include "HomeChannelController.h"

#include "HintView.h"
#include "HomePageInterestViewController.h"
#include "HomePageViewController.h"
#include "ZorvButton.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvPagingViewItemFactory.h"
#include "ZorvUIManager.h"
#include "promotedView.h"

namespace {
const QRect kRefreshFrame(25, 688, 60, 40);
const QRect kEmptyPanelFrame(0, 53, 1024, 600);
} // namespace

// The titles double as keys: menuItem and createChannel compare against them, so changing the text
// of an entry elsewhere would cut it off from its icons and screen.
const QString HomeChannelController::kAllLikeTitle = QStringLiteral("大家都喜欢");
const QString HomeChannelController::kFollowedTitle = QStringLiteral("我关注的更新");
const QString HomeChannelController::kSimilarUsersTitle = QStringLiteral("和我兴趣相似的人");
const QString HomeChannelController::kTopicsTitle = QStringLiteral("我可能感兴趣的主题");

// An unknown title still gives an item, with its name but no icons; openChannel then does nothing
// with it.
std::shared_ptr<MenuItem> HomeChannelController::menuItem(const QString &title)
{
    auto item = std::make_shared<MenuItem>();
    item->mMenuName = title;
    if (title == kAllLikeTitle) {
        item->mMenuIcon = ZorvImage::named(QStringLiteral("alllike_normal.png"));
        item->mMenuIconHover = ZorvImage::named(QStringLiteral("alllike_hover.png"));
    } else if (title == kFollowedTitle) {
        item->mMenuIcon = ZorvImage::named(QStringLiteral("myattentionupdate_normal.png"));
        item->mMenuIconHover = ZorvImage::named(QStringLiteral("myattentionupdate_hover.png"));
    } else if (title == kSimilarUsersTitle) {
        item->mMenuIcon = ZorvImage::named(QStringLiteral("interestlike_normal.png"));
        item->mMenuIconHover = ZorvImage::named(QStringLiteral("interestlike_hover.png"));
    } else if (title == kTopicsTitle) {
        item->mMenuIcon = ZorvImage::named(QStringLiteral("maybelike_normal.png"));
        item->mMenuIconHover = ZorvImage::named(QStringLiteral("maybelike_hover.png"));
    }
    return item;
}

ZorvViewController *HomeChannelController::createChannel(const QString &title)
{
    if (title == kAllLikeTitle || title == kFollowedTitle)
        return new HomePageViewController(title);
    if (title == kSimilarUsersTitle || title == kTopicsTitle)
        return new HomePageInterestViewController(title);
    return nullptr;
}

void HomeChannelController::openChannel(const std::shared_ptr<MenuItem> &item)
{
    if (!item)
        return;
    if (ZorvViewController *screen = createChannel(item->mMenuName))
        ZorvUIManager::showViewControllerWithNavigationController(screen, true);
}

HomeChannelController::HomeChannelController(const QString &title, QObject *parent)
    : BasedMainViewController(parent), mMainTitle(title)
{
}

HomeChannelController::~HomeChannelController()
{
    // The paged view and the page bar live in the view; they must not call back into a half-gone screen.
    if (mPaging)
        mPaging->setDelegate(nullptr);
    if (mBar)
        mBar->setDelegate(nullptr);
}

void HomeChannelController::buildChannel(const QRect &pagingFrame, const QRect &barFrame,
                                         ZorvPagingViewItemFactory *factory)
{
    setTitle(mMainTitle);
    auto *fresh = new ZorvButton(view());
    fresh->setGeometry(kRefreshFrame);
    fresh->setImage(ZorvImage::named(QStringLiteral("refresh_normal")));
    fresh->setImage(ZorvImage::named(QStringLiteral("refresh_hover")), ZorvButton::Highlighted);
    connect(fresh, &ZorvButton::clicked, this, [this] { refreshView(); });
    fresh->show();
    mBtnFresh = fresh;

    // The factory is in place before the paged view gets its delegate, because the delegate calls
    // read it. setParent makes this controller its owner.
    mFactory = factory;
    mFactory->setParent(this);
    auto *paging = new ZorvPagingView(pagingFrame, 0, mBodyView());
    paging->setDelegate(this);
    paging->show();
    mPaging = paging;

    auto *bar = new ZorvPaginationView(barFrame, view());
    bar->setDelegate(this);
    bar->show();
    mBar = bar;
    // Where the frames overlap, the button lies over the bar and takes the touches in its whole frame.
    fresh->raise();
}

void HomeChannelController::replaceFactory(ZorvPagingViewItemFactory *factory)
{
    // Without this test, passing the current factory again would delete it and then keep the
    // dangling pointer.
    if (factory == mFactory)
        return;
    delete mFactory;
    mFactory = factory;
    mFactory->setParent(this);
}

void HomeChannelController::viewWillAppear(bool animated)
{
    BasedMainViewController::viewWillAppear(animated);
    // Pairs with clearCache in viewWillDisappear: the paged view's cache is loaded as the screen
    // comes up and dropped as it leaves.
    if (mPaging)
        mPaging->loadCache();
}

void HomeChannelController::viewWillDisappear(bool animated)
{
    if (mPaging)
        mPaging->clearCache();
    BasedMainViewController::viewWillDisappear(animated);
}

quint32 HomeChannelController::numberOfContentPageInZorvPagingView(ZorvPagingView *)
{
    return mFactory ? mFactory->getTotalPageNum() : 0;
}

QWidget *HomeChannelController::zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page)
{
    return mFactory ? mFactory->getPageWithPageNo(page) : nullptr;
}

void HomeChannelController::zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page)
{
    // The bar is made after the paged view, so a page change can be reported before there is a bar
    // to update.
    if (!mBar)
        return;
    mBar->setMaxPage(int(view->getTotalPageNumber()));
    mBar->setCurrentPage(int(page));
}

QWidget *HomeChannelController::zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32)
{
    return nullptr;
}

void HomeChannelController::zorvPaginationViewOnPageChanged(int page)
{
    // Pages count from 1, so 0 is dropped; a negative number would become a huge page in the cast
    // to quint32.
    if (mPaging && page > 0)
        mPaging->jumpToPage(quint32(page));
}

// The number itself is carried in the pointer, so there is nothing to allocate or free.
void *HomeChannelController::generationContext() const
{
    // Only compared, never read through.
    return reinterpret_cast<void *>(mGeneration);
}

void HomeChannelController::showEmptyPanel(const QString &text)
{
    // A panel already up keeps its first text; dropEmptyPanel has to come first for a new text to
    // appear.
    if (!mPromoted) {
        mPromoted = new promotedView(kEmptyPanelFrame, text);
        mPaging->showNoItemTipView(mPromoted);
    }
}

void HomeChannelController::dropEmptyPanel()
{
    if (!mPromoted)
        return;
    // Cleared so that the next showEmptyPanel builds a new panel. The old one is not deleted here;
    // the paged view is only asked to remove it.
    mPromoted = nullptr;
    mPaging->removeNoItemTipView();
}

void HomeChannelController::updateBarMaximum()
{
    if (mBar && mPaging)
        mBar->setMaxPage(int(mPaging->getTotalPageNumber()));
}

void HomeChannelController::backToFirstPageIfFresh()
{
    if (!mIsFresh)
        return;
    mPaging->jumpToPage(1);
    if (mBar)
        mBar->setCurrentPage(1);
    // The flag is used up here, so later calls leave the user on the current page until it is set
    // again.
    mIsFresh = false;
}

void HomeChannelController::failureToast(double seconds)
{
    ZorvUIManager::showHintAtCenter(QStringLiteral("获取数据失败"), seconds, HintView::Plain);
}

ZorvPagingView *HomeChannelController::mPagingView() const
{
    return mPaging;
}

ZorvPaginationView *HomeChannelController::pageinationView() const
{
    return mBar;
}

ZorvButton *HomeChannelController::btnFresh() const
{
    return mBtnFresh;
}

promotedView *HomeChannelController::topicPromotedView() const
{
    return mPromoted;
}
