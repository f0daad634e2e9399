#include "ZorvHeifPicture.h"

#include "ZorvHeifImage.h"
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

using ZorvHeifImage::decode;

// Whether a picture of the file may be decoded. libheif decodes the coded picture (its `ispe` size) before
// it crops and turns it, so the coded size is held to the bound beside the shown one.
ZorvPictureBound::Verdict admit(const heif_image_handle *handle)
{
    const QSize shown = sizeOf(handle);
    const QSize coded(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle));
    if (shown.isEmpty() || coded.isEmpty())
        return ZorvPictureBound::Verdict::Unreadable;
    if (!ZorvPictureBound::fits(shown) || !ZorvPictureBound::fits(coded))
        return ZorvPictureBound::Verdict::TooLarge;
    return ZorvPictureBound::Verdict::Read;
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
    if (const auto admitted = admit(opened.primary.get()); admitted != ZorvPictureBound::Verdict::Read) {
        picture.verdict = admitted;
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
            if (s.width() < atLeast.width() || s.height() < atLeast.height()
                || admit(thumb) != ZorvPictureBound::Verdict::Read)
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
    if (admit(primary) != ZorvPictureBound::Verdict::Read)
        return QImage();
    return decode(primary);
}
