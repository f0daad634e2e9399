/*
 * Declares a proxy that receives the message count itself before its observer does.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One unread-message count request at a time.
class QFMessageCountProxy : public QFFeedZorvCallBackProxy, public MessageListListener
{
public:
    qint32 getMessageCount(void *userData, MessageListListener *observer);
    void getMessageCountRet(qint32 count, qint32 retCode, void *userData) override;
    // Subclasses can act on the count here, before or after the observer is told.
    virtual void onGetMessageCountRet(qint32 count, qint32 retCode, void *userData);
};
