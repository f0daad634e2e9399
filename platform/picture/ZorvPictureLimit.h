#pragma once

#include <QSize>
#include <QtGlobal>

// The one bound on the pictures decoded here, by the client and by the stand-in alike. A picture's header
// gives its size before any pixel is decoded; above the bound it is refused as a decompression bomb.
class ZorvPictureLimit
{
public:
    // 200 million pixels: every camera's photos fit (12000 x 9000 is 108 million), and a picture at
    // the bound decodes into 800 MB at four bytes a pixel.
    static constexpr qint64 kMaxPixels = 200'000'000;

    // Whether a picture of this size may be decoded.
    static bool fits(const QSize &size);
    // Lets Qt's own allocation check admit every picture within the bound (it is process-wide).
    static void admitUpToBound();
};
