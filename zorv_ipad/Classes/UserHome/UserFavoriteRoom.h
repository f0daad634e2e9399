#pragma once

#include "UserSocialRoom.h"

#include <memory>

struct WfFileList;
class CompoundedListingFactory;

// A user's liked files as a picture wall, fetched page by page while the user pages forward. The
// waterfall file tile reads mUserId and sends onRefresh after an unlike in one's own room.
class UserFavoriteRoom : public UserSocialRoom, public WaterfallListener
{
    Q_OBJECT
public:
    explicit UserFavoriteRoom(const QString &userId, const QString &nickName = QString(), QObject *parent = nullptr);
    ~UserFavoriteRoom() override;

    void viewDidLoad() override;
    // Empties the list and the factory and reloads from page 1.
    virtual void onRefresh(QObject *sender);
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    // Asks the next page; true while a request is in flight.
    bool requestNextFileList();
    void getMyLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) override;

    int refreshCount() const { return mRefreshCount; }
    std::shared_ptr<WfFileList> mFileList() const { return mList; }
    CompoundedListingFactory *compoundListingView() const { return mFactory; }
    bool hasNoData() const { return mHasNoData; }
    // More pages remain (the last page's remained flag).
    bool mIsDataFinished() const { return mMorePages; }

private:
    std::shared_ptr<WfFileList> mList;
    CompoundedListingFactory *mFactory = nullptr;
    bool mMorePages = true;
    bool mIsRefresh = false;
    bool isFresh = false;
    bool mHasNoData = false;
    int mRefreshCount = 0;
};
