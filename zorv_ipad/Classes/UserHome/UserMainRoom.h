#pragma once

#include "BasedMainViewController.h"

#include <QString>

// A user's home room. Only its entry point stands here; the room itself comes later.
class UserMainRoom : public BasedMainViewController
{
    Q_OBJECT
public:
    UserMainRoom(const QString &userId, const QString &nickName, QObject *parent = nullptr);

    QString mUserId;
    QString mNickName;
};
