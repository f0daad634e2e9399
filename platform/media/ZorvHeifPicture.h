#pragma once

#include "ZorvPictureBound.h"

#include <QSize>
#include <QString>

// HEIF pictures (HEIC photos), which Qt's image plugins do not read, decoded with libheif. Sizes and
// pictures are as shown: the file's rotation, mirroring and crop applied. Safe on any thread.
class ZorvHeifPicture
{
public:
    // Whether the file's content is a HEIF picture (its name is not consulted).
    static bool isHeif(const QString &path);
    // The primary picture's size; invalid when the file is no readable HEIF picture.
    static QSize size(const QString &path);
    // The primary picture at full size, within the bound (its coded size too). The image holds libheif's decoded pixels
    // (8-bit RGB, or RGBA with alpha) without a copy.
    static ZorvPictureBound::Picture read(const QString &path);
    // The smallest picture of the file whose both sides reach `atLeast`: an embedded thumbnail within the
    // bound when one is large enough, else the primary picture; null when the file is no readable HEIF
    // picture or the primary picture is past the bound.
    static QImage readAtLeast(const QString &path, const QSize &atLeast);
};
