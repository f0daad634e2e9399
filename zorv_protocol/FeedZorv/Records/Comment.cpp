/*
 * Turns decoded answers into comment records, one at a time or as a list; the list function hands
 * the single-comment factory to the shared list reader.
 */
#include "Comment.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<Comment> Comment::createCommentFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto c = std::make_shared<Comment>();
    c->mUserName = string(d, QStringLiteral("username"));
    c->mReplyTo = string(d, QStringLiteral("replyTo"));
    // Both ids are read through RecordSupport::llu, unlike the text fields around them, yet are
    // kept as QString.
    c->mUserId = RecordSupport::llu(d, QStringLiteral("userId"));
    c->mNickName = string(d, QStringLiteral("nickname"));
    c->mReplyToNickName = string(d, QStringLiteral("replyToNickname"));
    c->mReplyToUserName = string(d, QStringLiteral("replyToUsername"));
    c->mInsertTime = string(d, QStringLiteral("insertTime"));
    c->mCommentId = RecordSupport::llu(d, QStringLiteral("id"));
    c->mContent = string(d, QStringLiteral("content"));
    return c;
}

std::optional<QList<std::shared_ptr<Comment>>> Comment::createCommentListFromDictionary(const QVariantMap &answer)
{
    // Tests only that the key is present, as "data" is the array itself here. The nullopt lets a
    // caller tell a missing "data" from a list without comments.
    if (answer.isEmpty() || !has(answer, QStringLiteral("data")))
        return std::nullopt;
    return RecordSupport::listOf(answer, QStringLiteral("data"), &Comment::createCommentFromDictionary, 10);
}
