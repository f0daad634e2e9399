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
// are, for the reader to turn. True when written.
bool writeOrientedJpeg(const QString &path, const QImage &picture, int orientation, int quality = 90);
// A HEIC picture of that size made with libheif's HEVC encoder: a left-to-right ramp, with an embedded
// thumbnail of at most `thumbnailSide` a side when that is above 0.
bool writeHeic(const QString &path, const QSize &size, int thumbnailSide = 0);
// The same of a picture's pixels (its colours, alpha dropped).
bool writeHeic(const QString &path, const QImage &picture, int thumbnailSide = 0);
// `picture` as a GIF of its own palette (Qt writes none): uncompressed LZW codes. True when written.
bool writeGif(const QString &path, const QImage &picture);
// A PNG whose header claims that size and that holds no pixels: a decompression bomb's first bytes.
bool writePngHeaderOnly(const QString &path, const QSize &size);
} // namespace TestPictures
