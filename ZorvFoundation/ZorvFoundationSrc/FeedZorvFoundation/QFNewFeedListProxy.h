/*
 * Declares a proxy that issues feed page requests and listens for their answers itself.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

// One news-feed page request at a time.
class QFNewFeedListProxy : public QFFeedZorvCallBackProxy, public NewFeedListener
{
public:
    qint32 getFeedList(const QString &userId, const QString &feedIdMax, void *userData, NewFeedListener *observer);
    // Entry point for FeedZorv; overriding onGetFeedListRet instead leaves the release of the busy
    // mark intact.
    void getFeedListRet(const std::shared_ptr<NewFeedList> &list, qint32 retCode, void *userData) override;
    virtual void onGetFeedListRet(const std::shared_ptr<NewFeedList> &list, qint32 retCode, void *userData);
};
