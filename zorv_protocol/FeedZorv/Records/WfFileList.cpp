/*
 * Reads one numbered page of a picture wall from the "data" object of an answer.
 */
#include "WfFileList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<WfFileList> WfFileList::createWfFileListFromDictionary(const QVariantMap &answer)
{
    // Only an empty answer gives null, so a non-null page may still hold no files.
    if (answer.isEmpty())
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<WfFileList>();
    r->mTotalFileNum = int32(data, QStringLiteral("totalNum"));
    r->mCurPageNum = int32(data, QStringLiteral("pageNo"));
    r->mRemainedFlag = int32(data, QStringLiteral("remainedFlag"));
    // The spelling "isNodesFilted" belongs to the answer's format and must stay.
    r->mIsNodesFilted = int32(data, QStringLiteral("isNodesFilted"));
    r->mFileList = RecordSupport::listOf(data, QStringLiteral("nodes"), &WfFile::createWfFileFromDictionary);
    return r;
}
