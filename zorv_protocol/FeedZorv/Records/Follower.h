#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One member of a topic (a follower, collaborator or invitee).
struct Follower {
    qint32 mStatus = 0;
    QString mFollower;
    QString mTime;
    QString mFollowerNickName;

    static std::shared_ptr<Follower> createFollowerFromDictionary(const QVariantMap &member);
};
