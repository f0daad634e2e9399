/*
 * Turns an answer into a file's counters, testing the return code before the payload. An empty
 * answer, a non-zero "rtn" and an absent "data" all give null, so callers cannot tell them apart.
 */
#include "FileCount.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FileCount> FileCount::createFileCountFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || int32(answer, QStringLiteral("rtn")) != 0
        || !RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<FileCount>();
    r->mLikeCount = int32(data, QStringLiteral("likeCount"));
    r->mSaveCount = int32(data, QStringLiteral("saveCount"));
    r->mViewCount = int32(data, QStringLiteral("viewCount"));
    r->mDownloadCount = int32(data, QStringLiteral("downloadCount"));
    return r;
}
