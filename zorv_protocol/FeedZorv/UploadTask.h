#pragma once

#include "DataLoader.h"
#include "FileTask.h"

#include <QFile>
#include <QString>
#include <memory>

struct FileProxy;

// Told on the thread that started the upload, keyed by the local path.
class UploadTaskListener : public virtual ZorvObserver
{
public:
    virtual void onUploadCompleted(const QString &path) {}
    virtual void onUploading(const QString &path, quint64 uploadedSize, float speed) {}
    virtual void onUploadFailed(const QString &path) {}
};

// Sends one registered local file as a single streamed POST to the registration's upload URL, with
// the transfer values in cookies, then asks the main service for the transaction's status 4 s after
// the body was sent and every 3 s after that, at most 10 times. Runs on the worker thread; every
// report is queued to the thread that called start().
class UploadTask : public FileTask, public URLLoaderObserver, public DataLoaderObserver
{
public:
    static constexpr double kFirstQuerySeconds = 4.0;
    static constexpr double kQueryIntervalSeconds = 3.0;
    static constexpr qint32 kMaxQueries = 10;
    // Transaction states of the status answer.
    static constexpr qint32 kStatusStored = 4;
    static constexpr qint32 kStatusFailed = 3;
    static constexpr qint32 kStatusRefused = 5;

    static std::shared_ptr<UploadTask> create();
    ~UploadTask() override;

    void run() override;
    // Issues one status query, or fails the upload after the tenth.
    void queryStatus();

    // The status of a query answer: a non-zero "rtn", else "_status" of the first element of "data"
    // (0 when there is none).
    static qint32 statusOfAnswer(const QVariantMap &answer);
    // The "paths" argument: a JSON array holding the one remote path.
    static QString pathsArgument(const QString &remotePath);
    // Whether the task may post to this URL: http or https on a configured or trusted host.
    static bool isAcceptableUploadUrl(const QString &url);

    // URLLoaderObserver (the POST), worker thread
    void onResponse(const URLResponse &response, URLLoader *loader) override;
    void onData(const QByteArray &data, URLLoader *loader) override;
    void onSendedData(qint64 bytes, qint64 total, URLLoader *loader) override;
    void onCompleted(URLLoader *loader) override;
    void onError(int code, URLLoader *loader) override;

    // DataLoaderObserver (the status queries), worker thread
    void loadURLRet(qint32 code, const std::optional<ZorvHttpHeaders> &headers, const QByteArray &data,
                    const std::optional<QVariantMap> &dictionary, const std::shared_ptr<void> &userData) override;

    LoaderCookies mCookies;
    std::shared_ptr<FileProxy> mInfo;
    QString mPath;
    QString mRemotePath;
    qint32 mQueryCount = 0;
    QString sessionID;
    QString userID;
    QString peerID;
    QString nodeID;
    QString transactionID;
    quint64 fileSize = 0;
    // Offered for a chunked sender; the whole-file upload reads the file through its own stream.
    std::shared_ptr<QFile> fileHandle;
    quint64 uploadedSize = 0;
    quint32 chunkseq = 0;

    UploadTaskListener *delegate() const { return mDelegate.get(); }
    void setDelegate(UploadTaskListener *listener) { mDelegate.reset(listener); }

private:
    UploadTask() = default;

    void scheduleQuery(double seconds);
    void deliverFailed();
    void deliverCompleted();
    void closeStream();

    ObserverRef<UploadTaskListener> mDelegate;
    std::unique_ptr<QFile> mStream;
};
