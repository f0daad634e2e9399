#pragma once

#include "UserListRoom.h"

#include <memory>

struct WfFileList;
class CompoundedListingFactory;

// A user's liked files as a picture wall, fetched page by page while the user pages forward. The
// waterfall file tile reads mUserId and sends onRefresh after an unlike in one's own room.
class UserFavoriteRoom : public UserListRoom, public WaterfallListener
{
    Q_OBJECT
public:
    explicit UserFavoriteRoom(const QString &userId, const QString &nickName = QString(), QObject *parent = nullptr);
    ~UserFavoriteRoom() override;

    void viewDidLoad() override;
    // Counted, then as every list room.
    void onRefresh(QObject *sender = nullptr) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    // Asks the next page; true while a request is in flight.
    bool requestNextFileList();
    void getMyLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) override;

    int refreshCount() const { return mRefreshCount; }
    std::shared_ptr<WfFileList> mFileList() const { return mList; }
    CompoundedListingFactory *compoundListingView() const { return mFactory; }
    // More pages remain (the last page's remained flag).
    bool mIsDataFinished() const { return mMorePages; }

protected:
    void resetList() override;

private:
    std::shared_ptr<WfFileList> mList;
    CompoundedListingFactory *mFactory = nullptr;
    bool mMorePages = true;
    bool mIsRefresh = false;
    int mRefreshCount = 0;
};
