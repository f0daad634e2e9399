#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// One comment on a file.
struct Comment {
    QString mUserName;
    QString mReplyTo;
    QString mUserId;
    QString mNickName;
    QString mReplyToNickName;
    QString mReplyToUserName;
    QString mInsertTime;
    QString mCommentId;
    QString mContent;

    static std::shared_ptr<Comment> createCommentFromDictionary(const QVariantMap &comment);
    // The comments of an answer whose "data" is an array; nothing when the answer or "data" is missing.
    static std::optional<QList<std::shared_ptr<Comment>>> createCommentListFromDictionary(const QVariantMap &answer);
};
