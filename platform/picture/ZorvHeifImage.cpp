#include "ZorvHeifImage.h"

#include "ZorvPlatformLog.h"

#include <libheif/heif.h>

QImage ZorvHeifImage::decode(const heif_image_handle *handle, QString *damage)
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
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
                  [](void *image) { heif_image_release(static_cast<heif_image *>(image)); }, decoded);
}
