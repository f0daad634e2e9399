/*
 * Measures and clears the local store on worker threads and brings each result back to the main
 * thread, which owns the last known size. A request lists its waiter, then startThread runs the
 * file work and queues a result step, while the worker blocks on its Handoff until that step has
 * run or the manager releases it. Serial numbers and a count of running clearings decide whether a
 * measured size still counts. Shutdown must release the handoffs before it joins the threads,
 * because a main thread that is joining runs no queued steps.
 */
#include "QFUserDirInfoManager.h"

#include "FileManager.h"
#include "ZorvFoundationLog.h"
#include "ZorvPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

namespace {
constexpr qsizetype kInitialRoom = 5;
const QLatin1String kRootName("FeedZorv");

// Lists the waiter unless it is listed already; waiters that have gone are dropped on the way.
template <class T>
void listOnce(QList<ObserverRef<T>> &list, T *waiter)
{
    list.removeIf([](const ObserverRef<T> &ref) { return !ref; });
    for (const auto &ref : std::as_const(list)) {
        if (ref.get() == waiter)
            return;
    }
    list.append(ObserverRef<T>(waiter));
}

// The waiters still alive, taken out of the list.
template <class T>
QList<T *> takeAlive(QList<ObserverRef<T>> &list, QMutex &lock)
{
    QList<ObserverRef<T>> taken;
    {
        // Only the swap happens under the lock. The callers notify the waiters after it is free,
        // so a callback may list itself again without blocking on this non-recursive mutex.
        QMutexLocker locker(&lock);
        taken.swap(list);
        list.reserve(kInitialRoom);
    }
    QList<T *> alive;
    for (const auto &ref : std::as_const(taken)) {
        if (T *waiter = ref.get())
            alive.append(waiter);
    }
    return alive;
}
} // namespace

// One thread's hand-over to the main thread: the thread waits until the main thread has run its
// result step, or until it is released.
struct QFUserDirInfoManager::Handoff {
    // Guards both flags. done means the result step ran, released means the result was given up;
    // either one ends the wait.
    QMutex mutex;
    QWaitCondition cond;
    bool done = false;
    bool released = false;

    bool isReleased()
    {
        QMutexLocker locker(&mutex);
        return released;
    }
    void finish(bool release)
    {
        QMutexLocker locker(&mutex);
        (release ? released : done) = true;
        cond.wakeAll();
    }
    void waitForMainThread()
    {
        QMutexLocker locker(&mutex);
        // The flags are tested under the mutex that finish takes, so a wake-up before the wait
        // begins is not lost, and a spurious one only loops.
        while (!done && !released)
            cond.wait(&mutex);
    }
};

QFUserDirInfoManager *QFUserDirInfoManager::instance()
{
    // Goes with the application, which releases its waiting threads first.
    static QPointer<QFUserDirInfoManager> manager;
    if (!manager)
        manager = new QFUserDirInfoManager(QCoreApplication::instance());
    return manager;
}

QFUserDirInfoManager::QFUserDirInfoManager(QObject *parent)
    : QObject(parent)
{
    mGetRootDirSizeDelegateArray.reserve(kInitialRoom);
    mClearRootDirDelegateArray.reserve(kInitialRoom);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QFUserDirInfoManager::releaseWaitingThreads);
}

QFUserDirInfoManager::~QFUserDirInfoManager()
{
    // Must come before the joins below: a worker blocked in waitForMainThread would otherwise
    // never end.
    releaseWaitingThreads();
    // A thread still measuring or clearing finishes its file work; its result is dropped.
    const QList<QThread *> threads = std::exchange(mThreads, {});
    // The finished handlers are queued to this object and cannot run during its destruction, so
    // the threads still listed are deleted here.
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
}

void QFUserDirInfoManager::releaseWaitingThreads()
{
    QList<std::shared_ptr<Handoff>> handoffs;
    {
        QMutexLocker locker(&mHandoffLock);
        // Set in the same locked step that copies the list, so a handoff is either in the copy and
        // gets released, or startThread refuses it. The flag is never reset.
        mReleased = true;
        handoffs = mHandoffs;
    }
    for (const auto &handoff : std::as_const(handoffs))
        handoff->finish(true);
}

bool QFUserDirInfoManager::startThread(std::function<std::function<void()>()> work)
{
    // Shared by the list, the worker and the queued step, so it lives until the last of them lets
    // go.
    auto handoff = std::make_shared<Handoff>();
    {
        QMutexLocker locker(&mHandoffLock);
        if (mReleased)
            return false;
        mHandoffs.append(handoff);
    }
    QThread *thread = QThread::create([this, handoff, work = std::move(work)] {
        const std::function<void()> onMainThread = work();
        // A release during the file work ends the thread here, without queueing a step.
        if (handoff->isReleased())
            return;
        QMetaObject::invokeMethod(
            this,
            [handoff, onMainThread] {
                // Checked again because the release may come while the step sits in the queue; the
                // worker has then stopped waiting and the result must not be applied.
                if (handoff->isReleased())
                    return;
                onMainThread();
                handoff->finish(false);
            },
            Qt::QueuedConnection);
        handoff->waitForMainThread();
    });
    mThreads.append(thread);
    // Runs on the manager's thread through its event loop, so mThreads needs no lock and
    // runningThreadCount drops only once this handler has run.
    connect(thread, &QThread::finished, this, [this, thread, handoff] {
        mThreads.removeOne(thread);
        {
            QMutexLocker locker(&mHandoffLock);
            mHandoffs.removeOne(handoff);
        }
        thread->deleteLater();
    });
    thread->start();
    return true;
}

quint64 QFUserDirInfoManager::queryRootDirSize(QPUserDirManagerGetRootDirSizeDelegate *waiter)
{
    if (waiter) {
        QMutexLocker locker(&mGetRootDirSizeDelegateArrayLock);
        listOnce(mGetRootDirSizeDelegateArray, waiter);
    }
    // A measurement starts on every call, also for a null waiter. The value returned below is
    // still the previous size, since a new one arrives only through the event loop.
    getRootDirSizeThread();
    return mRootSizeValue;
}

void QFUserDirInfoManager::getRootDirSizeThread()
{
    const FileManager store = FileManager::manager();
    const quint64 serial = ++mLastMeasureSerial;
    // The store and the measure function are copied here, so a later setMeasure does not affect a
    // running thread.
    startThread([this, store, serial, measure = mMeasure] {
        const quint64 size = measure ? measure(store) : store.getRootDirSize();
        return std::function<void()>([this, serial, size] { getRootDirSizeCallBack(serial, size); });
    });
}

void QFUserDirInfoManager::getRootDirSizeCallBack(quint64 serial, quint64 size)
{
    // With measurements 1 and 2 under way, an answer from 2 sets the mark to 2, and 1 is dropped
    // later because 1 <= 2. A size dropped during a clearing leaves its waiters listed; the end of
    // the clearing measures again for them.
    if (mRunningClears > 0 || serial <= mSupersededSerial) {
        qCDebug(lcUserDir, "superseded size dropped: %llu", static_cast<unsigned long long>(size));
        return;
    }
    mSupersededSerial = serial;
    mRootSizeValue = size;
    const QList<QPUserDirManagerGetRootDirSizeDelegate *> waiters =
        takeAlive(mGetRootDirSizeDelegateArray, mGetRootDirSizeDelegateArrayLock);
    for (QPUserDirManagerGetRootDirSizeDelegate *waiter : waiters)
        waiter->UserDirQueryManagerGetRootDirSizeCallBack(0, size);
    qCDebug(lcUserDir, "size waiters answered: %d", int(waiters.size()));
}

void QFUserDirInfoManager::clearRootDir(UserDirClearRootDirDelegate *waiter)
{
    if (waiter) {
        QMutexLocker locker(&mClearRootDirDelegateArrayLock);
        listOnce(mClearRootDirDelegateArray, waiter);
    }
    const FileManager store = FileManager::manager();
    const QString folder = dataFolder();
    const bool started = startThread([this, store, folder] {
        bool cleared = canClearRootDir(store.rootDir(), folder);
        if (cleared) {
            // One clearing at a time: two removing the same tree would fail each other.
            QMutexLocker locker(&mClearingLock);
            cleared = store.clearRootDir();
        }
        if (!cleared)
            qCWarning(lcUserDir, "the local store could not be cleared");
        const qint32 result = cleared ? kClearSucceeded : kClearFailed;
        return std::function<void()>([this, result] {
            // Every measurement started so far may have counted the store before or while it was
            // removed. A cleared store is measured again, as is one whose size waiters are still
            // listed; the size goes to them.
            --mRunningClears;
            // Must precede the new measurement. If 5 were started so far, the mark becomes 5 and
            // the new one gets serial 6, which passes.
            mSupersededSerial = mLastMeasureSerial;
            if (result == kClearSucceeded)
                mRootSizeValue = 0;
            if (result == kClearSucceeded || sizeWaiterCount() > 0)
                queryRootDirSize(nullptr);
            clearRootDirCallBack(result);
        });
    });
    // Counting after the start is in time: the step that lowers the count is queued to this same
    // thread and cannot run before this method returns.
    if (started)
        ++mRunningClears;
}

void QFUserDirInfoManager::clearRootDirCallBack(qint32 result)
{
    // The first clearing to end answers every waiter listed by then, including those of later
    // requests.
    const QList<UserDirClearRootDirDelegate *> waiters =
        takeAlive(mClearRootDirDelegateArray, mClearRootDirDelegateArrayLock);
    for (UserDirClearRootDirDelegate *waiter : waiters)
        waiter->UserDirClearRootDirRet(result);
}

qsizetype QFUserDirInfoManager::sizeWaiterCount() const
{
    QMutexLocker locker(&mGetRootDirSizeDelegateArrayLock);
    return mGetRootDirSizeDelegateArray.size();
}

qsizetype QFUserDirInfoManager::clearWaiterCount() const
{
    QMutexLocker locker(&mClearRootDirDelegateArrayLock);
    return mClearRootDirDelegateArray.size();
}

QString QFUserDirInfoManager::dataFolder() const
{
    // Tests for null, not empty: a folder set to an empty non-null string stays in force, and
    // canClearRootDir then refuses to clear.
    return mDataFolder.isNull() ? ZorvPaths::dataFolder() : mDataFolder;
}

bool QFUserDirInfoManager::canClearRootDir(const QString &rootDir, const QString &dataFolder)
{
    if (rootDir.isEmpty() || dataFolder.isEmpty())
        return false;
    const QString root = QDir::cleanPath(rootDir);
    const QString data = QDir::cleanPath(dataFolder);
    if (QFileInfo(root).fileName() != kRootName || QDir::isRelativePath(root) || QDir::isRelativePath(data))
        return false;
    // The added slash keeps sibling folders out: with data folder /u/data, /u/data/FeedZorv passes
    // and /u/data2/FeedZorv fails. Cleaning first resolves dots, so /u/data/../FeedZorv becomes
    // /u/FeedZorv and fails too.
    return root.startsWith(data + QLatin1Char('/')) && root.size() > data.size() + 1;
}
