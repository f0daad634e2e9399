/*
 * Takes the service's answer as a UserListener in the caller's place; overriding
 * onGetUserSpaceInfoRet replaces the forwarding to the observer, while the request path stays the
 * same.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One storage quota request at a time.
class QFUserSpaceInfoProxy : public QFFeedZorvCallBackProxy, public UserListener
{
public:
    qint32 getUserSpaceInfo(const QString &userId, void *userData, UserListener *observer);
    void getUserSpaceInfoRet(quint64 allSpace, quint64 usedSpace, qint32 retCode, void *userData) override;
    virtual void onGetUserSpaceInfoRet(quint64 allSpace, quint64 usedSpace, qint32 retCode, void *userData);
};
