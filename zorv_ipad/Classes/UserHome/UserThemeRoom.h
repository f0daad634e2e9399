#pragma once

#include "BasedMainViewController.h"

#include <QString>

// A topic's room. Only its entry point stands here; the room itself comes later.
class UserThemeRoom : public BasedMainViewController
{
    Q_OBJECT
public:
    UserThemeRoom(const QString &userId, const QString &nickName, const QString &folderUserId,
                  const QString &folderNodeId, const QString &folderName, QObject *parent = nullptr);

    QString mUserId;
    QString mNickName;
    QString mFolderUserId;
    QString mFolderNodeId;
    QString mFolderName;
};
