#pragma once

#include "TaskListeners.h"
#include "Task.h"

// Downloads one small image (a thumbnail, a portrait, an icon) into a path of the store through
// "<path>~tmp", and reports 81 or 49 on the thread that started it. Not listed among the running
// downloads; no progress record, no length check.
class ThumbTask : public Task, public URLLoaderObserver
{
public:
    static constexpr qint32 kSuccess = 81;
    static constexpr qint32 kFailure = 49;
    static constexpr qsizetype kFlushBytes = 16384;
    // A picture up to this size is held in memory and written whole when it has arrived.
    static constexpr qsizetype kMemoryBytes = 256 * 1024;

    static std::shared_ptr<ThumbTask> create(const QString &url, const QString &path, ThumbTaskListener *observer);
    // A thumbnail at one of the fixed sizes (100 to 105).
    static std::shared_ptr<ThumbTask> createWithThumbUrl(const QString &thumbUrl, qint32 thumbType,
                                                         ThumbTaskListener *observer);
    static std::shared_ptr<ThumbTask> createWithThumbUrl(const QString &thumbUrl, qint32 width, qint32 height,
                                                         ThumbTaskListener *observer);
    // A portrait, stored under the user id.
    static std::shared_ptr<ThumbTask> createWithUserIconUrl(const QString &iconUrl, const QString &userId,
                                                            ThumbTaskListener *observer);
    // A curated-menu icon, stored as the icon of its URL in the thumbnail folder (the code names no path).
    static std::shared_ptr<ThumbTask> createWithBestMenuIconUrl(const QString &iconUrl, const QString &code,
                                                                ThumbTaskListener *observer);

    ~ThumbTask() override;

    void run() override;

    // URLLoaderObserver, on the worker thread
    void onResponse(const URLResponse &response, URLLoader *loader) override;
    void onData(const QByteArray &data, URLLoader *loader) override;
    void onCompleted(URLLoader *loader) override;
    void onError(int code, URLLoader *loader) override;

    QString mThumbURL;
    QString mPath;
    ThumbTaskListener *mObserver() const { return mListener.get(); }
    void setMObserver(ThumbTaskListener *observer) { mListener.reset(observer); }

private:
    ThumbTask() = default;
    void finishDownload(const QString &path);
    void failOnWorker(bool cancel);
    // Reports the end on the starting thread and lets the worker drop the task (any thread).
    void finishOnWorker(const QString &path);
    bool flush();
    void closeFile();
    // The temporary copy of path made from data and moved in place; false (and no copy left) when it fails.
    static bool writeWhole(const QString &path, const QByteArray &data);

    ObserverRef<ThumbTaskListener> mListener;
    QByteArray mData;
    int mFd = -1;
    bool mReceiving = false; // between an accepted answer head and the end of its body
};
