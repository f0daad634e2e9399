#pragma once

#include "GridDataDelegate.h"
#include "UserSocialRoom.h"

#include <QRect>
#include <memory>

class GridFactory;

// The page after a kept list of numbered pages (mCurPageNum of mTotalPageNum): 1 without one, 0 when
// its last page is in.
template <class List>
qint32 nextPageOf(const std::shared_ptr<List> &list)
{
    if (!list)
        return 1;
    return list->mCurPageNum == list->mTotalPageNum ? 0 : list->mCurPageNum + 1;
}

// What the list rooms (fans, likes, followed topics) share: the page bar, the refresh button and the
// paging view; how an answer ends (a failure hint, the user's empty view, back to page 1 after a
// refresh, the pages reloaded); and the refresh, which starts the list again from page 1.
class UserListRoom : public UserSocialRoom
{
    Q_OBJECT
public:
    ~UserListRoom() override;

    // Forgets the list and the pages and asks again from page 1.
    virtual void onRefresh(QObject *sender = nullptr);
    bool hasNoData() const { return mHasNoData; }

protected:
    UserListRoom(Kind kind, const QString &userId, const QString &nickName, QObject *parent);

    // The page bar, the refresh button and the paging view at `pagingFrame` of the body.
    ZorvPagingView *loadListViews(const QRect &pagingFrame);
    // For the rooms of tiles: the views, and a grid of `rows` x `columns` tiles a page that `tiles` makes.
    GridFactory *loadGridList(quint32 rows, quint32 columns, GridDataDelegate *tiles);
    // For lists of numbered pages: the paging view's first question after loading or a refresh asks
    // `next` (nextPageOf the kept list), later ones only when `later`, until the last page is in.
    bool morePages(bool later, qint32 next);
    // Asks `page` of the list (0: none left); true when a request went out.
    bool askPage(qint32 page);
    // The room's request for a page; true when it went out.
    virtual bool requestPage(qint32 page) { return false; }
    // Forgets the kept list; the first step of a refresh.
    virtual void resetList() = 0;
    // A failed answer: the hint and no more pages; the page bar back at 1 unless `keepBar`.
    void listFailed(const QString &hint, bool keepBar = false);
    // An answer of an empty list: the user's empty view, with the text for one's own room or another's.
    void listEmpty(const QString &ownText, const QString &otherText);
    // Items were added: back to page 1 after a refresh, then the pages reload.
    void listGrown();

    bool mHasNoData = false;
    // The next question of the paging view asks page 1 (after loading or a refresh).
    bool isFirstIn = false;

    GridFactory *mGrid = nullptr;

private:
    bool isFresh = false;
};
