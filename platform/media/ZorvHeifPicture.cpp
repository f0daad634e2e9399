#include "ZorvHeifPicture.h"

#include "ZorvHeifImage.h"
#include "ZorvPlatformLog.h"

#include <QFile>
#include <libheif/heif.h>
#include <memory>
#include <mutex>

namespace {

struct ContextFree {
    void operator()(heif_context *c) const { heif_context_free(c); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using ZorvHeifImage::Handle;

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

using ZorvHeifImage::decode;
using ZorvHeifImage::shownSize;

// The bound's verdict on a picture of the file.
ZorvPictureBound::Verdict admit(const heif_image_handle *handle)
{
    switch (ZorvHeifImage::fit(handle)) {
    case ZorvHeifImage::Fit::Within:
        return ZorvPictureBound::Verdict::Read;
    case ZorvHeifImage::Fit::TooLarge:
        return ZorvPictureBound::Verdict::TooLarge;
    case ZorvHeifImage::Fit::NoSize:
        break;
    }
    return ZorvPictureBound::Verdict::Unreadable;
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
    return opened.primary ? shownSize(opened.primary.get()) : QSize();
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
    picture.size = shownSize(opened.primary.get());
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
    if (const Handle thumb = ZorvHeifImage::thumbnailCovering(primary, atLeast)) {
        QImage image = decode(thumb.get());
        if (!image.isNull())
            return image;
    }
    if (admit(primary) != ZorvPictureBound::Verdict::Read)
        return QImage();
    return decode(primary);
}
