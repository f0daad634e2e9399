#pragma once

#include "FeedContent.h"

// Kind 101: the viewer's follow status on a topic changed.
struct ChangeFollowStatusFeedContent : FeedContent {
    QString mName;
    qint32 mFollowStatus = 0;
    qint32 mOldStatus = 0;
};
