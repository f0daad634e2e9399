/*
 * Works through uploads from a list that all managers in the process share. upload() is the
 * scheduler: it registers a waiting entry whose size is known, the answer in addFileRet() starts
 * an UploadTask, and the task's reports end the entry and call upload() again. Pictures get their
 * size from a write step on a detached thread, which saves them as PNG and reads library photos
 * before that; it ends by calling upload() on the main thread. The status of the entries steers it
 * all: Waiting, Uploading, then Done or Failed.
 */
#include "QFUploadManager.h"

#include "FeedZorv.h"
#include "FileProxy.h"
#include "QMUserCenterManager.h"
#include "Util.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvFoundationLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QSaveFile>
#include <QSemaphore>
#include <algorithm>
#include <thread>

namespace {

// The process-wide parts of the queue: the list, the write-step lock and the photo-library read gate.
struct Shared {
    // Guards the list itself, not the entries in it; no delegate is called while it is held.
    mutable QMutex listMutex;
    QList<std::shared_ptr<UploadInfo>> list;
    QMutex writeMutex;
    // A semaphore, because the write thread takes it and the main thread gives it back after an
    // answer; a QMutex must be unlocked by the thread that locked it.
    QSemaphore readGate{1};
    // Starts at 1, since 0 in an entry means that no answer is awaited.
    std::atomic<quint64> nextRegistration{1};
    std::atomic<quint64> clears{0}; // how often the list was cleared
    std::atomic<bool> held{false};
};

Shared &shared()
{
    static Shared s;
    return s;
}

// The copy shares the entries but not later changes to the list, so callers can loop over it while
// upload() or a delegate adds or removes entries.
QList<std::shared_ptr<UploadInfo>> snapshot()
{
    QMutexLocker lock(&shared().listMutex);
    return shared().list;
}

} // namespace

QFUploadManager::QFUploadManager(QObject *parent)
    : QObject(parent)
{
    shared();
    ZorvNotificationCenter::defaultCenter().addObserver(this, QMUserCenterManager::kLogoutNotification,
                                                        [this](const ZorvNotification &) { userLogout(); });
}

QFUploadManager::~QFUploadManager()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (mTask)
        mTask->setDelegate(nullptr);
}

QList<std::shared_ptr<UploadInfo>> QFUploadManager::uploadList() const
{
    return snapshot();
}

// The entry returned may have left Waiting already, because a registration refused on the spot
// fails it inside upload().
std::shared_ptr<UploadInfo> QFUploadManager::append(const std::shared_ptr<UploadInfo> &info)
{
    bool runScheduler = false;
    {
        QMutexLocker lock(&shared().listMutex);
        QList<std::shared_ptr<UploadInfo>> &list = shared().list;
        // Looked at before the new entry goes in, since that one would then be the last. After
        // [Done, Waiting] nothing is started; after [Waiting, Failed] the scheduler runs.
        runScheduler = list.isEmpty() || list.last()->status() != UploadInfo::Waiting;
        list.append(info);
    }
    userID = info->userID;
    folderNodeID = info->folderNodeID;
    topicNodeID = info->topicNodeID;
    // A waiting last entry means the queue is already working through the list.
    if (runScheduler)
        upload();
    return info;
}

// Leaves the size alone: the adder for files on disk sets it from the file, and writePicture()
// sets it for pictures.
static std::shared_ptr<UploadInfo> makeEntry(const QString &localPath, const QString &toUser, const QString &topicNodeID,
                                             const QString &folderNodeID, const QString &remotePath)
{
    auto info = std::make_shared<UploadInfo>();
    info->localPath = localPath;
    info->remotePath = remotePath;
    info->userID = toUser;
    info->topicNodeID = topicNodeID;
    info->folderNodeID = folderNodeID;
    return info;
}

std::shared_ptr<UploadInfo> QFUploadManager::uploadAssetsLibraryFileWithUrl(const QUrl &assetUrl, const QString &localPath,
                                                                             const QString &toUser,
                                                                             const QString &topicNodeID,
                                                                             const QString &folderNodeID,
                                                                             const QString &remotePath)
{
    qCDebug(lcUpload) << "uploadAssetsLibraryFileWithUrl";
    if (assetUrl.isEmpty())
        return nullptr;
    auto info = makeEntry(localPath, toUser, topicNodeID, folderNodeID, remotePath);
    info->assetUrl = assetUrl;
    return append(info);
}

std::shared_ptr<UploadInfo> QFUploadManager::uploadFileWithImage(const QImage &image, const QString &localPath,
                                                                  const QString &toUser, const QString &topicNodeID,
                                                                  const QString &folderNodeID, const QString &remotePath)
{
    qCDebug(lcUpload) << "uploadFileWithImage";
    auto info = makeEntry(localPath, toUser, topicNodeID, folderNodeID, remotePath);
    info->setOriginalImage(image);
    return append(info);
}

std::shared_ptr<UploadInfo> QFUploadManager::uploadFileWithLocalPath(const QString &localPath, const QString &toUser,
                                                                      const QString &topicNodeID,
                                                                      const QString &folderNodeID,
                                                                      const QString &remotePath)
{
    auto info = makeEntry(localPath, toUser, topicNodeID, folderNodeID, remotePath);
    const QFileInfo file(localPath);
    // A missing or empty file gets size 0. The scheduler then passes it by, and the write step,
    // finding neither a picture nor a library URL, marks it Failed.
    info->setFileSize(file.isFile() ? quint64(file.size()) : 0);
    qCDebug(lcUpload, "fileSize = %llu", info->fileSize());
    return append(info);
}

void QFUploadManager::upload()
{
    qCDebug(lcUpload) << "upload";
    if (shared().held.load())
        return;
    const QList<std::shared_ptr<UploadInfo>> list = snapshot();
    for (const auto &e : list)
        if (e->status() == UploadInfo::Uploading)
            return; // one upload at a time
    bool waiting = false;
    for (const auto &e : list) {
        if (e->status() != UploadInfo::Waiting)
            continue;
        waiting = true;
        // There is no file to send yet, so a later entry that has a size overtakes it: with a
        // photo still unread and then a file of 500 bytes, the file is registered first.
        if (e->fileSize() == 0)
            continue;
        qCDebug(lcUpload, "begin upload userID=%s,localPath=%s,remotePath=%s,topicNodeid=%s,folderNodeID=%s,filesize=%llu",
                qPrintable(e->userID), qPrintable(e->localPath), qPrintable(e->remotePath), qPrintable(e->topicNodeID),
                qPrintable(e->folderNodeID), e->fileSize());
        // addFileRet() accepts only an Uploading entry with the matching number, and addFile() can
        // call it before returning, so both are set first.
        e->setStatus(UploadInfo::Uploading);
        // Each attempt gets a fresh number, and that number, not a pointer, goes out as the
        // context. A late answer for a deleted entry or an earlier attempt then matches nothing.
        const quint64 registration = shared().nextRegistration.fetch_add(1);
        e->setRegistration(registration);
        AddFileArg arg;
        arg.userID = e->userID;
        arg.toPath = e->remotePath;
        arg.fileSize = e->fileSize();
        arg.folderNodeID = e->folderNodeID;
        arg.topicNodeID = e->topicNodeID;
        // The entry travels as the request's context.
        arg.userData = reinterpret_cast<void *>(quintptr(registration));
        mFinished = false;
        addFile(arg);
        return;
    }
    // Only entries without a size are left, so their files must be made first; the write step
    // calls upload() again when it is done.
    if (waiting) {
        mFinished = false;
        beginWriteThread();
        return;
    }
    // Once a run: the scheduler also runs after the end, from a late write step or a deletion.
    if (mFinished)
        return;
    // Set before the call, so an upload() made by the delegate with nothing new waiting does not
    // report the end twice.
    mFinished = true;
    if (UploadManagerDelegate *d = mDelegate.get())
        d->uploadFinished(0);
}

void QFUploadManager::addFile(const AddFileArg &arg)
{
    qCDebug(lcUpload) << "addFile!\n";
    userID = arg.userID;
    if (FeedZorv::instance()->addFile(arg.userID, arg.topicNodeID, arg.toPath, arg.fileSize, arg.userData, this) != 0) {
        // Refused before it went out: no answer will come.
        addFileRet(nullptr, -1, arg.userData);
    }
}

void QFUploadManager::addFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData)
{
    qCDebug(lcUpload) << "addFile return\n";
    const quint64 registration = quint64(reinterpret_cast<quintptr>(userData));
    std::shared_ptr<UploadInfo> entry;
    {
        // The answer claims its entry under the list's lock; the delegate is called with no lock held.
        QMutexLocker lock(&shared().listMutex);
        for (const auto &e : std::as_const(shared().list)) {
            if (e->status() == UploadInfo::Uploading && registration != 0 && e->registration() == registration) {
                entry = e;
                break;
            }
        }
        // The zero makes a second answer with the same number find nothing, and tells
        // deleteUploadTask() that the entry has moved on to its transfer.
        if (entry)
            entry->setRegistration(0);
    }
    if (!entry)
        return; // deleted or cleared meanwhile
    if (retCode != 0 || !proxy) {
        qCWarning(lcUpload, "addFile error!:%d\n", retCode);
        if (retCode == kRefusedCode) {
            if (UploadManagerDelegate *d = mDelegate.get())
                d->uploadFail(entry->localPath, entry->remotePath, kRefusedCode, entry->topicNodeID);
        }
        entry->setStatus(UploadInfo::Failed);
        upload();
        return;
    }
    auto answer = std::make_shared<FileProxy>(*proxy);
    answer->mUploadURL = proxy->mUploadURL + Util::stringByURLEncoding(entry->remotePath);
    auto task = UploadTask::create();
    task->sessionID = QMUserCenterManager::getSessionID();
    task->userID = entry->userID;
    task->peerID = QString();
    task->nodeID = answer->mNodeId;
    entry->fileNodeID = answer->mNodeId;
    task->transactionID = answer->mTransactionId;
    task->fileSize = entry->fileSize();
    task->mInfo = answer;
    task->mRemotePath = entry->remotePath;
    task->mPath = entry->localPath;
    task->setDelegate(this);
    // Reports are matched by local path alone, so a late one from the old task could be taken for
    // a new entry with the same path.
    if (mTask)
        mTask->setDelegate(nullptr);
    mTask = task;
    // Started last, when the task is filled in, its delegate is set and mTask points to it, so a
    // report made during start() finds everything in place.
    task->start();
}

// A report for an entry that was deleted, cleared or already ended finds nothing here, and the
// callers then drop it.
std::shared_ptr<UploadInfo> QFUploadManager::uploadingEntry(const QString &localPath) const
{
    for (const auto &e : snapshot())
        if (e->status() == UploadInfo::Uploading && e->localPath == localPath)
            return e;
    return nullptr;
}

void QFUploadManager::onUploading(const QString &path, quint64 uploadedSize, float speed)
{
    std::shared_ptr<UploadInfo> e = uploadingEntry(path);
    if (!e)
        return;
    // At 1000 of 1000 bytes the entry stays Uploading until completion is reported. If the write
    // step ends before that, its upload() returns at once, and the one in onUploadCompleted() can
    // find the next file ready.
    if (uploadedSize == e->fileSize()) {
        qCDebug(lcUpload, "onUploading path=%s uploadedSize=%llu,speed=%f", qPrintable(path), uploadedSize, double(speed));
        // The next photo is written while the service finishes this file.
        beginWriteThread();
    }
    e->setUploadedSize(uploadedSize);
    mUploadSpeed = speed;
}

void QFUploadManager::onUploadCompleted(const QString &path)
{
    std::shared_ptr<UploadInfo> e = uploadingEntry(path);
    if (!e)
        return;
    e->setUploadedSize(e->fileSize());
    // The entry must leave Uploading before upload() below, or the scheduler would take the queue
    // for busy and return.
    e->setStatus(UploadInfo::Done);
    if (UploadManagerDelegate *d = mDelegate.get())
        d->uploadEnd(e->localPath, e->remotePath, e->topicNodeID);
    QMUserCenterManager::instance()->refreshUserSpace();
    upload();
}

void QFUploadManager::onUploadFailed(const QString &path)
{
    qCDebug(lcUpload, "onUploadFailed path=%s", qPrintable(path));
    std::shared_ptr<UploadInfo> e = uploadingEntry(path);
    if (!e)
        return;
    e->setStatus(UploadInfo::Failed);
    if (UploadManagerDelegate *d = mDelegate.get())
        d->uploadFail(e->localPath, e->remotePath, kTaskFailedCode, e->topicNodeID);
    upload();
}

// Restarts the first Failed entry with this path, in its old place in the list. One with a size
// can be registered again directly; one without goes through the write step.
void QFUploadManager::uploadAgain(const QString &localPath)
{
    for (const auto &e : snapshot()) {
        if (e->status() == UploadInfo::Failed && e->localPath == localPath) {
            e->setUploadedSize(0);
            e->setStatus(UploadInfo::Waiting);
            upload();
            return;
        }
    }
}

// Each entry is visited once in the snapshot, so one that fails again inside upload() is not
// retried in an endless loop.
void QFUploadManager::uploadAllFailedTask()
{
    for (const auto &e : snapshot()) {
        if (e->status() == UploadInfo::Failed) {
            e->setUploadedSize(0);
            e->setStatus(UploadInfo::Waiting);
            upload();
        }
    }
}

bool QFUploadManager::deleteUploadTask(const std::shared_ptr<UploadInfo> &info)
{
    if (!info)
        return true;
    // A registration of 0 means that the answer has come and mTask belongs to this entry, not to
    // an earlier one with the same remote path. An entry still awaiting its answer is just taken
    // off the list; addFileRet() then finds nothing to match.
    if (info->status() == UploadInfo::Uploading && mTask && mTask->mRemotePath == info->remotePath
        && info->registration() == 0) {
        // Detached before stop(), so a report made while stopping cannot come back into the queue.
        mTask->setDelegate(nullptr);
        mTask->stop();
        info->setStatus(UploadInfo::Failed);
        mTask.reset();
    }
    {
        QMutexLocker lock(&shared().listMutex);
        shared().list.removeOne(info);
    }
    upload();
    return true;
}

void QFUploadManager::clearAllTask()
{
    {
        QMutexLocker lock(&shared().listMutex);
        shared().list.clear();
        // Write steps compare this count with the one they started with: a step begun at 3 stays
        // silent once it is 4.
        ++shared().clears;
    }
    // The transfer under way goes on, but its reports no longer reach the queue.
    if (mTask)
        mTask->setDelegate(nullptr);
}

void QFUploadManager::clearEndTask()
{
    QMutexLocker lock(&shared().listMutex);
    QList<std::shared_ptr<UploadInfo>> &list = shared().list;
    // Goes backwards, because removeAt() shifts the entries behind it. Failed entries stay and can
    // be retried.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.at(i)->status() == UploadInfo::Done)
            list.removeAt(i);
}

void QFUploadManager::userLogout()
{
    clearAllTask();
}

std::shared_ptr<UploadInfo> QFUploadManager::getUploadInfoWithLocalPath(const QString &localPath) const
{
    // A null path finds nothing, while an empty one is looked up. An entry in any status matches,
    // unlike in uploadingEntry().
    if (localPath.isNull())
        return nullptr;
    for (const auto &e : snapshot())
        if (e->localPath == localPath)
            return e;
    return nullptr;
}

void QFUploadManager::writeDataToFileFinished()
{
    upload();
}

void QFUploadManager::setHeld(bool held)
{
    // Letting go does not restart the queue; a later upload() has to. A transfer or write step
    // already under way goes on.
    shared().held.store(held);
}

namespace {

// The photo library's answer for `entry` (main thread): the picture to write, or the entry fails saying why.
void takeLibraryAnswer(UploadInfo &entry, bool readable, const std::optional<ZorvPhotoLibrary::Asset> &asset,
                       const ZorvPictureBound::Picture &picture)
{
    if (!readable) {
        entry.setStatus(UploadInfo::Failed);
        qCWarning(lcUpload) << "myAssetsLibraryAccessFailureBlock error = the photo library cannot be read";
        return;
    }
    qCDebug(lcUpload) << "myAssetsLibraryAssetForURLResultBlock succesful";
    if (!asset) {
        qCWarning(lcUpload) << "UploadFail asset == nil";
        entry.setStatus(UploadInfo::Failed);
    } else if (asset->url != entry.assetUrl) {
        qCWarning(lcUpload) << "UploadFail error::[url isEqual:uploadTask.assetUrl] == NO";
        entry.setStatus(UploadInfo::Failed);
    } else if (asset->type != ZorvPhotoLibrary::AssetType::Photo) {
        entry.setStatus(UploadInfo::Failed);
        qCWarning(lcUpload) << "UploadFail [assetType isEqualToString:ALAssetTypePhoto] == NO";
    } else if (picture.verdict == ZorvPictureBound::Verdict::TooLarge) {
        qCWarning(lcUpload, "UploadFail error::imageReference: the picture is %dx%d, above %lld pixels",
                  picture.size.width(), picture.size.height(), ZorvPictureBound::kMaxPixels);
        entry.setFailure(UploadInfo::PictureTooLarge);
    } else if (picture.verdict == ZorvPictureBound::Verdict::Damaged) {
        qCWarning(lcUpload, "UploadFail error::imageReference: %s is damaged: %s", qPrintable(asset->path),
                  qPrintable(picture.damage));
        entry.setFailure(UploadInfo::PictureDamaged);
    } else if (picture.image.isNull()) {
        qCWarning(lcUpload) << "UploadFail error::imageReference";
        entry.setStatus(UploadInfo::Failed);
    } else {
        qCDebug(lcUpload) << "get originalImage beginWriteThread";
        entry.setOriginalImage(picture.image);
        // The size is still 0, so a later write step finds the entry through holdsPictureToWrite()
        // and saves it.
        entry.setStatus(UploadInfo::Waiting);
    }
}

// Whether the entry waits with a picture in hand to write.
bool holdsPictureToWrite(const UploadInfo &e)
{
    return e.status() == UploadInfo::Waiting && e.fileSize() == 0 && !e.originalImage().isNull();
}

// The entries of one write step.
struct WriteChoice {
    std::shared_ptr<UploadInfo> toWrite; // the first waiting entry with a picture to write
    std::shared_ptr<UploadInfo> toRead;  // the first one whose picture is still to be read from the library
};

// Picks at most one entry of each kind in a single pass, and on the way fails waiting entries that
// have neither size, picture nor URL. For [camera picture, library photo, library photo] the first
// is written and the second read.
WriteChoice getNeedWriteUploadTask()
{
    WriteChoice choice;
    for (const auto &e : snapshot()) {
        if (e->status() != UploadInfo::Waiting || e->fileSize() != 0)
            continue;
        if (holdsPictureToWrite(*e)) {
            if (!choice.toWrite)
                choice.toWrite = e;
        } else if (!e->assetUrl.isEmpty()) {
            if (!choice.toRead)
                choice.toRead = e;
        } else {
            e->setStatus(UploadInfo::Failed);
            qCWarning(lcUpload) << "UploadFail !info.assetUrl && !info.originalImage";
        }
        if (choice.toWrite && choice.toRead)
            break;
    }
    return choice;
}

// Whether any entry holds a picture still to be written.
bool anyPictureToWrite()
{
    const auto entries = snapshot();
    return std::any_of(entries.begin(), entries.end(), [](const auto &e) { return holdsPictureToWrite(*e); });
}

// Writes the entry's picture to its local path as PNG, atomically, and lets the picture go.
void writePicture(UploadInfo &entry)
{
    bool written = false;
    {
        // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed
        // save leaves an earlier file as it was. The inner block ends the local QImage, which can
        // share its pixels with the entry's, before the entry lets go of them.
        QSaveFile file(entry.localPath);
        const QImage image = entry.originalImage();
        written = file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    }
    if (written) {
        qCDebug(lcUpload) << "writeImageToFile finished";
        entry.setFileSize(quint64(QFileInfo(entry.localPath).size()));
        entry.setOriginalImage(QImage());
        return;
    }
    // A library photo is read again when it is retried; a camera picture exists only here.
    if (!entry.assetUrl.isEmpty())
        entry.setOriginalImage(QImage());
    entry.setStatus(UploadInfo::Failed);
    qCWarning(lcUpload) << "UploadFail write file fail";
}

// Reads the entry's picture from the photo library; the answer is handled on the main thread (`home`).
void getFullResolutionImageForUploadTask(const std::shared_ptr<UploadInfo> &entry, QObject *home)
{
    // The wait below happens with writeMutex held, so the main thread must not wait for that
    // mutex: the answer it handles is what opens the gate.
    qCDebug(lcUpload) << "uploadTask should getImage frame url";
    // The gate admits one read at a time; it is given back once the main thread has handled the
    // answer (or dropped it).
    shared().readGate.acquire();
    // The deleter runs even for a null pointer. The queued call below holds a copy, so the gate
    // opens once that call has run or been discarded, or at once on the early return.
    std::shared_ptr<void> gate(nullptr, [](void *) { shared().readGate.release(); });
    // A picture read before (its answer handled while this step waited) is written first: the queue
    // holds one decoded picture at a time.
    if (entry->assetUrl.isEmpty() || !entry->originalImage().isNull() || anyPictureToWrite())
        return;
    qCDebug(lcUpload) << "getFullResolutionImageForUploadTask assetForURL";
    const bool readable = ZorvPhotoLibrary::isReadable();
    std::optional<ZorvPhotoLibrary::Asset> asset = readable ? ZorvPhotoLibrary::assetForURL(entry->assetUrl) : std::nullopt;
    ZorvPictureBound::Picture picture;
    if (asset && asset->type == ZorvPhotoLibrary::AssetType::Photo)
        picture = asset->fullResolutionImage();
    QMetaObject::invokeMethod(home, [gate, entry, asset, picture = std::move(picture), readable]() {
        takeLibraryAnswer(*entry, readable, asset, picture);
    }, Qt::QueuedConnection);
}

} // namespace

void QFUploadManager::beginWriteThread()
{
    if (shared().held.load())
        return;
    // The manager may be destroyed while the thread runs, so the closing call is posted to the
    // application object and this pointer is tested there, on the main thread.
    QPointer<QFUploadManager> self(this);
    QObject *home = QCoreApplication::instance();
    const quint64 clears = shared().clears.load();
    std::thread([self, home, clears]() {
        {
            // One write step at a time: two steps never choose or write the same entry.
            QMutexLocker writeLock(&shared().writeMutex);
            const WriteChoice choice = getNeedWriteUploadTask();
            // The picture in hand is written before the next one is read.
            if (choice.toWrite) {
                writePicture(*choice.toWrite);
            } else {
                qCDebug(lcUpload) << "not have OriginalImageUploadInfo";
                qCDebug(lcUpload) << "error::aNeedWriteTask.originalImage == nil";
            }
            if (choice.toRead)
                getFullResolutionImageForUploadTask(choice.toRead, home);
        }
        // A step that began before the list was cleared hands back nothing: a cleared queue reports no more.
        QMetaObject::invokeMethod(home, [self, clears]() {
            // Posted after the library answer and to the same object, so a picture just read is
            // already in its entry when upload() looks at the list.
            if (self && shared().clears.load() == clears)
                self->writeDataToFileFinished();
        }, Qt::QueuedConnection);
    }).detach();
}
