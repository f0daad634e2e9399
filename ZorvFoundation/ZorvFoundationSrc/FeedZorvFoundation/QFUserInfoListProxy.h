#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

#include <QStringList>

// One request for the records of several users at a time.
class QFUserInfoListProxy : public QFFeedZorvCallBackProxy, public UserListener
{
public:
    qint32 getUserInfoList(const QStringList &userIds, void *userData, UserListener *observer);
    void getUserInfoListRet(const QList<std::shared_ptr<UserInfo>> &list, qint32 retCode, void *userData) override;
    virtual void onGetUserInfoListRet(const QList<std::shared_ptr<UserInfo>> &list, qint32 retCode, void *userData);
};
