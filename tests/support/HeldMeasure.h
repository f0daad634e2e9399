#pragma once

#include "FileManager.h"
#include "QFUserDirInfoManager.h"

#include <QSemaphore>
#include <atomic>
#include <memory>

// A measure for QFUserDirInfoManager::setMeasure whose first measurement, once it has measured the
// store, is held on its thread until released (at the latest when this goes). Its state lives as
// long as a thread still uses it.
class HeldMeasure
{
public:
    ~HeldMeasure() { release(); }

    QFUserDirInfoManager::Measure measure() const
    {
        return [state = mState](const FileManager &store) {
            const quint64 size = store.getRootDirSize();
            if (state->calls++ == 0) {
                state->measured.release();
                state->released.acquire();
            }
            return size;
        };
    }
    // The first measurement has measured and is held (until released).
    bool hasMeasured() const { return mState->measured.available() > 0; }
    int calls() const { return mState->calls.load(); }
    void release() { mState->released.release(); }

private:
    struct State {
        QSemaphore measured;
        QSemaphore released;
        std::atomic<int> calls{0};
    };
    std::shared_ptr<State> mState = std::make_shared<State>();
};
