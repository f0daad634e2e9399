/*
 * Turns one feed dictionary into a record of one user following another. Both users come from the
 * same flat dictionary: the plain keys give the follower, the "nodeUser" keys the user followed.
 */
#include "FollowUser.h"

#include "RecordSupport.h"

using namespace AnswerValue;
using RecordSupport::llu;

std::shared_ptr<FollowUser> FollowUser::createFollowUserFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<FollowUser>();
    r->fillNodeFields(d);
    r->mOperatorUserId = llu(d, QStringLiteral("userId"));
    r->mOperatorNickName = string(d, QStringLiteral("nickname"));
    r->mFollowedUserId = llu(d, QStringLiteral("nodeUserId"));
    r->mFollowedNickName = string(d, QStringLiteral("nodeUserNickname"));
    return r;
}
