#include "ZorvPictureBound.h"

#include "ZorvImageDecoder.h"

#include <QImageReader>
#include <mutex>

namespace {
// The deepest form Qt decodes a photo into (16 bits a channel with alpha).
constexpr qint64 kMaxBytesPerPixel = 8;
} // namespace

bool ZorvPictureBound::fits(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= kMaxPixels;
}

void ZorvPictureBound::admitUpToBound()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt refuses above 128 MiB by default, a 5792 x 5792 picture; the bound above is checked on the
        // header of every read, so Qt's check only has to let the bound through.
        QImageReader::setAllocationLimit(int(kMaxPixels * kMaxBytesPerPixel / (1024 * 1024)) + 1);
    });
}

ZorvPictureBound::Picture ZorvPictureBound::read(QImageReader &reader, const QSize &fitInside)
{
    Picture picture;
    picture.size = reader.size();
    if (!picture.size.isValid() || picture.size.isEmpty())
        return picture;
    if (!fits(picture.size)) {
        picture.verdict = Verdict::TooLarge;
        return picture;
    }
    admitUpToBound();
    if (fitInside.isValid() && !reader.scaledSize().isValid()
        && (picture.size.width() > fitInside.width() || picture.size.height() > fitInside.height()))
        reader.setScaledSize(picture.size.scaled(fitInside, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    picture.image = ZorvImageDecoder::read(reader);
    picture.verdict = picture.image.isNull() ? Verdict::Unreadable : Verdict::Read;
    return picture;
}
