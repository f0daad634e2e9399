#pragma once

#include "Comment.h"
#include "File.h"

#include <QList>

// A file with its counters and the viewer's rights on its topic (data.file and data.theme).
struct FileDetail : File {
    qint32 mLikeStatus = 0;
    qint32 mLikeCount = 0;
    qint32 mSaveCount = 0;
    qint32 mCommentCount = 0;
    QList<std::shared_ptr<Comment>> mCommentList;
    qint32 mAuth = 0;
    QString mQuestion;
    qint32 mViewStatus = 0;
    qint32 mFollowingStatus = 0;
    QString mFileOwnerNickName;

    static std::shared_ptr<FileDetail> createFileDetailFromDictionary(const QVariantMap &answer);
};
