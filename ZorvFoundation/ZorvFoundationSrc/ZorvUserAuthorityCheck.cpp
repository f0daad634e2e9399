#include "ZorvUserAuthorityCheck.h"

qint32 ZorvUserAuthorityCheck::userAuthorityWithDirStatus(qint32 dirStatus, qint32 followStatus)
{
    const bool member = followStatus == 1 || followStatus == 21 || followStatus == 22;
    switch (dirStatus) {
    case 1:
    case 100:
        return 1;
    case 2:
        return member ? 1 : 0;
    case 3:
    case 5:
        return member ? 1 : 2;
    case 4:
        return member ? 1 : 3;
    default:
        return 0;
    }
}

bool ZorvUserAuthorityCheck::userTopicEditAuthorityWithFollowStatus(qint32 followStatus)
{
    return followStatus == 1 || followStatus == 22;
}

bool ZorvUserAuthorityCheck::userFileEditAuthorityWithFollowStatus(qint32 followStatus)
{
    return followStatus == 1 || followStatus == 22;
}
