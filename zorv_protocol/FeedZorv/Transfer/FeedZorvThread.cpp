#include "FeedZorvThread.h"

#include "DownloadTask.h"
#include "FileManager.h"
#include "TaskListeners.h"
#include "ThumbTask.h"
#include "ZorvProtocolLog.h"

#include <QCoreApplication>
#include <QUrl>

namespace {
FeedZorvThread *gThread = nullptr;

void stopWorker()
{
    if (!gThread)
        return;
    gThread->quit();
    gThread->wait();
}
} // namespace

FeedZorvThread *FeedZorvThread::instance()
{
    if (!gThread) {
        gThread = new FeedZorvThread();
        gThread->setObjectName(QStringLiteral("FeedZorvThread"));
        gThread->start();
        // The worker lives for the process; it is wound down with the application so that nothing
        // runs on it while the process exits.
        qAddPostRoutine(stopWorker);
    }
    return gThread;
}

FeedZorvThread::FeedZorvThread()
{
    mDownloadTaskList.reserve(10);
    mContext = new QObject();
    mContext->moveToThread(this);
}

FeedZorvThread::~FeedZorvThread() = default;

QString FeedZorvThread::loggableUrl(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

void FeedZorvThread::setUpdateDownloadTaskInfoListener(UpdateFileTaskInfoListener *observer)
{
    std::lock_guard lock(mLock);
    mDownloadObserver.reset(observer);
}

std::shared_ptr<DownloadTask> FeedZorvThread::getDownloadTask(const QString &userId, const QString &docCloudPath,
                                                              qint32 pageNo)
{
    return getDownloadTask(userId, FileManager::manager().getDocPreviewCloudPath(docCloudPath, pageNo));
}

std::shared_ptr<DownloadTask> FeedZorvThread::getDownloadTask(const QString &userId, const QString &cloudPath)
{
    if (userId.isNull() || cloudPath.isNull())
        return nullptr;
    std::lock_guard lock(mLock);
    for (const auto &t : mDownloadTaskList) {
        if (t->mFolderUserId == userId && t->mFileCloudPath == cloudPath)
            return t;
    }
    return nullptr;
}

bool FeedZorvThread::isDownloadTaskExist(const QString &userId, const QString &docCloudPath, qint32 pageNo)
{
    return isDownloadTaskExist(userId, FileManager::manager().getDocPreviewCloudPath(docCloudPath, pageNo));
}

bool FeedZorvThread::isDownloadTaskExist(const QString &userId, const QString &cloudPath)
{
    if (userId.isNull() || cloudPath.isNull())
        return false;
    qCDebug(lcTransfer, "%s:%s", qPrintable(userId), qPrintable(cloudPath));
    return getDownloadTask(userId, cloudPath) != nullptr;
}

bool FeedZorvThread::startDownloadTask(const std::shared_ptr<DownloadTask> &task)
{
    if (!task || task->mDownloadURL.isNull())
        return false;
    qCDebug(lcTransfer).noquote() << "****************************************\nstart Download:"
                                  << loggableUrl(task->mDownloadURL);
    QList<std::shared_ptr<DownloadTask>> snapshot;
    {
        std::lock_guard lock(mLock);
        task->start();
        mDownloadTaskList.append(task);
        snapshot = mDownloadTaskList;
    }
    downloadTaskListUpdate(snapshot);
    return true;
}

bool FeedZorvThread::startThumbTask(const std::shared_ptr<ThumbTask> &task)
{
    if (!task || task->mThumbURL.isNull())
        return false;
    task->start();
    return true;
}

QList<std::shared_ptr<DownloadTask>> FeedZorvThread::getDownloadTaskList() const
{
    std::lock_guard lock(mLock);
    return mDownloadTaskList;
}

void FeedZorvThread::downloadTaskListUpdate(const QList<std::shared_ptr<DownloadTask>> &tasks)
{
    UpdateFileTaskInfoListener *observer = nullptr;
    {
        std::lock_guard lock(mLock);
        observer = mDownloadObserver.get();
    }
    if (observer)
        observer->onListUpdate(tasks);
}

void FeedZorvThread::downloadTaskInfoUpdate(const std::shared_ptr<FileTaskInfo> &info)
{
    if (!info)
        return;
    qCDebug(lcTransfer, "%s Progess:%d", qPrintable(loggableUrl(info->mURL)), int(info->mProgress));
    UpdateFileTaskInfoListener *observer = nullptr;
    {
        std::lock_guard lock(mLock);
        observer = mDownloadObserver.get();
    }
    if (observer)
        observer->onItemUpdate(info);
}

void FeedZorvThread::updateDownloadTaskInfo(const std::shared_ptr<FileTaskInfo> &info)
{
    if (!info)
        return;
    downloadTaskInfoUpdate(info);
    bool changed = false;
    QList<std::shared_ptr<DownloadTask>> snapshot;
    std::shared_ptr<DownloadTask> removed;
    {
        std::lock_guard lock(mLock);
        for (qsizetype i = 0; i < mDownloadTaskList.size(); ++i) {
            const auto &t = mDownloadTaskList.at(i);
            if (t->mTaskInfo() != info)
                continue;
            if (info->mProgress >= 100 || info->mError || info->mIsCancel) {
                removed = t; // released outside the lock
                mDownloadTaskList.removeAt(i);
                snapshot = mDownloadTaskList;
                changed = true;
            }
            break;
        }
    }
    // Observers hear of the change after the lock is released, so they may look the list up.
    if (changed)
        downloadTaskListUpdate(snapshot);
}
