#include "TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <libheif/heif.h>
#include <cstring>
#include <memory>

namespace TestPictures {

bool writeSolidJpeg(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(colour);
    return image.save(path, "JPEG", 80);
}

namespace {
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void appendBigEndian(QByteArray &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

void appendChunk(QByteArray &out, const QByteArray &type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    out.append(type + data);
    appendBigEndian(out, crc32(type + data));
}
} // namespace

bool writeOrientedJpeg(const QString &path, const QImage &picture, int orientation, int quality)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPEG", quality))
            return false;
    }
    // An APP1 segment: "Exif", a big-endian TIFF header, one directory of one entry (0x0112, a SHORT).
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    exif.append(char(0)).append(char(orientation)).append(QByteArray(2, 0)); // the value, padded
    exif.append(QByteArray(4, 0)); // no next directory
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    // After the start of image and the JFIF segment that Qt's writer puts first.
    int at = 2;
    if (jpeg.mid(2, 2) == QByteArray("\xff\xe0", 2))
        at = 4 + ((quint8(jpeg.at(4)) << 8) | quint8(jpeg.at(5)));
    jpeg.insert(at, segment);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

bool writeGif(const QString &path, const QImage &picture)
{
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (indexed.isNull())
        return false;
    QByteArray gif("GIF89a");
    const auto le16 = [&gif](int v) { gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    le16(indexed.width());
    le16(indexed.height());
    gif.append(char(0xf7)).append(char(0)).append(char(0)); // a global table of 256 colours
    const QList<QRgb> colours = indexed.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours.at(i) : 0;
        gif.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    gif.append(',');
    le16(0);
    le16(0);
    le16(indexed.width());
    le16(indexed.height());
    gif.append(char(0)).append(char(8)); // no local table; 8-bit codes
    // Every pixel its own 9-bit code, the table cleared long before it would grow to 10 bits.
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8)
            data.append(char(bits & 0xff));
    };
    int sinceClear = 0;
    put(256);
    for (int y = 0; y < indexed.height(); ++y) {
        for (int x = 0; x < indexed.width(); ++x) {
            put(indexed.pixelIndex(x, y));
            if (++sinceClear == 200) {
                put(256);
                sinceClear = 0;
            }
        }
    }
    put(257);
    if (count > 0)
        data.append(char(bits & 0xff));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append(char(0)).append(';');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
}

bool writePngHeaderOnly(const QString &path, const QSize &size)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(size.width()));
    appendBigEndian(header, quint32(size.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no interlace
    appendChunk(png, "IHDR", header);
    // The header ends where the pixels begin: an empty deflate stream.
    appendChunk(png, "IDAT", QByteArray("\x78\x01\x03\x00\x00\x00\x00\x01", 8));
    appendChunk(png, "IEND", QByteArray());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

bool writeHeic(const QString &path, const QSize &size, int thumbnailSide)
{
    QImage ramp(size, QImage::Format_RGB888);
    if (ramp.isNull())
        return false;
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = ramp.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            row[3 * x] = 200;
            row[3 * x + 1] = uchar(x * 255 / qMax(1, size.width() - 1));
            row[3 * x + 2] = 40;
        }
    }
    return writeHeic(path, ramp, thumbnailSide);
}

bool writeHeic(const QString &path, const QImage &picture, int thumbnailSide)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QSize size = rgb.size();
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder *rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif_encoder_release);
    heif_image *rawImage = nullptr;
    if (heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage).code
        != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, size.width(), size.height(), 8).code != heif_error_Ok)
        return false;
    int stride = 0;
    uint8_t *pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < size.height(); ++y)
        memcpy(pixels + qsizetype(y) * stride, rgb.constScanLine(y), size_t(size.width()) * 3);
    heif_encoder_set_lossy_quality(encoder.get(), 60);
    heif_image_handle *handle = nullptr;
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &handle).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> held(handle, heif_image_handle_release);
    if (thumbnailSide > 0) {
        heif_image_handle *thumb = nullptr;
        if (heif_context_encode_thumbnail(context.get(), image.get(), handle, encoder.get(), nullptr, thumbnailSide, &thumb)
                .code
            != heif_error_Ok)
            return false;
        if (thumb)
            heif_image_handle_release(thumb);
    }
    return heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code == heif_error_Ok;
}

} // namespace TestPictures
