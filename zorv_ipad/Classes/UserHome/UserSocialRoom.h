#pragma once

#include "FeedZorvListeners.h"
#include "PagedRoomScreen.h"

#include <QString>

// What a user's four rooms (home, fans, likes, followed topics) share: the room's user and his
// nickname (asked of the service when unknown), the title "<name>..." and a title menu leading to
// the user's three other rooms.
class UserSocialRoom : public PagedRoomScreen, public UserListener
{
    Q_OBJECT
public:
    enum Kind { kMainRoom, kFansRoom, kFavoriteRoom, kFollowingRoom };

    // Without a nickname, and when the user is not the signed-in one, his information is asked for.
    UserSocialRoom(Kind kind, const QString &userId, const QString &nickName, QObject *parent = nullptr);
    ~UserSocialRoom() override;

    // A new room of the kind for the user, for the caller to push.
    static ZorvViewController *createRoom(Kind kind, const QString &userId, const QString &nickName);

    void viewDidLoad() override;
    // Rebuilds the title and the menu from the nickname ("我" in one's own room, "他" while unknown).
    void setTitleInfo();
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;
    void getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData) override;

    Kind roomKind() const { return mKind; }
    // The rooms of the menu, in its order.
    QList<Kind> menuKinds() const;
    bool isOwnRoom() const;

    QString mUserId;
    QString mUserNickName;

private:
    Kind mKind;
};
