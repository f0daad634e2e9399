#pragma once

#include "UserFeedNode.h"

#include <QList>

// One page of a user's own actions; items by kind (201, 301, 501, 601).
struct UserFeed {
    QString mFeedIdMin;
    QString mFeedIdMax;
    qint32 mFeedCount = 0;
    qint32 mRemainedFlag = 0;
    QList<std::shared_ptr<UserFeedNode>> mUserFeedList;

    static std::shared_ptr<UserFeed> createUserFeedFromDictionary(const QVariantMap &answer);
};
