#include "ThumbTask.h"

#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "FileManager.h"

#include <QThreadPool>
#include <unistd.h>
#include <utility>

namespace {
// One thread writes the held pictures, one after another: thumbnails share a folder, and writers of
// one folder in parallel only queue (and spin) on its lock in the kernel.
struct ThumbWriter : QThreadPool {
    ThumbWriter() { setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(ThumbWriter, thumbWriter)
} // namespace

std::shared_ptr<ThumbTask> ThumbTask::create(const QString &url, const QString &path, ThumbTaskListener *observer)
{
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

void ThumbTask::run()
{
    Task::run();
    if (mState() == StateStopped)
        return;
    if (mPath.isEmpty() || mThumbURL.isEmpty()) {
        std::shared_ptr<ThumbTask> self = selfAs<ThumbTask>();
        performOnStartingThread([self]() { self->finishDownload(QString()); });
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
    std::shared_ptr<ThumbTask> self = selfAs<ThumbTask>();
    performOnStartingThread([self, path]() { self->finishDownload(path); });
    endTransfer();
}

void ThumbTask::failOnWorker(bool cancel)
{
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
    if (mState() == StateStopped || !mReceiving) {
        closeFile();
        endTransfer();
        return;
    }
    mReceiving = false;
    if (mFd < 0) {
        // Written on the writer thread, so that the worker's other transfers go on meanwhile; the end
        // goes from there to the starting thread directly.
        std::shared_ptr<ThumbTask> self = selfAs<ThumbTask>();
        thumbWriter()->start([self, path = mPath, data = std::exchange(mData, QByteArray())]() {
            const QString written = writeWhole(path, data) ? path : QString();
            self->performOnStartingThread([self, written]() { self->finishDownload(written); });
            self->endTransferHeld();
        });
        return;
    }
    const bool written = flush();
    const int fd = mFd;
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
    setState(StateStopped);
    ThumbTaskListener *listener = mListener.get();
    mListener.reset();
    if (listener)
        listener->onDownloadThumbCompleted(mPath, path.isNull() ? kFailure : kSuccess, selfAs<ThumbTask>());
}
