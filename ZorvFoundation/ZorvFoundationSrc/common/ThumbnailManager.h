#pragma once

#include "QFDownloadManager.h"
#include "ThumbnailTaskArg.h"

#include <QSize>

class ThumbTask;

// The thumbnail queue: at most 5 thumbnails at once, each allowed 10 ticks of the 1.0 s timer.
// Observers are kept per thumbnail path and hear the thumbnail URL as given (without size).
class ThumbnailManager : public QFDownloadManager, public ThumbTaskListener
{
public:
    static constexpr quint32 kThumbConcurrency = 5;
    static constexpr quint32 kThumbTimeOutTicks = 10;
    // The result a time-out gives a running thumbnail.
    static constexpr qint32 kTimeOutResult = 250;

    ThumbnailManager();
    ~ThumbnailManager() override;

    static ThumbnailManager *instance();

    // A running thumbnail of the path is stopped and its observers hear the time-out.
    void downloadDidOutofTime(const QString &path) override;
    void onDownloadThumbCompleted(const QString &localPath, qint32 success,
                                  const std::shared_ptr<ThumbTask> &task) override;
    // The record's thumbnail at type 101; -1 for no record or one without thumbnail.
    qint32 downloadWithFile(const std::shared_ptr<File> &file, QFDownloadManagerObserver *observer);
    // 1 when the path was already queued (the observer joins), 0 for a new one.
    qint32 addTaskQueueWithLocalPath(const QString &localPath, QFDownloadManagerObserver *observer);
    // -1 for a null URL (or one the store has no path for), else 0.
    qint32 downloadWithThumbURL(const QString &url, qint32 type, QFDownloadManagerObserver *observer);
    qint32 downloadWithThumbURL(const QString &url, const QSize &size, QFDownloadManagerObserver *observer);
    bool download() override;
    // Drops the path's observers; a queued thumbnail leaves the queue, a running one ends into the cache.
    void removeTask(const QString &path) override;
    void removeTask(const QString &url, qint32 type);
    void removeTask(const QString &url, const QSize &size);
    void removeObserver(QFDownloadManagerObserver *observer, const std::shared_ptr<File> &file);
    using QFDownloadManager::removeObserver;
    void removeAllTask();

    static bool isThumbnailExistForFile(const std::shared_ptr<File> &file);
    static bool isThumbnailExistForFile(const std::shared_ptr<File> &file, qint32 type);
    static bool isThumbnailExistForURL(const QString &url, qint32 type);
    static bool isThumbnailExistForURL(const QString &url, const QSize &size);
    static QString thumbnailPathForFile(const std::shared_ptr<File> &file);
    static QString thumbnailPathForFile(const std::shared_ptr<File> &file, qint32 type);
    static QString thumbnailPathForFile(const std::shared_ptr<File> &file, const QSize &size);
    static QString thumbnailPathForThumbURL(const QString &url, qint32 type);
    static QString thumbnailPathForThumbURL(const QString &url, const QSize &size);

    QStringList thumbnailTasks() const;
    void setThumbnailTasks(const QStringList &tasks);

private:
    qint32 queue(const QString &path, const ThumbnailTaskArg &arg, QFDownloadManagerObserver *observer);

    QHash<QString, std::shared_ptr<ThumbTask>> mTaskRecorder;
    QStringList mThumbnailTasks;
    QHash<QString, ThumbnailTaskArg> mThumbArgs;
};
