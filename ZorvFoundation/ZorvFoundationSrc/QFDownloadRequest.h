#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

struct File;
class DownloadTask;
class ThumbTask;

// One queued or running download, shared by everyone who asked for its URL.
struct QFDownloadRequest {
    enum Status : qint32 { Queued = 0, Running = 1, Done = 2, Failed = 3 };
    quint32 mRequestCount = 1;
    qint32 mRequestStatus = Queued;
    virtual ~QFDownloadRequest() = default;
};

struct QFThumbRequest : QFDownloadRequest {
    QString mDownloadURL;          // as asked
    QString mLocalPath;            // filled when the request is made or its download starts
    std::weak_ptr<ThumbTask> mTask;
    // A task made ready for the worker to run when a running thumbnail ends; the request counts as
    // queued until the centre hears that it started.
    std::shared_ptr<ThumbTask> mPrepared;
    // The running thumbnail's time-out; it goes when the request ends.
    QPointer<QTimer> mTimeOut;
};

struct QFFileRequest : QFDownloadRequest {
    std::shared_ptr<File> mFile;   // its mDownloadURL is the key
    std::weak_ptr<DownloadTask> mTask;
    // Set when the request waits on a download of the same cloud file that someone else runs.
    std::weak_ptr<DownloadTask> mJoined;
};
