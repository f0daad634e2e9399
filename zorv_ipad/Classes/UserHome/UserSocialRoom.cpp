/*
 * Gives a user's rooms their title, their menu to the sibling rooms and the user's nickname. The
 * constructor asks the service for a missing nickname; viewDidLoad builds the title and menu with
 * what is known, and getUserInfoRet rebuilds them when the answer comes later. menuKinds fixes the
 * order both for building the menu and for turning a chosen index back into a room.
 */
#include "UserSocialRoom.h"

#include "FeedZorv.h"
#include "MenuItem.h"
#include "UserFansRoom.h"
#include "UserFavoriteRoom.h"
#include "UserFollowingRoom.h"
#include "UserHomeUtil.h"
#include "UserInfo.h"
#include "UserMainRoom.h"
#include "ZorvFormat.h"
#include "ZorvUIManager.h"

namespace {
struct RoomText {
    const char *pattern;
    const char *icon;
};

RoomText roomText(UserSocialRoom::Kind kind)
{
    switch (kind) {
    case UserSocialRoom::kMainRoom:
        return {"%@的空间", "main_room"};
    case UserSocialRoom::kFansRoom:
        return {"%@的粉丝", "fans_room"};
    case UserSocialRoom::kFavoriteRoom:
        return {"%@的喜欢", "favorite_room"};
    case UserSocialRoom::kFollowingRoom:
        break;
    }
    // The following room is the fall-through case, so a value outside the enum also gets a text.
    return {"%@关注的主题", "following_room"};
}
} // namespace

UserSocialRoom::UserSocialRoom(Kind kind, const QString &userId, const QString &nickName, QObject *parent)
    : PagedRoomScreen(parent), mUserId(userId), mUserNickName(nickName), mKind(kind)
{
    // Only a null nickname counts as unknown; an empty string is taken as given. The signed-in
    // user needs no request, since setTitleInfo replaces the name.
    if (!UserHomeUtil::isCurUser(mUserId) && mUserNickName.isNull())
        FeedZorv::instance()->getUserInfo(mUserId, nullptr, this);
}

UserSocialRoom::~UserSocialRoom() = default;

ZorvViewController *UserSocialRoom::createRoom(Kind kind, const QString &userId, const QString &nickName)
{
    switch (kind) {
    case kMainRoom:
        return new UserMainRoom(userId, nickName);
    case kFansRoom:
        return new UserFansRoom(userId, nickName);
    case kFavoriteRoom:
        return new UserFavoriteRoom(userId, nickName);
    case kFollowingRoom:
        break;
    }
    return new UserFollowingRoom(userId, nickName);
}

bool UserSocialRoom::isOwnRoom() const
{
    return UserHomeUtil::isCurUser(mUserId);
}

void UserSocialRoom::viewDidLoad()
{
    PagedRoomScreen::viewDidLoad();
    setTitleInfo();
}

QList<UserSocialRoom::Kind> UserSocialRoom::menuKinds() const
{
    QList<Kind> kinds;
    // In the fans room this gives main, favorite, following, so menu index 1 opens the favorite
    // room.
    for (Kind k : {kMainRoom, kFansRoom, kFavoriteRoom, kFollowingRoom})
        if (k != mKind)
            kinds << k;
    return kinds;
}

void UserSocialRoom::setTitleInfo()
{
    if (isOwnRoom())
        mUserNickName = QStringLiteral("我");
    // "他" goes into the local name only: mUserNickName stays null, so a room opened from the menu
    // asks for the name itself.
    const QString name = mUserNickName.isNull() ? QStringLiteral("他") : mUserNickName;
    MenuItemList items;
    for (Kind k : menuKinds()) {
        const RoomText t = roomText(k);
        auto item = std::make_shared<MenuItem>(zformat(QString::fromUtf8(t.pattern), {name}),
                                               ZorvImage::named(QString::fromLatin1(t.icon) + QStringLiteral("_normal.png")));
        item->mMenuIconHover = ZorvImage::named(QString::fromLatin1(t.icon) + QStringLiteral("_hover.png"));
        items << item;
    }
    setTitleMenuArray(items);
    setTitle(zformat(QString::fromUtf8(roomText(mKind).pattern), {name}));
}

void UserSocialRoom::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    PagedRoomScreen::didSelectMenuIndex(index, menuItem);
    const QList<Kind> kinds = menuKinds();
    if (index < 0 || index >= kinds.size())
        return;
    ZorvUIManager::showViewControllerWithNavigationController(createRoom(kinds[index], mUserId, mUserNickName), true);
}

void UserSocialRoom::getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *)
{
    if (retCode != 0 || !info)
        return;
    mUserNickName = info->mUserNickName;
    // Before the view is loaded the name is just kept, and viewDidLoad uses it.
    if (isViewLoaded())
        setTitleInfo();
}
