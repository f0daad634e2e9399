#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

struct heif_context;
struct heif_image_handle;

// The pictures of a HEIF file (its primary picture and its embedded thumbnails) as libheif gives them,
// held to the one bound on decoded pictures. Safe on any thread.
namespace ZorvHeifImage {
struct HandleFree {
    void operator()(heif_image_handle *handle) const;
};
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
struct ContextFree {
    void operator()(heif_context *context) const;
};

// Whether a file that begins with `head` (its first 12 bytes at least) is a HEIF file libheif reads.
bool isHeif(QByteArrayView head);

// A HEIF file opened: its boxes read (a coded picture is read when it is decoded) and its primary
// picture. Both are null when the file is no readable HEIF picture; `damage` then holds libheif's word
// when the file's data is broken.
struct File {
    std::unique_ptr<heif_context, ContextFree> context;
    Handle primary;
    QString damage;
};
// The file at `path`.
File open(const QString &path);
// The file held in `bytes`, read in place: they must outlive the File.
File openInPlace(const QByteArray &bytes);

// The picture's size as shown: its rotation, mirroring and crop applied.
QSize shownSize(const heif_image_handle *handle);

enum class Fit { Within, TooLarge, NoSize };
// Whether the picture may be decoded. libheif decodes the coded picture (its `ispe` size) before it crops
// and turns it, so the coded size is held to the bound beside the shown one; NoSize when either is missing.
Fit fit(const heif_image_handle *handle);

// The smallest embedded thumbnail of `primary` whose both sides reach `atLeast` and that fits the bound;
// null when none does.
Handle thumbnailCovering(const heif_image_handle *primary, const QSize &atLeast);

// The picture decoded into 8-bit interleaved RGB, or RGBA with alpha, its rotation, mirroring and crop
// applied. The image holds libheif's decoded pixels without a copy (read-only: a change detaches a copy,
// the buffer goes with the last reference); null when the picture does not decode, and then `damage`,
// when given, gets libheif's word on a picture whose coded data is broken.
QImage decode(const heif_image_handle *handle, QString *damage = nullptr);
} // namespace ZorvHeifImage
