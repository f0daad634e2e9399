#pragma once

#include "ZorvObserver.h"

#include <QList>
#include <memory>
#include <optional>

struct NewFeed;

// Receives the pages of a QMNewsfeedDataManager.
class QPNewsfeedDataDelegate : public virtual ZorvObserver
{
public:
    // The entries new to the list, or none (also when every entry of the page was known).
    virtual void newsfeedDataGetNewsfeedListRet(qint32 retCode,
                                                const std::optional<QList<std::shared_ptr<NewFeed>>> &newsfeedList,
                                                void *userData, quint32 mode) {}
};
