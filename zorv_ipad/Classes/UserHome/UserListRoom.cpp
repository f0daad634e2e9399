/*
 * Runs the request cycle of the rooms that show one paged list. The paging view's question passes
 * through morePages and askPage to the subclass's requestPage, and the subclass ends its answer
 * with listFailed, listEmpty or listGrown. mHasNoData stops further questions until a refresh
 * clears it, and isFresh carries a refresh over to the answer that completes it.
 */
#include "UserListRoom.h"

#include "GridFactory.h"
#include "UserHomeUtil.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "promotedView.h"

UserListRoom::UserListRoom(Kind kind, const QString &userId, const QString &nickName, QObject *parent)
    : UserSocialRoom(kind, userId, nickName, parent)
{
}

UserListRoom::~UserListRoom()
{
    // The grid must not call back into tiles that go away with the room.
    if (mGrid)
        mGrid->setDelegate(nullptr);
}

GridFactory *UserListRoom::loadGridList(quint32 rows, quint32 columns, GridDataDelegate *tiles)
{
    ZorvPagingView *paging = loadListViews(QRect(0, 5, 1024, 630));
    mGrid = new GridFactory(paging->rect(), QMarginsF(10, 5, 10, 5), rows, columns);
    mGrid->setDelegate(tiles);
    setPageFactory(mGrid);
    return mGrid;
}

bool UserListRoom::morePages(bool later, qint32 next)
{
    if (mHasNoData)
        return false;
    // With `later` false until a list is kept, a second question while page 1 is on its way sends
    // nothing.
    if (isFirstIn) {
        isFirstIn = false;
        return askPage(next);
    }
    return later && askPage(next);
}

bool UserListRoom::askPage(qint32 page)
{
    if (page == 0)
        return false;
    setRefreshEnabled(false);
    return requestPage(page);
}

ZorvPagingView *UserListRoom::loadListViews(const QRect &pagingFrame)
{
    isFresh = false;
    mHasNoData = false;
    QWidget *body = mBodyView();
    addPageBar(QRect(262, 638, 500, 40), body);
    addRefreshButton(QRect(20, 638, 42, 42), body, [this] { onRefresh(nullptr); });
    return addPagingView(pagingFrame, body);
}

void UserListRoom::listFailed(const QString &hint, bool keepBar)
{
    showFailure(hint);
    // Set before the reload, whose question would otherwise request the failed page again.
    mHasNoData = true;
    pagingView()->reloadData();
    if (!keepBar)
        paginationView()->setMaxPage(1);
}

void UserListRoom::listEmpty(const QString &ownText, const QString &otherText)
{
    paginationView()->setMaxPage(1);
    pagingView()->showNoItemTipView(UserHomeUtil::getNullContentViewForUser(mUserId, isOwnRoom() ? ownText : otherText));
    mHasNoData = true;
    pagingView()->reloadData();
}

void UserListRoom::listGrown()
{
    if (isFresh) {
        backToFirstPage();
        isFresh = false;
    }
    reloadPages();
}

void UserListRoom::onRefresh(QObject *)
{
    startOver();
    // Without this, a list kept at page 3 of 5 would make the refresh ask for page 4 instead of
    // page 1.
    resetList();
    mHasNoData = false;
    isFirstIn = true;
    if (!pageFactory() || !pagingView())
        return;
    pageFactory()->refresh();
    pagingView()->removeNoItemTipView();
    isFresh = true;
    pagingView()->clearCache();
    reloadPages();
}
