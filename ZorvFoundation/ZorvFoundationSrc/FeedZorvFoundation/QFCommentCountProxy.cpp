/*
 * Requests a comment count from FeedZorv in the proxy's own name and relays the answer to the
 * caller's observer.
 */
#include "QFCommentCountProxy.h"

#include "FeedZorv.h"

qint32 QFCommentCountProxy::getCommnetCount(const QString &userId, const QString &nodeId, void *userData,
                                            CommentListener *observer)
{
    // The lambda may capture by reference because issueRequest runs it before returning; a busy
    // proxy returns -10 without running it.
    return issueRequest(observer,
                        [&] { return FeedZorv::instance()->getCommnetCount(userId, nodeId, userData, this); });
}

void QFCommentCountProxy::getCommentCountRet(qint32 count, qint32 retCode, void *userData)
{
    deliverAnswer([&] { onGetCommentCountRet(count, retCode, userData); });
}

void QFCommentCountProxy::onGetCommentCountRet(qint32 count, qint32 retCode, void *userData)
{
    if (auto *o = observerAs<CommentListener>())
        o->getCommentCountRet(count, retCode, userData);
}
