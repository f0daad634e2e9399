#pragma once

#include "FeedContent.h"

// Kind 201: a new file in a followed topic.
struct NewFileFeedContent : FeedContent {
    QString mName;
    QString mNodeId;
    QString mDesc;
    quint64 mSize = 0;
    qint32 mFollowStatus = 0;
    QString mDirName;
    QString mThumb;
};
