#include "UserThemeRoom.h"

UserThemeRoom::UserThemeRoom(const QString &userId, const QString &nickName, const QString &folderUserId,
                             const QString &folderNodeId, const QString &folderName, QObject *parent)
    : BasedMainViewController(parent), mUserId(userId), mNickName(nickName), mFolderUserId(folderUserId),
      mFolderNodeId(folderNodeId), mFolderName(folderName)
{
}
