#pragma once

#include "Follower.h"

#include <QList>

// One page of a topic's followers.
struct FollowerList {
    QList<std::shared_ptr<Follower>> mList;
    qint32 mTotalNum = 0;
    qint32 mPageNo = 0;
    qint32 mPageCount = 0;

    static std::shared_ptr<FollowerList> createFollowerListFromDictionary(const QVariantMap &answer);
};
