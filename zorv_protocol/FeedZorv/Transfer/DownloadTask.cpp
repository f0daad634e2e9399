#include "DownloadTask.h"

#include "DataLoader.h"
#include "DocPreviewInfo.h"
#include "FeedZorvThread.h"
#include "FileManager.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"
#include "ZorvProtocolLog.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<DownloadTask> DownloadTask::create(const QString &url, const QString &localPath, const QString &userId,
                                                   const QString &cloudPath, bool needReport,
                                                   const LoaderCookies &cookies, DownloadTaskListener *observer)
{
    std::shared_ptr<DownloadTask> t(new DownloadTask());
    t->mDownloadURL = url;
    t->mPath = localPath;
    t->mFolderUserId = userId;
    t->mFileCloudPath = cloudPath;
    t->mNeedReport = needReport;
    t->mCookies = cookies;
    t->mListener.reset(observer);
    auto info = std::make_shared<FileTaskInfo>();
    info->mURL = url;
    info->mLocalPath = localPath;
    info->mType = FileTaskInfo::kTypeDownload;
    t->setMTaskInfo(info);
    return t;
}

std::shared_ptr<DownloadTask> DownloadTask::create(const QString &url, const QString &cloudPath, const QString &userId,
                                                   const LoaderCookies &cookies, DownloadTaskListener *observer)
{
    const QString local = FileManager::manager().getUserFilePath(userId, cloudPath);
    return create(url, local, userId, cloudPath, false, cookies, observer);
}

std::shared_ptr<DownloadTask> DownloadTask::create(const std::shared_ptr<DocPreviewInfo> &info, qint32 pageNo,
                                                   const QString &cloudPath, const QString &userId,
                                                   const LoaderCookies &cookies, DownloadTaskListener *observer)
{
    const FileManager fm = FileManager::manager();
    const QString pageCloudPath = fm.getDocPreviewCloudPath(cloudPath, pageNo);
    const QString url = info ? info->getPreViewUrlForPageNo(pageNo) : QString();
    return create(url, fm.getUserFilePath(userId, pageCloudPath), userId, pageCloudPath, true, cookies, observer);
}

DownloadTask::~DownloadTask()
{
    closeFile();
}

QString DownloadTask::temporaryPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return zformat(QStringLiteral("%@~tmp"), {path});
}

int DownloadTask::openTemporaryFile(const QString &path)
{
    const QString tmp = temporaryPath(path);
    if (tmp.isEmpty())
        return -1;
    // One open that creates or empties the copy; the folders are made only when they are missing.
    const QByteArray name = QFile::encodeName(tmp);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        if (!FileManager::createFile(tmp))
            return -1;
        fd = ::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    // Downloaded files are never executable, whatever the umask or an earlier copy left.
    if (fd >= 0 && ::fchmod(fd, 0644) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool DownloadTask::writeAll(int fd, const char *p, qsizetype left)
{
    if (fd < 0)
        return false;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

bool DownloadTask::moveTemporaryFile(const QString &path)
{
    const QString tmp = temporaryPath(path);
    // The copy (made 0644 when opened) replaces the old one in one step.
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        FileManager::removeFile(tmp);
        return false;
    }
    return true;
}

void DownloadTask::start()
{
    setState(StateRunning);
    Task::start();
}

void DownloadTask::run()
{
    Task::run();
    if (mState() != StateRunning)
        return; // stopped before it ran: no connection
    if (mPath.isEmpty() || mDownloadURL.isEmpty()) {
        mInfo->mError = true;
        std::shared_ptr<DownloadTask> self = selfAs<DownloadTask>();
        performOnStartingThread([self]() { self->finishDownload(QString()); });
        return;
    }
    beginTransfer(mDownloadURL, mCookies, this);
}

void DownloadTask::stop()
{
    const bool wasStopped = mState() == StateStopped;
    Task::stop();
    mListener.reset();
    if (wasStopped)
        return;
    mInfo->mIsCancel = true;
    updateTaskInfo(mInfo);
    Q_EMIT FeedZorvThread::instance()->downloadEnded(selfAs<DownloadTask>(), QString());
}

void DownloadTask::updateTaskInfo(const std::shared_ptr<FileTaskInfo> &info)
{
    FeedZorvThread::instance()->updateDownloadTaskInfo(info);
}

void DownloadTask::closeFile()
{
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
}

void DownloadTask::failOnWorker()
{
    mInfo->mError = true;
    cancelLoader();
    closeFile();
    finishOnWorker(QString());
}

void DownloadTask::finishOnWorker(const QString &path)
{
    std::shared_ptr<DownloadTask> self = selfAs<DownloadTask>();
    performOnStartingThread([self, path]() { self->finishDownload(path); });
    endTransfer();
}

void DownloadTask::onResponse(const URLResponse &response, URLLoader *)
{
    mInfo->updateProgress(0);
    mData = QByteArray();
    if (mState() != StateRunning || response.status != 200) {
        failOnWorker();
        return;
    }
    mData.reserve(kFlushBytes * 2);
    bool ok = false;
    const qint64 length = zorvHeaderValue(response.headers, "Content-Length").trimmed().toLongLong(&ok);
    if (!ok || length <= 0) {
        failOnWorker();
        return;
    }
    mInfo->mFileSize = quint64(length);
    mInfo->mOperatedSize = 0;
    mInfo->mProgress = 0;
    closeFile();
    mFd = openTemporaryFile(mPath);
    if (mFd < 0) {
        failOnWorker();
        return;
    }
}

bool DownloadTask::writeData()
{
    if (mData.isEmpty())
        return true;
    if (!writeAll(mFd, mData.constData(), mData.size())) {
        failOnWorker();
        return false;
    }
    mInfo->updateProgress(quint64(mData.size()));
    mData.resize(0);
    return true;
}

void DownloadTask::onData(const QByteArray &data, URLLoader *)
{
    if (mState() != StateRunning) {
        failOnWorker();
        return;
    }
    if (mData.isEmpty() && data.size() >= kFlushBytes) {
        // A piece large enough on its own goes to the file as it is, without buffering.
        if (!writeAll(mFd, data.constData(), data.size())) {
            mData = data;
            failOnWorker();
            return;
        }
        mInfo->updateProgress(quint64(data.size()));
        return;
    }
    mData.append(data);
    if (mData.size() >= kFlushBytes)
        writeData();
}

void DownloadTask::onCompleted(URLLoader *)
{
    if (!writeData())
        return;
    const QString tmp = temporaryPath(mPath);
    const int fd = mFd;
    mFd = -1;
    if (fd < 0 || ::close(fd) != 0) {
        mInfo->mError = true;
        finishOnWorker(QString());
        return;
    }
    const quint64 expected = mInfo->mFileSize;
    if (expected != 0 && FileManager::getFileSize(tmp) >= expected) {
        qCDebug(lcTransfer).noquote() << "****************************************\nfinishDownload:" << mPath;
        if (!moveTemporaryFile(mPath)) {
            mInfo->mError = true;
            finishOnWorker(QString());
            return;
        }
        finishOnWorker(mPath);
        report();
        return;
    }
    qCDebug(lcTransfer).noquote() << "****************************************\nfinishDownload: (null)";
    FileManager::removeFile(tmp);
    mInfo->mError = true;
    finishOnWorker(QString());
}

void DownloadTask::onError(int, URLLoader *)
{
    mInfo->mError = true;
    closeFile();
    FileManager::removeFile(temporaryPath(mPath));
    finishOnWorker(QString());
}

void DownloadTask::finishDownload(const QString &path)
{
    releaseLoader();
    if (path.isNull())
        mInfo->mError = true;
    updateTaskInfo(mInfo);
    if (!changeState(StateRunning, StateStopped))
        return;
    DownloadTaskListener *listener = mListener.get();
    mListener.reset();
    std::shared_ptr<DownloadTask> self = selfAs<DownloadTask>();
    if (listener)
        listener->onDownloadCompleted(mDownloadURL, path, self);
    qCDebug(lcTransfer).noquote() << "****************************************\nonDownloadCompleted:"
                                  << FeedZorvThread::loggableUrl(mDownloadURL);
    Q_EMIT FeedZorvThread::instance()->downloadEnded(self, path);
}

void DownloadTask::report()
{
    if (!mNeedReport || mFileNodeId.isNull())
        return;
    std::shared_ptr<DataLoader> loader = DataLoader::create();
    loader->setURL(zformat(QStringLiteral("%@/visit/downloadFile?onlyjson=1"), {ZorvSettings::mainBase()}));
    loader->addArg(QStringLiteral("node"), zformat(QStringLiteral("%@:%@"), {mFolderUserId, mFileNodeId}));
    loader->load();
}
