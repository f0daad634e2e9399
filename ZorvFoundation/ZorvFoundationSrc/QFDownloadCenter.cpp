/*
 * Answers requests for files and thumbnails from disk, or queues them and downloads within a
 * separate concurrency limit for each kind. Askers for the same address share one counted request,
 * and its outcome goes out as a notification. The schedulers run after new requests and after
 * ends; a completion gives back the slot, settles the request and schedules again, in that order.
 * Thumbnails have a second way to start: tasks prepared here wait in a relay, the worker starts
 * one when another ends, and the centre takes it into its count afterwards.
 */
#include "QFDownloadCenter.h"

#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "File.h"
#include "FileManager.h"
#include "PathOperator.h"
#include "ThumbTask.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>
#include <QTimer>

namespace {

// The match is case-sensitive, and a null address fails it.
bool usableURL(const QString &url)
{
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

// The oldest request of the list still waiting for a task; null when none waits.
template<typename Request>
std::shared_ptr<Request> firstQueued(const QList<std::shared_ptr<Request>> &requests)
{
    for (const auto &r : requests)
        if (r->mRequestStatus == QFDownloadRequest::Queued)
            return r;
    return nullptr;
}

// One asker fewer; true when nobody asks for the request any more.
bool dropAsker(QFDownloadRequest &request)
{
    // The guard keeps the count from going below zero; a request already at zero also reports that
    // nobody asks.
    if (request.mRequestCount > 0)
        --request.mRequestCount;
    return request.mRequestCount == 0;
}
} // namespace

QFDownloadCenter::QFDownloadCenter()
    : mThumbRelay(std::make_shared<ThumbRelay>())
{
    mFileDownloadRequestList.reserve(16);
    mThumbDownloadRequestList.reserve(16);
    // The worker is shared, so this also brings the ends of downloads started elsewhere, which
    // joined requests wait for.
    connect(FeedZorvThread::instance(), &FeedZorvThread::downloadEnded, this, &QFDownloadCenter::onDownloadEnded);
}

QFDownloadCenter::~QFDownloadCenter()
{
    // Nothing queued here starts once the centre is gone.
    mThumbRelay->takeAll();
}

QFDownloadCenter *QFDownloadCenter::defaultCenter()
{
    // Made on the first call and not deleted here, so later calls get the same centre and the same
    // lists.
    static QFDownloadCenter *center = new QFDownloadCenter();
    return center;
}

// ---- class operations ----

QString QFDownloadCenter::cloudPathOfFile(const File &file)
{
    // This path, together with the user id, is the key both for the local copy and for finding a
    // download already running.
    return PathOperator::stringByAppendingPathComponents(file.mPath, file.mName);
}

QString QFDownloadCenter::basethumbURL(const QString &url)
{
    return FileManager::manager().getBaseThumbUrlByCompUrl(url);
}

QString QFDownloadCenter::thumbURLForBase(const QString &url, qint32 thumbType)
{
    return FileManager::manager().getThumbUrlForThumbType(basethumbURL(url), thumbType);
}

QString QFDownloadCenter::thumbURLForBase(const QString &url, const QSizeF &size)
{
    // Converting to whole numbers drops the fraction: a width of 96.7 asks for 96.
    return FileManager::manager().getThumbUrl(basethumbURL(url), qint32(size.width()), qint32(size.height()));
}

QString QFDownloadCenter::thumbURLForBaseWithSquareWidth(const QString &url, double width)
{
    return FileManager::manager().getSquareThumbUrl(basethumbURL(url), qint32(width));
}

QString QFDownloadCenter::gifURLForBase(const QString &url, qint32 thumbType)
{
    const FileManager fm = FileManager::manager();
    return fm.getThumbUrlForThumbType(fm.getGifUrlByThumbUrl(basethumbURL(url)), thumbType);
}

QString QFDownloadCenter::gifURLForBase(const QString &url, const QSizeF &size)
{
    const FileManager fm = FileManager::manager();
    return fm.getThumbUrl(fm.getGifUrlByThumbUrl(basethumbURL(url)), qint32(size.width()), qint32(size.height()));
}

QString QFDownloadCenter::thumbnailPathForFile(const std::shared_ptr<File> &file)
{
    if (!file || file->mThumb.isNull())
        return QString();
    // The same 96 by 96 as in the isThumbnailExistForFile overload without a size; the two must
    // stay equal, or the check would look at another file than this path names.
    return thumbnailPathForThumbURL(file->mThumb, QSizeF(96, 96));
}

QString QFDownloadCenter::thumbnailPathForURL(const QString &url)
{
    if (url.isNull())
        return QString();
    // The address is used as it stands, without going through basethumbURL as the overloads with a
    // type or size do. requestThumbWithURL checks and fills this path.
    return FileManager::manager().getThumbFilePath(url);
}

QString QFDownloadCenter::thumbnailPathForThumbURL(const QString &url, qint32 thumbType)
{
    if (url.isNull())
        return QString();
    return FileManager::manager().getThumbFilePathForThumbType(basethumbURL(url), thumbType);
}

QString QFDownloadCenter::thumbnailPathForThumbURL(const QString &url, const QSizeF &size)
{
    if (url.isNull())
        return QString();
    return FileManager::manager().getThumbFilePath(basethumbURL(url), qint32(size.width()), qint32(size.height()));
}

QString QFDownloadCenter::thumbnailPathForThumbURLWithSquareWidth(const QString &url, double width)
{
    if (url.isNull())
        return QString();
    return FileManager::manager().getSquareThumbFilePath(basethumbURL(url), qint32(width));
}

QString QFDownloadCenter::thumbnailPathForThumbURL(const QString &url)
{
    return FileManager::manager().getLocalIconPathByUrl(url);
}

QString QFDownloadCenter::localPathWithFile(const std::shared_ptr<File> &file)
{
    // Without user id, name or path there is no place on disk for the file, and requestFile then
    // gives up without a notification.
    if (!file || file->mUserId.isNull() || file->mName.isNull() || file->mPath.isNull())
        return QString();
    return FileManager::manager().getUserFilePath(file->mUserId, cloudPathOfFile(*file));
}

bool QFDownloadCenter::isFileExist(const std::shared_ptr<File> &file)
{
    const QString path = localPathWithFile(file);
    return !path.isNull() && ZorvFileSystemUtility::isFileExist(path);
}

bool QFDownloadCenter::isThumbnailExistForFile(const std::shared_ptr<File> &file)
{
    return isThumbnailExistForFile(file, QSizeF(96, 96));
}

bool QFDownloadCenter::isThumbnailExistForFile(const std::shared_ptr<File> &file, qint32 thumbType)
{
    return file && !file->mThumb.isNull() && isThumbnailExistForURL(file->mThumb, thumbType);
}

bool QFDownloadCenter::isThumbnailExistForFile(const std::shared_ptr<File> &file, const QSizeF &size)
{
    return file && !file->mThumb.isNull() && isThumbnailExistForURL(file->mThumb, size);
}

bool QFDownloadCenter::isThumbnailExistForURL(const QString &url, qint32 thumbType)
{
    return FileManager::isFileExist(thumbnailPathForThumbURL(url, thumbType));
}

bool QFDownloadCenter::isThumbnailExistForURL(const QString &url, const QSizeF &size)
{
    return FileManager::isFileExist(thumbnailPathForThumbURL(url, size));
}

bool QFDownloadCenter::isThumbnailExistForURLWithSquareWidth(const QString &url, double width)
{
    return FileManager::isFileExist(thumbnailPathForThumbURLWithSquareWidth(url, width));
}

bool QFDownloadCenter::isThumbnailExistForURL(const QString &url)
{
    return !url.isNull() && FileManager::manager().isLocalIconExist(url);
}

// ---- requests ----

std::shared_ptr<QFFileRequest> QFDownloadCenter::fileRequestWithURL(const QString &url) const
{
    if (url.isNull())
        return nullptr;
    // The address alone identifies a request: another File object with the same address joins the
    // request of the first one.
    for (const auto &r : mFileDownloadRequestList)
        if (r->mFile && r->mFile->mDownloadURL == url)
            return r;
    return nullptr;
}

std::shared_ptr<QFThumbRequest> QFDownloadCenter::thumbRequestWithURL(const QString &url) const
{
    if (url.isNull())
        return nullptr;
    for (const auto &r : mThumbDownloadRequestList)
        if (r->mDownloadURL == url)
            return r;
    return nullptr;
}

bool QFDownloadCenter::isFileInRequest(const std::shared_ptr<File> &file) const
{
    return file && fileRequestWithURL(file->mDownloadURL) != nullptr;
}

bool QFDownloadCenter::isThumbInRequest(const QString &url) const
{
    return thumbRequestWithURL(url) != nullptr;
}

void QFDownloadCenter::failAtOnce(const std::shared_ptr<File> &file, const QString &localPath)
{
    // No request exists at this point, so the result is built by hand, with the same -1 that
    // callbackRequest gives for a failure.
    auto ret = std::make_shared<QFDownloadRet>();
    ret->mRetCode = -1;
    ret->mDownloadURL = file->mDownloadURL;
    ret->mLocalPath = localPath;
    postResult(ret);
}

void QFDownloadCenter::postResult(const std::shared_ptr<QFDownloadRet> &ret)
{
    const QString name = mNotificationName.isEmpty() ? QString::fromLatin1(kCallBackNotification) : mNotificationName;
    ZorvNotificationCenter::defaultCenter().postNotification(name, QVariant::fromValue(ret));
}

// A path comes back only when the file is already on disk. Null covers three cases: the file has
// no local path (no notification), its address is unusable (the failure is posted before the
// return), or the request is queued or joined and its result is posted later.
QString QFDownloadCenter::requestFile(const std::shared_ptr<File> &file)
{
    const QString local = localPathWithFile(file);
    if (local.isNull())
        return QString();
    // The disk is checked before the address, so a file already present is served even if its
    // address is unusable.
    if (ZorvFileSystemUtility::isFileExist(local))
        return local;
    // Nothing to download from: the asker hears the failure now, and no slot is taken.
    if (!usableURL(file->mDownloadURL)) {
        failAtOnce(file, local);
        return QString();
    }
    if (auto existing = fileRequestWithURL(file->mDownloadURL)) {
        ++existing->mRequestCount;
        return QString();
    }
    auto request = std::make_shared<QFFileRequest>();
    request->mFile = file;
    mFileDownloadRequestList.append(request);
    // This may settle the new request at once, when the worker refuses the task, so the
    // notification can go out before requestFile returns.
    internalFileDownload();
    return QString();
}

QString QFDownloadCenter::requestThumbWithURL(const QString &url)
{
    qCDebug(lcCenter, "%s\n", qPrintable(FeedZorvThread::loggableUrl(url)));
    const QString local = thumbnailPathForURL(url);
    if (local.isNull())
        return QString();
    if (ZorvFileSystemUtility::isFileExist(local))
        return local;
    if (auto existing = thumbRequestWithURL(url)) {
        ++existing->mRequestCount;
    } else {
        auto request = std::make_shared<QFThumbRequest>();
        request->mDownloadURL = url;
        request->mLocalPath = local;
        mThumbDownloadRequestList.append(request);
    }
    // Runs for a joined request too, so any further ask can fill a free slot or top up the relay.
    internalThumbDownload();
    return QString();
}

void QFDownloadCenter::cancelRequestFile(const std::shared_ptr<File> &file)
{
    if (!file)
        return;
    auto request = fileRequestWithURL(file->mDownloadURL);
    // With two askers the first cancel only lowers the count to 1 and the download goes on; the
    // second one gets past this line.
    if (!request || !dropAsker(*request))
        return;
    // Off the list before the task stops, so that an end reported for it finds no request and the
    // slot is not given back twice. A joined request holds no slot and must not stop a download
    // that belongs to someone else.
    mFileDownloadRequestList.removeOne(request);
    if (request->mRequestStatus == QFDownloadRequest::Running && !request->mJoined.lock()) {
        decrement(mFileWorkTaskNum);
        // Only the download this centre started is stopped.
        if (auto task = request->mTask.lock())
            task->stop();
    }
}

void QFDownloadCenter::cancelRequestThumbWithURL(const QString &url)
{
    auto request = thumbRequestWithURL(url);
    if (!request || !dropAsker(*request))
        return;
    if (request->mRequestStatus == QFDownloadRequest::Running) {
        decrement(mThumbWorkTaskNum);
        // It runs on, but its end no longer starts the next queued thumbnail.
        if (auto task = request->mTask.lock())
            task->setRelay(nullptr);
    }
    // A request that is still queued may have a task waiting in the relay; left there, the worker
    // could start a thumbnail nobody asks for.
    dropPrepared(*request);
    mThumbDownloadRequestList.removeOne(request);
}

// ---- schedulers ----

void QFDownloadCenter::internalFileDownload()
{
    auto *worker = FeedZorvThread::instance();
    // Starts at most one download per call. Requests that are settled, joined or refused on the
    // way take no slot, so the loop moves on to the next one; each of them has left the Queued
    // state by then, which keeps the loop from picking it again.
    while (mFileWorkTaskNum < mFileLimit) {
        // A pointer of its own, because settle takes the request off the list while it and its
        // file are still in use here.
        const std::shared_ptr<QFFileRequest> next = firstQueued(mFileDownloadRequestList);
        if (!next)
            return;
        const std::shared_ptr<File> &file = next->mFile;
        if (isFileExist(file)) {
            // It arrived meanwhile: the waiting askers hear of it.
            settle(next, true);
            continue;
        }
        const QString cloudPath = cloudPathOfFile(*file);
        if (auto running = worker->getDownloadTask(file->mUserId, cloudPath)) {
            // Someone else downloads this cloud file: wait for its end, without taking a slot.
            next->mRequestStatus = QFDownloadRequest::Running;
            // Marks the request as waiting only: onDownloadEnded answers it without giving back a
            // slot, and a cancel leaves the download alone.
            next->mJoined = running;
            continue;
        }
        auto task = DownloadTask::create(file->mDownloadURL, cloudPath, file->mUserId, LoaderCookies(), this);
        task->mFileNodeId = file->mNodeId;
        // A refused start is settled before mTask is set and before the count is raised, so there
        // is no slot to give back.
        if (!worker->startDownloadTask(task)) {
            settle(next, false);
            continue;
        }
        next->mTask = task;
        next->mRequestStatus = QFDownloadRequest::Running;
        ++mFileWorkTaskNum;
        return;
    }
}

void QFDownloadCenter::internalThumbDownload()
{
    qCDebug(lcCenter, "mThumbWorkTaskNum:%d\n", int(mThumbWorkTaskNum));
    // At most one thumbnail is started per call, and the relay is refilled even when none is.
    const std::shared_ptr<QFThumbRequest> next =
        mThumbWorkTaskNum < mThumbLimit ? firstQueued(mThumbDownloadRequestList) : nullptr;
    if (next) {
        // mPrepared is emptied first. If takeBack succeeds, the task was still waiting and is
        // started below. If it fails, the worker started it already and it is only counted here;
        // when the end that started it is reported, adoptRelayedThumb finds no request holding it,
        // so it is not counted a second time.
        std::shared_ptr<ThumbTask> task = std::exchange(next->mPrepared, nullptr);
        if (task && !mThumbRelay->takeBack(task)) {
            markThumbRunning(next, task); // the worker has run it already
        } else {
            if (next->mLocalPath.isNull())
                next->mLocalPath = thumbnailPathForURL(next->mDownloadURL);
            if (!task) {
                task = ThumbTask::create(next->mDownloadURL, next->mLocalPath, this);
                task->setRelay(mThumbRelay);
            }
            task->start();
            markThumbRunning(next, task);
        }
    }
    // Last, because the number of tasks to prepare follows the running count just raised.
    relayQueuedThumbs();
}

void QFDownloadCenter::markThumbRunning(const std::shared_ptr<QFThumbRequest> &request,
                                        const std::shared_ptr<ThumbTask> &task)
{
    qCDebug(lcCenter, "Thumbnail start:%s\n", qPrintable(request->mLocalPath));
    request->mTask = task;
    request->mRequestStatus = QFDownloadRequest::Running;
    // The one place where the thumbnail count goes up, for tasks started here and by the worker
    // alike; a completion or a cancel takes it down again.
    ++mThumbWorkTaskNum;
    // The time-out holds the request only while the centre does, and goes when the request ends.
    std::weak_ptr<QFDownloadRequest> held = request;
    if (request->mTimeOut)
        request->mTimeOut->deleteLater();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, held, timer]() {
        timer->deleteLater();
        if (const auto request = held.lock())
            onTimeOut(request);
    });
    timer->start(ZorvTimeScale::scaledMs(mThumbOut));
    request->mTimeOut = timer;
}

void QFDownloadCenter::relayQueuedThumbs()
{
    // Above the minimum an end lowers the limit and may start nothing.
    if (mThumbLimit > kThumbConcurrencyMin) {
        // Example: with the limit one above the minimum and that many running, an end lowers both
        // the limit and the count to the minimum, so no slot is free. A relayed task would have
        // started all the same.
        takeBackRelayedThumbs();
        return;
    }
    // Keeps one prepared task for each running one, counting those prepared earlier. With 3
    // running and 5 queued, the 3 oldest are prepared and the other 2 wait.
    quint32 ready = 0;
    for (const auto &r : mThumbDownloadRequestList) {
        if (ready >= mThumbWorkTaskNum)
            return;
        if (r->mRequestStatus != QFDownloadRequest::Queued)
            continue;
        if (!r->mPrepared) {
            if (r->mLocalPath.isNull())
                r->mLocalPath = thumbnailPathForURL(r->mDownloadURL);
            // Started from here when its turn comes, like every request behind it.
            if (r->mLocalPath.isEmpty() || r->mDownloadURL.isEmpty())
                return;
            auto task = ThumbTask::create(r->mDownloadURL, r->mLocalPath, this);
            task->setRelay(mThumbRelay);
            task->prepare();
            r->mPrepared = task;
            // Appended last: from here on the worker may start the task, so its relay must be set
            // and its preparation finished.
            mThumbRelay->append(task);
        }
        ++ready;
    }
}

void QFDownloadCenter::takeBackRelayedThumbs()
{
    // Only tasks the worker has not started come back, and their requests are plain queued ones
    // again. A request whose task did start keeps mPrepared, by which adoptRelayedThumb or the
    // scheduler recognises it later.
    for (const auto &task : mThumbRelay->takeAll()) {
        for (const auto &r : mThumbDownloadRequestList) {
            if (r->mPrepared == task) {
                r->mPrepared.reset();
                break;
            }
        }
    }
}

void QFDownloadCenter::dropPrepared(QFThumbRequest &request)
{
    std::shared_ptr<ThumbTask> task = std::exchange(request.mPrepared, nullptr);
    // One the worker has run already goes on unannounced, and its end starts nothing more.
    if (task && !mThumbRelay->takeBack(task))
        task->setRelay(nullptr);
}

void QFDownloadCenter::adoptRelayedThumb(const std::shared_ptr<ThumbTask> &task)
{
    for (const auto &r : mThumbDownloadRequestList) {
        if (r->mPrepared == task) {
            r->mPrepared.reset();
            markThumbRunning(r, task);
            return;
        }
    }
    // Its request was cancelled or answered meanwhile: it runs on uncounted, as a cancelled one does.
}

// ---- completions ----

void QFDownloadCenter::settle(const std::shared_ptr<QFDownloadRequest> &request, bool done)
{
    // The status is set first because callbackRequest reads the result code from it, and the
    // request leaves its list before the notification, so a listener asking again for the same
    // address gets a new request. Callers must give back the slot beforehand, while the status
    // still says Running.
    request->mRequestStatus = done ? QFDownloadRequest::Done : QFDownloadRequest::Failed;
    if (auto f = std::dynamic_pointer_cast<QFFileRequest>(request)) {
        mFileDownloadRequestList.removeOne(f);
    } else if (auto t = std::dynamic_pointer_cast<QFThumbRequest>(request)) {
        dropPrepared(*t);
        mThumbDownloadRequestList.removeOne(t);
        if (t->mTimeOut) {
            t->mTimeOut->stop();
            t->mTimeOut->deleteLater();
        }
    }
    callbackRequest(request);
}

void QFDownloadCenter::onDownloadCompleted(const QString &url, const QString &localPath,
                                           const std::shared_ptr<DownloadTask> &task)
{
    auto request = fileRequestWithURL(url);
    if (request && request->mTask.lock() != task)
        request.reset(); // a completion of a download this request did not start
    if (request) {
        if (request->mRequestStatus == QFDownloadRequest::Running)
            decrement(mFileWorkTaskNum);
        // A null path from the task means that the download failed.
        settle(request, !localPath.isNull());
    }
    // Runs even when no request matched, because a cancel frees a slot without starting anything.
    internalFileDownload();
}

void QFDownloadCenter::onDownloadEnded(const std::shared_ptr<DownloadTask> &task, const QString &localPath)
{
    // Requests waiting on someone else's download of the same file, and requests whose own download
    // was ended by someone else (stopped, or its listener taken over), hear its outcome.
    bool settled = false;
    // A copy, because settle removes entries from the list during the loop. A request that
    // onDownloadCompleted has settled is no longer in it and is not answered twice.
    const auto requests = mFileDownloadRequestList;
    for (const auto &r : requests) {
        if (r->mRequestStatus != QFDownloadRequest::Running)
            continue;
        const bool joined = r->mJoined.lock() == task;
        const bool own = !joined && r->mTask.lock() == task;
        if (!joined && !own)
            continue;
        // Only a request's own download took a slot; a joined one was never counted.
        if (own)
            decrement(mFileWorkTaskNum);
        settled = true;
        // A path alone is not enough: each request's own file must be on disk to count as done.
        settle(r, !localPath.isNull() && isFileExist(r->mFile));
    }
    if (settled)
        internalFileDownload();
}

void QFDownloadCenter::onDownloadThumbCompleted(const QString &localPath, qint32 success,
                                                const std::shared_ptr<ThumbTask> &task)
{
    qCDebug(lcCenter, "Thumbnail findish:%s -- %s\n", qPrintable(PathOperator::lastPathComponent(localPath)),
            qPrintable(FeedZorvThread::loggableUrl(task ? task->mThumbURL : QString())));
    // The worker started the next queued thumbnail when this one ended: it runs in this one's place.
    if (const std::shared_ptr<ThumbTask> successor = task ? task->takeSuccessor() : nullptr)
        adoptRelayedThumb(successor);
    // The successor is counted before this slot goes back. With 2 running the count goes to 3 and
    // then 2, so the scheduler below sees no free slot that the successor has in fact taken.
    if (auto request = thumbRequestWithURL(task ? task->mThumbURL : QString())) {
        if (request->mRequestStatus == QFDownloadRequest::Running)
            decrement(mThumbWorkTaskNum);
        if (request->mLocalPath.isNull())
            request->mLocalPath = localPath;
        // Each end, good or bad, takes back one step of what onTimeOut added, down to the minimum.
        if (mThumbLimit > kThumbConcurrencyMin)
            --mThumbLimit;
        settle(request, success == ThumbTask::kSuccess);
    }
    internalThumbDownload();
}

void QFDownloadCenter::onTimeOut(const std::shared_ptr<QFDownloadRequest> &request)
{
    // Only while this request waits: a later request of the same address has a time-out of its own.
    auto thumb = std::dynamic_pointer_cast<QFThumbRequest>(request);
    if (!thumb || thumbRequestWithURL(thumb->mDownloadURL) != thumb)
        return;
    // A slow thumbnail is neither stopped nor failed. The limit grows by one instead, so that
    // another can start beside it; at the maximum the scheduler still runs, but with no extra
    // room.
    if (mThumbLimit < kThumbConcurrencyMax) {
        ++mThumbLimit;
        qCDebug(lcCenter, "Thumbnaile TimeOUT!\n\n\n");
    }
    internalThumbDownload();
}

void QFDownloadCenter::callbackRequest(const std::shared_ptr<QFDownloadRequest> &request)
{
    if (!request)
        return;
    auto ret = std::make_shared<QFDownloadRet>();
    // The code alone tells success from failure, as the path is filled in for both.
    ret->mRetCode = request->mRequestStatus == QFDownloadRequest::Done ? 0 : -1;
    if (auto t = std::dynamic_pointer_cast<QFThumbRequest>(request)) {
        ret->mLocalPath = t->mLocalPath;
        ret->mDownloadURL = t->mDownloadURL;
    } else if (auto f = std::dynamic_pointer_cast<QFFileRequest>(request)) {
        // A joined or refused request has no task of its own, and a finished task may be gone
        // already; the path is then worked out from the file.
        auto task = f->mTask.lock();
        ret->mLocalPath = task ? task->mPath : localPathWithFile(f->mFile);
        ret->mDownloadURL = f->mFile ? f->mFile->mDownloadURL : QString();
    }
    postResult(ret);
}
