/*
 * Builds the result of creating a topic from "data", with no early return, so callers get a record
 * for any answer.
 */
#include "MkFolderRet.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<MkFolderRet> MkFolderRet::createMkFolderRetFromDictionary(const QVariantMap &answer)
{
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<MkFolderRet>();
    r->mNodeId = string(data, QStringLiteral("nodeId"));
    // Replaces a null node id, so the field is never null in the result.
    if (r->mNodeId.isNull())
        r->mNodeId = QStringLiteral("");
    r->mUserId = RecordSupport::llu(data, QStringLiteral("userId"));
    return r;
}
