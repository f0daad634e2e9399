#include "Task.h"

#include "FeedZorvThread.h"
#include "ZorvProtocolLog.h"

#include <QCoreApplication>

Task::Task() = default;
Task::~Task() = default;

QThread *Task::mMyThread() const
{
    std::lock_guard lock(mMutex);
    return mStartThread.data();
}

qint32 Task::mState() const
{
    std::lock_guard lock(mMutex);
    return mStateValue;
}

bool Task::hasLoader() const
{
    std::lock_guard lock(mMutex);
    return mLoader != nullptr;
}

void Task::setState(qint32 state)
{
    std::lock_guard lock(mMutex);
    mStateValue = state;
}

bool Task::changeState(qint32 from, qint32 to)
{
    std::lock_guard lock(mMutex);
    if (mStateValue != from)
        return false;
    mStateValue = to;
    return true;
}

void Task::start()
{
    prepare();
    std::shared_ptr<Task> self = shared_from_this();
    QMetaObject::invokeMethod(FeedZorvThread::instance()->context(), [self]() { self->run(); }, Qt::QueuedConnection);
}

void Task::prepare()
{
    QThread *current = QThread::currentThread();
    {
        std::lock_guard lock(mMutex);
        mStartThread = current;
        QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == current) {
            mHome = app;
        } else {
            mOwnHome = std::shared_ptr<QObject>(new QObject(), [](QObject *o) { o->deleteLater(); });
            mHome = mOwnHome.get();
        }
    }
    qCDebug(lcTransfer).noquote() << QStringLiteral("****************************************\n")
                                  << current << "--" << (QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
}

void Task::run()
{
    qCDebug(lcTransfer, "%s:%s", "start run task", qPrintable(mTaskName));
}

bool Task::beginTransfer(const QString &url, const LoaderCookies &cookies, URLLoaderObserver *observer)
{
    return beginTransfer([&](URLLoader &loader) { loader.loadURLByGet(url, LoaderArgs(), cookies, observer); });
}

bool Task::beginTransfer(const std::function<void(URLLoader &loader)> &issue)
{
    std::shared_ptr<URLLoader> loader = URLLoader::create();
    {
        std::lock_guard lock(mMutex);
        if (mStateValue == StateStopped)
            return false;
        mLoader = loader;
        mWorkerHold = shared_from_this();
    }
    issue(*loader);
    return true;
}

void Task::endTransfer()
{
    std::unique_lock lock(mMutex);
    releaseWorkerHoldLocked(lock);
}

void Task::endTransferHeld()
{
    std::shared_ptr<Task> hold;
    std::lock_guard lock(mMutex);
    hold.swap(mWorkerHold); // released after the lock; the caller's own reference keeps the task
}

void Task::releaseWorkerHoldLocked(std::unique_lock<std::mutex> &lock)
{
    std::shared_ptr<Task> hold = std::move(mWorkerHold);
    lock.unlock();
    if (!hold)
        return;
    // Dropped on the worker after the callback in progress (if any) has returned.
    QMetaObject::invokeMethod(FeedZorvThread::instance()->context(), [hold]() {}, Qt::QueuedConnection);
}

void Task::cancelLoader()
{
    std::shared_ptr<URLLoader> loader;
    {
        std::lock_guard lock(mMutex);
        loader = mLoader;
    }
    if (loader)
        loader->cancel();
}

void Task::releaseLoader()
{
    std::shared_ptr<URLLoader> loader;
    {
        std::lock_guard lock(mMutex);
        loader.swap(mLoader);
    }
}

void Task::stop()
{
    std::shared_ptr<URLLoader> loader;
    std::unique_lock lock(mMutex);
    loader.swap(mLoader);
    mStateValue = StateStopped;
    // The loader is cancelled outside the lock: its completion may be calling into this task.
    lock.unlock();
    if (loader)
        loader->cancel();
    lock.lock();
    releaseWorkerHoldLocked(lock);
}

bool Task::startedOnApplicationThread() const
{
    std::lock_guard lock(mMutex);
    return mHome && mHome.data() == QCoreApplication::instance();
}

void Task::performOnStartingThread(std::function<void()> fn)
{
    QPointer<QObject> home;
    {
        std::lock_guard lock(mMutex);
        home = mHome;
    }
    if (!home)
        return;
    std::shared_ptr<Task> self = shared_from_this();
    QMetaObject::invokeMethod(home.data(), [self, fn = std::move(fn)]() { fn(); }, Qt::QueuedConnection);
}
