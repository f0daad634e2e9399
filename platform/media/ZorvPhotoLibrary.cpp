/*
 * Turns the photo folder named in the settings into assets, header scans and decoded pictures.
 * Files are sorted by suffix first; HEIF files are then read through ZorvHeifPicture and the
 * others through QImageReader or ZorvPictureBound. Both kinds of scan share scanInBatches:
 * scanPhotos runs it on the caller's thread, while scanPhotosAsync goes through
 * scanPhotosInBatches, which runs it on the global pool and queues each batch to the application
 * object's thread. ScanYield is the state shared between that pool thread and whoever holds the
 * scan back, under one mutex.
 */
#include "ZorvPhotoLibrary.h"

#include "ZorvDecodedPictures.h"
#include "ZorvHeifPicture.h"
#include "ZorvSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Goes by the last suffix alone, in lower case: "a.1.JPG" is a photo, a name without a suffix is
// Unknown. Callers treat Unknown differently: enumerateAssets drops the file, the scan still tries
// its header.
ZorvPhotoLibrary::AssetType typeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    static const QStringList photos{"png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "heic", "webp"};
    static const QStringList videos{"mov", "mp4", "m4v", "3gp", "avi"};
    if (photos.contains(suffix))
        return ZorvPhotoLibrary::AssetType::Photo;
    if (videos.contains(suffix))
        return ZorvPhotoLibrary::AssetType::Video;
    return ZorvPhotoLibrary::AssetType::Unknown;
}

} // namespace

QString ZorvPhotoLibrary::folder()
{
    return ZorvSettings::photosFolder();
}

// An asset that is not a photo gives a default Picture, whose verdict is Unreadable. Otherwise
// only the image is passed through ZorvDecodedPictures; size, verdict and damage stay as the
// reader set them.
ZorvPictureBound::Picture ZorvPhotoLibrary::Asset::fullResolutionImage() const
{
    if (type != AssetType::Photo)
        return {};
    ZorvPictureBound::Picture picture =
        ZorvHeifPicture::isHeif(path) ? ZorvHeifPicture::read(path) : ZorvPictureBound::readFullSize(path);
    picture.image = ZorvDecodedPictures::counted(std::move(picture.image));
    return picture;
}

QList<ZorvPhotoLibrary::Asset> ZorvPhotoLibrary::enumerateAssets()
{
    QList<Asset> out;
    const QDir dir(folder());
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        const AssetType type = typeOf(info.fileName());
        if (type == AssetType::Unknown)
            continue;
        out.append(Asset{QUrl::fromLocalFile(info.absoluteFilePath()), type, info.absoluteFilePath()});
    }
    return out;
}

// Builds the URL without looking at the disk, so the file need not exist; assetForURL does the
// checking.
QUrl ZorvPhotoLibrary::urlForFile(const QString &fileName)
{
    return QUrl::fromLocalFile(QDir(folder()).absoluteFilePath(fileName));
}

std::optional<ZorvPhotoLibrary::Asset> ZorvPhotoLibrary::assetForURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    // Both sides are compared as canonical paths, so a link inside the folder that points
    // elsewhere is refused. A folder that does not exist has an empty canonical path, hence the
    // test for an empty root.
    const QString root = QFileInfo(folder()).canonicalFilePath();
    // Only files directly inside the library folder, links resolved.
    if (root.isEmpty() || !info.exists() || !info.isFile()
        || QFileInfo(info.canonicalFilePath()).absolutePath() != root)
        return std::nullopt;
    const AssetType type = typeOf(info.fileName());
    // The URL keeps the path that was asked for, while the path has its links resolved. The type
    // comes from the asked name and may be Unknown.
    return Asset{QUrl::fromLocalFile(info.absoluteFilePath()), type, info.canonicalFilePath()};
}

bool ZorvPhotoLibrary::isReadable()
{
    const QFileInfo root(folder());
    return root.isDir() && root.isReadable();
}

namespace {

// The size a picture's header gives; invalid when the file is no readable picture.
QSize photoSize(const QString &path)
{
    if (ZorvHeifPicture::isHeif(path))
        return ZorvHeifPicture::size(path);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.size() : QSize();
}

// The scan, handing each batch to `sink` (false stops it): `firstCount` photos, then `batchCount`
// at a time; the final batch is handed over with `last` set, also when it is empty. After the first
// batch each header waits for `yield`, when there is one.
void scanInBatches(int firstCount, int batchCount,
                   const std::function<bool(ZorvPhotoLibrary::PhotoScan &&, bool last)> &sink,
                   ZorvPhotoLibrary::ScanYield *yield = nullptr)
{
    ZorvPhotoLibrary::PhotoScan scan;
    const QString folder = ZorvPhotoLibrary::folder();
    const QFileInfo root(folder);
    // A missing folder is told apart from a forbidden one, so this test comes first. Either
    // failure hands over one empty final batch with the error, so the receiver still gets its
    // `last`.
    if (folder.isEmpty() || !root.exists() || !root.isDir()) {
        scan.error = ZorvPhotoLibrary::kDataUnavailable;
        sink(std::move(scan), true);
        return;
    }
    const QDir dir(root.absoluteFilePath());
    // Listing a directory needs the read permission, opening the files in it the execute
    // permission; the scan needs both.
    if (!root.isReadable() || !root.isExecutable()) {
        scan.error = ZorvPhotoLibrary::kAccessDenied;
        sink(std::move(scan), true);
        return;
    }
    // Names only, sorted as QDir::Name sorts; a file that cannot be read fails its header below.
    QStringList names;
    for (QDirIterator it(dir.absolutePath(), QDir::Files); it.hasNext();) {
        it.next();
        names.append(it.fileName());
    }
    names.sort(Qt::CaseSensitive);
    int wanted = qMax(1, firstCount);
    bool firstHandedOver = false;
    for (const QString &name : std::as_const(names)) {
        // Only movies are dropped by name. A file of unknown suffix goes on to photoSize, which
        // judges its content.
        if (typeOf(name) == ZorvPhotoLibrary::AssetType::Video)
            continue;
        // The wait comes before the header is read, so a held scan starts no new file. A cancelled
        // one returns here without a final batch, and photos gathered since the last batch are
        // dropped.
        if (firstHandedOver && yield && !yield->waitWhileHeld())
            return;
        const QString path = dir.absoluteFilePath(name);
        const QSize size = photoSize(path);
        if (!size.isValid() || size.isEmpty())
            continue;
        scan.photos.append(ZorvPhotoLibrary::PhotoHeader{QUrl::fromLocalFile(path), path, size});
        if (scan.photos.size() >= wanted) {
            // The exchange leaves an empty scan to fill next. With firstCount 2, batchCount 3 and
            // five photos, the batches hold 2 and 3, then an empty final one; with six photos the
            // final one holds 1.
            if (!sink(std::exchange(scan, ZorvPhotoLibrary::PhotoScan{}), false))
                return;
            wanted = qMax(1, batchCount);
            firstHandedOver = true;
        }
    }
    sink(std::move(scan), true);
}

} // namespace

ZorvPhotoLibrary::PhotoScan ZorvPhotoLibrary::scanPhotos()
{
    PhotoScan all;
    // A limit of INT_MAX is not reached in practice, so the sink runs once, with the whole list
    // and the error.
    scanInBatches(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), [&all](PhotoScan &&scan, bool) {
        all.error = scan.error;
        all.photos += scan.photos;
        return true;
    });
    return all;
}

void ZorvPhotoLibrary::scanPhotosAsync(QObject *context, std::function<void(const PhotoScan &)> done)
{
    scanPhotosInBatches(context, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                        [done = std::move(done)](const PhotoScan &scan, bool) { done(scan); });
}

void ZorvPhotoLibrary::scanPhotosInBatches(QObject *context, int firstCount, int batchCount,
                                           std::function<void(const PhotoScan &, bool)> batch,
                                           std::shared_ptr<ScanYield> yield)
{
    // The guard is created here but tested only in the queued call, since a QPointer may not be
    // read while another thread destroys its object. The pool thread looks at the atomic flag
    // instead.
    QPointer<QObject> guard(context);
    // Read on the pool thread; set on the main thread when the context goes.
    auto gone = std::make_shared<std::atomic_bool>(false);
    if (context)
        QObject::connect(context, &QObject::destroyed, [gone] { *gone = true; });
    else
        *gone = true;
    // The lambda holds its own reference to the yield, which keeps it alive until the scan ends
    // even if its owner has let go.
    QThreadPool::globalInstance()->start([guard, gone, firstCount, batchCount, batch = std::move(batch),
                                          yield = std::move(yield)]() {
        scanInBatches(firstCount, batchCount, [&](PhotoScan &&scan, bool last) {
            if (*gone)
                return false;
            // Handed to the application object, which outlives every screen; the guard is read there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, batch, last, scan = std::move(scan)]() {
                    if (guard)
                        batch(scan, last);
                },
                Qt::QueuedConnection);
            return true;
        }, yield.get());
    });
}

void ZorvPhotoLibrary::ScanYield::hold()
{
    QMutexLocker lock(&mLock);
    ++mHolds;
}

void ZorvPhotoLibrary::ScanYield::release()
{
    QMutexLocker lock(&mLock);
    // Holds are counted, so two holds need two releases before the scan wakes. A release without a
    // hold is ignored, which keeps the count from going negative.
    if (mHolds > 0 && --mHolds == 0)
        mReleased.wakeAll();
}

void ZorvPhotoLibrary::ScanYield::cancel()
{
    QMutexLocker lock(&mLock);
    // Never reset, so later waits return false at once. The wake is needed because a scan asleep
    // under a hold would otherwise not see the flag.
    mCancelled = true;
    mReleased.wakeAll();
}

bool ZorvPhotoLibrary::ScanYield::isWaiting() const
{
    QMutexLocker lock(&mLock);
    return mWaiting;
}

bool ZorvPhotoLibrary::ScanYield::waitWhileHeld()
{
    QMutexLocker lock(&mLock);
    // The condition is tested again after every wake, as a wake may be spurious or a new hold may
    // have come in between. The wait gives up the mutex while asleep, so hold, release and cancel
    // can get in.
    while (mHolds > 0 && !mCancelled) {
        mWaiting = true;
        mReleased.wait(&mLock);
    }
    mWaiting = false;
    return !mCancelled;
}

QImage ZorvPhotoLibrary::squareThumbnail(const QString &path, int side)
{
    if (side <= 0)
        return QImage();
    if (ZorvHeifPicture::isHeif(path)) {
        const QImage picture = ZorvHeifPicture::readAtLeast(path, QSize(side, side));
        if (picture.isNull())
            return picture;
        // The expanding scale makes the shorter side `side` and lets the longer one overhang; the
        // copy then cuts the overhang equally from both ends.
        const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    // Scale so that the shorter side becomes `side`, then keep the middle square.
    const qreal scale = qreal(side) / qMin(size.width(), size.height());
    // For 4000x3000 and side 100 the scale is 1/30, giving 133x100, and the clip starts at x = 16.
    // The qMax keeps rounding from making a side shorter than the square.
    const QSize scaled(qMax(side, qRound(size.width() * scale)), qMax(side, qRound(size.height() * scale)));
    reader.setScaledSize(scaled);
    reader.setScaledClipRect(QRect((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side));
    return ZorvPictureBound::read(reader).image;
}
