#pragma once

#include "FeedContent.h"

// A topic's access status and the one before.
struct ChangeFolderStatusFeedContent : FeedContent {
    QString mName;
    qint32 mStatus = 0;
    qint32 mOldStatus = 0;
};
