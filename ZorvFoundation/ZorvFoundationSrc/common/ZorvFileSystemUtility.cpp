/*
 * Stateless helpers for file tests, thumbnail names, size and speed texts, photo shrinking and
 * stored strings. The photo path is the longest: resizePhotoAndStore() checks the file and its
 * type code, decodes it, lets resizePhoto() compute the smaller picture and replaces the file.
 * Failures come back as null images, null strings or false.
 */
#include "ZorvFileSystemUtility.h"

#include "QFZorvFileNameUtility.h"
#include "ZorvFormat.h"
#include "ZorvPaths.h"
#include "ZorvPictureBound.h"
#include "ZorvUserDefaults.h"
#include "ZorvFoundationLog.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSaveFile>
#include <cmath>

namespace {
void logSize(double w, double h)
{
    qCDebug(lcFileSystem).noquote() << zformat(QStringLiteral("%f, %f\n"), {w, h}).trimmed();
}
} // namespace

bool ZorvFileSystemUtility::isFileExist(const QVariant &path)
{
    // A variant of another type counts as no file. Without this test toString() would turn the
    // number 5 into the path "5".
    if (path.typeId() != QMetaType::QString)
        return false;
    return isFileExist(path.toString());
}

bool ZorvFileSystemUtility::isFileExist(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path);
}

QString ZorvFileSystemUtility::appDocumentPath()
{
    const QString dir = ZorvPaths::documentsFolder();
    return dir.isEmpty() ? QString() : dir;
}

QString ZorvFileSystemUtility::absolutePathToRemotePath(const QString &)
{
    return QString();
}

QString ZorvFileSystemUtility::getThumbnailPathWithImagePath(const QString &imagePath)
{
    if (!QFZorvFileNameUtility::isImageFile(imagePath))
        return QString();
    // An image type needs an extension, so a dot is present here. For example "a.jpg" becomes
    // "/a.thumbnail.jpg".
    const qsizetype dot = imagePath.lastIndexOf(QLatin1Char('.'));
    const QString ext = imagePath.mid(dot + 1);
    const QString stem = imagePath.left(dot);
    return zformat(QStringLiteral("/%@"), {stem + QStringLiteral(".thumbnail.") + ext});
}

QString ZorvFileSystemUtility::formattedFileSize(quint64 n)
{
    if (n < 1024)
        return zformat(QStringLiteral("%dB"), {int(n)});
    static const char *const units[] = {"K", "M", "G", "T", "P"};
    const double x = double(n);
    double limit = 1024.0 * 1024.0;
    double divisor = 1024.0;
    for (const char *unit : units) {
        // The limit stays 1024 times the divisor, so 1536 gives "1.5K". The test uses the
        // unrounded size: 1048575 is still below the K limit and prints as "1024.0K". Sizes from 2
        // to the power 60 pass every unit and give a null string.
        if (x < limit)
            return zformat(QStringLiteral("%.1f") + QLatin1String(unit), {x / divisor});
        limit *= 1024.0;
        divisor *= 1024.0;
    }
    return QString();
}

QString ZorvFileSystemUtility::formattedSpeedToString(qint32 s)
{
    // Negative speeds also end here, so -5 gives "-5B/s". The largest qint32, 2147483647, gives
    // "2.0GB/s".
    if (s < 1024)
        return zformat(QStringLiteral("%dB/s"), {s});
    const double x = double(s);
    const double k = 1024.0;
    if (x < k * k)
        return zformat(QStringLiteral("%.1fKB/s"), {x / k});
    if (x < k * k * k)
        return zformat(QStringLiteral("%.1fMB/s"), {x / (k * k)});
    if (x < k * k * k * k)
        return zformat(QStringLiteral("%.1fGB/s"), {x / (k * k * k)});
    return QStringLiteral("0B/s");
}

QImage ZorvFileSystemUtility::resizePhoto(const QImage &image)
{
    if (image.isNull())
        return QImage();
    const double w = image.width();
    const double h = image.height();
    logSize(w, h);
    double factor = 1.0;
    // Width decides first, and height is looked at only when the width fits. One factor serves
    // both sides: a picture twice the allowed width is halved in both directions.
    if (w > kMaxPhotoWidth)
        factor = kMaxPhotoWidth / w;
    else if (h > kMaxPhotoHeight)
        factor = kMaxPhotoHeight / h;
    if (factor >= 1.0) {
        logSize(w, h);
        return image;
    }
    // The floor of 1 keeps a very thin picture alive: a height of 4 at factor 0.1 would round to
    // 0, and scaling to an empty size gives a null image.
    const int nw = qMax(1, int(std::lround(factor * w)));
    const int nh = qMax(1, int(std::lround(factor * h)));
    QImage scaled = image.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        logSize(0, 0);
        return QImage();
    }
    logSize(scaled.width(), scaled.height());
    return scaled;
}

QImage ZorvFileSystemUtility::resizePhotoAndStore(const QString &path)
{
    if (!isFileExist(path))
        return QImage();
    const qint32 type = QFZorvFileNameUtility::detectFileType(path);
    // The type code also picks the written format: 1 is saved as PNG, 2 and 5 as JPEG.
    if (type != 1 && type != 2 && type != 5)
        return QImage();
    QImageReader reader(path);
    QImage image = ZorvPictureBound::read(reader).image;
    if (image.isNull())
        return QImage();
    QImage scaled = resizePhoto(image);
    if (scaled.isNull())
        return QImage();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the original photo intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QImage();
    QImageWriter writer(&out, type == 1 ? "png" : "jpeg");
    if (type != 1)
        writer.setQuality(100);
    if (!writer.write(scaled) || !out.commit())
        return QImage();
    // Reached only after the commit, so a non-null result means the file was rewritten, even when
    // no shrinking was needed.
    return scaled;
}

void ZorvFileSystemUtility::persistString(const QString &value, const QString &key)
{
    // Null and empty differ: null removes the key, while an empty string is stored as a value.
    if (value.isNull())
        ZorvUserDefaults::removeObject(key);
    else
        ZorvUserDefaults::setValue(key, value);
}

QString ZorvFileSystemUtility::getPersistStringForKey(const QString &key)
{
    return ZorvUserDefaults::stringForKey(key);
}

void ZorvFileSystemUtility::removeStringForKey(const QString &key)
{
    ZorvUserDefaults::removeObject(key);
}
