/*
 * Fills topic and folder records from dictionaries. The factory refuses empty input and passes the
 * rest to initFromDictionary, which also works on an existing record.
 */
#include "Folder.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<Folder> Folder::createFolderFromDictionary(const QVariantMap &folder)
{
    if (folder.isEmpty())
        return nullptr;
    auto r = std::make_shared<Folder>();
    r->initFromDictionary(folder);
    return r;
}

void Folder::initFromDictionary(const QVariantMap &d)
{
    // An empty dictionary leaves earlier values in place.
    if (d.isEmpty())
        return;
    mDirStatus = int32(d, QStringLiteral("dirStatus"));
    mNodeId = string(d, QStringLiteral("nodeId"));
    mName = string(d, QStringLiteral("nodeName"));
    // The size is kept as text, unlike the numeric File::mSize.
    mSize = string(d, QStringLiteral("size"));
    mSubFileNum = int32(d, QStringLiteral("subFileNum"));
    mUserId = RecordSupport::llu(d, QStringLiteral("userId"));
    mFolowerCount = int32(d, QStringLiteral("followerCount"));
    mFollowStatus = int32(d, QStringLiteral("viewerFollowStatus"));
    mLastModifiedTime = string(d, QStringLiteral("lastModified"));
}
