#include "ZorvHeifPicture.h"

#include "ZorvPlatformLog.h"

#include <QFile>
#include <libheif/heif.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct ContextFree {
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;

// The open file and its primary picture; both null when the file is no readable HEIF picture.
struct Opened {
    Context context;
    Handle primary;
    QString damage; // libheif's word on a HEIF file whose data is broken
};

Opened open(const QString &path)
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
    Opened out;
    if (!ZorvHeifPicture::isHeif(path))
        return out;
    Context context(heif_context_alloc());
    if (!context)
        return out;
    // Reads the boxes only; the coded picture is read when it is decoded.
    const heif_error read = heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr);
    if (read.code != heif_error_Ok) {
        qCInfo(lcMedia) << "A HEIF file does not open:" << read.message;
        if (read.code == heif_error_Invalid_input)
            out.damage = QString::fromUtf8(read.message);
        return out;
    }
    heif_image_handle *primary = nullptr;
    if (const heif_error found = heif_context_get_primary_image_handle(context.get(), &primary);
        found.code != heif_error_Ok) {
        if (found.code == heif_error_Invalid_input)
            out.damage = QString::fromUtf8(found.message);
        return out;
    }
    out.primary.reset(primary);
    out.context = std::move(context);
    return out;
}

QSize sizeOf(const heif_image_handle *handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// Decodes one picture of the file into 8-bit interleaved RGB(A), the QImage sharing libheif's buffer;
// `damage`, when given, gets libheif's word on a picture whose coded data is broken.
QImage decode(const heif_image_handle *handle, QString *damage = nullptr)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image *decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               nullptr);
    if (error.code != heif_error_Ok || !decoded) {
        qCInfo(lcMedia) << "A HEIF picture does not decode:" << error.message;
        if (damage && (error.code == heif_error_Invalid_input || error.code == heif_error_Decoder_plugin_error))
            *damage = QString::fromUtf8(error.message);
        if (decoded)
            heif_image_release(decoded);
        return QImage();
    }
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        heif_image_release(decoded);
        return QImage();
    }
    // Read-only over libheif's buffer: a change detaches a copy, the buffer goes with the last reference.
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
                  [](void *image) { heif_image_release(static_cast<heif_image *>(image)); }, decoded);
}

} // namespace

bool ZorvHeifPicture::isHeif(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12)
        return false;
    const heif_filetype_result kind = heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()),
                                                          int(head.size()));
    return kind == heif_filetype_yes_supported;
}

QSize ZorvHeifPicture::size(const QString &path)
{
    const Opened opened = open(path);
    return opened.primary ? sizeOf(opened.primary.get()) : QSize();
}

ZorvPictureBound::Picture ZorvHeifPicture::read(const QString &path)
{
    ZorvPictureBound::Picture picture;
    const Opened opened = open(path);
    if (!opened.primary) {
        if (!opened.damage.isNull()) {
            picture.verdict = ZorvPictureBound::Verdict::Damaged;
            picture.damage = opened.damage;
        }
        return picture;
    }
    picture.size = sizeOf(opened.primary.get());
    if (!ZorvPictureBound::fits(picture.size)) {
        picture.verdict = picture.size.isEmpty() ? ZorvPictureBound::Verdict::Unreadable
                                                 : ZorvPictureBound::Verdict::TooLarge;
        return picture;
    }
    picture.image = decode(opened.primary.get(), &picture.damage);
    if (!picture.image.isNull())
        picture.verdict = ZorvPictureBound::Verdict::Read;
    else if (!picture.damage.isNull())
        picture.verdict = ZorvPictureBound::Verdict::Damaged;
    return picture;
}

QImage ZorvHeifPicture::readAtLeast(const QString &path, const QSize &atLeast)
{
    const Opened opened = open(path);
    if (!opened.primary)
        return QImage();
    heif_image_handle *primary = opened.primary.get();
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count > 0) {
        std::vector<heif_item_id> ids(static_cast<size_t>(count));
        heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
        Handle best;
        for (const heif_item_id id : ids) {
            heif_image_handle *thumb = nullptr;
            if (heif_image_handle_get_thumbnail(primary, id, &thumb).code != heif_error_Ok)
                continue;
            Handle held(thumb);
            const QSize s = sizeOf(thumb);
            if (s.width() < atLeast.width() || s.height() < atLeast.height())
                continue;
            if (!best || qint64(s.width()) * s.height() < qint64(sizeOf(best.get()).width()) * sizeOf(best.get()).height())
                best = std::move(held);
        }
        if (best) {
            QImage image = decode(best.get());
            if (!image.isNull())
                return image;
        }
    }
    if (!ZorvPictureBound::fits(sizeOf(primary)))
        return QImage();
    return decode(primary);
}
