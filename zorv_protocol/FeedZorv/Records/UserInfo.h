#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// A user's public information.
struct UserInfo {
    QString mUserId;
    QString mUserName;
    QString mIconPath; // the avatar URL, from the user name; null without one
    QString mUserNickName;

    // One element of "data"."infoList"; nothing unless it is a dictionary.
    static std::shared_ptr<UserInfo> createInfoFromDictionary(const QVariant &element);
    // The whole answer; nothing without "data"."infoList", an empty list for an empty one.
    static std::optional<QList<std::shared_ptr<UserInfo>>> createInfoListFromDictionary(const QVariantMap &answer);
};
