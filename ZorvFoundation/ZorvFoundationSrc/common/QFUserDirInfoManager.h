#pragma once

#include "ZorvObserver.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class FileManager;
class QThread;

// A waiter for the size of the local store.
class QPUserDirManagerGetRootDirSizeDelegate : public virtual ZorvObserver
{
public:
    // code is always 0.
    virtual void UserDirQueryManagerGetRootDirSizeCallBack(qint32 code, quint64 rootDirSize) {}
};

// A waiter for the clearing of the local store.
class UserDirClearRootDirDelegate : public virtual ZorvObserver
{
public:
    // 0 cleared, 1 failed.
    virtual void UserDirClearRootDirRet(qint32 result) {}
};

// Measures and clears the local store's root off the main thread: one thread per request, its
// result handed to the main thread by a queued call the thread waits for. Waiters are not retained:
// one that has gone is never called. A thread still waiting when the application quits is
// released and its result dropped. Requests come from the main thread.
// A measurement is superseded, its size dropped, when a newer one has answered first, when it
// answers while a clearing runs, or when a clearing ended after it started: it may have counted
// the store before or while it was removed.
class QFUserDirInfoManager : public QObject
{
    Q_OBJECT
public:
    static constexpr qint32 kClearSucceeded = 0;
    static constexpr qint32 kClearFailed = 1;

    static QFUserDirInfoManager *instance();

    explicit QFUserDirInfoManager(QObject *parent = nullptr);
    ~QFUserDirInfoManager() override;

    // The last measured size at once (0 before a first measurement answered); lists the waiter once
    // and starts a measurement, whose size, unless superseded, goes to every waiter listed when it
    // answers.
    quint64 queryRootDirSize(QPUserDirManagerGetRootDirSizeDelegate *waiter);
    // Lists the waiter once and starts a clearing. A successful one makes the last measured size 0
    // and starts a new measurement, as does a failed one while size waiters are listed.
    void clearRootDir(UserDirClearRootDirDelegate *waiter);

    // Main thread: unless superseded, keeps the size of measurement `serial` and hands it to the size
    // waiters, then forgets them.
    void getRootDirSizeCallBack(quint64 serial, quint64 size);
    // Main thread: hands the result to the clear waiters, then forgets them.
    void clearRootDirCallBack(qint32 result);

    quint64 mRootSize() const { return mRootSizeValue; }
    qsizetype sizeWaiterCount() const;
    qsizetype clearWaiterCount() const;
    // Threads still measuring, clearing or waiting for the main thread.
    qsizetype runningThreadCount() const { return mThreads.size(); }

    // Whether the store's root may be removed: named "FeedZorv" and inside the data folder.
    static bool canClearRootDir(const QString &rootDir, const QString &dataFolder);
    // The folder the store must lie in to be cleared; the data folder unless set.
    QString dataFolder() const;
    void setDataFolder(const QString &folder) { mDataFolder = folder; }
    // How a measuring thread finds the store's size; its root's size unless set.
    using Measure = std::function<quint64(const FileManager &store)>;
    void setMeasure(Measure measure) { mMeasure = std::move(measure); }

    // Releases every thread waiting for the main thread; their results are dropped.
    void releaseWaitingThreads();

private:
    struct Handoff;

    // Runs work on a new thread; its result step is queued to the main thread and waited for.
    // False once the waiting threads were released: nothing starts.
    bool startThread(std::function<std::function<void()>()> work);
    void getRootDirSizeThread();
    std::function<void()> clearRootDirThread();

    QList<ObserverRef<QPUserDirManagerGetRootDirSizeDelegate>> mGetRootDirSizeDelegateArray;
    mutable QMutex mGetRootDirSizeDelegateArrayLock;
    QList<ObserverRef<UserDirClearRootDirDelegate>> mClearRootDirDelegateArray;
    mutable QMutex mClearRootDirDelegateArrayLock;
    // Main thread only.
    quint64 mRootSizeValue = 0;
    quint64 mLastMeasureSerial = 0;
    quint64 mSupersededSerial = 0; // measurements up to this one answer no more
    int mRunningClears = 0;
    Measure mMeasure;
    QMutex mClearingLock;

    QList<QThread *> mThreads;
    QMutex mHandoffLock;
    QList<std::shared_ptr<Handoff>> mHandoffs;
    bool mReleased = false;
    QString mDataFolder;
};
