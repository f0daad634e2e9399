#include "ZorvPhotoLibrary.h"

#include "ZorvSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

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
