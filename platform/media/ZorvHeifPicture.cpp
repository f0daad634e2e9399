/*
 * Reads the primary picture of a HEIF file, or a thumbnail large enough for a wanted size, on top
 * of ZorvHeifImage. Each call opens the file anew and keeps nothing for the next. The primary
 * picture is decoded only after admit() has passed it; a refusal gives a verdict in read() and a
 * null image in readAtLeast().
 */
#include "ZorvHeifPicture.h"

#include "ZorvHeifImage.h"

#include <QFile>

namespace {

using ZorvHeifImage::Handle;

// The file's primary picture; null when the file is no readable HEIF picture.
ZorvHeifImage::File open(const QString &path)
{
    return ZorvHeifPicture::isHeif(path) ? ZorvHeifImage::open(path) : ZorvHeifImage::File();
}

using ZorvHeifImage::decode;
using ZorvHeifImage::shownSize;

// The bound's verdict on a picture of the file.
ZorvPictureBound::Verdict admit(const heif_image_handle *handle)
{
    switch (ZorvHeifImage::fit(handle)) {
    case ZorvHeifImage::Fit::Within:
        return ZorvPictureBound::Verdict::Read;
    case ZorvHeifImage::Fit::TooLarge:
        return ZorvPictureBound::Verdict::TooLarge;
    case ZorvHeifImage::Fit::NoSize:
        break;
    }
    return ZorvPictureBound::Verdict::Unreadable;
}

} // namespace

bool ZorvHeifPicture::isHeif(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 12 bytes are read, whatever the size of the file.
    return ZorvHeifImage::isHeif(file.read(12));
}

QSize ZorvHeifPicture::size(const QString &path)
{
    const ZorvHeifImage::File opened = open(path);
    return opened.primary ? shownSize(opened.primary.get()) : QSize();
}

ZorvPictureBound::Picture ZorvHeifPicture::read(const QString &path)
{
    ZorvPictureBound::Picture picture;
    const ZorvHeifImage::File opened = open(path);
    if (!opened.primary) {
        // Without damage text the verdict keeps its initial value, as for a file that is not HEIF.
        if (!opened.damage.isNull()) {
            picture.verdict = ZorvPictureBound::Verdict::Damaged;
            picture.damage = opened.damage;
        }
        return picture;
    }
    // Set before the bound check, so a refused picture still reports its size.
    picture.size = shownSize(opened.primary.get());
    if (const auto admitted = admit(opened.primary.get()); admitted != ZorvPictureBound::Verdict::Read) {
        picture.verdict = admitted;
        return picture;
    }
    picture.image = decode(opened.primary.get(), &picture.damage);
    // An image wins over damage text: a picture that decoded despite damage counts as read and
    // keeps the text.
    if (!picture.image.isNull())
        picture.verdict = ZorvPictureBound::Verdict::Read;
    else if (!picture.damage.isNull())
        picture.verdict = ZorvPictureBound::Verdict::Damaged;
    return picture;
}

QImage ZorvHeifPicture::readAtLeast(const QString &path, const QSize &atLeast)
{
    const ZorvHeifImage::File opened = open(path);
    if (!opened.primary)
        return QImage();
    heif_image_handle *primary = opened.primary.get();
    if (const Handle thumb = ZorvHeifImage::thumbnailCovering(primary, atLeast)) {
        QImage image = decode(thumb.get());
        // When the thumbnail fails to decode, the primary picture is tried next.
        if (!image.isNull())
            return image;
    }
    if (admit(primary) != ZorvPictureBound::Verdict::Read)
        return QImage();
    return decode(primary);
}
