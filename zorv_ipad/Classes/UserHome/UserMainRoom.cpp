#include "UserMainRoom.h"

UserMainRoom::UserMainRoom(const QString &userId, const QString &nickName, QObject *parent)
    : BasedMainViewController(parent), mUserId(userId), mNickName(nickName)
{
}
