/*
 * Adds the follower, the topic and the topic's owner to the common feed node. User ids are kept as
 * decimal text, node ids as received text.
 */
#pragma once

#include "UserFeedNode.h"

// Kind 301: a topic followed.
struct FollowFolder : UserFeedNode {
    QString mOperatorUserId;
    QString mOperatorNickName;
    QString mOperatorUserName;
    QString mFolderOwnedUserId;
    QString mFolderOwnedNickName;
    QString mFolderNodeId;
    QString mFolderName;
    QString mFolderShortName;

    static std::shared_ptr<FollowFolder> createFollowFolderFromDictionary(const QVariantMap &item);
};
