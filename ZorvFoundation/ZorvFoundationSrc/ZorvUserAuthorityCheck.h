#pragma once

#include <QtGlobal>

// Smaller tests of the facts the rights table reads.
class ZorvUserAuthorityCheck
{
public:
    ZorvUserAuthorityCheck() = delete;

    // 1 the files may be seen, 0 they may not, 2 the user must apply, 3 the user must answer the question.
    static qint32 userAuthorityWithDirStatus(qint32 dirStatus, qint32 followStatus);
    static bool userTopicEditAuthorityWithFollowStatus(qint32 followStatus);
    static bool userFileEditAuthorityWithFollowStatus(qint32 followStatus);
};
