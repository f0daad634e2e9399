/*
 * Sorts a topic's members into invited, collaborating and following lists, all built by the same
 * Follower factory, and keeps the node user's id and nickname beside them.
 */
#include "CoFoIvList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<CoFoIvList> CoFoIvList::createListFromDictionary(const QVariantMap &answer)
{
    // An empty answer needs no test of its own, since it cannot hold a "data" object.
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap d = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<CoFoIvList>();
    r->mNodeUserId = string(d, QStringLiteral("nodeUserId"));
    r->mNodeNickName = string(d, QStringLiteral("nodeNickName"));
    r->mInviteList = RecordSupport::listOf(d, QStringLiteral("invitingList"), &Follower::createFollowerFromDictionary, 12);
    r->mCollList = RecordSupport::listOf(d, QStringLiteral("collaboratorList"), &Follower::createFollowerFromDictionary, 12);
    r->mFollList = RecordSupport::listOf(d, QStringLiteral("followerList"), &Follower::createFollowerFromDictionary, 12);
    return r;
}
