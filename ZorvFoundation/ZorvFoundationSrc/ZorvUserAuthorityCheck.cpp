#include "ZorvUserAuthorityCheck.h"
#include "ZorvServiceCodes.h"

qint32 ZorvUserAuthorityCheck::userAuthorityWithDirStatus(qint32 dirStatus, qint32 followStatus)
{
    const bool member = followStatus == ZorvFollowStatus::Owner || followStatus == ZorvFollowStatus::Viewer
        || followStatus == ZorvFollowStatus::Collaborator;
    switch (dirStatus) {
    case ZorvTopicAccess::Public:
    case ZorvTopicAccess::Curated:
        return 1;
    case ZorvTopicAccess::Private:
        return member ? 1 : 0;
    case ZorvTopicAccess::OnApplication:
    case ZorvTopicAccess::OnApplicationGrant:
        return member ? 1 : 2;
    case ZorvTopicAccess::OnQuestion:
        return member ? 1 : 3;
    default:
        return 0;
    }
}

bool ZorvUserAuthorityCheck::userTopicEditAuthorityWithFollowStatus(qint32 followStatus)
{
    return followStatus == ZorvFollowStatus::Owner || followStatus == ZorvFollowStatus::Collaborator;
}

bool ZorvUserAuthorityCheck::userFileEditAuthorityWithFollowStatus(qint32 followStatus)
{
    return followStatus == ZorvFollowStatus::Owner || followStatus == ZorvFollowStatus::Collaborator;
}
