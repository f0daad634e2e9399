#include "ZorvPhotoLibrary.h"

#include "ZorvSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace {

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

QImage ZorvPhotoLibrary::Asset::fullResolutionImage() const
{
    if (type != AssetType::Photo)
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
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

QUrl ZorvPhotoLibrary::urlForFile(const QString &fileName)
{
    return QUrl::fromLocalFile(QDir(folder()).absoluteFilePath(fileName));
}

std::optional<ZorvPhotoLibrary::Asset> ZorvPhotoLibrary::assetForURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    const QString root = QFileInfo(folder()).canonicalFilePath();
    // Only files directly inside the library folder, links resolved.
    if (root.isEmpty() || !info.exists() || !info.isFile()
        || QFileInfo(info.canonicalFilePath()).absolutePath() != root)
        return std::nullopt;
    const AssetType type = typeOf(info.fileName());
    return Asset{QUrl::fromLocalFile(info.absoluteFilePath()), type, info.canonicalFilePath()};
}

bool ZorvPhotoLibrary::isReadable()
{
    const QFileInfo root(folder());
    return root.isDir() && root.isReadable();
}

ZorvPhotoLibrary::PhotoScan ZorvPhotoLibrary::scanPhotos()
{
    PhotoScan scan;
    const QFileInfo root(folder());
    if (folder().isEmpty() || !root.exists() || !root.isDir()) {
        scan.error = kDataUnavailable;
        return scan;
    }
    const QDir dir(root.absoluteFilePath());
    if (!root.isReadable() || !root.isExecutable()) {
        scan.error = kAccessDenied;
        return scan;
    }
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        if (typeOf(info.fileName()) == AssetType::Video)
            continue;
        QImageReader reader(info.absoluteFilePath());
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead())
            continue;
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            continue;
        scan.photos.append(PhotoHeader{QUrl::fromLocalFile(info.absoluteFilePath()), info.absoluteFilePath(), size});
    }
    return scan;
}

void ZorvPhotoLibrary::scanPhotosAsync(QObject *context, std::function<void(const PhotoScan &)> done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, done = std::move(done)]() {
        PhotoScan scan = scanPhotos();
        // Handed to the application object, which outlives every screen; the guard is read there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, scan = std::move(scan)]() {
                if (guard)
                    done(scan);
            },
            Qt::QueuedConnection);
    });
}

QImage ZorvPhotoLibrary::squareThumbnail(const QString &path, int side)
{
    if (side <= 0)
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    // Scale so that the shorter side becomes `side`, then keep the middle square.
    const qreal scale = qreal(side) / qMin(size.width(), size.height());
    const QSize scaled(qMax(side, qRound(size.width() * scale)), qMax(side, qRound(size.height() * scale)));
    reader.setScaledSize(scaled);
    reader.setScaledClipRect(QRect((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side));
    return reader.read();
}
