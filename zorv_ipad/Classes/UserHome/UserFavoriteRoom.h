#pragma once

#include "BasedMainViewController.h"

#include <QString>

// A user's favourites (likes) room. Only what the tiles ask of it stands here; the room comes later.
class UserFavoriteRoom : public BasedMainViewController
{
    Q_OBJECT
public:
    explicit UserFavoriteRoom(const QString &userId, QObject *parent = nullptr);

    // Reloads the room's list.
    virtual void onRefresh(QObject *sender);
    int refreshCount() const { return mRefreshCount; }

    QString mUserId;

private:
    int mRefreshCount = 0;
};
