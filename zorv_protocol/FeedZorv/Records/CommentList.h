#pragma once

#include "Comment.h"

// One page of the comments on a file.
struct CommentList {
    QList<std::shared_ptr<Comment>> mList;
    qint32 mTotalNum = 0;
    qint32 mPageNo = 0;
    qint32 mPageCount = 0;

    // Nothing without "data", and nothing when "data" has no "commentList".
    static std::shared_ptr<CommentList> createListFromDictionary(const QVariantMap &answer);
};
