#pragma once

#include "UserSocialRoom.h"

#include <QRect>

// What the list rooms (fans, likes, followed topics) share: the page bar, the refresh button and the
// paging view; how an answer ends (a failure hint, the user's empty view, back to page 1 after a
// refresh, the pages reloaded); and the refresh, which starts the list again from page 1.
class UserListRoom : public UserSocialRoom
{
    Q_OBJECT
public:
    // Forgets the list and the pages and asks again from page 1.
    virtual void onRefresh(QObject *sender = nullptr);
    bool hasNoData() const { return mHasNoData; }

protected:
    UserListRoom(Kind kind, const QString &userId, const QString &nickName, QObject *parent);

    // The page bar, the refresh button and the paging view at `pagingFrame` of the body.
    ZorvPagingView *loadListViews(const QRect &pagingFrame);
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

private:
    bool isFresh = false;
};
