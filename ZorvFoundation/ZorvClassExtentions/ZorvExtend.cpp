/*
 * Loads images from the application's bundled resources by bare file name and pairs them with
 * whole-number cap insets for nine-patch drawing. A rejected name, a missing file and a failed
 * decode all end as a null image, which draw then skips.
 */
#include "ZorvExtend.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>

namespace {
const QString kBundlePrefix = QStringLiteral(":/images/");
} // namespace

void ZorvResizableImage::draw(QPainter *painter, const QRect &target) const
{
    if (!painter || image.isNull())
        return;
    // The image is converted to a pixmap anew at each draw.
    qDrawBorderPixmap(painter, target, capInsets, QPixmap::fromImage(image));
}

QImage ZorvExtend::imageWithFileName(const QString &fileName)
{
    // A bare file name only: nothing outside the bundle's image folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String("..") || fileName == QLatin1String("."))
        return QImage();
    const QString path = kBundlePrefix + fileName;
    if (!QFile::exists(path))
        return QImage();
    return QImage(path);
}

// The int casts cut toward zero, so an inset of 7.9 becomes 7.
ZorvResizableImage ZorvExtend::zorvResizableImageWithCapInsets(const QImage &image, const QMarginsF &insets)
{
    // QMarginsF is (left, top, right, bottom).
    return ZorvResizableImage{image,
                              QMargins(int(insets.left()), int(insets.top()), int(insets.right()),
                                       int(insets.bottom()))};
}
