/*
 * Fetches a list of topics page by page and lays them out as tiles. The paging view asks for more
 * through moreDataForZorvPagingView, getNextData sends the request through issueRequest, and
 * getBestFolderListRet receives the answer, which takePage hands to the grid factory before the
 * pages are reloaded. mCurrentPageNum is the page to ask for next, while mIsDataOver and
 * mNotHaveData hold back further requests until resetPaging clears them. Subclasses choose the
 * list through menuCode.
 */
#include "CuratedTopicListScreen.h"

#include "FeedZorv.h"
#include "GridFactory.h"
#include "QMUserCenterManager.h"
#include "SzFolder.h"
#include "SzFolderList.h"
#include "TopicItemView.h"
#include "UserThemeRoom.h"
#include "ZorvPagingView.h"
#include "ZorvView.h"
#include "promotedView.h"

CuratedTopicListScreen::CuratedTopicListScreen(const QString &title, QObject *parent)
    : PagedRoomScreen(parent), mMainTitle(title)
{
    setTitle(title);
}

CuratedTopicListScreen::~CuratedTopicListScreen()
{
    // The factory was given this screen as its delegate, so the link is cut before the screen
    // goes.
    if (mGrid)
        mGrid->setDelegate(nullptr);
}

void CuratedTopicListScreen::viewDidLoad()
{
    PagedRoomScreen::viewDidLoad();
    isFresh = false;
    mNotHaveData = false;
    mIsDataOver = false;
    addRefreshButton(QRect(25, 688, 60, 40), view(), [this] { refreshView(); },
                     RefreshIcon::Image);
    addPageBar(ZorvView::centeredRect(QSize(540, 20), QPointF(512, 716)), view());
    ZorvPagingView *paging = addPagingView(QRect(0, 5, 1024, 630), mBodyView());
    mGrid = new GridFactory(paging->rect(), QMarginsF(10, 5, 10, 5), 2, 4);
    mGrid->setDelegate(this);
    setPageFactory(mGrid);
    reloadPages();
}

bool CuratedTopicListScreen::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (mNotHaveData || mIsDataOver)
        return false;
    return getNextData();
}

bool CuratedTopicListScreen::getNextData()
{
    if (mIsDataOver)
        return false;
    setRefreshEnabled(false);
    const qint32 sent = issueRequest();
    // A nonzero code means the request failed at once, so the handler is called directly; it
    // enables the refresh button again and shows the failure.
    if (sent != 0) {
        getBestFolderListRet(nullptr, sent, requestContext());
        return false;
    }
    return true;
}

qint32 CuratedTopicListScreen::issueRequest()
{
    const QString code = menuCode();
    if (code.isEmpty())
        return -1;
    return FeedZorv::instance()->getFolderListWithMenu(code, mCurrentPageNum, requestContext(), this);
}

void CuratedTopicListScreen::failed()
{
    showFailure(QStringLiteral("获取数据失败"));
    // Set before the reload, so that a paging view asking for more is refused instead of repeating
    // the failed request.
    mNotHaveData = true;
    if (pagingView())
        pagingView()->reloadData();
}

void CuratedTopicListScreen::takePage(const SzFolderList &list, qint32 retCode)
{
    mTotalPageNum = list.mTotalPageNum;
    // With 3 pages in total, the answers for pages 1 and 2 move the number to 2 and 3; the answer
    // for page 3 finds 3 < 3 false and ends the list.
    if (mCurrentPageNum < mTotalPageNum)
        ++mCurrentPageNum;
    else
        mIsDataOver = true;
    QList<std::any> items;
    for (const std::shared_ptr<SzFolder> &topic : list.mFolderList)
        items << std::any(topic);
    mGrid->dynamicOnGetItems(retCode, items);
}

void CuratedTopicListScreen::getBestFolderListRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode,
                                                  void *userData)
{
    // An answer whose context is no longer current is dropped before it can touch the paging state
    // or the refresh button.
    if (!isCurrent(userData) || !pagingView())
        return;
    setRefreshEnabled(true);
    if (retCode != 0 || !list) {
        failed();
        return;
    }
    ZorvPagingView *paging = pagingView();
    if (list->mTotalFolderNum == 0) {
        mNotHaveData = true;
        auto *empty = new promotedView(QRect(0, 53, 1024, 600), QStringLiteral("主题数目为空"));
        mPromoted = empty;
        paging->showNoItemTipView(empty);
        paging->reloadData();
        return;
    }
    paging->removeNoItemTipView();
    takePage(*list, retCode);
    // refreshView only sets the flag; the jump to the first page waits for the next answer that
    // brings topics.
    if (isFresh) {
        backToFirstPage();
        isFresh = false;
    }
    reloadPages();
}

void CuratedTopicListScreen::resetPaging()
{
    startOver();
    mCurrentPageNum = 1;
    mTotalPageNum = 0;
    mIsDataOver = false;
    mNotHaveData = false;
    if (mGrid)
        mGrid->refresh();
}

void CuratedTopicListScreen::refreshView()
{
    resetPaging();
    isFresh = true;
    if (!pagingView())
        return;
    pagingView()->clearCache();
    pagingView()->reloadData();
}

QWidget *CuratedTopicListScreen::viewForGridWithData(const std::any &item)
{
    // The pointer form of any_cast gives null for another type instead of throwing; a null topic
    // yields no tile either.
    const auto *topic = std::any_cast<std::shared_ptr<SzFolder>>(&item);
    return topic && *topic ? TopicItemView::create(*topic) : nullptr;
}

void CuratedTopicListScreen::reportClick(const SzFolder &topic)
{
    const QString code = menuCode();
    if (CuratedMenus::reports() && !code.isEmpty())
        FeedZorv::instance()->bestFolderListPageFolderClickReport(QMUserCenterManager::getUserIDString(), code,
                                                                  topic.mNodeId);
}

void CuratedTopicListScreen::onItemWithData(const std::any &item)
{
    const auto *topic = std::any_cast<std::shared_ptr<SzFolder>>(&item);
    if (!topic || !*topic)
        return;
    const SzFolder &t = **topic;
    reportClick(t);
    (new UserThemeRoom(t.mUserId, QString(), t.mUserId, t.mNodeId, t.mName))->appearView();
}
