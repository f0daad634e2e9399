/*
 * Sends a new comment to FeedZorv with the proxy itself as listener, while the caller's observer
 * is held aside. The answer passes through an overridable hook to that observer, and only then can
 * the proxy take another request.
 */
#include "QFCommentAddProxy.h"

#include "FeedZorv.h"

qint32 QFCommentAddProxy::addComment(const QString &comment, const QString &fileOwnerUserId, const QString &nodeId,
                                     const QString &replyTo, void *userData, CommentListener *observer)
{
    return issueRequest(observer, [&] {
        return FeedZorv::instance()->addComment(comment, fileOwnerUserId, nodeId, replyTo, userData, this);
    });
}

void QFCommentAddProxy::addCommentRet(qint32 retCode, void *userData)
{
    deliverAnswer([&] { onAddCommentRet(retCode, userData); });
}

void QFCommentAddProxy::onAddCommentRet(qint32 retCode, void *userData)
{
    if (auto *o = observerAs<CommentListener>())
        o->addCommentRet(retCode, userData);
}
