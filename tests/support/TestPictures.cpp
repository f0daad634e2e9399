/*
 * Makes JPEG, GIF, PNG and HEIC files for tests, some of them with headers that disagree with the
 * pixels they hold. JPEG, GIF and PNG bytes are put together in memory and written in one go,
 * except the solid JPEG, which QImage saves itself. HEIC pictures pass through libheif, which
 * writes the file; the two functions that alter sizes then read it back, find its property boxes
 * by offset, overwrite fields in place and write it again. Those edits keep the file's length, so
 * offsets found once hold through all of them.
 */
#include "TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <libheif/heif.h>
#include <cstring>
#include <memory>

namespace TestPictures {

bool writeSolidJpeg(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    // An empty size, or one whose pixels can't be allocated, gives a null image and ends here with
    // false.
    if (image.isNull())
        return false;
    image.fill(colour);
    return image.save(path, "JPEG", 80);
}

namespace {
// The reflected CRC-32 that PNG chunks carry, one bit at a time. The subtraction gives all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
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

// The length counts the data alone, while the checksum covers the type and the data. An empty
// chunk is thus 12 bytes: length, type and checksum.
void appendChunk(QByteArray &out, const QByteArray &type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    out.append(type + data);
    appendBigEndian(out, crc32(type + data));
}
} // namespace

// Qt encodes the picture into memory and the EXIF segment is spliced into the finished bytes, so
// the pixels are stored unturned. The orientation goes into the low byte of a big-endian SHORT and
// isn't checked here.
bool writeOrientedJpeg(const QString &path, const QImage &picture, int orientation, int quality, bool progressive)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.setProgressiveScanWrite(progressive);
        if (!buffer.open(QIODevice::WriteOnly) || !writer.write(picture))
            return false;
    }
    // An APP1 segment: "Exif", a big-endian TIFF header, one directory of one entry (0x0112, a SHORT).
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    exif.append(char(0)).append(char(orientation)).append(QByteArray(2, 0)); // the value, padded
    exif.append(QByteArray(4, 0)); // no next directory
    // A segment's length counts its own two bytes but not the marker. The EXIF data is 24 + 4 + 4
    // = 32 bytes, so the length is 34, written as 00 22.
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    // After the start of image and the JFIF segment that Qt's writer puts first.
    int at = 2;
    // The JFIF length also counts itself and starts at byte 4, so the segment ends at 4 plus that
    // length: a length of 16 puts the insertion at byte 20.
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
    // In 0xf7 the top bit announces the global table and the low three bits, all set, give its
    // size as 2 to the power of 8. All 256 entries must therefore follow; a shorter palette is
    // filled up with black.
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
    // Packs codes from the lowest bit up, keeping the bits left over for the next call. The first
    // code, 256, gives the byte 00 and leaves a 1 in `bits`; a code of 5 then makes 1 + (5 << 1) =
    // 11, written as 0b, with two bits left.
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
            // With 8-bit codes, 256 clears the table and 257 ends the stream. A decoder adds at
            // most one entry per code from 258 up, so 200 codes stay below 512, where codes would
            // widen to 10 bits and this packing would no longer match.
            if (++sinceClear == 200) {
                put(256);
                sinceClear = 0;
            }
        }
    }
    put(257);
    if (count > 0)
        data.append(char(bits & 0xff));
    // The data goes in sub-blocks of at most 255 bytes, each after its length byte: 600 bytes
    // become 255, 255 and 90. The zero length written afterwards ends the list.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append(char(0)).append(';');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
}

// The chunk checksums are right, so a reader can accept the header and its size before it misses
// the pixels. No image is allocated: the file is 8 + 25 + 20 + 12 = 65 bytes whatever size it
// claims.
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

namespace {
// A left-to-right ramp: red 200, green from 0 to 255, blue 40.
QImage ramp(const QSize &size)
{
    QImage ramp(size, QImage::Format_RGB888);
    for (int y = 0; y < ramp.height(); ++y) {
        uchar *row = ramp.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            row[3 * x] = 200;
            // Runs from 0 in the first column to 255 in the last: a width of 3 gives 0, 127, 255.
            // The qMax keeps a width of 1 from dividing by zero.
            row[3 * x + 1] = uchar(x * 255 / qMax(1, size.width() - 1));
            row[3 * x + 2] = 40;
        }
    }
    return ramp;
}

using HeifImage = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// Codes `image` with libheif's HEVC encoder (its `preset` when given) into a file at `path`, with an
// embedded thumbnail of at most `thumbnailSide` a side when that is above 0.
bool writeCoded(const QString &path, heif_image *image, int thumbnailSide, const char *preset = nullptr,
                const heif_encoding_options *options = nullptr)
{
    // Declared before the encoder and the handle, so it is destroyed after them on every return.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder *rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 60);
    if (preset)
        heif_encoder_set_parameter_string(encoder.get(), "preset", preset);
    heif_image_handle *handle = nullptr;
    if (heif_context_encode_image(context.get(), image, encoder.get(), options, &handle).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> held(handle, heif_image_handle_release);
    if (thumbnailSide > 0) {
        heif_image_handle *thumb = nullptr;
        if (heif_context_encode_thumbnail(context.get(), image, handle, encoder.get(), options, thumbnailSide, &thumb)
                .code
            != heif_error_Ok)
            return false;
        // Encoding can succeed without a thumbnail, when the image already fits within
        // `thumbnailSide`; `thumb` is then null.
        if (thumb)
            heif_image_handle_release(thumb);
    }
    return heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code == heif_error_Ok;
}

bool writeHeicWith(const QString &path, const QImage &picture, int thumbnailSide, const heif_encoding_options *options)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QSize size = rgb.size();
    heif_image *rawImage = nullptr;
    if (heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage).code
        != heif_error_Ok)
        return false;
    HeifImage image(rawImage, heif_image_release);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, size.width(), size.height(), 8).code != heif_error_Ok)
        return false;
    int stride = 0;
    uint8_t *pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Copied row by row because the two buffers may pad their rows differently: 5 pixels take 15
    // bytes, but a QImage row is padded to 16.
    for (int y = 0; y < size.height(); ++y)
        memcpy(pixels + qsizetype(y) * stride, rgb.constScanLine(y), size_t(size.width()) * 3);
    return writeCoded(path, image.get(), thumbnailSide, nullptr, options);
}
} // namespace

bool writeHeic(const QString &path, const QImage &picture, int thumbnailSide)
{
    return writeHeicWith(path, picture, thumbnailSide, nullptr);
}

bool writeHeic(const QString &path, const QSize &size, int thumbnailSide)
{
    const QImage picture = ramp(size);
    return !picture.isNull() && writeHeic(path, picture, thumbnailSide);
}

bool writeTwoToneHeic(const QString &path, const QSize &size, const QColor &left, const QColor &right)
{
    // Full-range BT.601, libheif's default for YCbCr input.
    const auto luma = [](const QColor &c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
    const auto cb = [](const QColor &c) { return 128 - 0.168736 * c.red() - 0.331264 * c.green() + 0.5 * c.blue(); };
    const auto cr = [](const QColor &c) { return 128 + 0.5 * c.red() - 0.418688 * c.green() - 0.081312 * c.blue(); };
    // Rounding can pass the end of the range: pure blue gives a Cb of 128 + 127.5 = 255.5, which
    // rounds to 256 and is held at 255 instead of wrapping to 0.
    const auto byte = [](double v) { return uint8_t(qBound(0, qRound(v), 255)); };
    heif_image *rawImage = nullptr;
    if (heif_image_create(size.width(), size.height(), heif_colorspace_YCbCr, heif_chroma_420, &rawImage).code != heif_error_Ok)
        return false;
    HeifImage image(rawImage, heif_image_release);
    // 4:2:0 halves the chroma planes both ways, rounding up so that an odd last column or row
    // still has its sample: 5 by 5 pixels need 3 by 3.
    const QSize chroma((size.width() + 1) / 2, (size.height() + 1) / 2);
    const struct {
        heif_channel channel;
        QSize size;
        uint8_t left, right;
    } planes[] = {{heif_channel_Y, size, byte(luma(left)), byte(luma(right))},
                  {heif_channel_Cb, chroma, byte(cb(left)), byte(cb(right))},
                  {heif_channel_Cr, chroma, byte(cr(left)), byte(cr(right))}};
    for (const auto &p : planes) {
        if (heif_image_add_plane(image.get(), p.channel, p.size.width(), p.size.height(), 8).code != heif_error_Ok)
            return false;
        int stride = 0;
        uint8_t *pixels = heif_image_get_plane(image.get(), p.channel, &stride);
        // Each plane is split at its own middle: at a width of 8, luma changes at column 4 and
        // chroma at column 2, which is the same place in the picture.
        const int half = p.size.width() / 2;
        for (int y = 0; y < p.size.height(); ++y) {
            memset(pixels + qsizetype(y) * stride, p.left, size_t(half));
            memset(pixels + qsizetype(y) * stride + half, p.right, size_t(p.size.width() - half));
        }
    }
    return writeCoded(path, image.get(), 0, "ultrafast");
}


namespace {

// The four bytes must lie within the array. The quint8 cast keeps a byte of 0x80 or more from
// being sign-extended over the higher bytes.
quint32 bigEndianAt(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (qsizetype k = at; k < at + 4; ++k)
        value = (value << 8) | quint8(bytes.at(k));
    return value;
}

void setBigEndianAt(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int k = 3; k >= 0; --k, value >>= 8)
        bytes[at + k] = char(value & 0xff);
}

// A box's place in the file as offsets, not pointers, so it stays good while the bytes are edited
// without changing their number. `size` includes the 8-byte header.
struct Box {
    QByteArray type;
    qsizetype at = 0; // where its header starts
    qsizetype size = 0;
};

// The boxes laid one after another in [begin, end) of `file`.
QList<Box> boxesIn(const QByteArray &file, qsizetype begin, qsizetype end)
{
    QList<Box> boxes;
    while (begin + 8 <= end) {
        const qsizetype size = bigEndianAt(file, begin);
        // The walk stops at the first size that can't be followed and keeps the boxes before it. A
        // size of 0 would loop forever; 0 and 1 have special meanings in the format and aren't
        // handled here.
        if (size < 8 || begin + size > end)
            break;
        boxes.append(Box{file.mid(begin + 4, 4), begin, size});
        begin += size;
    }
    return boxes;
}

// Gives the first match, as a pointer into `boxes`: the list must outlive it and not change
// meanwhile.
const Box *boxOf(const QList<Box> &boxes, const char *type)
{
    for (const Box &box : boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

// The item properties of a HEIF file: the property boxes (numbered from 1 by the associations) and the
// associations box; no properties when the file has none.
struct Properties {
    QList<Box> boxes;
    Box associations;
};

Properties propertiesOf(const QByteArray &file)
{
    const QList<Box> top = boxesIn(file, 0, file.size());
    const Box *meta = boxOf(top, "meta");
    if (!meta)
        return {};
    // A full box has 4 bytes of version and flags after its 8-byte header, so its children start
    // at 12; those of the plain `iprp` and `ipco` start at 8.
    const QList<Box> inMeta = boxesIn(file, meta->at + 12, meta->at + meta->size); // a full box
    const Box *iprp = boxOf(inMeta, "iprp");
    if (!iprp)
        return {};
    const QList<Box> inIprp = boxesIn(file, iprp->at + 8, iprp->at + iprp->size);
    const Box *ipco = boxOf(inIprp, "ipco");
    const Box *ipma = boxOf(inIprp, "ipma");
    if (!ipco || !ipma)
        return {};
    return Properties{boxesIn(file, ipco->at + 8, ipco->at + ipco->size), *ipma};
}

bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lists each item's coded size before its other properties, so that a reader takes its crop as the last word
// on its size.
bool codedSizeFirst(QByteArray &file, const Properties &properties)
{
    const qsizetype at = properties.associations.at;
    const quint8 version = quint8(file.at(at + 8));
    const bool wide = file.at(at + 11) & 1; // property indices of 15 bits rather than 7
    const qsizetype entryBytes = wide ? 2 : 1;
    const quint32 entries = bigEndianAt(file, at + 12);
    qsizetype pos = at + 16;
    for (quint32 e = 0; e < entries; ++e) {
        // An entry starts with its item's number, 2 bytes in version 0 and 4 in later ones, then
        // one byte counting its associations.
        pos += version < 1 ? 2 : 4;
        const int count = quint8(file.at(pos++));
        if (pos + count * entryBytes > at + properties.associations.size)
            return false;
        QList<QByteArray> list, coded;
        for (int k = 0; k < count; ++k) {
            const QByteArray entry = file.mid(pos + k * entryBytes, entryBytes);
            // The top bit is a flag, not part of the index: 0x81 means property 1. Entries are
            // moved whole, so each keeps its flag.
            const int index = (wide ? ((quint8(entry.at(0)) << 8) | quint8(entry.at(1))) & 0x7fff
                                    : quint8(entry.at(0)) & 0x7f);
            const bool isCodedSize = index >= 1 && index <= properties.boxes.size()
                                     && properties.boxes.at(index - 1).type == "ispe";
            (isCodedSize ? coded : list).append(entry);
        }
        // Only the order changes, not the length. If property 2 is the `ispe`, the entries 81 02
        // 03 become 02 81 03.
        const QByteArray reordered = (coded + list).join();
        file.replace(pos, reordered.size(), reordered);
        pos += reordered.size();
    }
    return true;
}
} // namespace

bool setHeicCodedSize(const QString &path, const QSize &from, const QSize &to)
{
    QByteArray file;
    if (!readAll(path, file))
        return false;
    bool set = false;
    for (const Box &box : propertiesOf(file).boxes) {
        // An `ispe` box is 20 bytes: the header, version and flags, then the width at 12 and the
        // height at 16.
        if (box.type != "ispe" || box.size < 20)
            continue;
        if (QSize(int(bigEndianAt(file, box.at + 12)), int(bigEndianAt(file, box.at + 16))) != from)
            continue;
        setBigEndianAt(file, box.at + 12, quint32(to.width()));
        setBigEndianAt(file, box.at + 16, quint32(to.height()));
        set = true;
    }
    // Without a match the file is left as it was and the result is false.
    return set && writeAll(path, file);
}

// Encodes a small ramp with its sides rounded up to odd, so 400 by 300 is stored as 401 by 301,
// then rewrites the `clap` and `ispe` boxes libheif made. The ramp is saved at `path` first, so a
// later failure can leave it there unedited.
bool writeCroppedHeic(const QString &path, const QSize &coded, const QSize &shown)
{
    // An odd size, encoded without the grid wrapper, is cropped to itself by a `clap` box.
    const QSize stored(shown.width() | 1, shown.height() | 1);
    std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> options(heif_encoding_options_alloc(),
                                                                                         heif_encoding_options_free);
    options->macOS_compatibility_workaround = 0;
    QByteArray file;
    if (!writeHeicWith(path, ramp(stored), 0, options.get()) || !readAll(path, file))
        return false;
    const Properties properties = propertiesOf(file);
    const Box *crop = boxOf(properties.boxes, "clap");
    const Box *size = boxOf(properties.boxes, "ispe");
    // The `clap` box must have room for its 8-byte header and the eight 32-bit numbers written
    // below: 8 + 8 * 4 = 40.
    if (!crop || crop->size < 40 || !size || size->size < 20)
        return false;
    // The crop's width, height and offset from the middle, as fractions.
    const quint32 aperture[8] = {quint32(shown.width()), 1, quint32(shown.height()), 1, 0, 1, 0, 1};
    for (int k = 0; k < 8; ++k)
        setBigEndianAt(file, crop->at + 8 + 4 * k, aperture[k]);
    setBigEndianAt(file, size->at + 12, quint32(coded.width()));
    setBigEndianAt(file, size->at + 16, quint32(coded.height()));
    // `properties` was read before the edits and still fits, since they overwrote fields in place.
    return codedSizeFirst(file, properties) && writeAll(path, file);
}

} // namespace TestPictures
