/*
 * Fetches a page of feeds through FeedZorv and relays the shared list to the caller's observer.
 */
#include "QFNewFeedListProxy.h"

#include "FeedZorv.h"

qint32 QFNewFeedListProxy::getFeedList(const QString &userId, const QString &feedIdMax, void *userData,
                                       NewFeedListener *observer)
{
    return issueRequest(observer,
                        [&] { return FeedZorv::instance()->getFeedList(userId, feedIdMax, userData, this); });
}

void QFNewFeedListProxy::getFeedListRet(const std::shared_ptr<NewFeedList> &list, qint32 retCode, void *userData)
{
    deliverAnswer([&] { onGetFeedListRet(list, retCode, userData); });
}

void QFNewFeedListProxy::onGetFeedListRet(const std::shared_ptr<NewFeedList> &list, qint32 retCode, void *userData)
{
    // The observer is looked up when the answer arrives, so one replaced through set_observer
    // meanwhile gets it instead of the original.
    if (auto *o = observerAs<NewFeedListener>())
        o->getFeedListRet(list, retCode, userData);
}
