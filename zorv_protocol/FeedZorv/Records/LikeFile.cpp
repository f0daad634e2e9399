/*
 * Turns one feed dictionary into a record of a user liking a file. The common node fields are
 * filled first, then the file, the user who liked it, the file's owner and the topic, all from the
 * same flat dictionary.
 */
#include "LikeFile.h"

#include "RecordSupport.h"

using namespace AnswerValue;
using RecordSupport::llu;

std::shared_ptr<LikeFile> LikeFile::createLikeFileFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<LikeFile>();
    r->fillNodeFields(d);
    // The file has its own id key, "fileNodeId"; the plain "nodeId" read further down is the
    // topic's.
    r->mFileNodeId = string(d, QStringLiteral("fileNodeId"));
    r->mFileNodeName = string(d, QStringLiteral("fileName"));
    r->mOperatorUserId = llu(d, QStringLiteral("userId"));
    r->mOperatorNickName = string(d, QStringLiteral("nickname"));
    r->mFileOwnedUserId = llu(d, QStringLiteral("nodeUserId"));
    r->mFileOwnedNickName = string(d, QStringLiteral("nodeUserNickname"));
    r->mFileDesc = string(d, QStringLiteral("desc"));
    r->mFileThumbIcon = url(d, QStringLiteral("thumb"));
    r->mFolderNodeId = string(d, QStringLiteral("nodeId"));
    r->mFolderName = string(d, QStringLiteral("nodeName"));
    r->mThumbWidth = int32(d, QStringLiteral("thumbW"));
    r->mThumbHeight = int32(d, QStringLiteral("thumbH"));
    return r;
}
