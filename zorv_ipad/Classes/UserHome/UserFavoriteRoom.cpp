#include "UserFavoriteRoom.h"

UserFavoriteRoom::UserFavoriteRoom(const QString &userId, QObject *parent)
    : BasedMainViewController(parent), mUserId(userId)
{
}

void UserFavoriteRoom::onRefresh(QObject *)
{
    ++mRefreshCount;
}
