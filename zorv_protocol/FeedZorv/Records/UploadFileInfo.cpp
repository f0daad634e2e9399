/*
 * Reads upload progress records, either one at a time or as the array under an answer's "data".
 */
#include "UploadFileInfo.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<UploadFileInfo> UploadFileInfo::createInfoFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<UploadFileInfo>();
    r->mPath = string(d, QStringLiteral("path"));
    r->mUploadStatus = int32(d, QStringLiteral("status"));
    // Integer division drops the remainder: a "progress" of 4550 gives 45, and values from 0 to 99
    // give 0.
    r->mProgress = int32(d, QStringLiteral("progress")) / 100;
    r->mGCId = string(d, QStringLiteral("gcid"));
    r->mCId = string(d, QStringLiteral("cid"));
    r->mURL = url(d, QStringLiteral("url"));
    r->mThumb = url(d, QStringLiteral("thumb"));
    return r;
}

std::optional<QList<std::shared_ptr<UploadFileInfo>>> UploadFileInfo::createListFromDictionary(const QVariantMap &answer)
{
    // nullopt lets the caller tell an answer without "data" from one that lists no uploads, which
    // gives an empty list.
    if (answer.isEmpty() || !has(answer, QStringLiteral("data")))
        return std::nullopt;
    return RecordSupport::listOf(answer, QStringLiteral("data"), &UploadFileInfo::createInfoFromDictionary);
}
