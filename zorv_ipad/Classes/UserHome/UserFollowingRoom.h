#pragma once

#include "GridDataDelegate.h"
#include "UserListRoom.h"

#include <memory>

struct SzFolderList;

// The topics a user follows: topic tiles, 8 a page, fetched 20 at a time as the user pages forward.
class UserFollowingRoom : public UserListRoom, public StyleZorvListener, public GridDataDelegate
{
    Q_OBJECT
public:
    UserFollowingRoom(const QString &userId, const QString &nickName, QObject *parent = nullptr);
    ~UserFollowingRoom() override;

    void viewDidLoad() override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    // Asks the page after the kept list's; true when a request went out.
    bool requestNextFolderList();
    void getFollowingFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode,
                                        void *userData) override;

    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &) override {}
    void disselectDeleteItemWithData(const std::any &) override {}

    std::shared_ptr<SzFolderList> mFolderList() const { return mList; }
    GridFactory *mGridManager() const { return mGrid; }

protected:
    void resetList() override { mList.reset(); }
    bool requestPage(qint32 page) override;

private:
    std::shared_ptr<SzFolderList> mList;
};
