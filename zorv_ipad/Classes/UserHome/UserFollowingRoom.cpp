/*
 * Shows the topics a user follows as a grid of tiles filled page by page. Loading the views sets
 * the first-question flag and reloads the paging view, whose question for more data becomes a
 * numbered request through the base class. The answer's topics go into mGrid, while mList keeps
 * the page numbers that decide the next request. Tapping a tile opens that topic's room.
 */
#include "UserFollowingRoom.h"

#include "FeedZorv.h"
#include "GridFactory.h"
#include "SzFolder.h"
#include "SzFolderList.h"
#include "TopicItemView.h"
#include "UserThemeRoom.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "promotedView.h"

UserFollowingRoom::UserFollowingRoom(const QString &userId, const QString &nickName, QObject *parent)
    : UserListRoom(kFollowingRoom, userId, nickName, parent)
{
}

UserFollowingRoom::~UserFollowingRoom() = default;

void UserFollowingRoom::viewDidLoad()
{
    UserListRoom::viewDidLoad();
    loadGridList(2, 4, this);
    isFirstIn = true;
    // isFirstIn must be set before this reload, whose question for more data sends the request for
    // page 1.
    pagingView()->reloadData();
}

void UserFollowingRoom::zorvPagingViewChangedToPage(ZorvPagingView *, quint32 page)
{
    if (paginationView())
        paginationView()->setCurrentPage(int(page));
}

bool UserFollowingRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    // Without a kept list (the first page on its way) the list counts as complete.
    return morePages(bool(mList), nextPageOf(mList));
}

bool UserFollowingRoom::requestNextFolderList()
{
    return askPage(nextPageOf(mList));
}

bool UserFollowingRoom::requestPage(qint32 page)
{
    FeedZorv::instance()->getFollowingFolderStyleZorv(mUserId, page, requestContext(), this);
    return true;
}

void UserFollowingRoom::getFollowingFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode,
                                                       void *userData)
{
    if (!isCurrent(userData))
        return;
    setRefreshEnabled(true);
    if (retCode != 0 || !list) {
        listFailed(QStringLiteral("获取主题列表失败"));
        return;
    }
    if (list->mTotalFolderNum == 0) {
        listEmpty(QStringLiteral("您还没有关注的主题,去精品主题找找看"), QStringLiteral("他还没有关注,您可以返回查看其它内容"));
        return;
    }
    QList<std::any> items;
    for (const std::shared_ptr<SzFolder> &topic : list->mFolderList)
        items << std::any(topic);
    // With page 1 of 3 kept, an answer for page 2 moves mCurPageNum to 2 and adds its items, so
    // page 3 is next. An answer repeating page 2 only renews the total, so its items are not added
    // twice.
    if (mList) {
        mList->mTotalPageNum = list->mTotalPageNum;
        if (mList->mCurPageNum != list->mCurPageNum) {
            mList->mCurPageNum = list->mCurPageNum;
            mGrid->dynamicOnGetItems(retCode, items);
        }
    } else {
        mList = list;
        mGrid->staticOnGetItems(retCode, items);
    }
    listGrown();
}

QWidget *UserFollowingRoom::viewForGridWithData(const std::any &item)
{
    // The pointer form of any_cast gives null for an item of another type instead of throwing.
    const auto *topic = std::any_cast<std::shared_ptr<SzFolder>>(&item);
    return topic && *topic ? TopicItemView::create(*topic) : nullptr;
}

void UserFollowingRoom::onItemWithData(const std::any &item)
{
    const auto *topic = std::any_cast<std::shared_ptr<SzFolder>>(&item);
    if (!topic || !*topic)
        return;
    const SzFolder &t = **topic;
    (new UserThemeRoom(t.mUserId, QString(), t.mUserId, t.mNodeId, t.mName))->appearView();
}
