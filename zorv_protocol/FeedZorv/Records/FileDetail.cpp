/*
 * Builds a detailed file record from two sibling objects of "data": "file" supplies the inherited
 * File fields, counters and comments, and "theme" supplies the viewer's rights on the topic. The
 * common fields are read by File's own filler in its detail form.
 */
#include "FileDetail.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FileDetail> FileDetail::createFileDetailFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || !RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto f = std::make_shared<FileDetail>();
    // Without "file" a record is still returned, with default file fields and the "theme" values,
    // so non-null does not mean a file was found.
    if (RecordSupport::hasObject(data, QStringLiteral("file"))) {
        const QVariantMap file = map(data, QStringLiteral("file"));
        fillFromNode(*f, file, NodeForm::Detail);
        f->mLikeStatus = int32(file, QStringLiteral("likeStatus"));
        f->mLikeCount = int32(file, QStringLiteral("likeCount"));
        f->mSaveCount = int32(file, QStringLiteral("saveCount"));
        f->mCommentCount = int32(file, QStringLiteral("commentCount"));
        f->mCommentList = RecordSupport::listOf(file, QStringLiteral("commentList"), &Comment::createCommentFromDictionary);
        f->mFileOwnerNickName = string(file, QStringLiteral("nickname"));
    }
    const QVariantMap theme = map(data, QStringLiteral("theme"));
    f->mAuth = int32(theme, QStringLiteral("auth"));
    f->mQuestion = string(theme, QStringLiteral("question"));
    f->mViewStatus = int32(theme, QStringLiteral("viewStatus"));
    f->mFollowingStatus = int32(theme, QStringLiteral("followingStatus"));
    return f;
}
