#pragma once

#include "FileTask.h"
#include "TaskListeners.h"

struct DocPreviewInfo;

// Downloads one cloud file (or one page of a document preview) into its local copy: the body goes to
// "<path>~tmp", which replaces the local copy once the announced length has arrived. Listed among the
// worker thread's running downloads from startDownloadTask() until it finishes, fails or is stopped.
class DownloadTask : public FileTask, public URLLoaderObserver
{
public:
    static constexpr qsizetype kFlushBytes = 16384;

    static std::shared_ptr<DownloadTask> create(const QString &url, const QString &localPath, const QString &userId,
                                                const QString &cloudPath, bool needReport,
                                                const LoaderCookies &cookies, DownloadTaskListener *observer);
    // Local path: the owner's copy of the cloud path; not reported.
    static std::shared_ptr<DownloadTask> create(const QString &url, const QString &cloudPath, const QString &userId,
                                                const LoaderCookies &cookies, DownloadTaskListener *observer);

    // One page of a document preview: the page's URL, into the local copy of the page's cloud path
    // ("<document>-preview~<page>"); reported.
    static std::shared_ptr<DownloadTask> create(const std::shared_ptr<DocPreviewInfo> &info, qint32 pageNo,
                                                const QString &cloudPath, const QString &userId,
                                                const LoaderCookies &cookies, DownloadTaskListener *observer);

    ~DownloadTask() override;

    // "<path>~tmp"
    static QString temporaryPath(const QString &path);
    // Creates the temporary copy of path afresh (mode 0644, never executable) and opens it for writing;
    // -1 when it cannot.
    static int openTemporaryFile(const QString &path);
    // Writes all of it; false when fd is not open or a write fails.
    static bool writeAll(int fd, const char *data, qsizetype size);
    // Puts the temporary copy of path in place of path in one step; when that fails the temporary copy
    // is removed.
    static bool moveTemporaryFile(const QString &path);

    void start() override;
    void run() override;
    void stop() override;

    // Reports a finished download to the service when mNeedReport is set and the node id is known.
    void report();
    void updateTaskInfo(const std::shared_ptr<FileTaskInfo> &info);

    // URLLoaderObserver, on the worker thread
    void onResponse(const URLResponse &response, URLLoader *loader) override;
    void onData(const QByteArray &data, URLLoader *loader) override;
    void onCompleted(URLLoader *loader) override;
    void onError(int code, URLLoader *loader) override;

    LoaderCookies mCookies;
    QString mDownloadURL;
    QString mPath;
    bool mNeedReport = false;
    QString mFolderUserId;
    QString mFileCloudPath;
    // Set by the starter before start().
    QString mFileNodeId;

    DownloadTaskListener *mObserver() const { return mListener.get(); }
    void setMObserver(DownloadTaskListener *observer) { mListener.reset(observer); }

private:
    DownloadTask() = default;

    // The completion step, on the starting thread.
    void finishDownload(const QString &path);
    // Worker side: closes the file, queues the completion and lets the transfer go.
    void failOnWorker();
    void finishOnWorker(const QString &path);
    bool writeData();
    void closeFile();

    ObserverRef<DownloadTaskListener> mListener;
    QByteArray mData;
    int mFd = -1;
};
