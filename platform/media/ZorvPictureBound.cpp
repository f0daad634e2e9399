#include "ZorvPictureBound.h"

#include "ZorvImageDecoder.h"
#include "ZorvPictureDamage.h"
#include "ZorvSequentialJpeg.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <cstring>

bool ZorvPictureBound::fits(const QSize &size)
{
    return ZorvPictureLimit::fits(size);
}

void ZorvPictureBound::admitUpToBound()
{
    ZorvPictureLimit::admitUpToBound();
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

// A reader of the picture from its start: of the file at `path`, or of `copy` when that holds the bytes
// (the sequential copy of a progressive JPEG).
struct Source {
    QBuffer buffer;
    QImageReader reader;
    Source(const QString &path, const QByteArray &copy, const QByteArray &format)
    {
        if (copy.isEmpty()) {
            reader.setFileName(path);
        } else {
            buffer.setData(copy);
            buffer.open(QIODevice::ReadOnly);
            reader.setDevice(&buffer);
        }
        reader.setFormat(format);
    }
};

// A quarter turn reads the picture in this many bands of rows: each band is decoded from the file on
// its own (the JPEG reader stops at the clip's last row) and turned into its place.
constexpr int kQuarterTurnBands = 16;

// The picture of `size` (as stored) at `path` with the quarter turn `t`, or null when a band cannot be
// read as the header says.
QImage turnedInBands(const QString &path, const QByteArray &copy, const QByteArray &format, const QSize &size,
                     QImageIOHandler::Transformations t)
{
    const int rows = (size.height() + kQuarterTurnBands - 1) / kQuarterTurnBands;
    QImage turned;
    for (int top = 0; top < size.height(); top += rows) {
        const int count = qMin(rows, size.height() - top);
        Source source(path, copy, format);
        QImageReader &reader = source.reader;
        reader.setAutoTransform(false);
        reader.setClipRect(QRect(0, top, size.width(), count));
        QImage band = reader.read();
        if (band.size() != QSize(size.width(), count) || band.depth() % 8 != 0)
            return QImage();
        const QColorSpace space = band.colorSpace(); // a turned QImage has none
        band = ZorvImageDecoder::oriented(std::move(band), t);
        if (turned.isNull()) {
            turned = QImage(size.transposed(), band.format());
            if (turned.isNull())
                return turned;
            turned.setColorSpace(space);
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
    // A progressive JPEG holds the coefficients of the whole picture beside it, and decodes every scan again
    // for each band: it is read from its sequential copy, made before any pixel is. The copy is made only of
    // a file whose every scan libjpeg read without a warning, so it needs no check for damage of its own.
    const QByteArray copy = reader.format() == "jpeg" ? ZorvSequentialJpeg::copyOfProgressive(path) : QByteArray();
    if (copy.isEmpty())
        picture.damage = ZorvPictureDamage::find(path, reader.format());
    if (!picture.damage.isNull()) {
        picture.verdict = Verdict::Damaged;
        return picture;
    }
    const QImageIOHandler::Transformations t = reader.transformation();
    if (!(t & QImageIOHandler::TransformationRotate90)) {
        Source copied(path, copy, reader.format());
        QImageReader &whole = copy.isEmpty() ? reader : copied.reader;
        whole.setAutoTransform(false);
        picture.image = whole.read();
        picture.image.mirror(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    } else if (reader.supportsOption(QImageIOHandler::ClipRect)) {
        picture.image = turnedInBands(path, copy, reader.format(), picture.size, t);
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
