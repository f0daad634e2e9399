/*
 * Fetches thumbnails into local files with a bounded number running at once. A request becomes a
 * local path plus its arguments, waits in mThumbnailTasks, and is turned into a ThumbTask by
 * download(); onDownloadThumbCompleted() then clears the path, tells the observers and calls
 * download() for the next. A path stays in mThumbnailTasks while it runs, and mTaskRecorder tells
 * the running ones from the waiting ones. mThumbArgs holds arguments for waiting paths until the
 * start takes them. Here mConditionLock is held only around mThumbnailTasks work, and is released
 * before observers are told or a task is started.
 */
#include "ThumbnailManager.h"

#include "FeedZorvThread.h"
#include "File.h"
#include "FileManager.h"
#include "PathOperator.h"
#include "ThumbTask.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>

namespace {
}

ThumbnailManager::ThumbnailManager()
{
    // download() compares the running count with mConcurrency before each start. The reserve calls
    // below only presize the containers and set no limit.
    mConcurrency = kThumbConcurrency;
    mTimerOutNum = kThumbTimeOutTicks;
    mTaskRecorder.reserve(5);
    mThumbnailTasks.reserve(16);
}

ThumbnailManager::~ThumbnailManager() = default;

ThumbnailManager *ThumbnailManager::instance()
{
    // Allocated once and not deleted, so no static destructor tears the queue down at exit while a
    // task may still report to it.
    static ThumbnailManager *manager = new ThumbnailManager();
    return manager;
}

// A path with no running task is ignored, so a tick that arrives after the completion does
// nothing. Otherwise the task is detached and stopped, and the normal completion is run by hand
// while the recorder still holds the task, which its identity check requires.
void ThumbnailManager::downloadDidOutofTime(const QString &path)
{
    qCDebug(lcThumbQueue, "%s outoftime!\n\n", qPrintable(PathOperator::lastPathComponent(path)));
    std::shared_ptr<ThumbTask> task = mTaskRecorder.value(path);
    if (!task)
        return;
    // No completion of its own follows; the observers hear the time-out now.
    task->setMObserver(nullptr);
    task->stop();
    onDownloadThumbCompleted(path, kTimeOutResult, task);
}

void ThumbnailManager::onDownloadThumbCompleted(const QString &localPath, qint32 success,
                                                const std::shared_ptr<ThumbTask> &task)
{
    // Compares the task itself, not just the path: after a time-out the same path may run again
    // under a new task, and a late report from the old one must not end it. A second report for
    // the same task also stops here, as its entry is gone.
    if (!task || mTaskRecorder.value(localPath) != task)
        return; // not a thumbnail this queue waits for
    mTaskRecorder.remove(localPath);
    stopTimer(localPath);
    oneFewerRunning();
    const ObserverList observers = takeObservers(localPath);
    {
        // The path leaves the queue before the observers are told, so one that asks for it again
        // in its callback gets a fresh entry instead of joining a finished one.
        QMutexLocker lock(&mConditionLock);
        mThumbnailTasks.removeAll(localPath);
    }
    mThumbArgs.remove(localPath);
    if (observers.isEmpty())
        qCDebug(lcThumbQueue, "!!!!!!!!!!!!!!!!!!!NOTICE:%s have no callback!\n",
                qPrintable(PathOperator::lastPathComponent(localPath)));
    // download() stored the caller's URL here, so observers can match the answer to their request.
    // A result of 250 reaches them as code 1 and kFailure as -1, both with a null path; other
    // results give 0 and the local path.
    const QString url = task->mUserData.toString();
    if (success == kTimeOutResult)
        tell(observers, 1, url, QString());
    else if (success == ThumbTask::kFailure)
        tell(observers, -1, url, QString());
    else
        tell(observers, 0, url, localPath);
    download();
}

qint32 ThumbnailManager::downloadWithFile(const std::shared_ptr<File> &file, QFDownloadManagerObserver *observer)
{
    if (!file || file->mThumb.isEmpty())
        return -1;
    return downloadWithThumbURL(file->mThumb, FileManager::ThumbType96, observer);
}

qint32 ThumbnailManager::addTaskQueueWithLocalPath(const QString &localPath, QFDownloadManagerObserver *observer)
{
    // Registered before the duplicate test, so a second requester of a path that is waiting or
    // already running still hears its result.
    addObserver(localPath, observer);
    QMutexLocker lock(&mConditionLock);
    if (mThumbnailTasks.contains(localPath))
        return 1;
    mThumbnailTasks.append(localPath);
    return 0;
}

// The null test comes first, so a rejected request leaves no observer behind. The answer is 0 for
// a new path and for a joined one, and also when the start must wait for a slot or fails; the
// outcome reaches the observer only.
qint32 ThumbnailManager::queue(const QString &path, const ThumbnailTaskArg &arg, QFDownloadManagerObserver *observer)
{
    if (path.isNull())
        return -1;
    if (addTaskQueueWithLocalPath(path, observer) == 0) {
        // Must precede download(), which drops a queued path that has no arguments.
        mThumbArgs.insert(path, arg);
        download();
    }
    return 0;
}

qint32 ThumbnailManager::downloadWithThumbURL(const QString &url, qint32 type, QFDownloadManagerObserver *observer)
{
    if (url.isNull())
        return -1;
    ThumbnailTaskArg arg;
    arg.argType = ThumbnailTaskArg::ByType;
    arg.downloadURL = url;
    arg.type = type;
    return queue(FileManager::manager().getThumbFilePathForThumbType(url, type), arg, observer);
}

qint32 ThumbnailManager::downloadWithThumbURL(const QString &url, const QSize &size, QFDownloadManagerObserver *observer)
{
    if (url.isNull())
        return -1;
    ThumbnailTaskArg arg;
    arg.argType = ThumbnailTaskArg::BySize;
    arg.downloadURL = url;
    arg.size = size;
    return queue(FileManager::manager().getThumbFilePath(url, size.width(), size.height()), arg, observer);
}

// Starts at most one thumbnail, the oldest waiting one. With five running, a sixth request stays
// queued until a completion frees a slot and calls this again.
bool ThumbnailManager::download()
{
    if (mWorkingTaskNum >= mConcurrency)
        return false;
    QString path;
    {
        QMutexLocker lock(&mConditionLock);
        for (const QString &p : std::as_const(mThumbnailTasks))
            if (!mTaskRecorder.contains(p)) {
                path = p;
                break;
            }
        if (path.isNull())
            return false;
        // A path entered through addTaskQueueWithLocalPath() or setThumbnailTasks() alone has
        // nothing to build a URL from, so it is taken out.
        if (!mThumbArgs.contains(path)) {
            mThumbnailTasks.removeAll(path);
            return false;
        }
    }
    const ThumbnailTaskArg arg = mThumbArgs.take(path);
    const FileManager fm = FileManager::manager();
    const QString url = arg.argType == ThumbnailTaskArg::BySize
                            ? fm.getThumbUrl(arg.downloadURL, arg.size.width(), arg.size.height())
                            : fm.getThumbUrlForThumbType(arg.downloadURL, arg.type);
    startTimer(path);
    auto task = ThumbTask::create(url, path, this);
    task->mUserData = arg.downloadURL;
    // Recorded and counted before the start, because a completion is accepted only for a recorded
    // task and gives its slot back.
    mTaskRecorder.insert(path, task);
    ++mWorkingTaskNum;
    if (!FeedZorvThread::instance()->startThumbTask(task)) {
        // A refused start takes the usual completion path, which frees the slot and tells the
        // observers -1. That call runs download() again, so false means this path did not start,
        // though another may have.
        onDownloadThumbCompleted(path, ThumbTask::kFailure, task);
        return false;
    }
    return true;
}

void ThumbnailManager::removeTask(const QString &path)
{
    mDelegateDic.remove(path);
    // The running path also keeps its queue entry, so a new request for it joins the task instead
    // of fetching twice.
    if (mTaskRecorder.contains(path))
        return; // it ends into the cache and frees its slot then
    {
        QMutexLocker lock(&mConditionLock);
        mThumbnailTasks.removeAll(path);
    }
    mThumbArgs.remove(path);
}

void ThumbnailManager::removeTask(const QString &url, qint32 type)
{
    if (url.isNull())
        return;
    // Only the observers are dropped; a queued path keeps its place and is still fetched.
    mDelegateDic.remove(FileManager::manager().getThumbFilePathForThumbType(url, type));
}

void ThumbnailManager::removeTask(const QString &url, const QSize &size)
{
    if (url.isNull())
        return;
    mDelegateDic.remove(FileManager::manager().getThumbFilePath(url, size.width(), size.height()));
}

void ThumbnailManager::removeObserver(QFDownloadManagerObserver *observer, const std::shared_ptr<File> &)
{
    QFDownloadManager::removeObserver(observer);
}

void ThumbnailManager::removeAllTask()
{
    cancelAllTask();
    {
        QMutexLocker lock(&mConditionLock);
        mThumbnailTasks.clear();
    }
    mThumbArgs.clear();
    // A completion that still arrives after this finds no recorder entry and is ignored.
    mTaskRecorder.clear();
}

bool ThumbnailManager::isThumbnailExistForFile(const std::shared_ptr<File> &file)
{
    return isThumbnailExistForFile(file, FileManager::ThumbType96);
}

bool ThumbnailManager::isThumbnailExistForFile(const std::shared_ptr<File> &file, qint32 type)
{
    return file && !file->mThumb.isNull() && isThumbnailExistForURL(file->mThumb, type);
}

bool ThumbnailManager::isThumbnailExistForURL(const QString &url, qint32 type)
{
    return !url.isNull() && FileManager::manager().isThumbFileExistForThumbType(url, type);
}

bool ThumbnailManager::isThumbnailExistForURL(const QString &url, const QSize &size)
{
    return !url.isNull() && FileManager::manager().isThumbFileExist(url, size.width(), size.height());
}

QString ThumbnailManager::thumbnailPathForFile(const std::shared_ptr<File> &file)
{
    return thumbnailPathForFile(file, FileManager::ThumbType96);
}

QString ThumbnailManager::thumbnailPathForFile(const std::shared_ptr<File> &file, qint32 type)
{
    return file ? thumbnailPathForThumbURL(file->mThumb, type) : QString();
}

QString ThumbnailManager::thumbnailPathForFile(const std::shared_ptr<File> &file, const QSize &size)
{
    return file ? thumbnailPathForThumbURL(file->mThumb, size) : QString();
}

QString ThumbnailManager::thumbnailPathForThumbURL(const QString &url, qint32 type)
{
    return url.isNull() ? QString() : FileManager::manager().getThumbFilePathForThumbType(url, type);
}

QString ThumbnailManager::thumbnailPathForThumbURL(const QString &url, const QSize &size)
{
    return url.isNull() ? QString() : FileManager::manager().getThumbFilePath(url, size.width(), size.height());
}

QStringList ThumbnailManager::thumbnailTasks() const
{
    QMutexLocker lock(&mConditionLock);
    // A copy made under the lock, listing running paths as well as waiting ones.
    return mThumbnailTasks;
}

void ThumbnailManager::setThumbnailTasks(const QStringList &tasks)
{
    QMutexLocker lock(&mConditionLock);
    mThumbnailTasks = tasks;
}
