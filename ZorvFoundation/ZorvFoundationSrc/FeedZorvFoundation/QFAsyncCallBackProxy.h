#pragma once

#include "ZorvObserver.h"

#include <QtGlobal>
#include <functional>

// Base of the request proxies: a proxy is busy from an issued request until its answer has been
// handed on, and refuses a new request meanwhile (-10) unless locking is off.
class QFAsyncCallBackProxy : public virtual ZorvObserver
{
public:
    static constexpr qint32 kBusy = -10;

    QFAsyncCallBackProxy() = default;
    ~QFAsyncCallBackProxy() override;

    // Detaches whoever receives the answers; nothing at this level.
    virtual void resignProxy() {}

    bool isLocked() const { return mIsLocked; }
    bool shouldLock() const { return mShouldLock; }
    void setShouldLock(bool shouldLock) { mShouldLock = shouldLock; }

protected:
    void setLocked(bool locked) { mIsLocked = locked; }
    bool refusesRequest() const { return mShouldLock && mIsLocked; }
    // Runs fn, then returns whether this proxy still exists (fn may destroy it).
    bool runSurviving(const std::function<void()> &fn);

private:
    bool mIsLocked = false;
    bool mShouldLock = true;
};
