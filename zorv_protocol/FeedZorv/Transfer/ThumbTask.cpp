/*
 * Fetches one small image per task, stores it and tells a listener how it ended, while a shared
 * queue lets the next task start as soon as one ends. On the worker, run() opens the transfer and
 * the loader's callbacks gather the body: a small one is handed whole to a single writer thread, a
 * larger one is streamed to a temporary copy. Reported ends pass through that writer thread to the
 * starting thread, where finishDownload() calls the listener. A successor is claimed before the
 * end is reported, so that the starting side can learn which task already runs.
 */
#include "ThumbTask.h"

#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "FileManager.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// One thread writes the held pictures, one after another: thumbnails share a folder, and writers of
// one folder in parallel only queue (and spin) on its lock in the kernel.
struct ThumbWriter : QThreadPool {
    // Jobs of equal priority run on a one-thread pool in the order they were started.
    // finishOnWorker() counts on this: a failure queued behind a picture is told after it.
    ThumbWriter() { setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(ThumbWriter, thumbWriter)

// Reports bound for the application's thread, in the order they were made; those made before the
// application's thread gets to them come in one queued call.
class ApplicationReports
{
public:
    void add(std::function<void()> report)
    {
        std::lock_guard lock(mMutex);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return; // the application is gone: nobody to tell
        mPending.push_back(std::move(report));
        // The first report of a batch posts the call and the others join it: three reports added
        // before deliver() runs give one queued call that runs all three in order.
        if (mScheduled)
            return;
        mScheduled = true;
        // Queued even when add() runs on the application's own thread: called in place, deliver()
        // would lock mMutex while add() still holds it.
        QMetaObject::invokeMethod(app, [this]() { deliver(); }, Qt::QueuedConnection);
    }

private:
    void deliver()
    {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lock(mMutex);
            // The list is taken and the flag cleared under one lock, so a report added afterwards
            // finds mScheduled false and posts a call of its own.
            due.swap(mPending);
            mScheduled = false;
        }
        // Run with the mutex released, so that a report whose listener leads to another add() does
        // not deadlock.
        for (const auto &report : due)
            report();
    }

    std::mutex mMutex;
    std::vector<std::function<void()>> mPending;
    bool mScheduled = false;
};
Q_GLOBAL_STATIC(ApplicationReports, applicationReports)
} // namespace

void ThumbRelay::append(const std::shared_ptr<ThumbTask> &task)
{
    std::lock_guard lock(mMutex);
    mTasks.push_back(task);
}

bool ThumbRelay::takeBack(const std::shared_ptr<ThumbTask> &task)
{
    std::lock_guard lock(mMutex);
    // Compares the task itself, not its URL or path. As next() takes the same mutex, a task goes
    // either to the caller here or to the worker, not to both.
    for (auto it = mTasks.begin(); it != mTasks.end(); ++it) {
        if (*it == task) {
            mTasks.erase(it);
            return true;
        }
    }
    return false;
}

QList<std::shared_ptr<ThumbTask>> ThumbRelay::takeAll()
{
    std::lock_guard lock(mMutex);
    // Copied and cleared under one lock, so that a concurrent next() cannot hand out a task that
    // is also in this list.
    QList<std::shared_ptr<ThumbTask>> all(mTasks.begin(), mTasks.end());
    mTasks.clear();
    return all;
}

std::shared_ptr<ThumbTask> ThumbRelay::next()
{
    std::lock_guard lock(mMutex);
    if (mTasks.empty())
        return nullptr;
    std::shared_ptr<ThumbTask> task = std::move(mTasks.front());
    mTasks.pop_front();
    return task;
}

std::shared_ptr<ThumbTask> ThumbTask::create(const QString &url, const QString &path, ThumbTaskListener *observer)
{
    // The private constructor rules out std::make_shared. Shared ownership is required, since
    // selfAs() keeps the task alive in the queued reports.
    std::shared_ptr<ThumbTask> t(new ThumbTask());
    t->mThumbURL = url;
    t->mPath = path;
    t->mListener.reset(observer);
    return t;
}

std::shared_ptr<ThumbTask> ThumbTask::createWithThumbUrl(const QString &thumbUrl, qint32 thumbType,
                                                         ThumbTaskListener *observer)
{
    const FileManager fm = FileManager::manager();
    return create(fm.getThumbUrlForThumbType(thumbUrl, thumbType), fm.getThumbFilePathForThumbType(thumbUrl, thumbType),
                  observer);
}

std::shared_ptr<ThumbTask> ThumbTask::createWithThumbUrl(const QString &thumbUrl, qint32 width, qint32 height,
                                                         ThumbTaskListener *observer)
{
    const FileManager fm = FileManager::manager();
    return create(fm.getThumbUrl(thumbUrl, width, height), fm.getThumbFilePath(thumbUrl, width, height), observer);
}

std::shared_ptr<ThumbTask> ThumbTask::createWithUserIconUrl(const QString &iconUrl, const QString &userId,
                                                            ThumbTaskListener *observer)
{
    // The path depends on the user id alone, so a changed portrait URL writes to the same place.
    return create(iconUrl, FileManager::manager().getUserIconPath(userId), observer);
}

std::shared_ptr<ThumbTask> ThumbTask::createWithBestMenuIconUrl(const QString &iconUrl, const QString &,
                                                                ThumbTaskListener *observer)
{
    return create(iconUrl, FileManager::manager().getLocalIconPathByUrl(iconUrl), observer);
}

ThumbTask::~ThumbTask()
{
    closeFile();
}

void ThumbTask::setRelay(const std::shared_ptr<ThumbRelay> &relay)
{
    std::lock_guard lock(mMutex);
    mRelay = relay;
}

std::shared_ptr<ThumbTask> ThumbTask::takeSuccessor()
{
    std::lock_guard lock(mMutex);
    return std::exchange(mSuccessor, nullptr);
}

std::shared_ptr<ThumbTask> ThumbTask::claimSuccessor()
{
    // Set even when the relay turns out to be empty, so one task starts at most one successor
    // however its end is reached.
    if (mSuccessorClaimed)
        return nullptr;
    mSuccessorClaimed = true;
    std::shared_ptr<ThumbRelay> relay;
    {
        std::lock_guard lock(mMutex);
        // Copied out so that next() runs without this task's mutex: the locks of task and relay
        // are not held together.
        relay = mRelay;
    }
    std::shared_ptr<ThumbTask> next = relay ? relay->next() : nullptr;
    if (next) {
        std::lock_guard lock(mMutex);
        mSuccessor = next;
    }
    return next;
}

void ThumbTask::report(const QString &path)
{
    // The shared pointer in the queued call keeps the task alive until the starting thread has run
    // finishDownload().
    std::shared_ptr<ThumbTask> self = selfAs<ThumbTask>();
    if (startedOnApplicationThread())
        applicationReports()->add([self, path]() { self->finishDownload(path); });
    else
        performOnStartingThread([self, path]() { self->finishDownload(path); });
}

void ThumbTask::run()
{
    Task::run();
    if (mState() == StateStopped)
        return;
    // Nothing to fetch or nowhere to put it: a failure, still sent through the writer thread to
    // keep its place among the other ends.
    if (mPath.isEmpty() || mThumbURL.isEmpty()) {
        const std::shared_ptr<ThumbTask> next = claimSuccessor();
        std::shared_ptr<ThumbTask> self = selfAs<ThumbTask>();
        thumbWriter()->start([self]() { self->report(QString()); });
        if (next)
            next->run();
        return;
    }
    beginTransfer(mThumbURL, LoaderCookies(), this);
}

void ThumbTask::closeFile()
{
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
}

void ThumbTask::finishOnWorker(const QString &path)
{
    // Through the writer thread, behind the pictures still being written, so that ends are told in order.
    // The loader goes here, on its own thread.
    releaseLoader();
    // Claimed before the report is queued, so that takeSuccessor() already finds it when the
    // listener is told. The successor itself runs last, after endTransfer().
    const std::shared_ptr<ThumbTask> next = claimSuccessor();
    std::shared_ptr<ThumbTask> self = selfAs<ThumbTask>();
    thumbWriter()->start([self, path]() { self->report(path); });
    endTransfer();
    if (next)
        next->run();
}

void ThumbTask::failOnWorker(bool cancel)
{
    // Cleared first: any later onData() returns at once, and onCompleted() reports no second end.
    mReceiving = false;
    if (cancel)
        cancelLoader();
    closeFile();
    finishOnWorker(QString());
}

bool ThumbTask::writeWhole(const QString &path, const QByteArray &data)
{
    const int fd = DownloadTask::openTemporaryFile(path);
    if (fd < 0)
        return false;
    const bool written = DownloadTask::writeAll(fd, data.constData(), data.size());
    // The descriptor is closed even after a failed write, and a failed close counts as a failure
    // too, since a write error may show up only there. The copy is moved into place only when both
    // succeeded.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        FileManager::removeFile(DownloadTask::temporaryPath(path));
        return false;
    }
    return DownloadTask::moveTemporaryFile(path);
}

void ThumbTask::onResponse(const URLResponse &response, URLLoader *)
{
    if (mState() == StateStopped)
        return;
    if (response.status != 200) {
        failOnWorker(true);
        return;
    }
    mData = QByteArray();
    mData.reserve(kFlushBytes * 2);
    bool ok = false;
    // The length serves as a check of the answer only: a missing, malformed, zero or negative one
    // fails the task, and the value is not compared with the body.
    const qint64 length = zorvHeaderValue(response.headers, "Content-Length").trimmed().toLongLong(&ok);
    if (!ok || length <= 0) {
        failOnWorker(true);
        return;
    }
    closeFile();
    mReceiving = true;
}

bool ThumbTask::flush()
{
    if (mData.isEmpty())
        return true;
    if (!DownloadTask::writeAll(mFd, mData.constData(), mData.size()))
        return false;
    // Emptied without giving up the reserved space, which the next chunks reuse.
    mData.resize(0);
    return true;
}

void ThumbTask::onData(const QByteArray &data, URLLoader *)
{
    if (!mReceiving)
        return;
    mData.append(data);
    // A picture is held in memory up to kMemoryBytes; a larger one goes to the temporary copy as it comes.
    if (mFd < 0) {
        // With 262143 bytes the picture stays in memory; at 262144 the temporary copy is opened
        // and the whole buffer is written below. From then on a write follows whenever 16384 bytes
        // or more have gathered.
        if (mData.size() < kMemoryBytes)
            return;
        mFd = DownloadTask::openTemporaryFile(mPath);
        if (mFd < 0) {
            failOnWorker(true);
            return;
        }
    }
    if (mData.size() >= kFlushBytes && !flush())
        failOnWorker(true);
}

void ThumbTask::onCompleted(URLLoader *)
{
    // A stopped task, or one whose answer was refused, ends its transfer here without a report.
    if (mState() == StateStopped || !mReceiving) {
        closeFile();
        endTransfer();
        return;
    }
    mReceiving = false;
    if (mFd < 0) {
        // Written on the writer thread, so that the worker's other transfers go on meanwhile; the end
        // goes from there to the starting thread directly.
        releaseLoader();
        const std::shared_ptr<ThumbTask> next = claimSuccessor();
        std::shared_ptr<ThumbTask> self = selfAs<ThumbTask>();
        // The buffer is moved into the job, so the picture is not copied and the worker keeps no
        // share in it. A null string stands for failure all the way to finishDownload().
        thumbWriter()->start([self, path = mPath, data = std::exchange(mData, QByteArray())]() {
            const QString written = writeWhole(path, data) ? path : QString();
            self->report(written);
            self->endTransferHeld();
        });
        if (next)
            next->run();
        return;
    }
    const bool written = flush();
    const int fd = mFd;
    // Forgotten before the close, so that the destructor's closeFile() cannot close a number the
    // system has since given to another file.
    mFd = -1;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        finishOnWorker(QString());
        return;
    }
    if (!DownloadTask::moveTemporaryFile(mPath)) {
        finishOnWorker(QString());
        return;
    }
    finishOnWorker(mPath);
}

void ThumbTask::onError(int, URLLoader *)
{
    // Closed before its temporary copy is removed. The removal comes ahead of the state check, so
    // a stopped task cleans up as well.
    closeFile();
    FileManager::removeFile(DownloadTask::temporaryPath(mPath));
    if (mState() == StateStopped) {
        endTransfer();
        return;
    }
    finishOnWorker(QString());
}

void ThumbTask::finishDownload(const QString &path)
{
    releaseLoader();
    // A task stopped before its completion ran reports nothing.
    if (mState() == StateStopped)
        return;
    // Stopped before the listener is called, so a further finishDownload() would return above and
    // the end is told once.
    setState(StateStopped);
    ThumbTaskListener *listener = mListener.get();
    // Detached before the call, so the task no longer refers to the listener while the listener
    // runs, and a listener set from within the callback is kept.
    mListener.reset();
    if (listener)
        listener->onDownloadThumbCompleted(mPath, path.isNull() ? kFailure : kSuccess, selfAs<ThumbTask>());
}
