/*
 * Reads a picture-wall update, which carries a range of feed ids where WfFileList has a page
 * number and a total.
 */
#include "WfFileListFileUpdate.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<WfFileListFileUpdate> WfFileListFileUpdate::createWfFileListFileUpdateFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<WfFileListFileUpdate>();
    r->mFeedIdMax = string(data, QStringLiteral("feedIdMax"));
    r->mFeedIdMin = string(data, QStringLiteral("feedIdMin"));
    // Only a value of exactly 1 counts as true; 0 or 2 gives false. WfFileList stores the same key
    // as a raw number.
    r->mRemainFlag = int32(data, QStringLiteral("remainedFlag")) == 1;
    r->mIsNodesFilted = int32(data, QStringLiteral("isNodesFilted"));
    r->mFileList = RecordSupport::listOf(data, QStringLiteral("nodes"), &WfFile::createWfFileFromDictionary);
    return r;
}
