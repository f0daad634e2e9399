#pragma once

#include "ZorvObserver.h"

#include <QtGlobal>
#include <memory>

// The context of one request in flight: the caller's context pointer (handed back unchanged, never
// dereferenced), a guard on the observer, and the task id that selects the answer's handling.
class UserData
{
public:
    UserData(void *cData, ZorvObserver *observer, qint32 taskId)
        : mCData_(cData), mData_(observer), mInt_(taskId) {}

    void *mCData() const { return mCData_; }
    void setMCData(void *p) { mCData_ = p; }
    // The observer, or nullptr once it has been destroyed.
    ZorvObserver *mData() const { return mData_.get(); }
    void setMData(ZorvObserver *observer) { mData_.reset(observer); }
    qint32 mInt() const { return mInt_; }
    void setMInt(qint32 taskId) { mInt_ = taskId; }

private:
    void *mCData_;
    ObserverRef<ZorvObserver> mData_;
    qint32 mInt_;
};
