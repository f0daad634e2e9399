#pragma once

#include "ZorvObserver.h"

#include <QList>
#include <QString>
#include <memory>

class DownloadTask;
class FileTaskInfo;
class ThumbTask;

// Told on the thread that started the thumbnail task: the target path (also on failure) and the
// result, ThumbTask::kSuccess (81) or ThumbTask::kFailure (49).
class ThumbTaskListener : public virtual ZorvObserver
{
public:
    virtual void onDownloadThumbCompleted(const QString &localPath, qint32 success,
                                          const std::shared_ptr<ThumbTask> &task) {}
};

// Told on the thread that started the download: the download URL, the local path (null on failure).
class DownloadTaskListener : public virtual ZorvObserver
{
public:
    virtual void onDownloadCompleted(const QString &url, const QString &localPath,
                                     const std::shared_ptr<DownloadTask> &task) {}
};

// Watches the worker thread's list of running downloads.
class UpdateFileTaskInfoListener : public virtual ZorvObserver
{
public:
    virtual void onListUpdate(const QList<std::shared_ptr<DownloadTask>> &tasks) {}
    virtual void onItemUpdate(const std::shared_ptr<FileTaskInfo> &info) {}
};
