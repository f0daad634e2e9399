/*
 * Shows a user's fans as a grid of tiles that grows page by page. Each answer is merged into
 * mList, which tells the page to ask next, while the grid receives the new fans alone. A tapped
 * tile opens that fan's own room.
 */
#include "UserFansRoom.h"

#include "FansFollower.h"
#include "FansFollowerList.h"
#include "FeedZorv.h"
#include "GridFactory.h"
#include "UserItemView.h"
#include "UserMainRoom.h"
#include "ZorvPagingView.h"
#include "promotedView.h"

UserFansRoom::UserFansRoom(const QString &userId, const QString &nickName, QObject *parent)
    : UserListRoom(kFansRoom, userId, nickName, parent)
{
}

UserFansRoom::~UserFansRoom() = default;

void UserFansRoom::viewDidLoad()
{
    UserListRoom::viewDidLoad();
    loadGridList(4, 4, this);
    requestNextFollowerList();
}

bool UserFansRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    // Also while the first page is on its way: the room asks it once more as it opens.
    return morePages(true, nextPageOf(mList));
}

bool UserFansRoom::requestNextFollowerList()
{
    return askPage(nextPageOf(mList));
}

bool UserFansRoom::requestPage(qint32 page)
{
    const qint32 sent = FeedZorv::instance()->getUserFollowerList(mUserId, page, requestContext(), this);
    // A request that could not be sent is passed on as a failed answer, so the refresh button is
    // enabled again and the failure is shown in one place.
    if (sent != 0) {
        getUserFollowerListRet(nullptr, sent, requestContext());
        return false;
    }
    return true;
}

void UserFansRoom::getUserFollowerListRet(const std::shared_ptr<FansFollowerList> &list, qint32 retCode,
                                          void *userData)
{
    if (!isCurrent(userData))
        return;
    setRefreshEnabled(true);
    if (retCode != 0 || !list) {
        listFailed(QStringLiteral("获取文件列表失败"), true);
        return;
    }
    if (list->mTotalFollowerNum == 0) {
        listEmpty(QStringLiteral("您还没有粉丝"), QStringLiteral("他还没有粉丝,您可以返回查看其它内容"));
        return;
    }
    // The first page can be asked twice as the room opens. The second answer has the same page
    // number and is dropped here, or its fans would appear twice.
    if (mList && mList->mCurPageNum == list->mCurPageNum)
        return;
    if (mList) {
        // After 20 fans of page 1, an answer with 20 of page 2 leaves 40 in mList and the page
        // number at 2, but only the latter 20 go to the grid below.
        mList->mCurPageNum = list->mCurPageNum;
        mList->mTotalPageNum = list->mTotalPageNum;
        mList->mFansFollower.append(list->mFansFollower);
    } else {
        mList = list;
    }
    QList<std::any> items;
    for (const std::shared_ptr<FansFollower> &fan : list->mFansFollower)
        items << std::any(fan);
    mGrid->dynamicOnGetItems(retCode, items);
    pagingView()->reloadData();
    listGrown();
}

QWidget *UserFansRoom::viewForGridWithData(const std::any &item)
{
    const auto *fan = std::any_cast<std::shared_ptr<FansFollower>>(&item);
    if (!fan || !*fan)
        return nullptr;
    return UserItemView::create(*fan, isOwnRoom());
}

void UserFansRoom::onItemWithData(const std::any &item)
{
    const auto *fan = std::any_cast<std::shared_ptr<FansFollower>>(&item);
    if (!fan || !*fan)
        return;
    (new UserMainRoom((*fan)->mUserId, (*fan)->mNickName))->appearView();
}
