/*
 * Asks FeedZorv for the message count and passes the answer on to the caller's observer.
 */
#include "QFMessageCountProxy.h"

#include "FeedZorv.h"

qint32 QFMessageCountProxy::getMessageCount(void *userData, MessageListListener *observer)
{
    return issueRequest(observer, [&] { return FeedZorv::instance()->getMessageCount(userData, this); });
}

void QFMessageCountProxy::getMessageCountRet(qint32 count, qint32 retCode, void *userData)
{
    deliverAnswer([&] { onGetMessageCountRet(count, retCode, userData); });
}

void QFMessageCountProxy::onGetMessageCountRet(qint32 count, qint32 retCode, void *userData)
{
    // An observer that has gone, or was detached by resignProxy, makes the cast give nullptr and
    // the answer is dropped.
    if (auto *o = observerAs<MessageListListener>())
        o->getMessageCountRet(count, retCode, userData);
}
