#pragma once

#include "FansFollowingFolder.h"

#include <QList>

// One fan of a user, with the topics the fan follows.
struct FansFollower {
    QString mUserId;
    QString mNickName;
    QString mUserName;
    QList<std::shared_ptr<FansFollowingFolder>> mFansFollowingFolder;

    static std::shared_ptr<FansFollower> createFansFollowerFromDictionary(const QVariantMap &fan);
};
