/*
 * Maps one topic tile to a record, filling the fields inherited from Folder and those SzFolder
 * adds in a single pass.
 */
#include "SzFolder.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<SzFolder> SzFolder::createSzFolderFromDictionary(const QVariantMap &d)
{
    // An empty tile gives null, so the result needs a check before use.
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<SzFolder>();
    r->mAuth = int32(d, QStringLiteral("auth"));
    // Some keys differ from the fields they fill: "ownerUserId" goes to mUserId, "nodeName" to
    // mName and "viewerFollowStatus" to mFollowStatus. Renaming a field must leave its key alone.
    r->mUserId = string(d, QStringLiteral("ownerUserId"));
    r->mNodeId = string(d, QStringLiteral("nodeId"));
    r->mName = string(d, QStringLiteral("nodeName"));
    r->mSize = RecordSupport::llu(d, QStringLiteral("size"));
    r->mSubFileNum = int32(d, QStringLiteral("subFileNum"));
    r->mSubDirNum = int32(d, QStringLiteral("subDirNum"));
    r->mLastModifiedTime = string(d, QStringLiteral("lastModified"));
    r->mDirStatus = int32(d, QStringLiteral("dirStatus"));
    r->mFollowStatus = int32(d, QStringLiteral("viewerFollowStatus"));
    r->mLevel = int32(d, QStringLiteral("level"));
    r->mAudit = int32(d, QStringLiteral("audit"));
    r->mThumbList = RecordSupport::listOf(d, QStringLiteral("thumbs"), &ThumbInfo::createThumbInfoFromDictionary, 3);
    r->mQuestion = string(d, QStringLiteral("question"));
    return r;
}
