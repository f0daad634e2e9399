/*
 * Extends the common feed node with a liked file, the user who liked it, its owner and its topic.
 * The thumbnail is a URL with its width and height.
 */
#pragma once

#include "UserFeedNode.h"

// Kind 601: a file liked.
struct LikeFile : UserFeedNode {
    QString mFileNodeId;
    QString mFileNodeName;
    QString mOperatorUserId;
    QString mOperatorNickName;
    QString mFileOwnedUserId;
    QString mFileOwnedNickName;
    QString mFileDesc;
    QString mFileThumbIcon;
    QString mFolderNodeId;
    QString mFolderName;
    qint32 mThumbWidth = 0;
    qint32 mThumbHeight = 0;

    static std::shared_ptr<LikeFile> createLikeFileFromDictionary(const QVariantMap &item);
};
