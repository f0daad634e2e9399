/*
 * Loads the service's menu once and shows its categories as tiles. The reload in viewDidLoad makes
 * the paging view ask for data, moreDataForZorvPagingView sends the request, and getMenuListRet
 * fills the page factory and reloads. The same answer carries the folder menu that the title menu
 * passes on to the screens it opens.
 */
#include "ExcellentTopicViewController.h"

#include "BestMenu.h"
#include "CategoryMenu.h"
#include "ExcellentTopicViewFactory.h"
#include "FeedZorv.h"
#include "FolderMenu.h"
#include "ZorvPagingView.h"
#include "ZorvView.h"

ExcellentTopicViewController::ExcellentTopicViewController(const QString &title, QObject *parent)
    : PagedRoomScreen(parent), mMainTitle(title)
{
    setKeepsPages(true);
    setTitleMenuArray(CuratedMenus::items({QStringLiteral("最热主题"), QStringLiteral("上升最快"), QStringLiteral("搜索")}));
}

ExcellentTopicViewController::~ExcellentTopicViewController() = default;

void ExcellentTopicViewController::viewDidLoad()
{
    PagedRoomScreen::viewDidLoad();
    setTitle(mMainTitle);
    isGetData = false;
    ZorvPagingView *paging = addPagingView(QRect(0, 53, 1024, 650), view());
    mFactory = new ExcellentTopicViewFactory(paging->rect());
    setPageFactory(mFactory);
    paging->reloadData();
    addPageBar(ZorvView::centeredRect(QSize(540, 20), QPointF(512, 716)), view());
}

void ExcellentTopicViewController::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    PagedRoomScreen::didSelectMenuIndex(index, menuItem);
    if (menuItem)
        CuratedMenus::open(menuItem->mMenuName, mMenuTopic);
}

bool ExcellentTopicViewController::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (isGetData)
        return false;
    // Set before sending and not cleared after a failure, so the reload in getMenuListRet cannot
    // send the request again.
    isGetData = true;
    const qint32 sent = FeedZorv::instance()->getMenuList(nullptr, this);
    if (sent != 0) {
        getMenuListRet(nullptr, sent, nullptr);
        return false;
    }
    return true;
}

void ExcellentTopicViewController::getMenuListRet(const std::shared_ptr<BestMenu> &menu, qint32 retCode, void *)
{
    if (retCode != 0 || !menu) {
        showFailure(QStringLiteral("获取数据失败"));
        // The loading page goes; nothing more is asked.
        reloadPages();
        return;
    }
    // Kept for didSelectMenuIndex, which hands it to the next screen, where a hot list finds its
    // menu code; it is empty until the answer comes.
    mMenuTopic = menu->mFolderMenuList;
    QList<std::any> items;
    for (const std::shared_ptr<CategoryMenu> &c : menu->mCategoryMenuList)
        items << std::any(c);
    mFactory->staticOnGetItems(retCode, items);
    reloadPages();
}
