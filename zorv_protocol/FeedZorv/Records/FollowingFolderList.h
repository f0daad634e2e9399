#pragma once

#include "FollowingFolder.h"

#include <QList>

// One page of the topics a user follows.
struct FollowingFolderList {
    qint32 mTotalNum = 0;
    qint32 mPageNo = 0;
    qint32 mPageCount = 0;
    QList<std::shared_ptr<FollowingFolder>> mList;

    static std::shared_ptr<FollowingFolderList> createFolderListFromDictionary(const QVariantMap &answer);
};
