#pragma once

#include "QFDownloadManagerObserver.h"
#include "QFDownloadTaskArg.h"
#include "TaskListeners.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

struct File;

// A queue of whole-file downloads into the store with per-caller completion callbacks: each
// download's observers hear its outcome through downloadCompleted. At most `concurrency` run at
// once; a 1.0 s timer counts every running download down to a time-out. Main thread only; the lock
// guards the queue of paths.
class QFDownloadManager : public DownloadTaskListener
{
public:
    static constexpr double kTickSeconds = 1.0;
    static constexpr quint32 kFileConcurrency = 10;
    static constexpr quint32 kFileTimeOutTicks = 5184000; // 60 days
    // The path a completion carries for a time-out.
    static constexpr const char *kTimeOutPath = "TIMEOUT";

    QFDownloadManager();
    ~QFDownloadManager() override;

    static QFDownloadManager *defaultManager();

    // One fewer running.
    virtual void downloadDidOutofTime(const QString &key);
    void timerFireAction();
    void startTimer(const QString &key);
    void stopTimer(const QString &key);
    qint32 numberOfQueue() const;
    void cancelAllTask();
    void removeObserver(QFDownloadManagerObserver *observer);
    void removeObserver(QFDownloadManagerObserver *observer, const QString &url);
    bool isTaskExitInQueue(const QString &localPath) const;
    // Drops the URL's observers and its queue entry, then starts the next.
    virtual void removeTask(const QString &url);
    // -1 for a null URL or a cloud path the store refuses; else 0 (queued, or joined).
    qint32 downloadWithURL(const QString &url, const QString &cloudPth, const QString &userId, const QString &nodeId,
                           QFDownloadManagerObserver *observer);
    // Whether a download was started.
    virtual bool download();
    // Drops the file's queue entry and observers; a download this queue started is stopped (no result).
    void cancelDownloadWithFile(const std::shared_ptr<File> &file);

    void onDownloadCompleted(const QString &url, const QString &localPath,
                             const std::shared_ptr<DownloadTask> &task) override;

    QStringList downloadTasks() const;
    quint32 workingTaskNum() const { return mWorkingTaskNum; }
    quint32 concurrency() const { return mConcurrency; }
    void setConcurrency(quint32 n) { mConcurrency = n; }
    quint32 timerOutNum() const { return mTimerOutNum; }
    void setTimerOutNum(quint32 n) { mTimerOutNum = n; }
    QHash<QString, qint64> timerDic() const { return mTimerDic; }
    QHash<QString, QFDownloadTaskArg> downloadTasksDic() const { return mDownloadTasksDic; }
    QTimer *timeoutTimer() const { return mTimeoutTimer.get(); }
    QMutex *conditionLock() const { return &mConditionLock; }

protected:
    using ObserverList = QList<ObserverRef<QFDownloadManagerObserver>>;

    // Adds the observer to the key's list (made when missing) unless it is in it already; dead
    // entries are dropped. Returns whether the key had a list before.
    bool addObserver(const QString &key, QFDownloadManagerObserver *observer);
    // Takes the key's observers out (the list is dropped).
    ObserverList takeObservers(const QString &key);
    static void tell(const ObserverList &observers, qint8 code, const QString &url, const QString &localPath);
    void oneFewerRunning() { if (mWorkingTaskNum > 0) --mWorkingTaskNum; }
    // Index of the path in the queue, or -1.
    qsizetype queueIndexLocked(const QString &path) const { return mDownloadTasks.indexOf(path); }

    QHash<QString, ObserverList> mDelegateDic;
    quint32 mConcurrency = kFileConcurrency;
    QStringList mDownloadTasks;
    quint32 mWorkingTaskNum = 0;
    mutable QMutex mConditionLock;
    std::unique_ptr<QTimer> mTimeoutTimer;
    QHash<QString, qint64> mTimerDic;
    quint32 mTimerOutNum = kFileTimeOutTicks;

private:
    struct Running {
        std::weak_ptr<DownloadTask> task;
        bool joined = false; // someone else's download of the same cloud file
    };
    void onDownloadEnded(const std::shared_ptr<DownloadTask> &task, const QString &localPath);
    // The queued path of a URL, or null.
    QString pathOfURL(const QString &url) const;
    // Takes the path out of the queue and its records; one fewer runs when it was running.
    void dequeue(const QString &path);
    // The end of the path's download: its observers hear the code for localPath, the next starts.
    void complete(const QString &path, const QString &url, const QString &localPath);

    QHash<QString, QFDownloadTaskArg> mDownloadTasksDic;
    QHash<QString, Running> mRunning;
    // Further URLs that asked for a path already queued under another URL.
    QHash<QString, QStringList> mAlsoURLs;
    std::unique_ptr<QObject> mContext;
};
