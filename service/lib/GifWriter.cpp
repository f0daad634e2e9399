/*
 * Builds the whole GIF in memory: header, shared colour table and loop block, then a control
 * block, a descriptor and the picture data for each frame. The pixel indexes and the colour table
 * are computed separately and must keep the same order, red * 36 + green * 6 + blue.
 */
#include "GifWriter.h"

#include <QColor>
#include <QPainter>

namespace GifWriter {
namespace {
void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

uchar cubeIndex(QRgb c)
{
    // Rounds a channel to a level from 0 to 5: 100 gives 627 / 255 = 2. White becomes 215, the
    // highest index used.
    const auto level = [](int v) { return (v * 5 + 127) / 255; };
    return uchar(level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c)));
}

// LZW with 8-bit literals at a fixed 9-bit width, packed least significant bit first.
QByteArray pictureData(const QImage &frame)
{
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    QByteArray bits;
    quint32 acc = 0;
    int nbits = 0;
    const auto putCode = [&](int code) {
        acc |= quint32(code) << nbits;
        nbits += 9;
        while (nbits >= 8) {
            bits.append(char(acc & 0xFF));
            acc >>= 8;
            nbits -= 8;
        }
    };
    // Literals since the last clear. New entries start at 258 and the first literal adds none, so
    // 254 literals fill 258 to 510.
    int sinceClear = 0;
    putCode(kClear);
    for (int y = 0; y < frame.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // Decoders add a table entry per code; a clear before the table reaches 512 keeps 9 bits.
            if (sinceClear == 254) {
                putCode(kClear);
                sinceClear = 0;
            }
            putCode(cubeIndex(row[x]));
            ++sinceClear;
        }
    }
    putCode(kEnd);
    if (nbits > 0)
        bits.append(char(acc & 0xFF));
    QByteArray out;
    out.append(char(8)); // minimum code size
    // A block's length is one byte, so 600 bytes go out as 255, 255 and 90; the zero length after
    // them ends the data.
    for (qsizetype i = 0; i < bits.size(); i += 255) {
        const QByteArray block = bits.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}
} // namespace

QByteArray encode(const QList<QImage> &frames, int delayCs)
{
    if (frames.isEmpty())
        return {};
    const int w = frames.first().width();
    const int h = frames.first().height();
    QByteArray out("GIF89a");
    put16(out, w);
    put16(out, h);
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    // The table size is a power of two, so the 40 entries past the cube are filled with black.
    for (int i = 0; i < 256; ++i) {
        const int r = i / 36, g = (i / 6) % 6, b = i % 6;
        out.append(char(i < 216 ? r * 51 : 0));
        out.append(char(i < 216 ? g * 51 : 0));
        out.append(char(i < 216 ? b * 51 : 0));
    }
    // The length is given because the bytes contain zeros, which would end a plain C string early.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage &f : frames) {
        // pictureData() reads rows as QRgb, hence the conversion. Frames of other sizes are
        // stretched to the first one's.
        const QImage frame = f.convertToFormat(QImage::Format_RGB32).scaled(w, h);
        out.append("\x21\xF9\x04\x00", 4);
        put16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, w);
        put16(out, h);
        out.append(char(0));
        out.append(pictureData(frame));
    }
    out.append(char(0x3B));
    return out;
}

QList<QImage> sampleFrames(int width, int height, int count, int seed)
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((seed * 40) % 360, 120, 230));
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((seed * 40 + 180) % 360, 200, 160));
        const int stripe = std::max(4, width / 8);
        // Starting left of the picture keeps its edge covered as the stripes move. With width 80
        // and 5 frames, the first stripe starts at -20, -18, -16, -14 and -12.
        for (int x = -stripe * 2 + (i * stripe) / std::max(1, count); x < width; x += stripe * 2)
            p.drawRect(x, 0, stripe, height);
        frames << img;
    }
    return frames;
}
} // namespace GifWriter
