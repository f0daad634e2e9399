#pragma once

#include "NewFeed.h"

// One page of the news feed (the XML element "feedlist").
struct NewFeedList {
    qint32 mCount = 0;
    QString mMin;
    QString mMax;
    QList<std::shared_ptr<NewFeed>> mList;
    bool mIsRemain = false;

    // A record also without "feedlist".
    static std::shared_ptr<NewFeedList> createNewFeedListFromDictionary(const QVariantMap &answer);
};
