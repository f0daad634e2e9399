#pragma once

#include "ZorvPictureLimit.h"

#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

// The one bound on the pictures the client decodes, whatever reads them. A picture's header gives
// its size before any pixel is decoded; above the bound it is refused as a decompression bomb.
class ZorvPictureBound
{
public:
    static constexpr qint64 kMaxPixels = ZorvPictureLimit::kMaxPixels;

    // Whether a picture of this size may be decoded.
    static bool fits(const QSize &size);

    // Damaged: the file's reader reports missing or corrupt data, in its header or its pixels.
    enum class Verdict { Read, TooLarge, Damaged, Unreadable };
    struct Picture {
        QImage image;
        QSize size; // the picture's own size by its header (invalid when unreadable)
        Verdict verdict = Verdict::Unreadable;
        QString damage; // what the reader reported of a damaged picture
    };

    // Reads the reader's picture (at its scaled size and clip, turned when it auto-transforms) when its
    // header fits the bound. With `fitInside` valid and no scaled size set, a picture larger than that box
    // is read scaled down into it, its aspect kept.
    static Picture read(QImageReader &reader, const QSize &fitInside = QSize());
    // Reads the picture at `path` at its own size, turned and mirrored as its orientation tag says, when its
    // header fits the bound and its data is whole. A mirror or half turn is made in place; a quarter turn is
    // filled into the turned picture a band of rows at a time, so that no more than one decoded picture and a
    // band are held. A progressive JPEG is read from its sequential copy, which holds its coefficients alone
    // while it is made.
    static Picture readFullSize(const QString &path);
    // Lets Qt's own allocation check admit every picture within the bound (it is process-wide).
    static void admitUpToBound();
};
