#pragma once

#include "FeedContent.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

// One news-feed entry, from one "feed" element.
struct NewFeed {
    QString mFeedId;
    QString mFeedOperator;
    QString mFeedUserId;
    QString mFeedNodeId;
    QDateTime mTime;
    qint32 mFeedType = 0;
    QList<std::shared_ptr<FeedContent>> mContent;

    static std::shared_ptr<NewFeed> createNewFeedFromDictionary(const QVariantMap &feed);
    // The content object of the entry's kind, or nothing; kind 401 also sets the entry's operator.
    static std::shared_ptr<FeedContent> createFeedContentFromDictionary(const QVariantMap &content, qint32 contentType,
                                                                        NewFeed *feed);
};
