#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Pictures read at the size they are shown at, not at their own: thumbnails, previews, album pages. For
// JPEG and PNG the memory a read takes follows the size asked for, whatever the picture's own size within
// the bound (ZorvPictureLimit): Qt's readers scale them while they decode. HEIF (HEIC photos) is decoded
// whole by libheif, unless an embedded thumbnail is large enough, and reduced from libheif's buffer.
// Other formats (and interlaced PNG) are decoded whole by Qt, within the bound, then scaled. Safe on any
// thread.
class ZorvScaledPicture
{
public:
    // The picture's size as shown (its orientation applied), by its header alone; invalid when the bytes
    // are no picture read here.
    static QSize size(const QByteArray &bytes);

    // The picture, oriented, reduced so that it still covers `atLeast` (each side at least as long, its
    // aspect kept) or at its own size when that is smaller; a few times `atLeast` at most, for the caller
    // to scale exactly. Null when the bytes are no readable picture or their header is above the bound.
    static QImage readCovering(const QByteArray &bytes, const QSize &atLeast);
};
