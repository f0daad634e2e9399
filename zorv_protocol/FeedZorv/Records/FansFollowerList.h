/*
 * Keeps a page of fans with its paging counters, which stay 0 until the factory reads them.
 */
#pragma once

#include "FansFollower.h"

#include <QList>

// One page of a user's fans.
struct FansFollowerList {
    qint32 mCurPageNum = 0;
    qint32 mTotalPageNum = 0;
    qint32 mTotalFollowerNum = 0;
    QList<std::shared_ptr<FansFollower>> mFansFollower;

    static std::shared_ptr<FansFollowerList> createFansFollowerListFromDictionary(const QVariantMap &answer);
};
