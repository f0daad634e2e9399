#pragma once

#include "Follower.h"

#include <QList>

// The members of one topic grouped by role.
struct CoFoIvList {
    QList<std::shared_ptr<Follower>> mInviteList;
    QList<std::shared_ptr<Follower>> mCollList;
    QList<std::shared_ptr<Follower>> mFollList;
    QString mNodeUserId;
    QString mNodeNickName;

    static std::shared_ptr<CoFoIvList> createListFromDictionary(const QVariantMap &answer);
};
