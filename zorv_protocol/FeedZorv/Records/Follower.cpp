/*
 * Builds one topic member from its dictionary, or nothing from an empty one. The member's id is
 * normalised to unsigned decimal text, while the time is kept as received and not parsed.
 */
#include "Follower.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<Follower> Follower::createFollowerFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<Follower>();
    r->mStatus = int32(d, QStringLiteral("status"));
    r->mFollower = RecordSupport::llu(d, QStringLiteral("follower"));
    r->mTime = string(d, QStringLiteral("ts"));
    r->mFollowerNickName = string(d, QStringLiteral("followerNickname"));
    return r;
}
