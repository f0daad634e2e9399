#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One topic followed by a fan.
struct FansFollowingFolder {
    QString mUserId;
    QString mNodeId;
    QString mNodeName;

    static std::shared_ptr<FansFollowingFolder> createFansFollowingFolderFromDictionary(const QVariantMap &folder);
};
