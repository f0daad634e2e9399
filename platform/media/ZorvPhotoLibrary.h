#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The photo library: the pictures (and movies) in the folder of setting [library] photos. An asset is
// named by its URL, the file URL of its file inside that folder.
class ZorvPhotoLibrary
{
public:
    enum class AssetType { Photo, Video, Unknown };

    struct Asset {
        QUrl url;
        AssetType type = AssetType::Unknown;
        QString path;
        // The picture at full resolution, turned upright; null when it cannot be read.
        QImage fullResolutionImage() const;
    };

    // Every asset of the library, by file name.
    static QList<Asset> enumerateAssets();
    static QUrl urlForFile(const QString &fileName);
    // The asset at a URL; none when the URL names no file of the library (also outside its folder).
    static std::optional<Asset> assetForURL(const QUrl &url);
    // Whether the library's folder can be read at all.
    static bool isReadable();

    static QString folder();
};
