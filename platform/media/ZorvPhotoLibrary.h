#pragma once

#include "ZorvPictureBound.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QMutex>
#include <QWaitCondition>
#include <functional>
#include <memory>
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
        // The picture at full resolution, turned upright, with its size; no image when it cannot be
        // read or is above the picture bound.
        ZorvPictureBound::Picture fullResolutionImage() const;
    };

    // Every asset of the library, by file name.
    static QList<Asset> enumerateAssets();
    static QUrl urlForFile(const QString &fileName);
    // The asset at a URL; none when the URL names no file of the library (also outside its folder).
    static std::optional<Asset> assetForURL(const QUrl &url);
    // Whether the library's folder can be read at all.
    static bool isReadable();

    static QString folder();

    // The library's failure codes: its folder is missing, or it cannot be read.
    static constexpr int kDataUnavailable = -3310;
    static constexpr int kAccessDenied = -3311;

    // One picture found by a scan: only its name and header were read.
    struct PhotoHeader {
        QUrl url;
        QString path;
        QSize size;
    };
    struct PhotoScan {
        int error = 0; // 0, kDataUnavailable or kAccessDenied
        QList<PhotoHeader> photos;
    };

    // Every picture of the library's folder (no sub-folders), by file name; a file whose header is no
    // readable picture (HEIF ones included), and every movie, is left out. Reads headers only; safe on
    // any thread.
    static PhotoScan scanPhotos();
    // The scan on a pool thread; `done` runs on the main thread unless `context` has gone by then.
    static void scanPhotosAsync(QObject *context, std::function<void(const PhotoScan &)> done);
    // Lets a batched scan give way to other reads: while it is held (by anyone, any number of
    // times), the scan waits before each header it reads after its first batch. Thread-safe.
    class ScanYield
    {
    public:
        void hold();
        void release();
        // For good: the scan stops where it waits (its owner is going).
        void cancel();
        // Whether the scan waits here now.
        bool isWaiting() const;
        // Returns once nothing holds it: true, or false when cancelled.
        bool waitWhileHeld();

    private:
        mutable QMutex mLock;
        QWaitCondition mReleased;
        int mHolds = 0;
        bool mCancelled = false;
        bool mWaiting = false;
    };

    // The scan on a pool thread, handed over as it goes: the first `firstCount` photos, then
    // `batchCount` at a time, in scan order. `batch` runs on the main thread for each; `last` marks
    // the final one, which carries the error if there is one. The scan stops once `context` has gone
    // or `yield` is cancelled; after the first batch it waits while `yield` is held.
    static void scanPhotosInBatches(QObject *context, int firstCount, int batchCount,
                                    std::function<void(const PhotoScan &batch, bool last)> batch,
                                    std::shared_ptr<ScanYield> yield = nullptr);

    // A square thumbnail of side `side` from the middle of the picture, decoded at that size
    // (QImageReader scaled size and clip; a HEIF picture from its smallest picture large enough);
    // null when the file is no readable picture within the bound.
    static QImage squareThumbnail(const QString &path, int side);
};
