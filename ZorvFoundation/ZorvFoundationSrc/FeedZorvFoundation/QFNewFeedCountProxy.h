/*
 * Declares a proxy that takes the feed count answer on behalf of the caller's observer.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One news-feed count request at a time.
class QFNewFeedCountProxy : public QFFeedZorvCallBackProxy, public NewFeedListener
{
public:
    qint32 getFeedCount(void *userData, NewFeedListener *observer);
    void getFeedCountRet(qint32 count, qint32 retCode, void *userData) override;
    // The busy mark is cleared after this returns, not before.
    virtual void onGetFeedCountRet(qint32 count, qint32 retCode, void *userData);
};
