/*
 * Declares a proxy that stands between a caller and FeedZorv for comment pages.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One comment page request at a time.
class QFCommentListProxy : public QFFeedZorvCallBackProxy, public CommentListener
{
public:
    qint32 getCommentList(const QString &userId, const QString &nodeId, qint32 pageNo, void *userData,
                          CommentListener *observer);
    void getCommentListRet(const std::shared_ptr<CommentList> &list, qint32 retCode, void *userData) override;
    // Reached from getCommentListRet before the proxy is idle again; it may destroy the proxy,
    // which deliverAnswer checks for.
    virtual void onGetCommentListRet(const std::shared_ptr<CommentList> &list, qint32 retCode, void *userData);
};
