/*
 * Builds the grid tile of a file or folder and keeps a file's picture in step with the download
 * centre. When the tile appears, a local copy is shown at once if the centre has one; otherwise a
 * type icon stands in and the URL is remembered until a notification brings the result.
 * Disappearing, or destruction, withdraws a request that is still open. mRequested ties these
 * steps together: while it is set, beginDownloadThumb asks for nothing more.
 */
#include "FileItemView.h"

#include "File.h"
#include "QFDownloadCenter.h"
#include "OverEdgeFollower.h"
#include "QFZorvFileNameUtility.h"
#include "TileServices.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvView.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
constexpr qint32 kThumbType = 103;

ZorvLabel *label(QWidget *parent, qreal size, const QColor &color)
{
    auto *l = new ZorvLabel(parent);
    l->setFontSize(size);
    l->setTextColor(color);
    // Cutting the middle keeps both the start of a long name and its extension readable.
    l->setLineBreakMode(ZorvLabel::TruncateMiddle);
    return l;
}

// The label sized to its text within the bounds, its centre at the point.
void centreSized(ZorvLabel *l, const QSizeF &within, const QPointF &centre)
{
    const QSizeF s = l->sizeThatFits(within);
    // Rounded up so that a fraction of a pixel does not cut the text, and at least one line high;
    // the bounds still win over both.
    const QSize size(int(std::ceil(s.width())), int(std::ceil(qMax(s.height(), QFontMetricsF(l->font()).lineSpacing()))));
    l->setGeometry(ZorvView::centeredRect(size.boundedTo(within.toSize()), centre));
}
} // namespace

FileItemView *FileItemView::create(const std::shared_ptr<File> &file, QWidget *parent)
{
    // The constructor reads the record without a check, so null has to be stopped here.
    return file ? new FileItemView(file, parent) : nullptr;
}

FileItemView::FileItemView(const std::shared_ptr<File> &file, QWidget *parent)
    : ItemView(QRect(0, 0, 229, 191), parent), mFileRecord(file)
{
    setMData(file);
    const int W = width();
    const int H = height();
    if (file->mIsDir) {
        auto *folder = new ZorvImageView(ZorvImage::named(QStringLiteral("folder_icon")).stretchable(3, 3), this);
        folder->setObjectName(QStringLiteral("folderIcon"));
        folder->setGeometry(rect());
        mNameLabel = label(this, 14, Qt::black);
        mNameLabel->setText(file->mName);
        mCountLabel = label(this, 14, QColor(127, 184, 6));
        mCountLabel->setText(zformat(QStringLiteral("(%d)"), {file->mSubFileNum}));
        // Both sizes are measured before either label is placed, since each centre depends on the
        // other's width. With a name 80 wide and a count 30 wide, the centres are 95 and 160: the
        // name spans 55 to 135, the count 145 to 175, and the pair with its gap of 10 is centred
        // on 115.
        const QSizeF nameSize = mNameLabel->sizeThatFits(QSizeF(160, 20));
        const QSizeF countSize = mCountLabel->sizeThatFits(QSizeF(60, 20));
        centreSized(mNameLabel, QSizeF(160, 20), QPointF(115 - countSize.width() / 2 - 5, 170));
        centreSized(mCountLabel, QSizeF(60, 20), QPointF(115 + 5 + nameSize.width() / 2, 170));
    } else {
        addDefaultBkg();
        mThumbnailView = new ZorvImageView(this);
        mThumbnailView->setObjectName(QStringLiteral("thumbnail"));
        mThumbnailView->setContentMode(ZorvImageView::ScaleAspectFit);
        mThumbnailView->setGeometry(12, 12, W - 24, 120);
        mNameLabel = label(this, 14, Qt::black);
        mNameLabel->setText(file->mName);
        mNameLabel->setGeometry(20, 149, 200, 20);
        // For upload type 7 the size label and the badge are not created, so their accessors
        // return null, as they do for a folder.
        if (file->mUploadFromType != 7) {
            mSizeLabel = label(this, 14, QColor(149, 149, 149, 204));
            mSizeLabel->setText(ZorvFileSystemUtility::formattedFileSize(file->mSize));
            mSizeLabel->setGeometry(20, 169, 80, 20);
            const QString badge = extensionBadgeName(file->mName);
            mExtBadge = new ZorvImageView(badge.isNull() ? ZorvImage() : ZorvImage::named(badge), this);
            mExtBadge->setObjectName(QStringLiteral("extensionBadge"));
            mExtBadge->resize(52, 24);
            new OverEdgeFollower(this, mExtBadge, QPoint(W - 45, H - 24));
        }
    }
    // The lambda holds a bare this, so the observer must be removed before the tile goes away.
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
        [this](const ZorvNotification &n) { downloadCompleted(QFDownloadRet::fromNotification(n)); });
}

FileItemView::~FileItemView()
{
    // Removed before the cancel, so that nothing posted from then on reaches a tile being
    // destroyed.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    cancelDownloadThumb();
}

QString FileItemView::extensionBadgeName(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // Only the last part counts: "a.tar.gz" gives "GZ". A name that ends in a dot gives an empty
    // extension and no badge.
    const QString ext = fileName.mid(dot + 1).toUpper();
    if (ext.isEmpty() || ext.size() > 8)
        return QString();
    // Plain ASCII ranges, so letters of other scripts, spaces and path separators never get into
    // an image name.
    for (QChar c : ext) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return QString();
    }
    return ZorvImage::exists(ext) ? ext : QString();
}

QString FileItemView::getExtImagePath(const QString &name)
{
    if (QFZorvFileNameUtility::isAudioFile(name))
        return QStringLiteral("filetype_audio");
    if (QFZorvFileNameUtility::isVedioFile(name))
        return QStringLiteral("filetype_video");
    if (QFZorvFileNameUtility::isImageFile(name))
        return QStringLiteral("filetype_image");
    // Reached only when the audio, video and image tests have all failed. Codes without a case
    // fall to the default icon, so a name always gets one.
    switch (QFZorvFileNameUtility::detectFileType(name)) {
    case 19:
        return QStringLiteral("filetype_txt");
    case 20:
        return QStringLiteral("filetype_pdf");
    case 21:
    case 22:
        return QStringLiteral("filetype_word");
    case 23:
    case 24:
        return QStringLiteral("filetype_excl");
    case 25:
    case 26:
        return QStringLiteral("filetype_ppt");
    case 28:
    case 29:
    case 30:
        return QStringLiteral("filetype_zip");
    case 31:
        return QStringLiteral("filetype_torrent");
    case 46:
        return QStringLiteral("filetype_exe");
    default:
        return QStringLiteral("filetype_unkown");
    }
}

void FileItemView::showThumbnail(const QString &path)
{
    // The play button follows only a picture that really loaded; an unreadable file gets none.
    if (mThumbnailView && mThumbnailView->setImageWithContentsOfFile(path))
        addPlayBtn();
}

void FileItemView::getThumbnail()
{
    if (!mThumbnailView)
        return;
    const QString url = TileServices::isWebUrl(mFileRecord->mThumb)
        ? QFDownloadCenter::thumbURLForBase(mFileRecord->mThumb, kThumbType)
        : QString();
    // Without a web address there is nothing to request. The type icon is set only if the view is
    // still bare, so a picture already loaded is not replaced when the tile appears again.
    if (url.isEmpty()) {
        if (!mThumbnailView->hasPicture())
            mThumbnailView->setImage(ZorvImage::named(getExtImagePath(mFileRecord->mName)));
        return;
    }
    // A path means that the picture is already on disk; an empty result means that the answer will
    // come by notification.
    const QString local = QFDownloadCenter::defaultCenter()->requestThumbWithURL(url);
    if (!local.isEmpty()) {
        showThumbnail(local);
        return;
    }
    mRequested = url;
    // downloadCompleted compares the finished URL with this field, so it must hold the URL that
    // was requested. The record is shared, so its other holders see the change too.
    mFileRecord->mThumb = url;
    if (!mThumbnailView->hasPicture())
        mThumbnailView->setImage(ZorvImage::named(getExtImagePath(mFileRecord->mName)));
}

void FileItemView::beginDownloadThumb()
{
    if (!mFileRecord->mIsDir && mRequested.isEmpty())
        getThumbnail();
}

void FileItemView::cancelDownloadThumb()
{
    // Makes a second call harmless, such as the destructor's after the tile has already
    // disappeared.
    if (mRequested.isEmpty())
        return;
    QFDownloadCenter::defaultCenter()->cancelRequestThumbWithURL(mRequested);
    mRequested.clear();
}

void FileItemView::downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret)
{
    // Each tile hears about every download and picks out its own by URL. The test uses the record
    // and not mRequested, so a tile that has cancelled can still take a picture fetched for
    // another tile.
    if (!ret || ret->mDownloadURL != mFileRecord->mThumb)
        return;
    // Cleared on failure as well, so the next appearance can ask again; the type icon stays
    // meanwhile.
    if (ret->mDownloadURL == mRequested)
        mRequested.clear();
    if (ret->mRetCode == 0)
        showThumbnail(ret->mLocalPath);
}

void FileItemView::addPlayBtn()
{
    // Folders have no thumbnail view, and a second picture must not add a second button.
    if (!mThumbnailView || mPlayBtn || !QFZorvFileNameUtility::isVedioFile(mFileRecord->mName))
        return;
    qCDebug(lcTiles) << "add play btn";
    mPlayBtn = new ZorvButton(mThumbnailView);
    mPlayBtn->setObjectName(QStringLiteral("playButton"));
    mPlayBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("play_btn_small_normal")), ZorvButton::Normal);
    mPlayBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("play_btn_small_hover")), ZorvButton::Highlighted);
    // The tile takes the tap.
    mPlayBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    mPlayBtn->setGeometry(ZorvView::centeredRect(QSize(80, 80), QRectF(mThumbnailView->rect()).center()));
    // Qt keeps a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly.
    mPlayBtn->show();
}

void FileItemView::viewDidAppear()
{
    ItemView::viewDidAppear();
    beginDownloadThumb();
}

void FileItemView::viewDidDisappear()
{
    ItemView::viewDidDisappear();
    // Only an open request is withdrawn; a picture already loaded stays in the tile.
    cancelDownloadThumb();
}
