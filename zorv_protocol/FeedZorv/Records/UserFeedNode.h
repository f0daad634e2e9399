#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The base of the items of a user feed.
struct UserFeedNode {
    QString mFeedId;
    qint32 mType = 0;
    QString mTime;

    virtual ~UserFeedNode() = default;
    void fillNodeFields(const QVariantMap &item);
    // The first element of the item's "list" (empty when absent).
    static QVariantMap firstOfList(const QVariantMap &item);
};
