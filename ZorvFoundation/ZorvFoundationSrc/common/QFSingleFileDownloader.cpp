/*
 * Runs a single download for one delegate. startDownloadTask joins or starts a task with this
 * object as its observer, and onDownloadCompleted passes the outcome on.
 */
#include "QFSingleFileDownloader.h"

#include "DownloadTask.h"
#include "FeedZorvThread.h"

QFSingleFileDownloader::~QFSingleFileDownloader()
{
    // Another listener may have taken the task over since; its registration must stay.
    if (task && task->mObserver() == this)
        task->setMObserver(nullptr);
}

qint32 QFSingleFileDownloader::startDownloadTask()
{
    if (downloadURL.isNull() || nodeId.isNull() || userId.isNull() || cloudPth.isNull())
        return -1;
    auto *worker = FeedZorvThread::instance();
    std::shared_ptr<DownloadTask> running = worker->getDownloadTask(userId, cloudPth);
    if (running) {
        // Joining replaces the task's current observer with this one.
        running->setMObserver(this);
    } else {
        running = DownloadTask::create(downloadURL, cloudPth, userId, LoaderCookies(), this);
        running->mFileNodeId = nodeId;
        if (!worker->startDownloadTask(running))
            return -1;
    }
    // Set only after success, so a refused start leaves the earlier task and start time unchanged.
    task = running;
    startTime = QDateTime::currentDateTime();
    mDownloading = true;
    return 0;
}

qint32 QFSingleFileDownloader::closeDownLoadTask()
{
    if (task) {
        // Stops a joined download as well, since no record is kept of who started it.
        task->stop();
        task->setMObserver(nullptr);
        mDownloading = false;
    }
    return 0;
}

void QFSingleFileDownloader::onDownloadCompleted(const QString &url, const QString &localPath,
                                                 const std::shared_ptr<DownloadTask> &)
{
    // The delegate is looked up at this moment, so one that has gone is skipped.
    if (QPSingleFileDownloaderDelegate *d = mDelegate.get())
        d->singleFileDownloaderOnDownloadCompleted(url.isNull() || localPath.isNull() ? -1 : 0, url, localPath, _UserData);
    mDownloading = false;
}
