/*
 * Asks FeedZorv for the feed count and relays the answer to the caller's observer.
 */
#include "QFNewFeedCountProxy.h"

#include "FeedZorv.h"

qint32 QFNewFeedCountProxy::getFeedCount(void *userData, NewFeedListener *observer)
{
    // A nonzero code means that the request was not issued and the proxy is free again.
    return issueRequest(observer, [&] { return FeedZorv::instance()->getFeedCount(userData, this); });
}

void QFNewFeedCountProxy::getFeedCountRet(qint32 count, qint32 retCode, void *userData)
{
    deliverAnswer([&] { onGetFeedCountRet(count, retCode, userData); });
}

void QFNewFeedCountProxy::onGetFeedCountRet(qint32 count, qint32 retCode, void *userData)
{
    if (auto *o = observerAs<NewFeedListener>())
        o->getFeedCountRet(count, retCode, userData);
}
