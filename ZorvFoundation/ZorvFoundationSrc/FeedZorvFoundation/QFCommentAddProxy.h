#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One comment being written at a time, on the file of an owner.
class QFCommentAddProxy : public QFFeedZorvCallBackProxy, public CommentListener
{
public:
    qint32 addComment(const QString &comment, const QString &fileOwnerUserId, const QString &nodeId,
                      const QString &replyTo, void *userData, CommentListener *observer);
    void addCommentRet(qint32 retCode, void *userData) override;
    virtual void onAddCommentRet(qint32 retCode, void *userData);
};
