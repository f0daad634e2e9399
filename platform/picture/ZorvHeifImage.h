#pragma once

#include <QImage>
#include <QString>

struct heif_image_handle;

// A picture of a HEIF file (its primary picture or a thumbnail) decoded by libheif into 8-bit
// interleaved RGB, or RGBA with alpha, its rotation, mirroring and crop applied. The image holds
// libheif's decoded pixels without a copy (read-only: a change detaches a copy, the buffer goes with
// the last reference); null when the picture does not decode, and then `damage`, when given, gets
// libheif's word on a picture whose coded data is broken. Safe on any thread.
namespace ZorvHeifImage {
QImage decode(const heif_image_handle *handle, QString *damage = nullptr);
} // namespace ZorvHeifImage
