/*
 * Holds a file's arrival in a topic as one flat record, with the acting user, the folder, the file
 * and its source side by side.
 */
#pragma once

#include "UserFeedNode.h"

// Kind 201: a file uploaded or saved into a topic.
struct UpSaveFile : UserFeedNode {
    // The user who acted, kept apart from the folder's user below.
    QString mOperatorUserId;
    QString mOperatorNickName;
    QString mFolderUserId;
    QString mFolderNickName;
    QString mFolderNodeId;
    QString mFolderName;
    QString mShortFolderName;
    QString mFileNodeId;
    QString mFileName;
    QString mFileDesc;
    // Kept as text, unlike the comment count, so it needs converting before arithmetic.
    QString mFileSize;
    qint32 mFileCommentCount = 0;
    QString mFileThumbIcon;
    qint32 mFrom = 0;
    qint32 mOperateType = 0;
    QString mFromSourceUserId;
    QString mFromSourceFolderNodeId;
    QString mFromSourceFolderName;
    qint32 mThumbWidth = 0;
    qint32 mThumbHeight = 0;

    // Null for an empty item.
    static std::shared_ptr<UpSaveFile> createUpSaveFileFromDictionary(const QVariantMap &item);
};
