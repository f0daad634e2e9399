/*
 * Builds one picture-wall tile in two steps, the File part first and then the counters and
 * comments that WfFile adds.
 */
#include "WfFile.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<WfFile> WfFile::createWfFileFromDictionary(const QVariantMap &node)
{
    if (node.isEmpty())
        return nullptr;
    auto f = std::make_shared<WfFile>();
    // Works on the new record in place, with NodeForm::Wall naming the form of node being read.
    fillFromNode(*f, node, NodeForm::Wall);
    f->mLikeStatus = int32(node, QStringLiteral("likeStatus"));
    f->mLikeCount = int32(node, QStringLiteral("likeCount"));
    f->mSaveCount = int32(node, QStringLiteral("saveCount"));
    f->mCommentCount = int32(node, QStringLiteral("commentCount"));
    f->mCommentList = RecordSupport::listOf(node, QStringLiteral("commentList"), &Comment::createCommentFromDictionary);
    return f;
}
