/*
 * Fetches one page of comments through FeedZorv and relays the list, code and userData unchanged
 * to the caller's observer.
 */
#include "QFCommentListProxy.h"

#include "FeedZorv.h"

qint32 QFCommentListProxy::getCommentList(const QString &userId, const QString &nodeId, qint32 pageNo,
                                          void *userData, CommentListener *observer)
{
    return issueRequest(observer, [&] {
        return FeedZorv::instance()->getCommentList(userId, nodeId, pageNo, userData, this);
    });
}

void QFCommentListProxy::getCommentListRet(const std::shared_ptr<CommentList> &list, qint32 retCode, void *userData)
{
    // The hook runs while the proxy is still busy, so asking for the next page from inside the
    // answer gives -10 unless locking is off.
    deliverAnswer([&] { onGetCommentListRet(list, retCode, userData); });
}

void QFCommentListProxy::onGetCommentListRet(const std::shared_ptr<CommentList> &list, qint32 retCode,
                                             void *userData)
{
    if (auto *o = observerAs<CommentListener>())
        o->getCommentListRet(list, retCode, userData);
}
