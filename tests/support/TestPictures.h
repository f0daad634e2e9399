#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures made at test time: nothing is downloaded.
namespace TestPictures {
// A solid JPEG of that size (cheap to write and to compress, whatever its size); true when written.
bool writeSolidJpeg(const QString &path, const QSize &size, const QColor &colour = QColor(40, 120, 200));
// `picture` as a JPEG whose EXIF orientation tag is `orientation` (1 to 8); its pixels are stored as they
// are, for the reader to turn. Progressive when asked, else sequential. True when written.
bool writeOrientedJpeg(const QString &path, const QImage &picture, int orientation, int quality = 90,
                       bool progressive = false);
// A HEIC picture of that size made with libheif's HEVC encoder: a left-to-right ramp, with an embedded
// thumbnail of at most `thumbnailSide` a side when that is above 0.
bool writeHeic(const QString &path, const QSize &size, int thumbnailSide = 0);
// The same of a picture's pixels (its colours, alpha dropped).
bool writeHeic(const QString &path, const QImage &picture, int thumbnailSide = 0);
// A HEIC picture of that size whose left half is `left` and its right half `right`, coded from 4:2:0 planes
// with the encoder's fastest preset: a 48 MP one in a second or two, and no RGB copy of it held.
bool writeTwoToneHeic(const QString &path, const QSize &size, const QColor &left, const QColor &right);
// `picture` as a GIF of its own palette (Qt writes none): uncompressed LZW codes. True when written.
bool writeGif(const QString &path, const QImage &picture);
// A PNG whose header claims that size and that holds no pixels: a decompression bomb's first bytes.
bool writePngHeaderOnly(const QString &path, const QSize &size);
// A HEIC picture as a crafted file may be: its boxes say the primary picture is cropped (`clap`) to `shown`
// out of a coded picture (`ispe`) of `coded`, while its stream holds a small picture (a side at most one more).
bool writeCroppedHeic(const QString &path, const QSize &coded, const QSize &shown);
// Sets the coded size (`ispe`) of every picture of the HEIC file whose coded size is `from` to `to`, as a
// crafted file may claim; true when one was set.
bool setHeicCodedSize(const QString &path, const QSize &from, const QSize &to);
} // namespace TestPictures
