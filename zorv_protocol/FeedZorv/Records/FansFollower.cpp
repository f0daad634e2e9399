/*
 * Builds one fan record from its dictionary, converting the nested "followingList" through the
 * FansFollowingFolder factory; an empty dictionary gives null.
 */
#include "FansFollower.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FansFollower> FansFollower::createFansFollowerFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<FansFollower>();
    r->mUserId = string(d, QStringLiteral("userId"));
    r->mNickName = string(d, QStringLiteral("nickname"));
    r->mUserName = string(d, QStringLiteral("username"));
    // The 10 sizes the first allocation and does not limit the list.
    r->mFansFollowingFolder = RecordSupport::listOf(d, QStringLiteral("followingList"),
                                                    &FansFollowingFolder::createFansFollowingFolderFromDictionary, 10);
    return r;
}
