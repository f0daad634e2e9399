/*
 * Shows a folder's pictures in an album with a thumbnail strip and moves the file model along with
 * the page on show. The folder listing fills the album, then the strip. From there imageDidSlide
 * either reports the picture as loaded or starts its download, whose result comes back through
 * viewerControllerFileDidDownloaded. A tap lends the album's view to a full-screen container, and
 * leaving full screen brings it back under the page.
 */
#include "PhotoConsumer.h"

#include "DownloadProgressView.h"
#include "File.h"
#include "FilePreview.h"
#include "QFDownloadCenter.h"
#include "ZorvAppLog.h"
#include "ZorvDismissal.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvNotificationCenter.h"
#include "ZorvScrollView.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

PhotoConsumer::PhotoConsumer(QObject *parent)
    : FileConsumer(parent)
{
}

PhotoConsumer::~PhotoConsumer()
{
    // The observer's lambda holds this viewer, so it goes before anything it uses is deleted.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (mAlbumContainer) {
        // The album's view is taken out first, so the container no longer holds it when either is
        // deleted. A container still on a navigation stack is left to that stack.
        mAlbumContainer->takeView();
        if (!mAlbumContainer->navigationController())
            delete mAlbumContainer.data();
    }
    delete mPreview.data();
    delete mImageAlbum.data();
    // Once taken off the album the label has no parent to delete it.
    delete mErrorLabel.data();
}

void PhotoConsumer::viewDidLoad()
{
    FileConsumer::viewDidLoad();
    view()->setGeometry(kViewFrame);
    mImageAlbum = new QFImageAlbum(QRect(QPoint(0, 0), kAlbumSize), this);
    mImageAlbum->setImageSize(kImageSize);
    mImageAlbum->setSlideOrientation(QFImageAlbum::kHorizontal);
    mImageAlbum->setDelegate(this);
    mImageAlbum->view()->setParent(view());
    mImageAlbum->view()->show();
    // The host's spinner is not started here: the host stops it once the viewer is installed, so it
    // would only stay on while the folder is listed, over a page that is already usable.
    mTapActionEnabled = true;
    // Seeded with the current file, so a first slide to it does not make the host read it again.
    if (const auto file = fileModel()->fileItem())
        mShownNodeId = file->mNodeId;
    // Only the save asked for on this viewer's own page counts.
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(FilePreview::kSavePhotoNotification), [this](const ZorvNotification &n) {
            QObject *page = n.object.value<QObject *>();
            FileConsumerHost *host = controller();
            if (host && page && dynamic_cast<FileConsumerHost *>(page) == host)
                saveCurrentPhotoToAlbum();
        });
}

void PhotoConsumer::viewerControllerGetFileListRet(const std::optional<QFFileItems> &delivered)
{
    if (controller())
        controller()->removeWaitingView();
    // A failed listing shows the current picture alone.
    QFFileItems list;
    if (delivered) {
        list = *delivered;
    } else if (const auto current = fileModel()->fileItem()) {
        list = {current};
        // The model gets the list too, because the title and each slide read from it.
        fileModel()->setFileItemList(list, 0);
    } else {
        return;
    }
    QStringList paths;
    for (const auto &file : std::as_const(list))
        if (file && file->mStatus == 0)
            paths << FileConsumer::localPathForFile(file);
    if (paths.isEmpty())
        return;
    const qint32 start = currentIndexInList(paths);
    // The album comes first: addThumbnails places the strip by the album's current index.
    mImageAlbum->setImageList(paths, quint32(start));
    addThumbnails(list);
}

void PhotoConsumer::addThumbnails(const QFFileItems &list)
{
    delete mPreview.data();
    mPreview = new QFThumbnailPreview(this);
    mPreview->setThumbnailbackgroundPath(QStringLiteral("thumbnail_bg"));
    mPreview->setThumbnailbackgroundPathActive(QStringLiteral("thumbnail_bg_active"));
    mPreview->setScrollSize(kStripScrollSize);
    mPreview->view()->setParent(view());
    mPreview->view()->setGeometry(0, kAlbumSize.height() + kStripGap, kStripScrollSize.width(), kStripHeight);
    mPreview->thumbnailScrollView()->resize(kStripScrollSize.width(), kStripHeight);
    // The strip shares the records: its thumbnail requests write into them.
    mPreview->setFileItemList(list);
    mPreview->view()->show();
    // The offset is held within what can be scrolled: content 1000 wide leaves 1000 - 655 = 345,
    // and content narrower than 655 leaves 0, so the strip stays at its start.
    const int range = std::max(0, mPreview->thumbnailScrollView()->contentSize().width() - kStripScrollSize.width());
    mPreview->setOffsetTo(QPoint(std::clamp(QFThumbnailPreview::kTilePitch * mImageAlbum->curIndex(), 0, range), 0), false);
    mPreview->setActiveIndex(mImageAlbum->curIndex(), false);
    mImageAlbum->setPreview(mPreview);
    mPreview->setAlbum(mImageAlbum);
}

QString PhotoConsumer::albumTitle() const
{
    // fileModel() is not const, hence the cast; the list is only read. Index 2 of 9 pictures gives
    // "3/9".
    const auto &list = const_cast<PhotoConsumer *>(this)->fileModel()->fileItemList();
    const int total = list ? int(list->size()) : 0;
    return QStringLiteral("%1/%2").arg(mImageAlbum->curIndex() + 1).arg(total);
}

void PhotoConsumer::imageDidSlide(QFImageAlbum *, const QString &path, quint32 index)
{
    // The model moves first, since the current file read further down comes from it.
    fileModel()->changeCurrentIndexTo(qint32(index));
    mImageAlbum->setTitle(albumTitle());
    if (controller())
        controller()->setCurrentPage(qint32(index) + 1, qint32(mImageAlbum->imageLocalPathList().size()));
    removeErrorView();
    if (ZorvFileSystemUtility::isFileExist(path)) {
        if (controller())
            controller()->progressView()->hide();
        fileDidLoad();
    } else {
        if (controller()) {
            // Progress is cleared and the panel shown before the download starts, so a completion
            // reported during that call can still hide it.
            controller()->setProgress(0, 0);
            controller()->progressView()->show();
        }
        downloadCurrentImageFile();
    }
    // At index 3 this asks for five pictures from index 4 on.
    preDownloadFileWithRange(qint32(index) + 1, kPreDownloadCount, kPictureType);
    // The host re-reads the file when it changes (it read the first one itself).
    const auto current = fileModel()->fileItem();
    const QString nodeId = current ? current->mNodeId : QString();
    if (controller() && nodeId != mShownNodeId) {
        mShownNodeId = nodeId;
        controller()->refreshFileInfo();
    }
}

void PhotoConsumer::viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode)
{
    if (file && retCode == 0)
        mImageAlbum->updateImageWithPath(QFFileViewerModel::localPathOfFile(file));
    else if (retCode != 0)
        addImageErrorViewWithPath(file ? QFFileViewerModel::localPathOfFile(file) : QString());
    fileDidLoad();
    const auto current = fileModel()->fileItem();
    // A file other than the one on show may finish, and must not hide the panel of a download
    // still running.
    if (file && current && file->mNodeId == current->mNodeId && controller())
        controller()->progressView()->hide();
}

// The path is not used: the label covers the page on show, and only when its picture is missing
// and not being fetched. Another file's failure therefore leaves a finished or pending page alone.
void PhotoConsumer::addImageErrorViewWithPath(const QString &)
{
    if (mImageAlbum->isCurrentImageExist() || QFDownloadCenter::defaultCenter()->isFileInRequest(fileModel()->fileItem()))
        return;
    if (!mErrorLabel) {
        mErrorLabel = new QLabel;
        mErrorLabel->setTextFormat(Qt::PlainText);
        mErrorLabel->setText(QString::fromUtf8(kErrorText));
        mErrorLabel->setAlignment(Qt::AlignCenter);
        mErrorLabel->setFont(ZorvView::systemFont(16));
        mErrorLabel->setStyleSheet(QStringLiteral("background: black; color: white;"));
    }
    mErrorLabel->resize(mImageAlbum->view()->size());
    // An index of -1 would turn into 4294967295 as quint32, hence the floor of 0.
    mImageAlbum->addView(mErrorLabel, quint32(std::max(mImageAlbum->curIndex(), 0)));
    if (controller())
        controller()->progressView()->hide();
}

void PhotoConsumer::removeErrorView()
{
    // A parent marks the label as shown. If the album's removal leaves it attached, it is detached
    // by hand, so it can be used again and the next call finds nothing to do.
    if (mErrorLabel && mErrorLabel->parentWidget()) {
        mImageAlbum->removeCustomViewAtIndex(quint32(std::max(mImageAlbum->curIndex(), 0)));
        if (mErrorLabel->parentWidget()) {
            mErrorLabel->hide();
            mErrorLabel->setParent(nullptr);
        }
    }
}

void PhotoConsumer::tapImageAlbum(QFImageAlbum *album)
{
    if (!mTapActionEnabled || album != mImageAlbum)
        return;
    if (mImageAlbum->isFullScreen()) {
        if (mImageAlbum->isToolbarHide())
            mImageAlbum->showToolbar();
        else
            mImageAlbum->hideToolbar();
    } else {
        mImageAlbum->enterFullScreen();
        presentAlbumFullScreen();
        mImageAlbum->setTitle(albumTitle());
    }
    // Subclasses hook in here, after the toolbar or full-screen change; ignored taps do not reach
    // it.
    onDidTapImageAlbum();
}

// The album's view is lent to a bare full-screen container pushed on the navigation stack.
void PhotoConsumer::presentAlbumFullScreen()
{
    if (mAlbumContainer)
        return;
    mAlbumContainer = new FullScreenViewController;
    mAlbumContainer->setView(mImageAlbum->view());
    mImageAlbum->view()->setGeometry(QFImageAlbum::kFullScreenFrame);
    ZorvUIManager::showViewControllerWithNavigationController(mAlbumContainer, false);
}

void PhotoConsumer::albumWillExitFromeFullScreen(QFImageAlbum *)
{
    if (mAlbumContainer) {
        // Left at once: its picture fades out over the page, and a second tap reaches nothing meanwhile.
        ZorvDismissal::fadeOut(mImageAlbum->view());
        // The view leaves the container before that is dismissed or deleted, so it does not go
        // with it. A container covered by another controller is only let go of here, not removed.
        QWidget *lent = mAlbumContainer->takeView();
        if (ZorvUIManager::getNavigationControllerTopViewController() == mAlbumContainer)
            ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
        else if (!mAlbumContainer->navigationController())
            delete mAlbumContainer.data();
        mAlbumContainer.clear();
        if (lent) {
            lent->setParent(view());
            // Qt hides a widget whose parent changes, so it has to be shown again. It also lands
            // above its siblings, which is why the strip is raised afterwards.
            lent->show();
        }
    }
    if (mPreview)
        mPreview->view()->raise();
}

void PhotoConsumer::saveCurrentPhotoToAlbum()
{
    const QString path = mImageAlbum ? mImageAlbum->currentImagePath() : QString();
    // A picture not yet on disk is neither saved nor reported.
    if (!ZorvFileSystemUtility::isFileExist(path))
        return;
    fileModel()->imageWriteToAlbum(path);
    reportDownload();
}

void PhotoConsumer::image(const QString &, const QString &error, void *)
{
    // Success is a null error; an empty but non-null string counts as a failure.
    ZorvUIManager::showHintAtCenter(error.isNull() ? QStringLiteral("已保存至系统相册") : QStringLiteral("保存失败"), 1.5);
}
