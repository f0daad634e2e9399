#include "UserListRoom.h"

#include "UserHomeUtil.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "promotedView.h"

UserListRoom::UserListRoom(Kind kind, const QString &userId, const QString &nickName, QObject *parent)
    : UserSocialRoom(kind, userId, nickName, parent)
{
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
