#pragma once

#include "StorageInfo.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// The profile counters of a user.
struct BasicInfo {
    QString mNickName;
    QString mUserName;
    qint32 mIsVip = 0;
    qint32 mVipLevel = 0;
    qint32 mFollowingCount = 0;
    qint32 mFollowerCount = 0; // fans
    qint32 mLikeCount = 0;
    qint32 mFolderCount = 0;   // topics
    std::shared_ptr<StorageInfo> mStorageInfo; // null without "storageInfo"

    // The whole answer; nothing without "data".
    static std::shared_ptr<BasicInfo> createBasicInfoFromDictionary(const QVariantMap &answer);
};
