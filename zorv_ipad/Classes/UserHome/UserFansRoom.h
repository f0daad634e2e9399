#pragma once

#include "GridDataDelegate.h"
#include "UserListRoom.h"

#include <memory>

struct FansFollowerList;

// A user's fans: user tiles, 16 a page, fetched 20 at a time as the user pages forward.
class UserFansRoom : public UserListRoom, public FansListener, public GridDataDelegate
{
    Q_OBJECT
public:
    UserFansRoom(const QString &userId, const QString &nickName, QObject *parent = nullptr);
    ~UserFansRoom() override;

    void viewDidLoad() override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    // Asks the page after the kept list's; true when a request went out.
    bool requestNextFollowerList();
    void getUserFollowerListRet(const std::shared_ptr<FansFollowerList> &list, qint32 retCode, void *userData) override;

    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &) override {}
    void disselectDeleteItemWithData(const std::any &) override {}

    std::shared_ptr<FansFollowerList> mFollowerList() const { return mList; }
    GridFactory *mGridManager() const { return mGrid; }

protected:
    void resetList() override { mList.reset(); }
    bool requestPage(qint32 page) override;

private:
    std::shared_ptr<FansFollowerList> mList;
};
