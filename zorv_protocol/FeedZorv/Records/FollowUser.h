/*
 * Extends the common feed node with two users, the one who follows and the one followed.
 */
#pragma once

#include "UserFeedNode.h"

// Kind 501: a user followed.
struct FollowUser : UserFeedNode {
    QString mOperatorUserId;
    QString mOperatorNickName;
    QString mFollowedUserId;
    QString mFollowedNickName;

    static std::shared_ptr<FollowUser> createFollowUserFromDictionary(const QVariantMap &item);
};
