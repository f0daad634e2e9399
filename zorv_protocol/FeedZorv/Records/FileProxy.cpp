/*
 * Reads the first element of the "data" array as the acknowledgement and ignores further ones.
 */
#include "FileProxy.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FileProxy> FileProxy::createProxyFromDictionary(const QVariantMap &answer)
{
    const QVariantList data = list(answer, QStringLiteral("data"));
    // The emptiness test comes first because first() requires a non-empty list.
    if (data.isEmpty() || !isMap(data.first()))
        return nullptr;
    const QVariantMap d = data.first().toMap();
    auto r = std::make_shared<FileProxy>();
    r->mUploadURL = url(d, QStringLiteral("_upload_url"));
    r->mPath = string(d, QStringLiteral("_path"));
    r->mNodeId = string(d, QStringLiteral("_nodeid"));
    r->mTransactionId = string(d, QStringLiteral("_transaction_id"));
    r->mStatus = int32(d, QStringLiteral("_status"));
    // Any non-zero number, not just 1, asks for an upload.
    r->mIsNeedUpload = int64(d, QStringLiteral("_need_upload")) != 0;
    return r;
}
