#include "ZorvScaledPicture.h"

#include "ZorvHeifImage.h"
#include "ZorvPictureLimit.h"

#include <QBuffer>
#include <QImageReader>
#include <vector>

namespace {

// The picture's size reduced, its aspect kept, until one side reaches `atLeast`'s; never above its own.
QSize covering(const QSize &own, const QSize &atLeast)
{
    if (!atLeast.isValid() || atLeast.isEmpty())
        return own;
    return own.scaled(atLeast, Qt::KeepAspectRatioByExpanding).boundedTo(own).expandedTo(QSize(1, 1));
}

// ---- Reduction by whole factors

// Averages blocks of factor x factor pixels of 8-bit RGB or RGBA rows into one pixel each, weighted by
// alpha, as the rows come: a decoded HEIF picture reduced without a second copy of it.
class BoxReducer
{
public:
    BoxReducer(int width, int height, int factor, bool alpha)
        : mWidth(width)
        , mFactor(factor)
        , mOut((width + factor - 1) / factor, (height + factor - 1) / factor,
               alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888)
        , mSums(size_t(mOut.width()) * 4)
    {
    }

    // The factor that reduces a picture of `size` as far as it goes while it still covers `atLeast`.
    static int factorFor(const QSize &size, const QSize &atLeast)
    {
        const QSize cover = covering(size, atLeast);
        return qMax(1, qMin(size.width() / cover.width(), size.height() / cover.height()));
    }

    bool isNull() const { return mOut.isNull(); }

    // One row of `channels` (3 or 4) bytes a pixel.
    void addRow(const uchar *pixels, int channels)
    {
        quint64 *s = mSums.data();
        for (int x = 0; x < mWidth; s += 4) {
            const int end = qMin(x + mFactor, mWidth);
            for (; x < end; ++x, pixels += channels) {
                const quint64 a = channels == 4 ? pixels[3] : 255;
                s[0] += pixels[0] * a;
                s[1] += pixels[1] * a;
                s[2] += pixels[2] * a;
                s[3] += a;
            }
        }
        if (++mRows == mFactor)
            flush();
    }

    // The reduced picture once every row has come; null otherwise.
    QImage take()
    {
        if (mRows > 0)
            flush();
        return mOutRow == mOut.height() ? std::move(mOut) : QImage();
    }

private:
    void flush()
    {
        uchar *out = mOut.scanLine(mOutRow);
        quint64 *s = mSums.data();
        for (int ox = 0; ox < mOut.width(); ++ox, s += 4, out += 4) {
            const quint64 n = quint64(qMin(mFactor, mWidth - ox * mFactor)) * quint64(mRows);
            for (int c = 0; c < 3; ++c)
                out[c] = uchar((s[c] + n * 255 / 2) / (n * 255));
            out[3] = uchar((s[3] + n / 2) / n);
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        mRows = 0;
        ++mOutRow;
    }

    int mWidth;
    int mFactor;
    QImage mOut;
    std::vector<quint64> mSums;
    int mRows = 0;
    int mOutRow = 0;
};

// ---- HEIF

using HeifHandle = ZorvHeifImage::Handle;
using ZorvHeifImage::shownSize;

bool isHeif(QIODevice &device)
{
    return ZorvHeifImage::isHeif(device.peek(12));
}

// Both the picture as shown and as coded (before its crop and turn) within the bound.
bool heifFits(const heif_image_handle *handle)
{
    return ZorvHeifImage::fit(handle) == ZorvHeifImage::Fit::Within;
}

// One picture of the file decoded and reduced from libheif's buffer as far as it still covers `cover`.
QImage decodeHeif(const heif_image_handle *handle, const QSize &cover)
{
    const QImage decoded = ZorvHeifImage::decode(handle);
    if (decoded.isNull())
        return decoded;
    const int channels = decoded.format() == QImage::Format_RGBA8888 ? 4 : 3;
    BoxReducer reducer(decoded.width(), decoded.height(), BoxReducer::factorFor(decoded.size(), cover), channels == 4);
    if (reducer.isNull())
        return QImage();
    for (int y = 0; y < decoded.height(); ++y)
        reducer.addRow(decoded.constScanLine(y), channels);
    return reducer.take();
}

// The smallest picture of the file that covers `cover`: an embedded thumbnail when one does (and is
// within the bound), else the primary picture.
QImage readHeif(const ZorvHeifImage::File &file, const QSize &cover)
{
    heif_image_handle *primary = file.primary.get();
    const HeifHandle best = ZorvHeifImage::thumbnailCovering(primary, cover);
    QImage image = best ? decodeHeif(best.get(), cover) : QImage();
    if (image.isNull())
        image = decodeHeif(primary, cover);
    return image;
}

// ---- Qt's readers

// Whether Qt's reader of `format` decodes the picture that begins with `head` at a scaled size, holding
// no more than that: JPEG scales in its decoder, PNG a row at a time unless it is interlaced (Adam7 rows
// are whole only after the last pass). The others decode the whole picture, then scale it.
bool decodesScaled(const QByteArray &format, const QByteArray &head)
{
    if (format == "jpeg")
        return true;
    // The interlace method, the last byte of the IHDR chunk that follows the signature.
    return format == "png" && head.size() > 28 && head.at(28) == 0;
}

QImage readWithQt(QIODevice &device, const QSize &atLeast)
{
    const QByteArray head = device.peek(29);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!ZorvPictureLimit::fits(stored))
        return QImage();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize cover = covering(turned ? stored.transposed() : stored, atLeast);
    // The scaled size is applied before the orientation.
    if (turned)
        cover.transpose();
    // A whole decode is let through Qt's allocation check up to the bound.
    if (!decodesScaled(reader.format(), head))
        ZorvPictureLimit::admitUpToBound();
    const QImage::Format format = reader.imageFormat();
    if (cover == stored)
        return reader.read();
    if (format != QImage::Format_Mono && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8) {
        reader.setScaledSize(cover);
        return reader.read();
    }
    // The image plugins scale a palette picture within its palette (a 1-bit one into black and white):
    // read whole (a byte a pixel at most), then scaled here.
    const QImage image = reader.read();
    return image.isNull() ? image : image.scaled(turned ? cover.transposed() : cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool openOn(QBuffer &device, const QByteArray &bytes)
{
    device.setData(bytes);
    return device.open(QIODevice::ReadOnly);
}

} // namespace

QSize ZorvScaledPicture::size(const QByteArray &bytes)
{
    QBuffer device;
    if (!openOn(device, bytes))
        return QSize();
    if (isHeif(device)) {
        const ZorvHeifImage::File file = ZorvHeifImage::openInPlace(bytes);
        return file.primary ? shownSize(file.primary.get()) : QSize();
    }
    QImageReader reader(&device);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QSize();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

QImage ZorvScaledPicture::readCovering(const QByteArray &bytes, const QSize &atLeast)
{
    QBuffer device;
    if (!openOn(device, bytes))
        return QImage();
    if (isHeif(device)) {
        const ZorvHeifImage::File file = ZorvHeifImage::openInPlace(bytes);
        if (!file.primary || !heifFits(file.primary.get()))
            return QImage();
        return readHeif(file, covering(shownSize(file.primary.get()), atLeast));
    }
    return readWithQt(device, atLeast);
}
