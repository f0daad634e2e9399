#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

// Path tests, the documents folder, size and speed texts, photo down-scaling and short strings
// kept in the user defaults. Class operations only.
class ZorvFileSystemUtility
{
public:
    // YES when the argument is a string naming an existing file or folder.
    static bool isFileExist(const QVariant &path);
    static bool isFileExist(const QString &path);
    // The documents folder; null when there is none.
    static QString appDocumentPath();
    // Always null: a local path has no cloud path.
    static QString absolutePathToRemotePath(const QString &localPath);
    // "/" + the path with its extension replaced by ".thumbnail.<ext>"; null unless an image file.
    static QString getThumbnailPathWithImagePath(const QString &imagePath);
    // "1023B", "1.0K", "1.0M" ... up to "P"; null from 1024^6 bytes on.
    static QString formattedFileSize(quint64 bytes);
    // Scaled so the width is at most 1024 or, failing that test, the height at most 768.
    // A null image gives a null image.
    static QImage resizePhoto(const QImage &image);
    // Scales a png, jpg or jpeg file and writes it back atomically; null on any failure.
    static QImage resizePhotoAndStore(const QString &path);
    // A null string removes the key.
    static void persistString(const QString &value, const QString &key);
    static QString getPersistStringForKey(const QString &key);
    static void removeStringForKey(const QString &key);
    // "0B/s", "1.5KB/s" ... "GB/s"; "0B/s" from 1024^4 on.
    static QString formattedSpeedToString(qint32 bytesPerSecond);

    static constexpr double kMaxPhotoWidth = 1024.0;
    static constexpr double kMaxPhotoHeight = 768.0;
};
