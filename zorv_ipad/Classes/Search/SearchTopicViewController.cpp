/*
 * Builds the search entry page, a search field above a paged view of keywords with a page bar
 * below, and fills it from FeedZorv. The paged view asks for data through
 * moreDataForZorvPagingView(), which sends one request; the answer arrives in getKeywordListRet(),
 * goes into the factory and makes the pages reload. isGetData blocks a second request until a
 * refresh, and isFresh makes the next good answer go back to the first page. A typed keyword opens
 * the results screen.
 */
#include "SearchTopicViewController.h"

#include "BestKeyword.h"
#include "FeedZorv.h"
#include "FolderMenu.h"
#include "HotWordViewFactory.h"
#include "SearchView.h"
#include "SearchViewController.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

SearchTopicViewController::SearchTopicViewController(const QString &title, const FolderMenuList &folderMenuList,
                                                     QObject *parent)
    : PagedRoomScreen(parent), mMainTitle(title), mFolderMenuList(folderMenuList)
{
    setKeepsPages(true);
    setTitle(title);
    setTitleMenuArray(CuratedMenus::items({QStringLiteral("主题分类"), QStringLiteral("最热主题"), QStringLiteral("上升最快")}));
}

SearchTopicViewController::~SearchTopicViewController()
{
    // Null when the view was never loaded. Otherwise the field must forget this object before it
    // is gone.
    if (mSearchView)
        mSearchView->setDelegate(nullptr);
}

void SearchTopicViewController::viewDidLoad()
{
    PagedRoomScreen::viewDidLoad();
    isGetData = false;
    isFresh = false;
    QWidget *root = view();
    addRefreshButton(QRect(25, 688, 60, 40), root, [this] { refreshView(); },
                     RefreshIcon::Image);
    mSearchView = new SearchView(QRect(267, 104, 489, 47), QString(), 1, root);
    mSearchView->setDelegate(this);
    mSearchView->show();
    ZorvPagingView *paging = addPagingView(QRect(0, 216, 1024, 400), root);
    QList<std::any> menus;
    for (const std::shared_ptr<FolderMenu> &m : mFolderMenuList)
        menus << std::any(m);
    mFactory = new HotWordViewFactory(paging->rect(), menus);
    setPageFactory(mFactory);
    addPageBar(ZorvView::centeredRect(QSize(540, 20), QPointF(512, 716)), root);
    paging->reloadData();
}

void SearchTopicViewController::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    PagedRoomScreen::didSelectMenuIndex(index, menuItem);
    if (menuItem)
        CuratedMenus::open(menuItem->mMenuName, mFolderMenuList);
}

bool SearchTopicViewController::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (isGetData)
        return false;
    // Set before sending, so a further call while the answer is on its way sends nothing. It stays
    // set after the answer too, failed or not; refreshView() clears it.
    isGetData = true;
    setRefreshEnabled(false);
    const qint32 sent = FeedZorv::instance()->getKeywordList(requestContext(), this);
    // A request that cannot be sent takes the same path as a failed answer, with the current
    // context so that isCurrent() is asked about this request.
    if (sent != 0) {
        getKeywordListRet(nullptr, sent, requestContext());
        return false;
    }
    return true;
}

void SearchTopicViewController::getKeywordListRet(const std::shared_ptr<BestKeyword> &keywords, qint32 retCode,
                                                  void *userData)
{
    if (!isCurrent(userData))
        return;
    setRefreshEnabled(true);
    if (retCode != 0 || !keywords) {
        showFailure(QStringLiteral("获取数据失败"), 2.0);
        // The loading page goes; nothing more is asked until a refresh.
        reloadPages();
        return;
    }
    QList<std::any> words;
    for (const QString &w : keywords->mKeywordList)
        words << std::any(w);
    mFactory->staticOnGetItems(retCode, words);
    // Cleared only by a good answer: after a failed refresh the flag stays set for the next one.
    if (isFresh) {
        isFresh = false;
        backToFirstPage();
    }
    pagingView()->reloadData();
    paginationView()->setMaxPage(int(mFactory->getTotalPageNum()));
}

void SearchTopicViewController::refreshView()
{
    startOver();
    paginationView()->setCurrentPage(1);
    isFresh = true;
    // Must be cleared before reloadData(): when the reload asks for more,
    // moreDataForZorvPagingView() would otherwise refuse and no words would be fetched.
    isGetData = false;
    mFactory->refresh();
    pagingView()->clearCache();
    pagingView()->reloadData();
}

void SearchTopicViewController::getSearchResult(const QString &keyword)
{
    ZorvUIManager::showViewControllerWithNavigationController(new SearchViewController(keyword, mFolderMenuList), true);
}
