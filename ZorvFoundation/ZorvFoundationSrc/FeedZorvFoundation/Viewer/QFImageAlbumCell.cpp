/*
 * Shows one picture file as a page on black. load picks a playing GIF or a zoomable still by the
 * detected file type, and an existing file that does not decode gets a broken-picture label.
 * displayImagePath starts the page afresh for a new path, while updateImage reads the same path
 * again and keeps the custom view. Layout uses the cell's own width and height, so its geometry
 * must be set before a path is shown.
 */
#include "QFImageAlbumCell.h"

#include "FileManager.h"
#include "QFAlbumImageView.h"
#include "QFZorvFileNameUtility.h"
#include "ZorvFoundationLog.h"
#include "ZorvImage.h"
#include "ZorvPictureBound.h"
#include "ZorvTimeScale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPropertyAnimation>

namespace {
constexpr qint32 kGifType = 3;

// Whether the path lies inside the local store's Download folder, where a copy can be fetched again.
bool insideDownloadStore(const QString &path)
{
    // canonicalFilePath resolves links and dot segments and is empty for a path that does not
    // exist, so a missing file or store gives false. The added slash keeps a sibling folder such
    // as Download2 from matching.
    const QString store = QFileInfo(FileManager::manager().rootDir() + QStringLiteral("/Download")).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !store.isEmpty() && !file.isEmpty() && file.startsWith(store + QLatin1Char('/'));
}
} // namespace

QFImageAlbumCell::QFImageAlbumCell(const QRect &frame, QWidget *parent)
    : ZorvScrollView(parent)
{
    setGeometry(frame);
    setScrollDirections(Qt::Horizontal | Qt::Vertical);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setMinimumZoomScale(kMinZoom);
    setMaximumZoomScale(kMaxZoom);
    setBouncesZoom(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setContentSize(frame.size());
    connect(this, &ZorvScrollView::didEndZooming, this, &QFImageAlbumCell::endZooming);
}

QFImageAlbumCell::~QFImageAlbumCell() = default;

void QFImageAlbumCell::clearContent()
{
    // Let go of the picture first, so that the scroll view is not left with a deleted widget to
    // zoom.
    setZoomView(nullptr);
    delete mImageView.data();
    delete mWebView.data();
    // A playing movie is a child of the label held by mWebView, so it went with that label and
    // this pointer is already null.
    delete mMovie.data();
    delete mBrokenView.data();
}

void QFImageAlbumCell::displayImagePath(const QString &path, const QSize &size)
{
    clearContent();
    // A recycled cell may still carry the view added for its former picture.
    removeCustomView();
    mImagePath = path;
    mImageSize = size;
    load();
}

void QFImageAlbumCell::updateImage()
{
    load();
    if (mCustomView)
        mCustomView->raise();
}

bool QFImageAlbumCell::isSuccessLoadImage() const
{
    return mImageView && mImageView->hasImage();
}

void QFImageAlbumCell::addCustomView(QWidget *view)
{
    if (!view)
        return;
    if (mCustomView && mCustomView != view)
        removeCustomView();
    // The cell becomes the view's parent and would delete it along with itself. removeCustomView
    // unparents without deleting, so from then on the view is the caller's to delete.
    view->setParent(this);
    view->show();
    view->raise();
    mCustomView = view;
}

void QFImageAlbumCell::removeCustomView()
{
    if (!mCustomView)
        return;
    mCustomView->hide();
    mCustomView->setParent(nullptr);
    mCustomView = nullptr;
}

void QFImageAlbumCell::load()
{
    // The album's imagePathAtIndex gives a null path for an index out of range; such a page stays
    // empty.
    if (mImagePath.isNull())
        return;
    if (QFZorvFileNameUtility::detectFileType(mImagePath) == kGifType)
        loadGif();
    else
        loadStill();
}

QLabel *QFImageAlbumCell::brokenLabel(const QRect &frame)
{
    auto *label = new QLabel(contentView());
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const ZorvImage broken = ZorvImage::named(QString::fromLatin1(kBrokenImage));
    if (!broken.isNull()) {
        // A 300 x 200 picture in a 100 x 400 frame gives 100 x 200; a picture that reports an
        // empty size takes the whole frame.
        const QSize s = broken.size().boundedTo(frame.size());
        label->setPixmap(broken.pixmap(s.isEmpty() ? frame.size() : s));
    }
    label->show();
    return label;
}

// A GIF plays in a label fitted to the page (its natural size when smaller), centred; no zoom.
void QFImageAlbumCell::loadGif()
{
    const int W = width();
    const int H = height();
    QImageReader reader(mImagePath);
    const QSize natural = reader.size();
    const bool decodes = ZorvPictureBound::fits(natural) && reader.canRead();
    QRect frame = kBrokenGifFrame;
    if (decodes) {
        // On a 1024 x 748 page a 1200 x 400 GIF gets the frame (0, 174, 1024, 400). The movie is
        // then scaled within it to 1024 x 341, so the sides keep their ratio.
        const int w = std::min(natural.width(), W);
        const int h = std::min(natural.height(), H);
        frame = QRect((W - w) / 2, (H - h) / 2, w, h);
    }
    // A missing file leaves the page as it was: a reload keeps the old movie, and a freshly
    // cleared page stays empty.
    if (!QFile::exists(mImagePath))
        return;
    setContentOffset(QPoint(0, 0));
    setContentSize(size());
    delete mWebView.data();
    delete mMovie.data();
    if (!decodes) {
        mWebView = brokenLabel(frame);
        return;
    }
    auto *label = new QLabel(contentView());
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The movie's frames are read by Qt alone: its allocation check is let up to the bound checked above.
    ZorvPictureBound::admitUpToBound();
    auto *movie = new QMovie(mImagePath, QByteArray(), label);
    movie->setScaledSize(natural.scaled(frame.size(), Qt::KeepAspectRatio));
    label->setMovie(movie);
    movie->start();
    label->show();
    mWebView = label;
    mMovie = movie;
}

// A still is read at the size it shows at full zoom, never above its own size.
void QFImageAlbumCell::loadStill()
{
    setZoomView(nullptr);
    const int W = width();
    const int H = height();
    // An image size of 900 x 600 on a 1024 x 748 page gives the frame (62, 74, 900, 600).
    const QRect frame((W - mImageSize.width()) / 2, (H - mImageSize.height()) / 2, mImageSize.width(), mImageSize.height());
    QImageReader reader(mImagePath);
    // Must be on before the read for the orientation stored in the picture to be applied.
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // Read at most at twice the frame: the full zoom.
    const QImage image = ZorvPictureBound::read(reader, frame.size() * kMaxZoom).image;
    delete mBrokenView.data();
    const bool exists = QFile::exists(mImagePath);
    // A missing file gives a null image too, but it gets no label, so the page stays empty until a
    // later update finds the file.
    if (image.isNull() && exists) {
        qCInfo(lcAlbum) << "A picture does not decode:" << reader.errorString();
        // Only a copy in the download store can be fetched again.
        if (insideDownloadStore(mImagePath))
            QFile::remove(mImagePath);
        mBrokenView = brokenLabel(QRect(0, 0, W, H));
    }
    auto *view = new QFAlbumImageView(contentView());
    view->setGeometry(frame);
    view->setImage(image, image.isNull() ? QSize() : natural, frame.size());
    // QRectF gives the true middle, (512, 374) for the frame (62, 74, 900, 600); QRect::center
    // would round to (511, 373) and the spring would end a pixel off.
    mOriginCenter = QRectF(frame).center();
    delete mImageView.data();
    mImageView = view;
    view->show();
    // The picture view was made after the label and would otherwise lie over it.
    if (mBrokenView)
        mBrokenView->raise();
    setContentOffset(QPoint(0, 0));
    setContentSize(size());
    setZoomView(view);
    setZoomScale(kMinZoom);
}

// A picture zoomed beyond the screen both ways stays where the user left it; any other springs back
// to the middle of the page.
void QFImageAlbumCell::endZooming(double scale)
{
    if (!mImageView)
        return;
    const QRect f = mImageView->geometry();
    qCDebug(lcAlbum, "%f: %f, %f, %f, %f\n", scale, double(f.x()), double(f.y()), double(f.width()), double(f.height()));
    if (f.width() > kFreeWidth && f.height() > kFreeHeight)
        return;
    qCDebug(lcAlbum, "center:%f, %f\n", mOriginCenter.x(), mOriginCenter.y());
    // The top left corner that puts the zoomed picture's middle on the original one: with the
    // centre at (512, 374), a 1200 x 500 picture goes to (-88, 124).
    const QPoint target = (mOriginCenter - QPointF(f.width() / 2.0, f.height() / 2.0)).toPoint();
    const int ms = ZorvTimeScale::scaledMs(kSpringSeconds);
    // A duration scaled down to nothing moves the picture at once, with no animation object.
    if (ms <= 0) {
        mImageView->move(target);
        return;
    }
    // No start value is set, so the spring begins wherever the picture is. It deletes itself when
    // it stops, and Qt stops it if the picture view is deleted by a reload in the meantime.
    auto *spring = new QPropertyAnimation(mImageView, "pos", this);
    spring->setObjectName(QStringLiteral("animation"));
    spring->setDuration(ms);
    spring->setEndValue(target);
    spring->start(QAbstractAnimation::DeleteWhenStopped);
}
