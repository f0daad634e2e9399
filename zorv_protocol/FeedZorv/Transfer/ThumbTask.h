#pragma once

#include "TaskListeners.h"
#include "Task.h"

#include <deque>

class ThumbTask;

// Thumbnail tasks made ready on their starting thread (Task::prepare) for the worker to run, oldest
// first: when a running task that shares the relay ends, the worker runs the next one at once, so that
// it goes on the wire without a round trip through the starting thread. The ended task reports the
// one it started (ThumbTask::takeSuccessor). Safe from any thread.
class ThumbRelay
{
public:
    void append(const std::shared_ptr<ThumbTask> &task);
    // Takes a task back before the worker ran it; false when it is not here (the worker has it).
    bool takeBack(const std::shared_ptr<ThumbTask> &task);
    // Every task still waiting, oldest first.
    QList<std::shared_ptr<ThumbTask>> takeAll();
    // The oldest waiting task, taken out; null when none waits.
    std::shared_ptr<ThumbTask> next();

private:
    std::mutex mMutex;
    std::deque<std::shared_ptr<ThumbTask>> mTasks;
};

// Downloads one small image (a thumbnail, a portrait, an icon) into a path of the store through
// "<path>~tmp", and reports 81 or 49 on the thread that started it. Not listed among the running
// downloads; no progress record, no length check. The reports of all thumbnail tasks reach a starting
// thread in the order their transfers ended; those bound for the application's thread that are ready
// together come in one queued call.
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

    // The relay whose next task the worker runs when this one's transfer ends (null: none).
    void setRelay(const std::shared_ptr<ThumbRelay> &relay);
    // The task of the relay that the worker ran when this one ended; taken once (null when none).
    std::shared_ptr<ThumbTask> takeSuccessor();

private:
    ThumbTask() = default;
    void finishDownload(const QString &path);
    void failOnWorker(bool cancel);
    // Reports the end on the starting thread and lets the worker drop the task.
    void finishOnWorker(const QString &path);
    // On the writer thread: hands the end (the written path, null for a failure) to the starting thread.
    void report(const QString &path);
    // Takes the relay's next task as this one's successor, once; the caller runs it after this task's
    // end is on its way.
    std::shared_ptr<ThumbTask> claimSuccessor();
    bool flush();
    void closeFile();
    // The temporary copy of path made from data and moved in place; false (and no copy left) when it fails.
    static bool writeWhole(const QString &path, const QByteArray &data);

    ObserverRef<ThumbTaskListener> mListener;
    QByteArray mData;
    int mFd = -1;
    bool mReceiving = false; // between an accepted answer head and the end of its body
    bool mSuccessorClaimed = false; // worker side
    std::shared_ptr<ThumbRelay> mRelay;      // under mMutex
    std::shared_ptr<ThumbTask> mSuccessor;   // under mMutex
};
