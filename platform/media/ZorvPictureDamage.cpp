#include "ZorvPictureDamage.h"

#include "ZorvJpegErrors.h"

#include <QFile>
#include <QtEndian>
#include <memory>

namespace {

const QString kEndsEarly = QStringLiteral("the file ends before the picture does");

struct FileClose {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// libjpeg decodes the whole file at an eighth of its size: every coded block is read (and checked)
// while the rows it gives stay small.
QString jpegDamage(const QString &path)
{
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        return QStringLiteral("the file cannot be opened");
    jpeg_decompress_struct info;
    ZorvJpegErrors errors;
    info.err = errors.install();
    jpeg_create_decompress(&info);
    if (setjmp(errors.fatal)) {
        jpeg_destroy_decompress(&info);
        return errors.error;
    }
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    // libjpeg's own pool holds the row: a fatal error unwinds past this frame's locals.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height && errors.damage.isNull())
        jpeg_read_scanlines(&info, row, 1);
    if (errors.damage.isNull())
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.damage;
}

// A GIF's blocks, walked to the end of its first picture's data (the picture that is read).
QString gifDamage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be opened");
    const auto table = [](quint8 flags) { return (flags & 0x80) ? 3 << ((flags & 7) + 1) : 0; };
    const QByteArray head = file.read(13); // signature, version, logical screen
    const int global = head.size() < 13 ? 0 : table(quint8(head.at(10)));
    if (head.size() < 13 || file.skip(global) != global)
        return kEndsEarly;
    const auto skipSubBlocks = [&file]() {
        for (;;) {
            char length = 0;
            if (!file.getChar(&length))
                return false;
            if (length == 0)
                return true;
            if (file.skip(quint8(length)) != quint8(length))
                return false;
        }
    };
    for (;;) {
        char block = 0;
        if (!file.getChar(&block))
            return kEndsEarly;
        if (block == 0x3b)
            return QString(); // the trailer: no picture, which the reader says itself
        bool whole = false;
        if (block == 0x21) {
            whole = file.skip(1) == 1 && skipSubBlocks(); // the label, then the data
        } else if (block == 0x2c) {
            const QByteArray descriptor = file.read(9);
            if (descriptor.size() == 9) {
                const int local = table(quint8(descriptor.at(8)));
                whole = file.skip(local) == local && file.skip(1) == 1 && skipSubBlocks(); // LZW code size
            }
            if (whole)
                return QString();
        } else {
            return QStringLiteral("a block of unknown kind 0x%1").arg(quint8(block), 2, 16, QLatin1Char('0'));
        }
        if (!whole)
            return kEndsEarly;
    }
}

// A BMP holds the pixel data its header sizes.
QString bmpDamage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be opened");
    const QByteArray head = file.read(38);
    if (head.size() < 26)
        return kEndsEarly;
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    const qint64 offset = qFromLittleEndian<quint32>(h + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(h + 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) { // the old core header
        width = qFromLittleEndian<quint16>(h + 18);
        height = qFromLittleEndian<quint16>(h + 20);
        bits = qFromLittleEndian<quint16>(h + 24);
    } else if (head.size() == 38) {
        width = qFromLittleEndian<qint32>(h + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(h + 22)));
        bits = qFromLittleEndian<quint16>(h + 28);
        compression = qFromLittleEndian<quint32>(h + 30);
        imageSize = qFromLittleEndian<quint32>(h + 34);
    } else {
        return kEndsEarly;
    }
    // Uncompressed rows are padded to four bytes; compressed data is as long as the header says.
    const bool plain = compression == 0 || compression == 3 || compression == 6;
    const qint64 pixels = plain ? (width * bits + 31) / 32 * 4 * height : imageSize;
    return file.size() < offset + pixels ? kEndsEarly : QString();
}

} // namespace

QString ZorvPictureDamage::find(const QString &path, const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg")
        return jpegDamage(path);
    if (format == "gif")
        return gifDamage(path);
    if (format == "bmp")
        return bmpDamage(path);
    return QString();
}
