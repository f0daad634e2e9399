#pragma once

#include "URLLoader.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>

// A transfer run on the worker thread (FeedZorvThread). `start` remembers the calling thread and
// queues `run` on the worker; outcomes are queued back to the starting thread. A task keeps itself
// alive until it has reported or been stopped: queued steps and the running transfer hold it.
class Task : public virtual ZorvObserver, public std::enable_shared_from_this<Task>
{
public:
    enum State : qint32 { StateCreated = 0, StateRunning = 1, StateStopped = 2 };

    ~Task() override;

    // Cancels the transfer and releases it; state 2. Safe from any thread, any number of times.
    virtual void stop();
    // Records the calling thread and queues `run` on the worker; returns at once.
    virtual void start();
    // Records the calling thread as the one that hears the outcome, without queuing `run`: a task made
    // ready for the worker to run itself.
    void prepare();
    // On the worker thread: the subclass starts its transfer here.
    virtual void run();

    QString mTaskName;
    // The creator's context, handed back untouched.
    QVariant mUserData;

    QThread *mMyThread() const;
    qint32 mState() const;
    // Whether a transfer is set (only while it runs).
    bool hasLoader() const;

protected:
    Task();

    void setState(qint32 state);
    // Sets the state when it is `from`; false otherwise.
    bool changeState(qint32 from, qint32 to);
    // Starts a GET with this task as observer, unless the task was stopped. The running transfer
    // holds the task until endTransfer().
    bool beginTransfer(const QString &url, const LoaderCookies &cookies, URLLoaderObserver *observer);
    // The same for any request: `issue` starts it on the new loader.
    bool beginTransfer(const std::function<void(URLLoader &loader)> &issue);
    // Worker side: the transfer reports nothing more (finished, failed, or cancelled here).
    void endTransfer();
    // The same from any thread, by a caller that holds the task itself: the hold is dropped here,
    // without a call queued on the worker.
    void endTransferHeld();
    // Cancels the running transfer (no further callbacks); worker or any thread.
    void cancelLoader();
    // Releases and clears the loader.
    void releaseLoader();
    // Queues fn on the starting thread; the task stays alive until it has run.
    void performOnStartingThread(std::function<void()> fn);
    // Whether the starting thread is the application's.
    bool startedOnApplicationThread() const;

    template <class T>
    std::shared_ptr<T> selfAs() { return std::static_pointer_cast<T>(shared_from_this()); }

    mutable std::mutex mMutex;

private:
    void releaseWorkerHoldLocked(std::unique_lock<std::mutex> &lock);

    qint32 mStateValue = StateCreated;
    QPointer<QThread> mStartThread;
    QPointer<QObject> mHome;
    std::shared_ptr<QObject> mOwnHome;
    std::shared_ptr<URLLoader> mLoader;
    std::shared_ptr<Task> mWorkerHold;
};
