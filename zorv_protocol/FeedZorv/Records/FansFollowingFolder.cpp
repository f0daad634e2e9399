/*
 * Copies the identifying strings of a followed topic into a record, returning null rather than a
 * blank record for an empty dictionary.
 */
#include "FansFollowingFolder.h"

#include "AnswerValue.h"

using namespace AnswerValue;

std::shared_ptr<FansFollowingFolder> FansFollowingFolder::createFansFollowingFolderFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<FansFollowingFolder>();
    r->mUserId = string(d, QStringLiteral("userId"));
    r->mNodeId = string(d, QStringLiteral("nodeId"));
    r->mNodeName = string(d, QStringLiteral("nodeName"));
    return r;
}
