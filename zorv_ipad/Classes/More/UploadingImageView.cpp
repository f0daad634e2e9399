/*
 * Shows one upload entry as a tile: its picture under a dark cover, with a bar below for progress
 * and status. The tile doesn't listen to the entry; refreshView reads it afresh on each call and
 * changes only what differs from what is shown. Touches on the cover retry a failed upload or open
 * a delete tag, and a click on that tag is handed to the delegate, which decides the tile's fate.
 */
#include "UploadingImageView.h"

#include "MoreTouchFilter.h"
#include "ViewController.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// The cover over the picture takes its presses, so its tap and long press see the release.
class TouchCover : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

UploadingImageView::UploadingImageView(const QRect &frame, const std::shared_ptr<UploadInfo> &info, QWidget *parent)
    : QWidget(parent)
    , mUploadingInfo(info)
{
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();

    mImageView = new QLabel(this);
    mImageView->setObjectName(QStringLiteral("uploadImage"));
    mImageView->setGeometry(0, 0, w, h - 33);
    mImageView->setScaledContents(true);
    if (info) {
        const QImage original = info->originalImage();
        if (!original.isNull()) {
            // Scaled once to the label's size, 141 by 93 for a tile of 141 by 126, so the tile
            // doesn't hold the full picture's pixels.
            mImageView->setPixmap(QPixmap::fromImage(original.scaled(mImageView->size(), Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation)));
            // Keeps refreshView from replacing this picture with the thumbnail.
            mHasPicture = true;
        }
    }

    mMaskView = new TouchCover(this);
    mMaskView->setObjectName(QStringLiteral("uploadMask"));
    mMaskView->setGeometry(mImageView->geometry());
    mMaskView->setAutoFillBackground(true);
    setMaskColor(QColor(0, 0, 0, 178));
    // The cover lies over the picture and gets its presses, so the filter has to watch the cover
    // and not the label.
    new MoreTouchFilter(mMaskView, [this] { imageTap(); }, [this] { imageLongPress(); });

    mStatusView = new QWidget(this);
    mStatusView->setObjectName(QStringLiteral("uploadStatusBar"));
    mStatusView->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    auto *bkg = new ZorvImageView(ZorvImage::named(QStringLiteral("uploadinglist_status_bkg.png")), mStatusView);
    bkg->setGeometry(mStatusView->rect());
    mStatusProgressView = new QWidget(mStatusView);
    mStatusProgressView->setObjectName(QStringLiteral("uploadProgress"));
    mStatusProgressView->setGeometry(0, 0, 0, kStatusBarHeight);
    auto *bar = new ZorvImageView(ZorvImage::named(QStringLiteral("uploadinglist_status_progress.png")),
                                  mStatusProgressView);
    // The bar keeps the tile's full width inside a parent that starts at width 0. Widening the
    // parent uncovers the bar instead of stretching its image.
    bar->setGeometry(0, 0, w, kStatusBarHeight);
    mStatusIcon = new ZorvImageView(mStatusView);
    mStatusIcon->setObjectName(QStringLiteral("uploadStatusIcon"));
    mStatusIcon->setGeometry(30, 3, 16, 16);
    mStatusLabel = new ZorvLabel(mStatusView);
    mStatusLabel->setObjectName(QStringLiteral("uploadStatusText"));
    mStatusLabel->setGeometry(50, 4, 80, 14);
    mStatusLabel->setFont(ZorvView::systemFont(14));
    mStatusLabel->setTextColor(QColor(68, 68, 68));

    // Comes last because it touches the picture, cover and status views made above. A tile without
    // an entry keeps an empty status bar.
    refreshView();
}

QString UploadingImageView::statusText(qint32 status)
{
    switch (status) {
    case UploadInfo::Waiting:
        return QStringLiteral("等待中");
    case UploadInfo::Uploading:
        return QStringLiteral("正在上传");
    case UploadInfo::Done:
        return QStringLiteral("上传完成");
    case UploadInfo::Failed:
        return QStringLiteral("上传失败");
    default:
        return QStringLiteral("未知");
    }
}

QString UploadingImageView::statusIconName(qint32 status)
{
    switch (status) {
    case UploadInfo::Waiting:
        return QStringLiteral("uploadinglist_status_wait");
    case UploadInfo::Uploading:
        return QStringLiteral("uploadinglist_status_uploading");
    case UploadInfo::Done:
        return QStringLiteral("uploadinglist_status_succeed");
    case UploadInfo::Failed:
        return QStringLiteral("uploadinglist_status_failed");
    default:
        // An empty name tells refreshView to clear the icon for a status it doesn't know.
        return QString();
    }
}

void UploadingImageView::setMaskColor(const QColor &color)
{
    QPalette pal = mMaskView->palette();
    // The cover fills its background from this colour, so a transparent one uncovers the picture
    // while the cover still takes touches.
    pal.setColor(QPalette::Window, color);
    mMaskView->setPalette(pal);
}

void UploadingImageView::refreshView()
{
    if (!mUploadingInfo)
        return;
    const qint32 status = mUploadingInfo->status();
    // The thumbnail is asked for at each refresh until there is one, so an entry that gets its
    // picture late still shows it.
    if (!mHasPicture) {
        const QImage thumb = mUploadingInfo->thumbnail();
        if (!thumb.isNull()) {
            mImageView->setPixmap(QPixmap::fromImage(thumb));
            mHasPicture = true;
        }
    }
    // Goes one way: once the cover has been cleared it isn't darkened again for this tile.
    if (status == UploadInfo::Done && !mMaskClear) {
        setMaskColor(Qt::transparent);
        mMaskClear = true;
    }
    const quint64 size = mUploadingInfo->fileSize();
    // An empty or still unknown size counts as no progress, which avoids a division by zero. The
    // limit below holds the bar within the tile if more bytes are reported than the size; 300 of
    // 1200 bytes in a tile 141 wide gives int(35.25) = 35 pixels.
    double progress = size == 0 ? 0.0 : double(mUploadingInfo->uploadedSize()) / double(size);
    progress = qBound(0.0, progress, 1.0);
    mStatusProgressView->resize(int(progress * mStatusView->width()), mStatusProgressView->height());
    // Text and icon are set only when the status changes. The reason for a failure is read at that
    // same moment, so one that arrives after the status already shows as failed isn't picked up.
    if (status != mCurrentShowStatus) {
        // A photo that failed for its picture says why.
        QString text = statusText(status);
        if (status == UploadInfo::Failed && mUploadingInfo->failure() == UploadInfo::PictureTooLarge)
            text = QStringLiteral("图片太大");
        else if (status == UploadInfo::Failed && mUploadingInfo->failure() == UploadInfo::PictureDamaged)
            text = QStringLiteral("图片损坏");
        mStatusLabel->setText(text);
        const QString icon = statusIconName(status);
        if (icon.isEmpty())
            mStatusIcon->clear();
        else
            mStatusIcon->setImage(ZorvImage::named(icon));
        mCurrentShowStatus = status;
    }
}

void UploadingImageView::setEdit(bool editing)
{
    // Keeps a tile opened by a long press from getting a second tag when the whole pane enters
    // edit mode.
    if (mEditing == editing)
        return;
    mEditing = editing;
    if (editing) {
        auto *tag = new ZorvButton(mMaskView);
        tag->setObjectName(QStringLiteral("uploadDeleteTag"));
        tag->setGeometry(0, 0, 38, 38);
        tag->setImage(ZorvImage::named(QStringLiteral("uploadlist_delete_tag.png")));
        connect(tag, &ZorvButton::clicked, this, &UploadingImageView::onDelete);
        tag->show();
        mEditMask = tag;
    } else {
        // The tag is deleted at once, so this branch must not run from inside the tag's own click.
        delete mEditMask.data();
    }
}

void UploadingImageView::imageTap()
{
    // A tap counts only on a failed entry; the queue finds the entry again by its local path.
    if (!mUploadingInfo || mUploadingInfo->status() != UploadInfo::Failed)
        return;
    if (ViewController *root = ZorvUIManager::rootViewController())
        root->getGlobalUploadManager()->uploadAgain(mUploadingInfo->localPath);
}

void UploadingImageView::imageLongPress()
{
    // Opens the tag on this tile alone; the pane's edit mode stays as it was, so a tap on the
    // background closes it again.
    setEdit(true);
}

void UploadingImageView::onDelete()
{
    // The delegate is cleared when the pane removes the tile, so it can be null here. The pane
    // deletes the tile later, not during this call, which still runs inside the tag's signal.
    if (UploadingImageViewDelegate *d = mDelegate.get())
        d->uploadingViewTaskDelete(this);
}
