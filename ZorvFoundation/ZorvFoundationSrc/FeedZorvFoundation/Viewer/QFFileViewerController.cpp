/*
 * Connects a viewer screen to its QFFileViewerModel and to the download progress. Calls for files,
 * lists and downloads go down to the model; its answers come back through getFileListRet and
 * fileDidDownloaded and are passed to the controller's own delegate. Each download started here
 * also tries to get a QFFileDownloadListener, kept by node id until the download ends or is
 * cancelled. The model is created on first use, so the setters and constructors work in any order.
 */
#include "QFFileViewerController.h"

#include "File.h"
#include "FileTaskInfo.h"
#include "QFLinearDownloadManager.h"
#include "QFSystem.h"
#include "QFZorvFileNameUtility.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>

namespace {
constexpr int kThumbSide = 640;
constexpr qint32 kGifType = 3;
} // namespace

QFFileViewerController::QFFileViewerController(QObject *parent)
    : ZorvViewController(parent)
{
}

QFFileViewerController::QFFileViewerController(const std::shared_ptr<File> &file, QObject *parent)
    : ZorvViewController(parent)
{
    setFileModel(std::make_unique<QFFileViewerModel>(file));
}

QFFileViewerController::QFFileViewerController(const QFFileItems &list, qint32 index, QObject *parent)
    : ZorvViewController(parent)
{
    setFileItemList(list, index);
}

QFFileViewerController::QFFileViewerController(const QString &localPath, QObject *parent)
    : ZorvViewController(parent)
{
    setLocalPath(localPath);
}

QFFileViewerController::QFFileViewerController(const QStringList &localPaths, qint32 index, QObject *parent)
    : ZorvViewController(parent)
{
    setLocalPathList(localPaths, index);
}

// The listeners are children of this object and have it as their delegate, so they are stopped and
// deleted here, while the controller is still whole, rather than by the QObject base. A listener
// that is already gone reads as null, and deleting null does nothing.
QFFileViewerController::~QFFileViewerController()
{
    qCDebug(lcViewer, "QFFileViewerController dealloc.");
    stopAllListenProgress();
    for (const auto &listener : std::as_const(mProgressListenerDic))
        delete listener.data();
    mProgressListenerDic.clear();
    mFileModel.reset();
}

// Never returns null: a missing model, also after setFileModel(nullptr), is replaced by an empty
// one that already reports to this controller.
QFFileViewerModel *QFFileViewerController::fileModel()
{
    if (!mFileModel)
        setFileModel(std::make_unique<QFFileViewerModel>());
    return mFileModel.get();
}

void QFFileViewerController::setFileModel(std::unique_ptr<QFFileViewerModel> model)
{
    mFileModel = std::move(model);
    if (mFileModel)
        mFileModel->setDelegate(this);
}

void QFFileViewerController::setFileItem(const std::shared_ptr<File> &file)
{
    fileModel()->setFileItem(file);
}

void QFFileViewerController::setFileItemList(const QFFileItems &list, qint32 index)
{
    fileModel()->setFileItemList(list, index);
}

void QFFileViewerController::setLocalPath(const QString &path)
{
    setLocalPathList(QStringList{path}, 0);
}

void QFFileViewerController::setLocalPathList(const QStringList &paths, qint32 index)
{
    QFFileViewerModel *model = fileModel();
    model->setFileLocalPathList(paths);
    model->setCurrentFileIndex(index);
}

void QFFileViewerController::getFileList()
{
    fileModel()->getFileList();
}

void QFFileViewerController::getFileListRet(const std::optional<QFFileItems> &list)
{
    if (list) {
        // The model has already stored the list and looked up the index. When the current file is
        // not in the list the index is -1, and setFileItemList ignores the call, leaving the model
        // as it is.
        QFFileViewerModel *model = fileModel();
        model->setFileItemList(*list, model->indexInFileList(model->fileItem()));
    }
    if (QFFileViewerControllerDelegate *d = mDelegate.get())
        d->viewerControllerGetFileListRet(list);
}

void QFFileViewerController::downloadFile(const std::shared_ptr<File> &file)
{
    // A cached copy completes inside this call, so fileDidDownloaded can run before the listening
    // below is tried. A null file is ignored by both steps.
    fileModel()->downloadFile(file);
    startListenProgressForFile(file);
}

void QFFileViewerController::downloadImageFile(const std::shared_ptr<File> &file)
{
    fileModel()->downloadImageFile(file);
    startListenProgressForFile(file);
}

std::shared_ptr<File> QFFileViewerController::currentDownloadFile()
{
    QFFileViewerModel *model = fileModel();
    const auto &list = model->fileItemList();
    const qint32 index = model->currentFileIndex();
    // After a listing without the current file the index is -1: the current file stands.
    if (list && index >= 0 && index < list->size())
        return list->at(index);
    return model->fileItem();
}

void QFFileViewerController::downloadCurrentFile()
{
    downloadFile(currentDownloadFile());
}

void QFFileViewerController::downloadCurrentImageFile()
{
    downloadImageFile(currentDownloadFile());
}

void QFFileViewerController::fileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode)
{
    // The delegate is told first, so the file's listener can still be found through
    // progressListener during the callback.
    if (QFFileViewerControllerDelegate *d = mDelegate.get())
        d->viewerControllerFileDidDownloaded(file, retCode);
    stopListenProgressForFile(file);
}

void QFFileViewerController::preDownloadFileWithRange(qint32 start, qint32 length, qint32 fileType)
{
    Q_UNUSED(fileType)
    const auto &list = fileModel()->fileItemList();
    if (!list || start < 0 || start >= list->size())
        return;
    // The range is cut at the list's end: start 8 and length 5 in a list of 10 give min(13, 10) =
    // 10, so entries 8 and 9 are requested. The sum is made in 64 bits so that a large length
    // cannot overflow, and a negative length counts as 0.
    const qint64 end = qMin<qint64>(qint64(start) + qMax(length, 0), list->size());
    for (qint64 i = start; i < end; ++i) {
        const std::shared_ptr<File> entry = list->at(i);
        if (!entry)
            continue;
        // Pictures with a thumb base are fetched in a reduced form of 640 by 640. The new URL is
        // written into the shared record, so whoever else holds that record sees it too; when no
        // URL can be built the record keeps its own.
        if (QFZorvFileNameUtility::isImageFile(entry->mName) && !entry->mThumb.isEmpty()) {
            if (QFZorvFileNameUtility::detectFileType(entry->mName) == kGifType) {
                // On an iPad the GIF keeps the download URL it came with.
                if (!QFSystem::isIpadDevice()) {
                    const QString gif = QFDownloadCenter::gifURLForBase(entry->mThumb, QSizeF(kThumbSide, kThumbSide));
                    if (!gif.isEmpty())
                        entry->mDownloadURL = gif;
                }
            } else {
                const QString thumb = QFDownloadCenter::thumbURLForBase(entry->mThumb, QSizeF(kThumbSide, kThumbSide));
                if (!thumb.isEmpty())
                    entry->mDownloadURL = thumb;
            }
        }
        QFLinearDownloadManager::instance()->requestFile(entry);
    }
}

void QFFileViewerController::cancelDownloadWithFile(const std::shared_ptr<File> &file)
{
    fileModel()->cancelDownloadWithFile(file);
    stopListenProgressForFile(file);
}

void QFFileViewerController::cancelCurrentDownload()
{
    qCDebug(lcViewer, "Will cancel download\n");
    cancelDownloadWithFile(fileModel()->fileItem());
}

// Looks at mFileModel directly, since this const method cannot create a model as fileModel() does;
// without a model, or with a null path, the answer is false.
bool QFFileViewerController::isCurrentFileExist() const
{
    const QString path = mFileModel ? mFileModel->currentFileLocalPath() : QString();
    return !path.isNull() && ZorvFileSystemUtility::isFileExist(path);
}

qint32 QFFileViewerController::startListenProgressForFile(const std::shared_ptr<File> &file)
{
    if (!file)
        return -1;
    // A second start for the same node id reuses the listener instead of adding another. An entry
    // whose listener object is gone reads as null here and is replaced by the insert below.
    if (QFFileDownloadListener *listener = mProgressListenerDic.value(file->mNodeId)) {
        listener->setDelegate(this);
        return 0;
    }
    auto *listener = new QFFileDownloadListener(file, this);
    listener->setDelegate(this);
    // The listener enters the dictionary only once it runs, so a failed start leaves no entry
    // behind.
    if (!listener->startListen()) {
        delete listener;
        return -1;
    }
    mProgressListenerDic.insert(file->mNodeId, listener);
    return 0;
}

void QFFileViewerController::stopListenProgressForFile(const std::shared_ptr<File> &file)
{
    if (!file)
        return;
    // The entry is taken out before the listener is stopped, so a new start for this node id
    // creates a fresh one. deleteLater keeps the object valid until control returns to the event
    // loop, which matters when the stop is asked for from inside its own progress callback.
    const QPointer<QFFileDownloadListener> listener = mProgressListenerDic.take(file->mNodeId);
    if (listener) {
        listener->stopListen();
        listener->deleteLater();
    }
}

// Stops the listeners but leaves them in the dictionary; removing them is left to
// stopListenProgressForFile and the destructor.
void QFFileViewerController::stopAllListenProgress()
{
    for (const auto &listener : std::as_const(mProgressListenerDic))
        if (listener)
            listener->stopListen();
}

void QFFileViewerController::downloadStatusWithFile(const std::shared_ptr<File> &file,
                                                    const std::shared_ptr<FileTaskInfo> &info)
{
    if (QFFileViewerControllerDelegate *d = mDelegate.get())
        d->viewerControllerProgressForFile(file, info);
}

void QFFileViewerController::fileWillLoad()
{
    qCDebug(lcViewer, "QFFileViewerController: fileWillLoad\n");
}

void QFFileViewerController::fileDidLoad()
{
    qCDebug(lcViewer, "QFFileViewerController: fileDidLoad\n");
}
