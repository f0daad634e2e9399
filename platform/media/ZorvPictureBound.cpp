#include "ZorvPictureBound.h"

#include "ZorvImageDecoder.h"
#include "ZorvPictureDamage.h"

#include <QColorSpace>
#include <QImageReader>
#include <cstring>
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

namespace {

// The picture's size by the reader's header, and whether it may be decoded; `picture` has the verdict
// when it may not.
bool admit(QImageReader &reader, ZorvPictureBound::Picture &picture)
{
    // Asked first: a reader that has failed to read a header no longer knows the format.
    const bool known = reader.canRead();
    picture.size = reader.size();
    if (!picture.size.isValid() || picture.size.isEmpty()) {
        // A reader that knows the file's format and cannot read its header: the header is damaged.
        if (known) {
            picture.verdict = ZorvPictureBound::Verdict::Damaged;
            picture.damage = QStringLiteral("its header does not read");
        }
        return false;
    }
    if (!ZorvPictureBound::fits(picture.size)) {
        picture.verdict = ZorvPictureBound::Verdict::TooLarge;
        return false;
    }
    ZorvPictureBound::admitUpToBound();
    return true;
}

// A quarter turn reads the picture in this many bands of rows: each band is decoded from the file on
// its own (the JPEG reader stops at the clip's last row) and turned into its place.
constexpr int kQuarterTurnBands = 16;

// The picture of `size` (as stored) at `path` with the quarter turn `t`, or null when a band cannot be
// read as the header says.
QImage turnedInBands(const QString &path, const QByteArray &format, const QSize &size,
                     QImageIOHandler::Transformations t)
{
    const int rows = (size.height() + kQuarterTurnBands - 1) / kQuarterTurnBands;
    QImage turned;
    for (int top = 0; top < size.height(); top += rows) {
        const int count = qMin(rows, size.height() - top);
        QImageReader reader(path, format);
        reader.setAutoTransform(false);
        reader.setClipRect(QRect(0, top, size.width(), count));
        QImage band = reader.read();
        if (band.size() != QSize(size.width(), count) || band.depth() % 8 != 0)
            return QImage();
        band = ZorvImageDecoder::oriented(std::move(band), t);
        if (turned.isNull()) {
            turned = QImage(size.transposed(), band.format());
            if (turned.isNull())
                return turned;
            turned.setColorSpace(band.colorSpace());
            turned.setDotsPerMeterX(band.dotsPerMeterX());
            turned.setDotsPerMeterY(band.dotsPerMeterY());
            for (const QString &key : band.textKeys())
                turned.setText(key, band.text(key));
        } else if (band.format() != turned.format()) {
            band.convertTo(turned.format());
        }
        // The band's rows become columns: from the left when the picture is flipped, else from the right.
        const int left = (t & QImageIOHandler::TransformationFlip) ? top : size.height() - top - count;
        const qsizetype pixelBytes = turned.depth() / 8;
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(turned.scanLine(y) + left * pixelBytes, band.constScanLine(y), count * pixelBytes);
    }
    return turned;
}

} // namespace

ZorvPictureBound::Picture ZorvPictureBound::readFullSize(const QString &path)
{
    Picture picture;
    QImageReader reader(path);
    if (!admit(reader, picture))
        return picture;
    picture.damage = ZorvPictureDamage::find(path, reader.format());
    if (!picture.damage.isNull()) {
        picture.verdict = Verdict::Damaged;
        return picture;
    }
    const QImageIOHandler::Transformations t = reader.transformation();
    if (!(t & QImageIOHandler::TransformationRotate90)) {
        reader.setAutoTransform(false);
        picture.image = reader.read();
        picture.image.mirror(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    } else if (reader.supportsOption(QImageIOHandler::ClipRect)) {
        picture.image = turnedInBands(path, reader.format(), picture.size, t);
    } else {
        // A reader without clipping decodes the whole picture for every band: Qt turns it once instead.
        reader.setAutoTransform(true);
        picture.image = reader.read();
    }
    picture.verdict = picture.image.isNull() ? Verdict::Damaged : Verdict::Read;
    if (picture.image.isNull())
        picture.damage = reader.error() == QImageReader::UnknownError ? QStringLiteral("its pixels do not read")
                                                                      : reader.errorString();
    return picture;
}

ZorvPictureBound::Picture ZorvPictureBound::read(QImageReader &reader, const QSize &fitInside)
{
    Picture picture;
    if (!admit(reader, picture))
        return picture;
    if (fitInside.isValid() && !reader.scaledSize().isValid()
        && (picture.size.width() > fitInside.width() || picture.size.height() > fitInside.height()))
        reader.setScaledSize(picture.size.scaled(fitInside, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    picture.image = ZorvImageDecoder::read(reader);
    picture.verdict = picture.image.isNull() ? Verdict::Unreadable : Verdict::Read;
    return picture;
}
