#pragma once

#include "ZorvObserver.h"

#include <QList>
#include <QLoggingCategory>
#include <QThread>
#include <memory>
#include <mutex>

class DownloadTask;
class FileTaskInfo;
class ThumbTask;
class UpdateFileTaskInfoListener;

// The one worker thread of the transfers: its own event loop, started by the first task, kept for
// the life of the process. It also keeps the list of running whole-file downloads, so that a second
// requester of a cloud file can join the running download.
class FeedZorvThread : public QThread
{
    Q_OBJECT
public:
    static FeedZorvThread *instance();

    // An object living on the worker: queued calls to it run there.
    QObject *context() const { return mContext; }

    void setUpdateDownloadTaskInfoListener(UpdateFileTaskInfoListener *observer);

    std::shared_ptr<DownloadTask> getDownloadTask(const QString &userId, const QString &docCloudPath, qint32 pageNo);
    // The oldest running download of that owner and cloud path; null when none or an argument is null.
    std::shared_ptr<DownloadTask> getDownloadTask(const QString &userId, const QString &cloudPath);
    // False (nothing started) for a null task or one without URL.
    bool startDownloadTask(const std::shared_ptr<DownloadTask> &task);
    bool startThumbTask(const std::shared_ptr<ThumbTask> &task);
    bool isDownloadTaskExist(const QString &userId, const QString &docCloudPath, qint32 pageNo);
    bool isDownloadTaskExist(const QString &userId, const QString &cloudPath);
    // A snapshot of the running downloads, oldest first.
    QList<std::shared_ptr<DownloadTask>> getDownloadTaskList() const;
    void downloadTaskListUpdate(const QList<std::shared_ptr<DownloadTask>> &tasks);
    void downloadTaskInfoUpdate(const std::shared_ptr<FileTaskInfo> &info);
    // A download finished, failed or was stopped: it leaves the list.
    void updateDownloadTaskInfo(const std::shared_ptr<FileTaskInfo> &info);

    // A URL as it may be logged: without its query.
    static QString loggableUrl(const QString &url);

Q_SIGNALS:
    // Every download's end, on the thread that ended it, after its own listener has heard: the local
    // path, or null for a failure or a stop. Lets others that wait on the same file learn the outcome.
    void downloadEnded(const std::shared_ptr<DownloadTask> &task, const QString &localPath);

private:
    FeedZorvThread();
    ~FeedZorvThread() override;

    mutable std::mutex mLock;
    QList<std::shared_ptr<DownloadTask>> mDownloadTaskList;
    ObserverRef<UpdateFileTaskInfoListener> mDownloadObserver;
    QObject *mContext = nullptr;
};
