#pragma once

#include "FeedContent.h"

// Kinds 301 (a new follower) and 401 (an invitation).
struct NewFollowerFeedContent : FeedContent {
    QString mName;
    QString mFollower;
    qint32 mFollowStatus = 0;
};
