/*
 * Copies a user's profile fields and counters out of the "data" object of an answer, and leaves
 * the storage part to the StorageInfo factory.
 */
#include "BasicInfo.h"

#include "AnswerValue.h"

std::shared_ptr<BasicInfo> BasicInfo::createBasicInfoFromDictionary(const QVariantMap &answer)
{
    const QVariant dataValue = AnswerValue::get(answer, QStringLiteral("data"));
    // Tested before the conversion because toMap() gives an empty map for a value that cannot be
    // converted, which would then pass for a profile of zeros.
    if (!AnswerValue::isMap(dataValue))
        return nullptr;
    const QVariantMap data = dataValue.toMap();
    auto info = std::make_shared<BasicInfo>();
    info->mNickName = AnswerValue::string(data, QStringLiteral("nickname"));
    info->mUserName = AnswerValue::string(data, QStringLiteral("username"));
    info->mIsVip = AnswerValue::int32(data, QStringLiteral("isVip"));
    info->mVipLevel = AnswerValue::int32(data, QStringLiteral("vipLevel"));
    info->mFollowingCount = AnswerValue::int32(data, QStringLiteral("followingCount"));
    info->mFollowerCount = AnswerValue::int32(data, QStringLiteral("followerCount"));
    info->mLikeCount = AnswerValue::int32(data, QStringLiteral("likeCount"));
    info->mFolderCount = AnswerValue::int32(data, QStringLiteral("themeCount"));
    // The raw value is handed over, so StorageInfo's factory decides what a missing object means.
    info->mStorageInfo = StorageInfo::createStorageInfoFromDictionary(AnswerValue::get(data, QStringLiteral("storageInfo")));
    return info;
}
