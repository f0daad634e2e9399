#pragma once

#include "ZorvObserver.h"

// The host of the cache pane, told around the clearing of the local store.
class CacheViewDelegate : public virtual ZorvObserver
{
public:
    virtual void onClearCacheBegin() = 0;
    virtual void onClearCacheEnd() = 0;
};
