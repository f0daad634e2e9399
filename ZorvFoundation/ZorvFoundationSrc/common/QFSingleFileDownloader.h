#pragma once

#include "TaskListeners.h"

#include <QDateTime>
#include <QString>
#include <memory>

class QPSingleFileDownloaderDelegate : public virtual ZorvObserver
{
public:
    // code 0 when both the URL and the local path came back, -1 otherwise.
    virtual void singleFileDownloaderOnDownloadCompleted(qint32 code, const QString &downloadURL,
                                                         const QString &localSavePath, void *userData) {}
};

// Downloads one cloud file into the store and tells one delegate; joins a running download of the
// same owner and cloud path instead of starting a second one.
class QFSingleFileDownloader : public DownloadTaskListener
{
public:
    QFSingleFileDownloader() = default;
    ~QFSingleFileDownloader() override;

    // 0 when started or joined, -1 when something is missing or the start was refused.
    qint32 startDownloadTask();
    qint32 closeDownLoadTask();
    void onDownloadCompleted(const QString &url, const QString &localPath, const std::shared_ptr<DownloadTask> &task) override;

    std::shared_ptr<DownloadTask> task;
    void *_UserData = nullptr;
    QPSingleFileDownloaderDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QPSingleFileDownloaderDelegate *d) { mDelegate.reset(d); }
    bool isDownloading() const { return mDownloading; }
    QDateTime startTime;
    QString downloadURL;
    QString cloudPth;
    QString userId;
    QString nodeId;

private:
    ObserverRef<QPSingleFileDownloaderDelegate> mDelegate;
    bool mDownloading = false;
};
