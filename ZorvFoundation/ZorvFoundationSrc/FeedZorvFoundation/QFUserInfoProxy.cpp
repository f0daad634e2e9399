/*
 * Sends one user record request with the proxy as its listener. The answer runs from
 * getUserInfoRet through deliverAnswer to onGetUserInfoRet, which repeats it to the observer when
 * observerAs yields one.
 */
#include "QFUserInfoProxy.h"

#include "FeedZorv.h"

qint32 QFUserInfoProxy::getUserInfo(const QString &userIds, void *userData, UserListener *observer)
{
    return issueRequest(observer, [&] { return FeedZorv::instance()->getUserInfo(userIds, userData, this); });
}

void QFUserInfoProxy::getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData)
{
    deliverAnswer([&] { onGetUserInfoRet(info, retCode, userData); });
}

void QFUserInfoProxy::onGetUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData)
{
    if (auto *o = observerAs<UserListener>())
        o->getUserInfoRet(info, retCode, userData);
}
