#pragma once

#include "Comment.h"
#include "File.h"

#include <QList>

// One tile of a picture wall, with its counters and first comments.
struct WfFile : File {
    qint32 mLikeStatus = 0;
    qint32 mLikeCount = 0;
    qint32 mSaveCount = 0;
    qint32 mCommentCount = 0;
    QList<std::shared_ptr<Comment>> mCommentList;

    static std::shared_ptr<WfFile> createWfFileFromDictionary(const QVariantMap &node);
};
