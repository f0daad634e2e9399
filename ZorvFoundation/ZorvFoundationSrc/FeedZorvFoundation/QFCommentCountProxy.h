/*
 * Declares a proxy that is both the sender of a count request and the listener for its answer.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One comment count request at a time.
class QFCommentCountProxy : public QFFeedZorvCallBackProxy, public CommentListener
{
public:
    qint32 getCommnetCount(const QString &userId, const QString &nodeId, void *userData, CommentListener *observer);
    void getCommentCountRet(qint32 count, qint32 retCode, void *userData) override;
    // An override that does not call this version keeps the answer from the observer.
    virtual void onGetCommentCountRet(qint32 count, qint32 retCode, void *userData);
};
