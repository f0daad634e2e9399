/*
 * Shows a user's liked files as a wall that grows as the paging view asks for more. mMorePages
 * tells whether to ask at all, mIsRefresh holds back a second request while one is pending, and
 * mList remembers the page reached. resetList puts all three back to their starting state.
 */
#include "UserFavoriteRoom.h"

#include "CompoundedListingFactory.h"
#include "FeedZorv.h"
#include "WfFile.h"
#include "WfFileList.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "promotedView.h"

UserFavoriteRoom::UserFavoriteRoom(const QString &userId, const QString &nickName, QObject *parent)
    : UserListRoom(kFavoriteRoom, userId, nickName, parent)
{
}

UserFavoriteRoom::~UserFavoriteRoom() = default;

void UserFavoriteRoom::viewDidLoad()
{
    UserListRoom::viewDidLoad();
    ZorvPagingView *paging = loadListViews(QRect(0, 24, 1024, 595));
    mFactory = new CompoundedListingFactory(QRect(18, 24, 988, 595));
    setPageFactory(mFactory);
    mMorePages = true;
    paging->reloadData();
}

bool UserFavoriteRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (mHasNoData || !mMorePages)
        return false;
    return requestNextFileList();
}

bool UserFavoriteRoom::requestNextFileList()
{
    if (mIsRefresh)
        return true;
    // Without a kept list the first page is asked; with page 3 kept and a remained flag other than
    // 0, page 4.
    qint32 page = 1;
    if (mList) {
        if (mList->mRemainedFlag == 0)
            return false;
        page = mList->mCurPageNum + 1;
    }
    mIsRefresh = true;
    setRefreshEnabled(false);
    const qint32 sent = FeedZorv::instance()->getMyLikeWaterfall(page, mUserId, requestContext(), this);
    if (sent != 0) {
        // Handled as a failed answer, which also clears mIsRefresh; left set, it would block the
        // following requests.
        getMyLikeWaterfallRet(nullptr, sent, requestContext());
        return false;
    }
    return true;
}

void UserFavoriteRoom::getMyLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData)
{
    if (!isCurrent(userData))
        return;
    setRefreshEnabled(true);
    mIsRefresh = false;
    if (!pagingView())
        return;
    if (retCode != 0 || !list) {
        listFailed(QStringLiteral("获取文件列表失败"));
        return;
    }
    // Empty only when the very first page has no files and nothing remains. An empty first page
    // with more to come is kept, and the next request asks page 2.
    if (!mList && list->mRemainedFlag == 0 && list->mFileList.isEmpty()) {
        listEmpty(QStringLiteral("您还没有喜欢,去精品主题找找看"), QStringLiteral("他还没有喜欢,您可以返回查看其它内容"));
        return;
    }
    QList<std::any> items;
    for (const std::shared_ptr<WfFile> &f : list->mFileList)
        items << std::any(f);
    if (mList) {
        mList->mCurPageNum = list->mCurPageNum;
        mList->mRemainedFlag = list->mRemainedFlag;
        mList->mFileList.append(list->mFileList);
    } else {
        mList = list;
    }
    mMorePages = list->mRemainedFlag != 0;
    mFactory->dynamicOnGetItems(retCode, items);
    listGrown();
}

void UserFavoriteRoom::onRefresh(QObject *sender)
{
    ++mRefreshCount;
    UserListRoom::onRefresh(sender);
}

void UserFavoriteRoom::resetList()
{
    mList.reset();
    mMorePages = true;
    // An answer dropped by isCurrent never clears this flag, so it is cleared here to let the
    // first page be asked again.
    mIsRefresh = false;
}
