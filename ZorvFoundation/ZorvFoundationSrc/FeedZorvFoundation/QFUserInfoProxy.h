/*
 * Stands between a caller and the service as a UserListener of its own; a subclass can override
 * onGetUserInfoRet to take the answer before, or instead of, the observer.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One user record request at a time.
class QFUserInfoProxy : public QFFeedZorvCallBackProxy, public UserListener
{
public:
    qint32 getUserInfo(const QString &userIds, void *userData, UserListener *observer);
    void getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData) override;
    virtual void onGetUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData);
};
