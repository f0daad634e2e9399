/*
 * Drives an upload from the chosen destination to the queue, with the items supplied by a subclass
 * through getUploadItemArray. The destination is a list of path, topic node id, directory node id
 * and owner id, either given to the constructor, remembered from last time or picked in a pushed
 * SelectDirController. Pressing upload runs startBatch, which names the items on the main thread,
 * lets a worker thread prepare their files, then returns to the main thread to queue them. The
 * batch ends in addUploadFileTaskRet, which reports the result and tells the delegate, who may
 * then drop the screen.
 */
#include "UploadViewController.h"

#include "FileManager.h"
#include "QFUploadManager.h"
#include "QFZorvFileNameUtility.h"
#include "QMUserCenterManager.h"
#include "ViewController.h"
#include "ZorvAppLog.h"
#include "ZorvNavigationController.h"
#include "ZorvButton.h"
#include "ZorvCameraPage.h"
#include "ZorvFormat.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace {
constexpr int kHintFailure = 228;
constexpr int kThumbnailSide = 76;
// The order matches the destination list, so entry i is stored under key i. The user id is part of
// each key, which keeps a separate destination for each user.
const char *const kKeys[4] = {"%@_default_save_path", "%@_default_save_path_topicNodeId",
                              "%@_default_save_path_nodeId", "%@_default_save_path_UserId"};

QString keyFor(int i)
{
    return zformat(QString::fromLatin1(kKeys[i]), {QMUserCenterManager::getUserIDString()});
}

// The thread's part of a batch: the destination's local folder, an empty file per library photo
// (the queue writes the picture into it), a thumbnail that had been given back, and the rename of
// a recorded movie. Nothing here touches the screen or the queue.
void prepare(QList<UploadItem> &items, const QString &userId, const QString &savePath)
{
    const FileManager fm = FileManager::manager();
    const QString folder = fm.getUserFilePath(userId, savePath);
    // Returning here marks no item as prepared, so uploadSelectedPhoto will skip them.
    if (folder.isNull() || !FileManager::mkDir(folder)) {
        qCWarning(lcUploadScreens) << "the destination has no local folder; nothing is prepared";
        return;
    }
    for (UploadItem &item : items) {
        switch (item.kind) {
        case UploadItem::Kind::LibraryPhoto:
            // A failure costs only this item: the break leaves the switch and the loop goes on
            // with the next.
            if (item.localPath.isNull() || !FileManager::createFile(item.localPath)) {
                qCWarning(lcUploadScreens).noquote() << "create file error.localFullFileName =" << item.localPath;
                break;
            }
            // startBatch has already copied the photo's own image; a thumbnail is made from the
            // file only where that was null.
            if (item.thumbnail.isNull())
                item.thumbnail = ZorvPhotoLibrary::squareThumbnail(item.photo->mPath, kThumbnailSide);
            item.prepared = true;
            break;
        case UploadItem::Kind::Image:
            // The picture is still in memory and the queue receives it with this path, so no file
            // is made here.
            item.prepared = !item.localPath.isNull();
            break;
        case UploadItem::Kind::Movie:
            // An empty renameTo marks a movie that keeps its name. A failed rename leaves the item
            // unprepared, as nothing would lie at localPath.
            if (!item.renameTo.isEmpty() && !FileManager::renameFile(item.renameFrom, item.renameTo)) {
                qCWarning(lcUploadScreens).noquote() << "save MOV file rename error! movieFileName=" << item.renameFrom;
                break;
            }
            item.prepared = !item.localPath.isNull();
            break;
        case UploadItem::Kind::Other:
            qCWarning(lcUploadScreens) << "类型错误!!";
            break;
        }
    }
}
} // namespace

UploadViewController::UploadViewController(const QSize &viewSize, const QVariantList &uploadPathInfo, QObject *parent)
    : PopoverContentViewController(viewSize, parent)
{
    // A given destination is used but not remembered; mNeedSavePath lets didSelectDir store a
    // choice only where the screen started without one.
    if (!uploadPathInfo.isEmpty()) {
        mSavePathInfoArray = uploadPathInfo;
        mNeedSavePath = false;
    } else {
        mNeedSavePath = true;
        mSavePathInfoArray = getLastSavePath();
    }
}

UploadViewController::~UploadViewController() = default;

QVariantList UploadViewController::getLastSavePath()
{
    QVariantList out;
    for (int i = 0; i < 4; ++i) {
        const QString v = ZorvUserDefaults::stringForKey(keyFor(i));
        // All four parts or none: one missing or empty value makes the whole destination unknown,
        // and checkSavePathInfo then opens the picker.
        if (v.isEmpty())
            return {};
        out.append(v);
    }
    return out;
}

void UploadViewController::saveLastSavePath(const QVariantList &destination)
{
    // Both checks come before the first write, so an unsuitable list leaves the stored destination
    // whole. Entries beyond the fourth are ignored.
    if (destination.size() < 4)
        return;
    for (int i = 0; i < 4; ++i)
        if (destination.at(i).typeId() != QMetaType::QString)
            return;
    for (int i = 0; i < 4; ++i)
        ZorvUserDefaults::setValue(keyFor(i), destination.at(i).toString());
    ZorvUserDefaults::synchronize();
}

QString UploadViewController::collapseSlashes(const QString &path)
{
    // Runs of two or more become one: "a//b///c.png" gives "a/b/c.png".
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    QString out = path;
    out.replace(runs, QStringLiteral("/"));
    return out;
}

void UploadViewController::viewDidLoad()
{
    PopoverContentViewController::viewDidLoad();
    setToolbarHidden(false);
    setRightBtnTitle(QStringLiteral("上传"));
    // The screen is the timer's context object, so the check is dropped if the screen goes first.
    QTimer::singleShot(ZorvTimeScale::scaledMs(kCheckPathSeconds), this, [this] { checkSavePathInfo(); });
}

void UploadViewController::checkSavePathInfo()
{
    // Opens the folder picker unasked when no destination is known, unless a picker is already up.
    if (mSavePathInfoArray.isEmpty() && !mSelectDirUI)
        onFooterBtn();
}

void UploadViewController::viewWillAppear(bool animated)
{
    setToolbarHidden(false);
    addFooterBtn();
    updateSelectSavePath();
    PopoverContentViewController::viewWillAppear(animated);
}

void UploadViewController::updateSelectSavePath()
{
    if (mFooterBtn) {
        if (!mSavePathInfoArray.isEmpty() && Destination::hasPath(mSavePathInfoArray)) {
            mFooterBtn->setTitle(mSavePathInfoArray.first().toString());
            mFooterBtn->setImage(ZorvImage::named(QStringLiteral("folder_small")));
            mFooterBtn->setContentLeftAligned(true, 10);
        } else {
            mFooterBtn->setTitle(QStringLiteral("选择上传路径"));
            mFooterBtn->setImage(ZorvImage());
            mFooterBtn->setContentLeftAligned(false);
        }
    }
    updateUploadBtn();
}

void UploadViewController::updateUploadBtn()
{
    // Follows the list alone, so it has to run after each change of mSavePathInfoArray;
    // updateSelectSavePath sees to that.
    setRightBtnEnable(!mSavePathInfoArray.isEmpty());
}

void UploadViewController::onFooterBtn()
{
    if (mFooterBtn) {
        mFooterBtn->setImage(ZorvImage());
        mFooterBtn->setContentLeftAligned(false);
    }
    ZorvNavigationController *nav = navigationController();
    if (!nav) {
        qCDebug(lcUploadScreens) << "self.navigationController == nil";
        return;
    }
    auto *picker = new SelectDirController(view()->size());
    picker->setTitleString(QStringLiteral("文件上传至"));
    picker->setDelegate(this);
    // Remembered so that the delayed check does not push a second picker; both picker callbacks
    // clear it.
    mSelectDirUI = picker;
    nav->pushViewController(picker, true);
}

void UploadViewController::didSelectDir(const QVariantList &result)
{
    // An empty result keeps the earlier destination.
    if (!result.isEmpty()) {
        mSavePathInfoArray = result;
        if (mNeedSavePath)
            saveLastSavePath(result);
    }
    updateSelectSavePath();
    mSelectDirUI = nullptr;
}

void UploadViewController::cancelSelectDir()
{
    updateSelectSavePath();
    mSelectDirUI = nullptr;
}

void UploadViewController::createTopic()
{
    if (UploadViewControllerDelegate *d = mDelegate.get())
        d->createTopic(this);
}

void UploadViewController::createDir(const DirPathChain &chain)
{
    if (UploadViewControllerDelegate *d = mDelegate.get())
        d->createDir(chain, this);
}

void UploadViewController::onLeftBtn()
{
    if (UploadViewControllerDelegate *d = mDelegate.get())
        d->cancelUpload(this);
}

void UploadViewController::onRightBtn()
{
    // A batch is under way from startBatch until addUploadFileTaskRet, and a second press in
    // between would queue the same items again.
    if (mUploading)
        return;
    QList<UploadItem> items = getUploadItemArray();
    if (items.isEmpty()) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("您还没有选择文件"), kHintSeconds);
        return;
    }
    if (mSavePathInfoArray.isEmpty()) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("还没选择上传路径"), kHintSeconds);
        return;
    }
    startBatch(std::move(items));
}

void UploadViewController::startBatch(QList<UploadItem> items)
{
    mUploading = true;
    // Copied now, so that picking another destination while the worker runs does not affect this
    // batch.
    const QString savePath = Destination::at(mSavePathInfoArray, 0);
    const QString topicNodeId = Destination::at(mSavePathInfoArray, 1);
    const QString dirNodeId = Destination::at(mSavePathInfoArray, 2);
    const QString ownerId = Destination::at(mSavePathInfoArray, 3);
    const QString userId = QMUserCenterManager::getUserIDString();
    qCDebug(lcUploadScreens).noquote() << "savePath=" << savePath;

    // Names on the main thread: generated ones for pictures and recorded movies.
    const FileManager fm = FileManager::manager();
    const QString recorded = QString::fromLatin1(ZorvCameraPage::kRecordingName);
    for (UploadItem &item : items) {
        switch (item.kind) {
        case UploadItem::Kind::LibraryPhoto:
            item.thumbnail = item.photo->mImage;
            // A library photo also gets a generated png name, just as a camera picture does.
            [[fallthrough]];
        case UploadItem::Kind::Image:
            item.remotePath = collapseSlashes(QFZorvFileNameUtility::createRandomFileName(savePath, QStringLiteral("png")));
            // Local files lie in the signed-in user's folder, under the same relative path as the
            // remote one.
            item.localPath = fm.getUserFilePath(userId, item.remotePath);
            break;
        case UploadItem::Kind::Movie: {
            const QString moviePath = item.media->mediaURL.toLocalFile();
            // A movie under the camera's fixed recording name gets a generated name, so that a
            // later recording does not meet it under the old one.
            if (moviePath.contains(recorded)) {
                item.remotePath =
                    collapseSlashes(QFZorvFileNameUtility::createRandomFileName(savePath, QStringLiteral("MOV")));
                item.renameFrom = moviePath;
                // Just the file name: a remote path "/a/b/X.MOV" gives "X.MOV". The local path is
                // the movie's own path with the recording name replaced by it, so the file stays
                // in its folder.
                item.renameTo = item.remotePath.mid(item.remotePath.lastIndexOf(QLatin1Char('/')) + 1);
                item.localPath = collapseSlashes(QString(moviePath).replace(recorded, item.renameTo));
            } else {
                // Other movies keep their name and place. With savePath "/docs/" and "clip.MOV"
                // the join gives "/docs//clip.MOV", which collapses to "/docs/clip.MOV".
                item.remotePath = collapseSlashes(zformat(QStringLiteral("%@/%@"), {savePath, QFileInfo(moviePath).fileName()}));
                item.localPath = collapseSlashes(moviePath);
            }
            qCDebug(lcUploadScreens).noquote() << "movieTempSavePath =" << item.localPath;
            break;
        }
        case UploadItem::Kind::Other:
            break;
        }
    }

    // The screen may be closed while the worker runs; the pointer is tested only back on the main
    // thread, where the screen lives.
    QPointer<UploadViewController> self(this);
    // The items are moved into the thread and on into the queued call, so only one side works on
    // them at a time. The lambdas are mutable because moving out of a capture changes it.
    QThread *thread = QThread::create([self, items = std::move(items), userId, savePath, topicNodeId, dirNodeId,
                                       ownerId]() mutable {
        prepare(items, userId, savePath);
        // Back to the main thread without waiting; the application object outlives the screen.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, items = std::move(items), savePath, topicNodeId, dirNodeId, ownerId]() mutable {
                // With the screen gone nothing is queued and no result is shown, even though the
                // files may already be prepared.
                if (!self)
                    return;
                const int queued = self->uploadSelectedPhoto(items, savePath, topicNodeId, dirNodeId, ownerId);
                qCDebug(lcUploadScreens) << "sucFile is" << queued;
                self->addUploadFileTaskRet(queued, int(items.size()));
            },
            Qt::QueuedConnection);
    });
    // Nobody keeps the thread object, so it deletes itself once its work is done.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Runs on the main thread after prepare and returns how many items the queue accepted. The userId
// here is the owner id from the destination, not the signed-in user whose folder holds the local
// files.
int UploadViewController::uploadSelectedPhoto(QList<UploadItem> &items, const QString &savePath,
                                              const QString &topicNodeId, const QString &dirNodeId,
                                              const QString &userId)
{
    ViewController *root = ZorvUIManager::rootViewController();
    QFUploadManager *queue = root ? root->getGlobalUploadManager() : nullptr;
    // Zero queued is always fewer than asked, as startBatch is not run with an empty list, so the
    // user sees the failure hint.
    if (!queue)
        return 0;
    int queued = 0;
    bool renameFailed = false;
    for (int i = 0; i < items.size(); ++i) {
        UploadItem &item = items[i];
        if (!item.prepared) {
            // Set for a recorded movie left unprepared, whether its rename or the destination
            // folder failed.
            renameFailed = renameFailed || (item.kind == UploadItem::Kind::Movie && !item.renameTo.isEmpty());
            continue;
        }
        std::shared_ptr<UploadInfo> entry;
        switch (item.kind) {
        case UploadItem::Kind::LibraryPhoto:
            entry = queue->uploadAssetsLibraryFileWithUrl(item.photo->mAssetUrl, item.localPath, userId, topicNodeId,
                                                          dirNodeId, item.remotePath);
            if (entry)
                entry->setThumbnail(item.thumbnail);
            break;
        case UploadItem::Kind::Image:
            qCDebug(lcUploadScreens) << "将拍照数据上传..";
            entry = queue->uploadFileWithImage(item.media->originalImage, item.localPath, userId, topicNodeId,
                                               dirNodeId, item.remotePath);
            if (entry)
                entry->setThumbnail(item.media->originalImage);
            break;
        case UploadItem::Kind::Movie:
            entry = queue->uploadFileWithLocalPath(item.localPath, userId, topicNodeId, dirNodeId, item.remotePath);
            break;
        case UploadItem::Kind::Other:
            break;
        }
        // A null entry means that no task was made, so the item is not counted.
        if (entry) {
            qCDebug(lcUploadScreens) << i << "end add upload task";
            ++queued;
        }
    }
    if (renameFailed)
        ZorvUIManager::showHintAtCenter(QStringLiteral("上传任务创建失败"), kHintSeconds, kHintFailure);
    return queued;
}

void UploadViewController::addUploadFileTaskRet(int queued, int asked)
{
    mUploading = false;
    // Only a complete batch counts as success: 2 queued of 3 asked shows the failure hint, while
    // the two stay in the queue.
    if (queued == asked)
        ZorvUIManager::showHintAtCenter(QStringLiteral("文件已加入上传列表"), kHintSeconds);
    else
        ZorvUIManager::showHintAtCenter(QStringLiteral("上传失败"), kHintSeconds, kHintFailure);
    // The signal comes before the delegate call, since haveBegenUpload may dismiss the popover and
    // schedule this screen for deletion. Both run after a failed batch too.
    Q_EMIT batchDone(queued, asked);
    if (UploadViewControllerDelegate *d = mDelegate.get())
        d->haveBegenUpload(this);
}
