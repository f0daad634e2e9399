#pragma once

#include "QFDownloadRequest.h"
#include "QFDownloadRet.h"
#include "TaskListeners.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <memory>

class ThumbRelay;

// The scheduler through which screens get whole files and thumbnails into the cache. A cached copy
// is answered at once; otherwise the request is queued, shared with everyone asking for the same
// URL, run by a task of the worker thread, and its end is posted to everybody as
// "DownloadCenter_Download_CallBack_Notification" with a QFDownloadRet. Main thread only.
class QFDownloadCenter : public QObject, public DownloadTaskListener, public ThumbTaskListener
{
    Q_OBJECT
public:
    static constexpr const char *kCallBackNotification = "DownloadCenter_Download_CallBack_Notification";
    static constexpr quint32 kFileConcurrency = 5;
    static constexpr quint32 kThumbConcurrencyMin = 5;
    static constexpr quint32 kThumbConcurrencyMax = 10;
    static constexpr double kThumbOutTime = 10.0;

    QFDownloadCenter();
    ~QFDownloadCenter() override;

    static QFDownloadCenter *defaultCenter();

    // ThumbTaskListener, DownloadTaskListener
    void onDownloadThumbCompleted(const QString &localPath, qint32 success, const std::shared_ptr<ThumbTask> &task) override;
    void onDownloadCompleted(const QString &url, const QString &localPath, const std::shared_ptr<DownloadTask> &task) override;

    void callbackRequest(const std::shared_ptr<QFDownloadRequest> &request);
    void onTimeOut(const std::shared_ptr<QFDownloadRequest> &request);

    // The local path when cached; else null, and the result comes as the notification.
    QString requestFile(const std::shared_ptr<File> &file);
    QString requestThumbWithURL(const QString &url);
    void cancelRequestFile(const std::shared_ptr<File> &file);
    void cancelRequestThumbWithURL(const QString &url);

    std::shared_ptr<QFFileRequest> fileRequestWithURL(const QString &url) const;
    std::shared_ptr<QFThumbRequest> thumbRequestWithURL(const QString &url) const;
    void internalFileDownload();
    void internalThumbDownload();
    bool isFileInRequest(const std::shared_ptr<File> &file) const;
    bool isThumbInRequest(const QString &url) const;

    quint32 mFileConcurrency() const { return mFileLimit; }
    void setMFileConcurrency(quint32 n) { mFileLimit = n; }
    quint32 mThumbConcurrency() const { return mThumbLimit; }
    void setMThumbConcurrency(quint32 n) { mThumbLimit = n; }
    double mThumbOutTime() const { return mThumbOut; }
    void setMThumbOutTime(double seconds) { mThumbOut = seconds; }
    QString callBackNotificationString() const { return mNotificationName; }
    void setCallBackNotificationString(const QString &name) { mNotificationName = name; }
    quint32 fileWorkTaskNum() const { return mFileWorkTaskNum; }
    quint32 thumbWorkTaskNum() const { return mThumbWorkTaskNum; }

    // URLs and cache paths (no centre needed).
    static QString basethumbURL(const QString &url);
    static QString thumbURLForBase(const QString &url, qint32 thumbType);
    static QString thumbURLForBase(const QString &url, const QSizeF &size);
    static QString thumbURLForBaseWithSquareWidth(const QString &url, double width);
    static QString gifURLForBase(const QString &url, qint32 thumbType);
    static QString gifURLForBase(const QString &url, const QSizeF &size);
    static QString thumbnailPathForFile(const std::shared_ptr<File> &file);
    static QString thumbnailPathForURL(const QString &url);
    static QString thumbnailPathForThumbURL(const QString &url, qint32 thumbType);
    static QString thumbnailPathForThumbURL(const QString &url, const QSizeF &size);
    static QString thumbnailPathForThumbURLWithSquareWidth(const QString &url, double width);
    static QString thumbnailPathForThumbURL(const QString &url);
    static QString localPathWithFile(const std::shared_ptr<File> &file);
    static bool isFileExist(const std::shared_ptr<File> &file);
    static bool isThumbnailExistForFile(const std::shared_ptr<File> &file);
    static bool isThumbnailExistForFile(const std::shared_ptr<File> &file, qint32 thumbType);
    static bool isThumbnailExistForFile(const std::shared_ptr<File> &file, const QSizeF &size);
    static bool isThumbnailExistForURL(const QString &url, qint32 thumbType);
    static bool isThumbnailExistForURL(const QString &url, const QSizeF &size);
    static bool isThumbnailExistForURLWithSquareWidth(const QString &url, double width);
    static bool isThumbnailExistForURL(const QString &url);
    // The cloud path of a record: its path joined with its name.
    static QString cloudPathOfFile(const File &file);

protected:
    QList<std::shared_ptr<QFFileRequest>> mFileDownloadRequestList;
    QList<std::shared_ptr<QFThumbRequest>> mThumbDownloadRequestList;

private:
    void onDownloadEnded(const std::shared_ptr<DownloadTask> &task, const QString &localPath);
    // Takes the request out of its list, then posts it: a listener that asks again makes a new request.
    void settle(const std::shared_ptr<QFDownloadRequest> &request, bool done);
    void failAtOnce(const std::shared_ptr<File> &file, const QString &localPath);
    // Posts the result under the callback notification name.
    void postResult(const std::shared_ptr<QFDownloadRet> &ret);
    static void decrement(quint32 &counter) { if (counter > 0) --counter; }
    // Keeps the oldest queued thumbnail requests, one for each running thumbnail, ready in the relay
    // while the limit is not above its minimum (then every end starts the next queued one); takes them
    // back otherwise.
    void relayQueuedThumbs();
    void takeBackRelayedThumbs();
    // Takes a request's prepared task out of the relay.
    void dropPrepared(QFThumbRequest &request);
    // The relay ran a request's prepared task: it counts as running from now on.
    void adoptRelayedThumb(const std::shared_ptr<ThumbTask> &task);
    void markThumbRunning(const std::shared_ptr<QFThumbRequest> &request, const std::shared_ptr<ThumbTask> &task);

    quint32 mFileLimit = kFileConcurrency;
    quint32 mThumbLimit = kThumbConcurrencyMin;
    quint32 mFileWorkTaskNum = 0;
    quint32 mThumbWorkTaskNum = 0;
    double mThumbOut = kThumbOutTime;
    QString mNotificationName;
    std::shared_ptr<ThumbRelay> mThumbRelay;
};
