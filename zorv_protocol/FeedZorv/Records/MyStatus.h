#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The viewer's follow state on one topic.
struct MyStatus {
    QString mUserId;
    QString mNodeId;
    QString mFollower;
    QString mTime;
    qint32 mStatus = 0;

    static std::shared_ptr<MyStatus> createStatusFromDictionary(const QVariantMap &answer);
};
