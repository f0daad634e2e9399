/*
 * Reads topic properties, singly or as a list. The list function runs the single factory on the
 * elements of "data", so both ways fill the same fields.
 */
#include "FolderProp.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FolderProp> FolderProp::createFolderPropFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<FolderProp>();
    r->mUserId = RecordSupport::llu(d, QStringLiteral("userId"));
    r->mNodeId = string(d, QStringLiteral("nodeId"));
    r->mPath = string(d, QStringLiteral("path"));
    r->mStatus = int32(d, QStringLiteral("status"));
    r->mTags = string(d, QStringLiteral("tags"));
    r->mDesc = string(d, QStringLiteral("desc"));
    r->mNickName = string(d, QStringLiteral("nickname"));
    r->question = string(d, QStringLiteral("question"));
    r->answer = string(d, QStringLiteral("answer"));
    r->mCategoryId = int32(d, QStringLiteral("category"));
    r->mLevel = int32(d, QStringLiteral("level"));
    r->mAudit = int32(d, QStringLiteral("audit"));
    return r;
}

std::optional<QList<std::shared_ptr<FolderProp>>> FolderProp::createPropListFromDictionary(const QVariantMap &answer)
{
    // Nullopt tells callers that "data" was not an array, as opposed to an array without entries.
    if (!RecordSupport::hasArray(answer, QStringLiteral("data")))
        return std::nullopt;
    // The 2 is an expected size for the first allocation; longer lists are kept whole.
    return RecordSupport::listOf(answer, QStringLiteral("data"), &FolderProp::createFolderPropFromDictionary, 2);
}
