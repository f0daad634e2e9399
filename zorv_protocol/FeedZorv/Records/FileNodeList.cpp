/*
 * Combines one underscore-form file node with the follow, auth and view values of the same "data"
 * object.
 */
#include "FileNodeList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FileNodeList> FileNodeList::createFileNodeListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || !RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<FileNodeList>();
    r->mFollowingStatus = int32(data, QStringLiteral("followingStatus"));
    r->mAuth = int32(data, QStringLiteral("auth"));
    // This can be null in a returned record, because the node factory rejects an empty dictionary.
    r->mFileNode = FileNode::createFileNodeFromDictionary(map(data, QStringLiteral("nodeInfo")));
    r->mViewStatus = int32(data, QStringLiteral("viewStatus"));
    return r;
}
