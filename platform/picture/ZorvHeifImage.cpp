/*
 * Opens HEIF files through libheif, measures their pictures, picks a thumbnail and decodes to
 * QImage. Both ways of opening share one template, which hands back a File holding the context and
 * its primary handle; a null context means failure. fit() tells from the handle alone whether a
 * picture is within the size limit, so a caller can ask before it pays for decode(). Errors go to
 * the log, and those that point to bad data also reach the caller as text.
 */
#include "ZorvHeifImage.h"

#include "ZorvPictureLimit.h"
#include "ZorvPlatformLog.h"

#include <QFile>
#include <libheif/heif.h>
#include <mutex>
#include <vector>

void ZorvHeifImage::HandleFree::operator()(heif_image_handle *handle) const
{
    heif_image_handle_release(handle);
}

void ZorvHeifImage::ContextFree::operator()(heif_context *context) const
{
    heif_context_free(context);
}

bool ZorvHeifImage::isHeif(QByteArrayView head)
{
    // The length test comes first, so shorter input gives false and is not read past its end. A
    // type that libheif recognises but can't decode gives false as well.
    return head.size() >= 12
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(head.data()), 12) == heif_filetype_yes_supported;
}

namespace {

// Opens a file by `read`, which reads its boxes into the context it is given.
template <typename Read>
ZorvHeifImage::File openBy(Read read)
{
    static std::once_flag once;
    // Threads that open their first file at the same time wait here until the library is set up.
    std::call_once(once, [] { heif_init(nullptr); });
    ZorvHeifImage::File out;
    out.context.reset(heif_context_alloc());
    if (!out.context)
        return out;
    heif_error error = read(out.context.get());
    heif_image_handle *primary = nullptr;
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(out.context.get(), &primary);
    if (error.code != heif_error_Ok) {
        qCInfo(lcMedia) << "A HEIF file does not open:" << error.message;
        // Only invalid input is reported as damage. After other errors the text stays empty,
        // though the context is null all the same.
        if (error.code == heif_error_Invalid_input)
            out.damage = QString::fromUtf8(error.message);
        out.context.reset();
        return out;
    }
    out.primary.reset(primary);
    return out;
}

} // namespace

ZorvHeifImage::File ZorvHeifImage::open(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    return openBy([&name](heif_context *context) { return heif_context_read_from_file(context, name.constData(), nullptr); });
}

ZorvHeifImage::File ZorvHeifImage::openInPlace(const QByteArray &bytes)
{
    return openBy([&bytes](heif_context *context) {
        // The context reads from the caller's buffer, so the bytes must stay alive and unchanged
        // as long as the returned File is in use.
        return heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr);
    });
}

QSize ZorvHeifImage::shownSize(const heif_image_handle *handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

ZorvHeifImage::Fit ZorvHeifImage::fit(const heif_image_handle *handle)
{
    const QSize shown = shownSize(handle);
    // The coded size is the one before crop and rotation. A small crop can come from a huge coded
    // picture, so both sizes must fit.
    const QSize coded(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle));
    if (shown.isEmpty() || coded.isEmpty())
        return Fit::NoSize;
    return ZorvPictureLimit::fits(shown) && ZorvPictureLimit::fits(coded) ? Fit::Within : Fit::TooLarge;
}

ZorvHeifImage::Handle ZorvHeifImage::thumbnailCovering(const heif_image_handle *primary, const QSize &atLeast)
{
    // Counted in 64 bits, since 50000 x 50000 is 2,500,000,000 and overflows an int.
    const auto area = [](const heif_image_handle *h) { return qint64(shownSize(h).width()) * shownSize(h).height(); };
    Handle best;
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0)
        return best;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    for (const heif_item_id id : ids) {
        heif_image_handle *thumb = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &thumb).code != heif_error_Ok)
            continue;
        // Owned from here on, so a thumbnail that is skipped or later replaced is released.
        Handle held(thumb);
        const QSize s = shownSize(thumb);
        // Both sides must cover the request: for 200 x 200, a 320 x 180 thumbnail is skipped for
        // its height.
        if (s.width() < atLeast.width() || s.height() < atLeast.height() || fit(thumb) != Fit::Within)
            continue;
        // The smallest that covers wins: 320 x 240 (76,800 pixels) replaces 640 x 480 (307,200).
        // On a tie the earlier one stays.
        if (!best || area(thumb) < area(best.get()))
            best = std::move(held);
    }
    return best;
}

QImage ZorvHeifImage::decode(const heif_image_handle *handle, QString *damage)
{
    // Picks the decoded layout here and the matching QImage format at the end; the two must agree.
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
    // The image uses the decoded pixels without a copy, and the cleanup function releases them
    // once no QImage shares them. The stride is passed on because rows may be padded: 100 RGB
    // pixels take 300 bytes, but a row may be longer.
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
                  [](void *image) { heif_image_release(static_cast<heif_image *>(image)); }, decoded);
}
