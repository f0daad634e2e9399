/*
 * Reads users' public data and derives each avatar URL from the user name. The list factory checks
 * "data" and "infoList", then passes the elements to the single-record factory, which does its own
 * type check.
 */
#include "UserInfo.h"

#include "AnswerValue.h"
#include "ZorvSettings.h"

#include <QUrl>

std::shared_ptr<UserInfo> UserInfo::createInfoFromDictionary(const QVariant &element)
{
    if (!AnswerValue::isMap(element))
        return nullptr;
    const QVariantMap e = element.toMap();
    auto info = std::make_shared<UserInfo>();
    info->mUserId = AnswerValue::userIdText(e, QStringLiteral("userId"));
    info->mUserName = AnswerValue::string(e, QStringLiteral("username"));
    info->mUserNickName = AnswerValue::string(e, QStringLiteral("nickname"));
    // Without a name the path stays null instead of pointing at a file called just ".gif".
    if (!info->mUserName.isEmpty()) {
        // The user name is one path segment of the avatar URL.
        const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(info->mUserName));
        // The name "a b" gives a path ending in "imgus/a%20b.gif", and a "/" in a name becomes
        // "%2F", so it cannot add a segment. No separator is inserted after avatarBase().
        info->mIconPath = ZorvSettings::avatarBase() + QStringLiteral("imgus/") + segment + QStringLiteral(".gif");
    }
    return info;
}

std::optional<QList<std::shared_ptr<UserInfo>>> UserInfo::createInfoListFromDictionary(const QVariantMap &answer)
{
    const QVariant data = AnswerValue::get(answer, QStringLiteral("data"));
    if (!AnswerValue::isMap(data))
        return std::nullopt;
    const QVariant infoList = AnswerValue::get(data.toMap(), QStringLiteral("infoList"));
    if (!AnswerValue::isList(infoList))
        return std::nullopt;
    QList<std::shared_ptr<UserInfo>> list;
    list.reserve(4);
    for (const QVariant &element : infoList.toList()) {
        // Elements that are not dictionaries are skipped, so the result can be shorter than
        // "infoList".
        if (auto info = createInfoFromDictionary(element))
            list.append(std::move(info));
    }
    return list;
}
