/*
 * Asks FeedZorv for a user's total and used space, naming the proxy as listener. The answer enters
 * at getUserSpaceInfoRet, passes through deliverAnswer and leaves by onGetUserSpaceInfoRet, which
 * forwards both figures, the code and userData to the observer if there is one.
 */
#include "QFUserSpaceInfoProxy.h"

#include "FeedZorv.h"

qint32 QFUserSpaceInfoProxy::getUserSpaceInfo(const QString &userId, void *userData, UserListener *observer)
{
    return issueRequest(observer, [&] { return FeedZorv::instance()->getUserSpaceInfo(userId, userData, this); });
}

void QFUserSpaceInfoProxy::getUserSpaceInfoRet(quint64 allSpace, quint64 usedSpace, qint32 retCode, void *userData)
{
    deliverAnswer([&] { onGetUserSpaceInfoRet(allSpace, usedSpace, retCode, userData); });
}

void QFUserSpaceInfoProxy::onGetUserSpaceInfoRet(quint64 allSpace, quint64 usedSpace, qint32 retCode,
                                                 void *userData)
{
    if (auto *o = observerAs<UserListener>())
        o->getUserSpaceInfoRet(allSpace, usedSpace, retCode, userData);
}
