/*
 * Reads one folder listing from "data": its counts, its access fields and its child nodes, which
 * File's list-form factory converts.
 */
#include "FileList.h"

#include "RecordSupport.h"

#include <algorithm>

using namespace AnswerValue;

std::shared_ptr<FileList> FileList::createFileListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || !RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<FileList>();
    // Kept as sent, so it can differ from the size of mList. As an allocation hint it is clamped:
    // 5000 reserves 1024 places and -1 reserves none.
    r->mNodesNum = int32(data, QStringLiteral("nodesNum"));
    r->mNodesTotalNum = int32(data, QStringLiteral("nodesTotalNum"));
    r->mAuth = int32(data, QStringLiteral("auth"));
    r->mQuestion = string(data, QStringLiteral("question"));
    r->mStatus = int32(data, QStringLiteral("status"));
    r->mIsNodesFilted = int32(data, QStringLiteral("isNodesFilted"));
    // The announced count only sizes the first allocation, within reason.
    r->mList = RecordSupport::listOf(data, QStringLiteral("nodes"), &File::createFileFromDictionary,
                                     std::clamp<qint32>(r->mNodesNum, 0, 1024));
    return r;
}
