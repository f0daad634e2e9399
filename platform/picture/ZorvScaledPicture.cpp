#include "ZorvScaledPicture.h"

#include "ZorvPictureLimit.h"
#include "ZorvPlatformLog.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <csetjmp>
#include <libheif/heif.h>
#include <memory>
#include <mutex>
#include <png.h>
#include <vector>

namespace {

// Where a picture comes from: bytes in memory or a file.
struct Source {
    const QByteArray *bytes = nullptr;
    QString path;

    std::unique_ptr<QIODevice> open() const
    {
        std::unique_ptr<QIODevice> device;
        if (bytes)
            device = std::make_unique<QBuffer>(const_cast<QByteArray *>(bytes));
        else
            device = std::make_unique<QFile>(path);
        if (!device->open(QIODevice::ReadOnly))
            device.reset();
        return device;
    }
};

// The picture's size reduced, its aspect kept, until one side reaches `atLeast`'s; never above its own.
QSize covering(const QSize &own, const QSize &atLeast)
{
    if (!atLeast.isValid() || atLeast.isEmpty())
        return own;
    return own.scaled(atLeast, Qt::KeepAspectRatioByExpanding).boundedTo(own).expandedTo(QSize(1, 1));
}

// ---- Reduction by whole factors

// Averages blocks of factor x factor pixels of 8-bit RGB or RGBA rows into one pixel each, weighted by
// alpha, as the rows come.
class BoxReducer
{
public:
    BoxReducer(int width, int height, int factor, bool alpha)
        : mWidth(width)
        , mFactor(factor)
        , mOut((width + factor - 1) / factor, (height + factor - 1) / factor,
               alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888)
        , mSums(size_t(mOut.width()) * 4)
    {
    }

    // The factor that reduces a picture of `size` as far as it goes while it still covers `atLeast`.
    static int factorFor(const QSize &size, const QSize &atLeast)
    {
        const QSize cover = covering(size, atLeast);
        return qMax(1, qMin(size.width() / cover.width(), size.height() / cover.height()));
    }

    bool isNull() const { return mOut.isNull(); }

    // One row of `channels` (3 or 4) bytes a pixel.
    void addRow(const uchar *pixels, int channels)
    {
        quint64 *s = mSums.data();
        for (int x = 0; x < mWidth; s += 4) {
            const int end = qMin(x + mFactor, mWidth);
            for (; x < end; ++x, pixels += channels) {
                const quint64 a = channels == 4 ? pixels[3] : 255;
                s[0] += pixels[0] * a;
                s[1] += pixels[1] * a;
                s[2] += pixels[2] * a;
                s[3] += a;
            }
        }
        if (++mRows == mFactor)
            flush();
    }

    // The reduced picture once every row has come; null otherwise.
    QImage take()
    {
        if (mRows > 0)
            flush();
        return mOutRow == mOut.height() ? std::move(mOut) : QImage();
    }

private:
    void flush()
    {
        uchar *out = mOut.scanLine(mOutRow);
        quint64 *s = mSums.data();
        for (int ox = 0; ox < mOut.width(); ++ox, s += 4, out += 4) {
            const quint64 n = quint64(qMin(mFactor, mWidth - ox * mFactor)) * quint64(mRows);
            for (int c = 0; c < 3; ++c)
                out[c] = uchar((s[c] + n * 255 / 2) / (n * 255));
            out[3] = uchar((s[3] + n / 2) / n);
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        mRows = 0;
        ++mOutRow;
    }

    int mWidth;
    int mFactor;
    QImage mOut;
    std::vector<quint64> mSums;
    int mRows = 0;
    int mOutRow = 0;
};

// ---- HEIF

struct ContextFree {
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
using HeifContext = std::unique_ptr<heif_context, ContextFree>;
using HeifHandle = std::unique_ptr<heif_image_handle, HandleFree>;

bool isHeif(QIODevice &device)
{
    const QByteArray head = device.peek(12);
    return head.size() == 12
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()), int(head.size()))
               == heif_filetype_yes_supported;
}

// The open file and its primary picture. `bytes` must outlive it: libheif reads them in place.
struct HeifFile {
    HeifContext context;
    HeifHandle primary;

    explicit HeifFile(const Source &source)
    {
        static std::once_flag once;
        std::call_once(once, [] { heif_init(nullptr); });
        context.reset(heif_context_alloc());
        if (!context)
            return;
        // Reads the boxes only; a coded picture is read when it is decoded.
        const heif_error read = source.bytes
            ? heif_context_read_from_memory_without_copy(context.get(), source.bytes->constData(),
                                                         size_t(source.bytes->size()), nullptr)
            : heif_context_read_from_file(context.get(), QFile::encodeName(source.path).constData(), nullptr);
        heif_image_handle *handle = nullptr;
        if (read.code != heif_error_Ok || heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok) {
            qCInfo(lcMedia) << "A HEIF file does not open:" << read.message;
            return;
        }
        primary.reset(handle);
    }
};

QSize shownSize(const heif_image_handle *handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// Both the picture as shown and as coded (before its crop and turn) within the bound.
bool heifFits(const heif_image_handle *handle)
{
    return ZorvPictureLimit::fits(shownSize(handle))
        && ZorvPictureLimit::fits(QSize(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle)));
}

// One picture of the file decoded into 8-bit interleaved RGB(A) and reduced from libheif's buffer as
// far as it still covers `cover`.
QImage decodeHeif(const heif_image_handle *handle, const QSize &cover)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image *decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               nullptr);
    if (error.code != heif_error_Ok || !decoded) {
        qCInfo(lcMedia) << "A HEIF picture does not decode:" << error.message;
        if (decoded)
            heif_image_release(decoded);
        return QImage();
    }
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> held(decoded, heif_image_release);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return QImage();
    BoxReducer reducer(width, height, BoxReducer::factorFor(QSize(width, height), cover), alpha);
    if (reducer.isNull())
        return QImage();
    for (int y = 0; y < height; ++y)
        reducer.addRow(pixels + qsizetype(y) * stride, alpha ? 4 : 3);
    return reducer.take();
}

// The smallest picture of the file that covers `cover`: an embedded thumbnail when one does (and is
// within the bound), else the primary picture.
QImage readHeif(const HeifFile &file, const QSize &cover)
{
    heif_image_handle *primary = file.primary.get();
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    HeifHandle best;
    if (count > 0) {
        std::vector<heif_item_id> ids(static_cast<size_t>(count));
        heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
        for (const heif_item_id id : ids) {
            heif_image_handle *thumb = nullptr;
            if (heif_image_handle_get_thumbnail(primary, id, &thumb).code != heif_error_Ok)
                continue;
            HeifHandle held(thumb);
            const QSize s = shownSize(thumb);
            if (s.width() < cover.width() || s.height() < cover.height() || !heifFits(thumb))
                continue;
            if (!best || qint64(s.width()) * s.height() < qint64(shownSize(best.get()).width()) * shownSize(best.get()).height())
                best = std::move(held);
        }
    }
    QImage image = best ? decodeHeif(best.get(), cover) : QImage();
    if (image.isNull())
        image = decodeHeif(primary, cover);
    return image;
}

// ---- PNG, a row at a time

// What a PNG read keeps outside the frame that libpng may jump back to.
struct PngRead {
    QIODevice *device = nullptr;
    QSize atLeast;
    bool interlaced = false;
    bool tooLarge = false;
    QString error;
    std::vector<png_byte> row;
    std::unique_ptr<BoxReducer> reducer;

    void prepare(int width, int height, bool alpha)
    {
        row.resize(size_t(width) * 4);
        reducer = std::make_unique<BoxReducer>(width, height, BoxReducer::factorFor(QSize(width, height), atLeast), alpha);
    }
};

void pngRead(png_structp png, png_bytep data, size_t length)
{
    auto *read = static_cast<PngRead *>(png_get_io_ptr(png));
    if (read->device->read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
        png_error(png, "the file ends early");
}

void pngError(png_structp png, png_const_charp message)
{
    static_cast<PngRead *>(png_get_error_ptr(png))->error = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Reads the rows into the reducer. Everything that outlives an error jump is kept in `read`: this frame
// holds plain values only.
bool readPngRows(png_structp png, png_infop info, PngRead *read)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, read, pngRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > 0x7fffffff || height > 0x7fffffff || !ZorvPictureLimit::fits(QSize(int(width), int(height)))) {
        read->tooLarge = true;
        return false;
    }
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        // Adam7 rows are whole only after the last pass.
        read->interlaced = true;
        return false;
    }
    const png_byte colour = png_get_color_type(png, info);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row layout");
    read->prepare(int(width), int(height), alpha);
    if (read->reducer->isNull())
        png_error(png, "no memory for the reduced picture");
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, read->row.data(), nullptr);
        read->reducer->addRow(read->row.data(), 4);
    }
    return true;
}

// The PNG reduced by whole factors while its rows come; `fallBack` is set when it must be read another way.
QImage readPng(QIODevice &device, const QSize &atLeast, bool *fallBack)
{
    PngRead read;
    read.device = &device;
    read.atLeast = atLeast;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, pngError, pngWarning);
    if (!png)
        return QImage();
    png_infop info = png_create_info_struct(png);
    QImage image;
    if (info && readPngRows(png, info, &read))
        image = read.reducer->take();
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    *fallBack = read.interlaced;
    if (image.isNull() && !read.interlaced && !read.tooLarge)
        qCInfo(lcMedia) << "A PNG picture does not decode:" << read.error;
    return image;
}

bool isPng(QIODevice &device)
{
    const QByteArray head = device.peek(8);
    return head.size() == 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(head.constData()), 0, 8) == 0;
}

// ---- Qt's readers

QImage readWithQt(QIODevice &device, const QSize &atLeast)
{
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!ZorvPictureLimit::fits(stored))
        return QImage();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize cover = covering(turned ? stored.transposed() : stored, atLeast);
    // The scaled size is applied before the orientation.
    if (turned)
        cover.transpose();
    // JPEG decodes at the scaled size; the others decode whole first, which Qt's check must let through.
    if (reader.format() != "jpeg")
        ZorvPictureLimit::admitUpToBound();
    if (cover != stored)
        reader.setScaledSize(cover);
    return reader.read();
}

QSize sizeOf(const Source &source)
{
    const std::unique_ptr<QIODevice> device = source.open();
    if (!device)
        return QSize();
    if (isHeif(*device)) {
        const HeifFile file(source);
        return file.primary ? shownSize(file.primary.get()) : QSize();
    }
    QImageReader reader(device.get());
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QSize();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

QImage readCovering(const Source &source, const QSize &atLeast)
{
    const std::unique_ptr<QIODevice> device = source.open();
    if (!device)
        return QImage();
    if (isHeif(*device)) {
        const HeifFile file(source);
        if (!file.primary || !heifFits(file.primary.get()))
            return QImage();
        return readHeif(file, covering(shownSize(file.primary.get()), atLeast));
    }
    if (isPng(*device)) {
        bool fallBack = false;
        const QImage image = readPng(*device, atLeast, &fallBack);
        if (!fallBack)
            return image;
        device->seek(0);
    }
    return readWithQt(*device, atLeast);
}

} // namespace

QSize ZorvScaledPicture::size(const QByteArray &bytes)
{
    return sizeOf(Source{&bytes, QString()});
}

QSize ZorvScaledPicture::size(const QString &path)
{
    return sizeOf(Source{nullptr, path});
}

QImage ZorvScaledPicture::readCovering(const QByteArray &bytes, const QSize &atLeast)
{
    return ::readCovering(Source{&bytes, QString()}, atLeast);
}

QImage ZorvScaledPicture::readCovering(const QString &path, const QSize &atLeast)
{
    return ::readCovering(Source{nullptr, path}, atLeast);
}
