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

UserFansRoom::~UserFansRoom()
{
    if (mGrid)
        mGrid->setDelegate(nullptr);
}

void UserFansRoom::viewDidLoad()
{
    UserListRoom::viewDidLoad();
    ZorvPagingView *paging = loadListViews(QRect(0, 5, 1024, 630));
    mGrid = new GridFactory(paging->rect(), QMarginsF(10, 5, 10, 5), 4, 4);
    mGrid->setDelegate(this);
    setPageFactory(mGrid);
    requestNextFollowerList();
}

bool UserFansRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (mHasNoData)
        return false;
    if (isFirstIn) {
        isFirstIn = false;
        return requestNextFollowerList();
    }
    if (mList && mList->mCurPageNum == mList->mTotalPageNum)
        return false;
    return requestNextFollowerList();
}

bool UserFansRoom::requestNextFollowerList()
{
    qint32 page = 1;
    if (mList) {
        if (mList->mCurPageNum == mList->mTotalPageNum)
            return false;
        page = mList->mCurPageNum + 1;
    }
    setRefreshEnabled(false);
    const qint32 sent = FeedZorv::instance()->getUserFollowerList(mUserId, page, requestContext(), this);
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
    if (mList && mList->mCurPageNum == list->mCurPageNum)
        return;
    if (mList) {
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
