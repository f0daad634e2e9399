/*
 * Turns one feed dictionary into a record of who followed which topic. The shared node fields are
 * filled first, then the follower from the first element of the dictionary's list, then the topic
 * and its owner from the dictionary itself.
 */
#include "FollowFolder.h"

#include "RecordSupport.h"

using namespace AnswerValue;
using RecordSupport::llu;

std::shared_ptr<FollowFolder> FollowFolder::createFollowFolderFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<FollowFolder>();
    r->fillNodeFields(d);
    const QVariantMap who = firstOfList(d);
    // Without this check llu would write "0" for a missing follower; the id stays null instead.
    if (!who.isEmpty())
        r->mOperatorUserId = llu(who, QStringLiteral("userId"));
    r->mOperatorNickName = string(who, QStringLiteral("nickname"));
    r->mOperatorUserName = string(who, QStringLiteral("username"));
    r->mFolderOwnedUserId = llu(d, QStringLiteral("nodeUserId"));
    r->mFolderOwnedNickName = string(d, QStringLiteral("nodeUserNickname"));
    r->mFolderNodeId = string(d, QStringLiteral("nodeId"));
    r->mFolderName = string(d, QStringLiteral("nodeName"));
    r->mFolderShortName = string(d, QStringLiteral("shortNodeName"));
    return r;
}
