/*
 * Converts an already extracted quota value into a record.
 */
#include "StorageInfo.h"

#include "AnswerValue.h"

std::shared_ptr<StorageInfo> StorageInfo::createStorageInfoFromDictionary(const QVariant &object)
{
    // The type test must precede toMap(), which turns an unrelated type such as a number into an
    // empty map; the caller would then get a record instead of null.
    if (!AnswerValue::isMap(object))
        return nullptr;
    const QVariantMap o = object.toMap();
    auto info = std::make_shared<StorageInfo>();
    info->mMaxStorage = AnswerValue::uint64(o, QStringLiteral("maxStorage"));
    info->mUsedStorage = AnswerValue::uint64(o, QStringLiteral("usedStorage"));
    info->mCookie = AnswerValue::string(o, QStringLiteral("cookie"));
    info->mAuthentication = AnswerValue::int32(o, QStringLiteral("authentication"));
    return info;
}
