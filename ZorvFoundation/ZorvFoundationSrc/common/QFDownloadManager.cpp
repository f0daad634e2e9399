/*
 * Queues whole-file downloads by local path and runs a limited number of them through
 * FeedZorvThread. downloadWithURL records a request and calls download, which starts or joins one
 * task; its end arrives through onDownloadCompleted, the downloadEnded signal or a time-out, and
 * these meet in complete. That takes the entry out, tells the observers and calls download for the
 * next path. Observers and timers are keyed by URL, the queue, its records and the running set by
 * path; pathOfURL bridges the two. mRunning and mWorkingTaskNum must change together, since the
 * count decides whether another download may start.
 */
#include "QFDownloadManager.h"

#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "File.h"
#include "FileManager.h"
#include "QFDownloadCenter.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvTimeScale.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>

namespace {
}

QFDownloadManager::QFDownloadManager() : mContext(std::make_unique<QObject>())
{
    // The signal also reports downloads this queue merely joined, whose listener is someone else.
    // Destroying mContext breaks the connection, so the captured this is not called after the
    // manager is gone.
    QObject::connect(FeedZorvThread::instance(), &FeedZorvThread::downloadEnded, mContext.get(),
                     [this](const std::shared_ptr<DownloadTask> &task, const QString &localPath) {
                         onDownloadEnded(task, localPath);
                     });
}

QFDownloadManager::~QFDownloadManager() = default;

QFDownloadManager *QFDownloadManager::defaultManager()
{
    static QFDownloadManager *manager = new QFDownloadManager();
    return manager;
}

// ---- observers ----

bool QFDownloadManager::addObserver(const QString &key, QFDownloadManagerObserver *observer)
{
    auto it = mDelegateDic.find(key);
    const bool existed = it != mDelegateDic.end();
    // A null observer only asks whether the key is known; no list is made for it.
    if (!observer)
        return existed;
    if (!existed)
        it = mDelegateDic.insert(key, ObserverList());
    ObserverList &list = it.value();
    list.removeIf([](const ObserverRef<QFDownloadManagerObserver> &r) { return !r.get(); });
    for (const auto &r : list)
        if (r.get() == observer)
            return existed;
    list.append(ObserverRef<QFDownloadManagerObserver>(observer));
    return existed;
}

// Removing the list before anyone is told lets a callback register again under the same URL
// without hearing the old outcome.
QFDownloadManager::ObserverList QFDownloadManager::takeObservers(const QString &key)
{
    return mDelegateDic.take(key);
}

void QFDownloadManager::tell(const ObserverList &observers, qint8 code, const QString &url, const QString &localPath)
{
    // Looked up at each call: an observer may go while another is told.
    for (const auto &r : observers)
        if (QFDownloadManagerObserver *o = r.get())
            o->downloadCompleted(code, url, localPath);
}

void QFDownloadManager::removeObserver(QFDownloadManagerObserver *observer)
{
    if (!observer)
        return;
    for (auto it = mDelegateDic.begin(); it != mDelegateDic.end();) {
        it.value().removeIf([observer](const ObserverRef<QFDownloadManagerObserver> &r) {
            return r.raw() == observer || !r.get();
        });
        // An emptied list must go as well, because downloadWithURL takes an existing key to mean
        // that the URL is already queued. The download itself goes on unobserved.
        if (it.value().isEmpty())
            it = mDelegateDic.erase(it);
        else
            ++it;
    }
}

void QFDownloadManager::removeObserver(QFDownloadManagerObserver *observer, const QString &)
{
    removeObserver(observer);
}

// ---- time-outs ----

void QFDownloadManager::startTimer(const QString &key)
{
    if (key.isNull())
        return;
    // One timer serves all keys. A download added while it ticks does not restart it, so its first
    // tick may come sooner than a full interval.
    if (!mTimeoutTimer || !mTimeoutTimer->isActive()) {
        if (!mTimeoutTimer) {
            mTimeoutTimer = std::make_unique<QTimer>();
            QObject::connect(mTimeoutTimer.get(), &QTimer::timeout, mTimeoutTimer.get(), [this]() { timerFireAction(); });
        }
        mTimeoutTimer->start(ZorvTimeScale::scaledMs(kTickSeconds));
    }
    // Inserting a key that is already counted starts its count afresh.
    mTimerDic.insert(key, mTimerOutNum);
}

void QFDownloadManager::stopTimer(const QString &key)
{
    if (key.isNull())
        return;
    mTimerDic.remove(key);
    // The working count matters here: complete calls this before dequeue, so with one download
    // running the count is still 1 and the timer goes on. The next tick then finds nothing left
    // and stops it.
    if (mTimerDic.isEmpty() && mWorkingTaskNum == 0 && mTimeoutTimer)
        mTimeoutTimer->stop();
}

void QFDownloadManager::timerFireAction()
{
    if (mTimerDic.isEmpty() && mWorkingTaskNum == 0) {
        if (mTimeoutTimer)
            mTimeoutTimer->stop();
        return;
    }
    // Expired keys are collected first, because ending a download removes entries from mTimerDic
    // and would upset the loop over it.
    QStringList timedOut;
    for (auto it = mTimerDic.begin(); it != mTimerDic.end(); ++it) {
        qCDebug(lcQueue, "downloading:%s:%d\n", qPrintable(FeedZorvThread::loggableUrl(it.key())), int(it.value()));
        // With a count of 3 the first two ticks lower it to 1 and the third times out. A count of
        // 0 or 1 times out at the first tick.
        if (it.value() <= 1)
            timedOut << it.key();
        else
            --it.value();
    }
    for (const QString &key : timedOut) {
        qCDebug(lcQueue, "下载超时!!\n");
        downloadDidOutofTime(key);
        // Also clears a key for which downloadDidOutofTime found no running path and returned
        // early.
        removeTask(key);
        mTimerDic.remove(key);
        download();
    }
}

void QFDownloadManager::downloadDidOutofTime(const QString &url)
{
    const QString path = pathOfURL(url);
    if (path.isNull() || !mRunning.contains(path))
        return;
    const Running running = mRunning.value(path);
    // Out of the running set first, so that the stop is not taken for the download's end.
    mRunning.remove(path);
    // A joined download belongs to someone else, so it is left running; only this queue's wait for
    // it ends.
    if (auto task = running.task.lock(); task && !running.joined) {
        task->setMObserver(nullptr);
        task->stop();
    }
    // Put back because dequeue, called from complete, lowers the working count only when it finds
    // the path in mRunning.
    mRunning.insert(path, running);
    // The waiting observers hear the time-out; the slot is freed once.
    complete(path, url, QString::fromLatin1(kTimeOutPath));
}

// ---- the queue ----

qint32 QFDownloadManager::numberOfQueue() const
{
    QMutexLocker lock(&mConditionLock);
    return qint32(mDownloadTasks.size());
}

QStringList QFDownloadManager::downloadTasks() const
{
    QMutexLocker lock(&mConditionLock);
    return mDownloadTasks;
}

bool QFDownloadManager::isTaskExitInQueue(const QString &localPath) const
{
    if (localPath.isNull())
        return false;
    QMutexLocker lock(&mConditionLock);
    return mDownloadTasks.contains(localPath);
}

// Matches only the URL that created the entry. A URL kept in mAlsoURLs gives null.
QString QFDownloadManager::pathOfURL(const QString &url) const
{
    if (url.isNull())
        return QString();
    for (auto it = mDownloadTasksDic.constBegin(); it != mDownloadTasksDic.constEnd(); ++it)
        if (it.value().downloadURL == url)
            return it.key();
    return QString();
}

void QFDownloadManager::dequeue(const QString &path)
{
    {
        QMutexLocker lock(&mConditionLock);
        mDownloadTasks.removeAll(path);
    }
    mDownloadTasksDic.remove(path);
    mAlsoURLs.remove(path);
    // A path that was still waiting never took a slot, so the count drops only for a running one.
    if (mRunning.remove(path))
        oneFewerRunning();
}

// Forgets the whole queue without telling observers or stopping tasks. The end of a task forgotten
// here finds no entry in mRunning and is ignored.
void QFDownloadManager::cancelAllTask()
{
    {
        QMutexLocker lock(&mConditionLock);
        mDownloadTasks.clear();
    }
    mDelegateDic.clear();
    mTimerDic.clear();
    mDownloadTasksDic.clear();
    mAlsoURLs.clear();
    mRunning.clear();
    mWorkingTaskNum = 0;
    if (mTimeoutTimer)
        mTimeoutTimer->stop();
}

void QFDownloadManager::removeTask(const QString &url)
{
    mDelegateDic.remove(url);
    const QString path = pathOfURL(url);
    if (!path.isNull())
        dequeue(path);
    download();
}

qint32 QFDownloadManager::downloadWithURL(const QString &url, const QString &cloudPth, const QString &userId,
                                          const QString &nodeId, QFDownloadManagerObserver *observer)
{
    if (url.isNull())
        return -1;
    const QString path = FileManager::manager().getUserFilePath(userId, cloudPth);
    if (path.isNull())
        return -1; // nothing in the store to write to
    // The observer is added before the queue is looked at, so a second caller for a URL that
    // already has observers shares its outcome and returns here.
    if (observer && addObserver(url, observer))
        return 0; // already queued under this URL
    {
        QMutexLocker lock(&mConditionLock);
        if (mDownloadTasks.contains(path)) {
            lock.unlock();
            // Queued under another URL: this URL's observers hear that download's outcome.
            const auto arg = mDownloadTasksDic.constFind(path);
            // Example: a path queued under A and then asked for under B keeps A as its record and
            // lists B once, however often B asks.
            if (arg != mDownloadTasksDic.constEnd() && arg->downloadURL != url && !mAlsoURLs[path].contains(url))
                mAlsoURLs[path].append(url);
            return 0;
        }
        mDownloadTasks.append(path);
    }
    // The record must exist before download runs, which drops a queued path that has none.
    mDownloadTasksDic.insert(path, QFDownloadTaskArg{url, cloudPth, userId, nodeId});
    download();
    return 0;
}

bool QFDownloadManager::download()
{
    // With a limit of 10 and 10 running nothing starts; the next end calls download again.
    if (mWorkingTaskNum >= mConcurrency)
        return false;
    QString path;
    {
        QMutexLocker lock(&mConditionLock);
        // Running paths stay in the list until they end, so the first one not in mRunning is the
        // oldest still waiting.
        for (const QString &p : std::as_const(mDownloadTasks))
            if (!mRunning.contains(p)) {
                path = p;
                break;
            }
        if (path.isNull())
            return false;
        if (!mDownloadTasksDic.contains(path)) {
            mDownloadTasks.removeAll(path);
            return false;
        }
    }
    const QFDownloadTaskArg arg = mDownloadTasksDic.value(path);
    // The count towards the time-out begins when the path gets its slot; waiting in the queue
    // costs no ticks.
    startTimer(arg.downloadURL);
    auto *worker = FeedZorvThread::instance();
    if (auto running = worker->getDownloadTask(arg.userId, arg.cloudPath)) {
        // Someone else downloads this cloud file: its end is this entry's end.
        mRunning.insert(path, Running{running, true});
        ++mWorkingTaskNum;
        return true;
    }
    auto task = DownloadTask::create(arg.downloadURL, arg.cloudPath, arg.userId, LoaderCookies(), this);
    task->mFileNodeId = arg.nodeId;
    // Entered before the start, so that an end reported during startDownloadTask can already be
    // matched to its path.
    mRunning.insert(path, Running{task, false});
    ++mWorkingTaskNum;
    // A refused start counts as a failure: complete reports -1, frees the slot and tries the next
    // path. False here therefore does not mean that nothing else was started.
    if (!worker->startDownloadTask(task)) {
        complete(path, arg.downloadURL, QString());
        return false;
    }
    return true;
}

void QFDownloadManager::cancelDownloadWithFile(const std::shared_ptr<File> &file)
{
    if (!file)
        return;
    const QString cloudPath = QFDownloadCenter::cloudPathOfFile(*file);
    const QString path = FileManager::manager().getUserFilePath(file->mUserId, cloudPath);
    if (path.isNull() || !mDownloadTasksDic.contains(path))
        return;
    // Both records are copied now because dequeue erases them, while the task is still needed
    // afterwards.
    const QFDownloadTaskArg arg = mDownloadTasksDic.value(path);
    const Running running = mRunning.value(path);
    // The file may carry another URL than the one that queued its path, so timers and observers
    // are cleared under both.
    stopTimer(file->mDownloadURL);
    stopTimer(arg.downloadURL);
    mDelegateDic.remove(file->mDownloadURL);
    mDelegateDic.remove(arg.downloadURL);
    for (const QString &also : mAlsoURLs.value(path))
        mDelegateDic.remove(also);
    // Dequeued before the stop, so an end that the stop brings about finds no entry and is not
    // reported.
    dequeue(path);
    // Only a download this queue started is stopped; one it joined goes on for its owner.
    if (auto task = running.task.lock(); task && !running.joined) {
        task->setMObserver(nullptr);
        task->stop();
    }
    download();
}

// ---- completions ----

void QFDownloadManager::onDownloadCompleted(const QString &url, const QString &localPath,
                                            const std::shared_ptr<DownloadTask> &task)
{
    if (!task)
        return;
    for (auto it = mRunning.constBegin(); it != mRunning.constEnd(); ++it)
        if (it.value().task.lock() == task) {
            // complete changes mRunning and so ends the iterator's validity; the loop must not go
            // on after it.
            complete(it.key(), url, localPath);
            return;
        }
    // A download this queue no longer waits for.
}

// The common end of success, failure and time-out. The order matters: observers are collected, the
// entry is removed, then callbacks run and the next download starts.
void QFDownloadManager::complete(const QString &path, const QString &url, const QString &localPath)
{
    stopTimer(url);
    QStringList urls{url};
    // Read before dequeue, which erases these further URLs. If A queued the path and B joined it,
    // A's observers are told with A and B's with B.
    urls += mAlsoURLs.value(path);
    QList<QPair<QString, ObserverList>> told;
    for (const QString &u : urls)
        told.append({u, takeObservers(u)});
    // Out of the queue before anyone hears: a request made inside a callback queues afresh.
    dequeue(path);
    qint8 code = 0;
    QString reported = localPath;
    // A null path gives code -1, the time-out marker gives 1 with a null path, and anything else
    // gives 0 with the path itself.
    if (localPath.isNull()) {
        code = -1;
    } else if (localPath == QLatin1String(kTimeOutPath)) {
        code = 1;
        reported = QString();
    }
    for (const auto &[u, observers] : told)
        tell(observers, code, u, reported);
    download();
}

// Whichever of this and onDownloadCompleted comes first removes the entry, so the other finds no
// match and the observers hear once.
void QFDownloadManager::onDownloadEnded(const std::shared_ptr<DownloadTask> &task, const QString &localPath)
{
    // A joined download ended, or one of ours whose listener was taken over or that someone stopped.
    for (auto it = mRunning.constBegin(); it != mRunning.constEnd(); ++it) {
        if (it.value().task.lock() != task)
            continue;
        const QString path = it.key();
        const QString url = mDownloadTasksDic.value(path).downloadURL;
        // Success needs a reported path and a file at this entry's own path, which is also the
        // path the observers get.
        const bool done = !localPath.isNull() && ZorvFileSystemUtility::isFileExist(path);
        complete(path, url, done ? path : QString());
        return;
    }
}
