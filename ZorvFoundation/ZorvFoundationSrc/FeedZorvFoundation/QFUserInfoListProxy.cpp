/*
 * Asks FeedZorv for the records of several users with the proxy itself as listener, so the answer
 * comes back to getUserInfoListRet. That goes through deliverAnswer to onGetUserInfoListRet, which
 * hands list, code and userData unchanged to the observer, if observerAs yields one.
 */
#include "QFUserInfoListProxy.h"

#include "FeedZorv.h"

qint32 QFUserInfoListProxy::getUserInfoList(const QStringList &userIds, void *userData, UserListener *observer)
{
    return issueRequest(observer, [&] { return FeedZorv::instance()->getUserInfoList(userIds, userData, this); });
}

void QFUserInfoListProxy::getUserInfoListRet(const QList<std::shared_ptr<UserInfo>> &list, qint32 retCode,
                                             void *userData)
{
    deliverAnswer([&] { onGetUserInfoListRet(list, retCode, userData); });
}

void QFUserInfoListProxy::onGetUserInfoListRet(const QList<std::shared_ptr<UserInfo>> &list, qint32 retCode,
                                               void *userData)
{
    if (auto *o = observerAs<UserListener>())
        o->getUserInfoListRet(list, retCode, userData);
}
