/*
 * Rewrites a progressive JPEG as a sequential one in memory by moving its coefficients across,
 * without decoding a pixel. copyOfProgressive owns the file and the byte array, transcode drives
 * libjpeg between them, and the Destination callbacks grow the array as libjpeg fills it. An empty
 * result tells the caller to read the file itself.
 */
#include "ZorvSequentialJpeg.h"

#include "ZorvJpegErrors.h"
#include "ZorvPlatformLog.h"

#include <QFile>
#include <cstring>

namespace {

// The length is tested first, so a marker shorter than the signature is never read past its end.
bool isMarker(const jpeg_marker_struct *marker, int code, QByteArrayView signature)
{
    return marker->marker == code && marker->data_length >= size_t(signature.size())
           && std::memcmp(marker->data, signature.data(), size_t(signature.size())) == 0;
}

// Writes the copy into a byte array, a chunk at a time.
struct Destination {
    // Must stay the first member: the callbacks cast libjpeg's `dest` pointer back to Destination.
    jpeg_destination_mgr manager;
    QByteArray *bytes;
};
constexpr qsizetype kChunk = 1 << 16;

void nextChunk(j_compress_ptr info, qsizetype used)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    // Reserving double keeps reallocations few: the first chunk reserves 128 KiB, the second fits,
    // the third reserves 384 KiB. The output pointer is taken afterwards, because growing may move
    // the bytes.
    if (destination->bytes->capacity() < used + kChunk)
        destination->bytes->reserve(2 * (used + kChunk));
    destination->bytes->resize(used + kChunk);
    destination->manager.next_output_byte = reinterpret_cast<JOCTET *>(destination->bytes->data() + used);
    destination->manager.free_in_buffer = size_t(kChunk);
}

void startDestination(j_compress_ptr info)
{
    nextChunk(info, 0);
}

boolean chunkFull(j_compress_ptr info)
{
    // libjpeg calls this once the whole chunk is used, so the array's size is the count of bytes
    // written.
    nextChunk(info, reinterpret_cast<Destination *>(info->dest)->bytes->size());
    return TRUE;
}

void endDestination(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    // Cuts off the unused tail of the last chunk.
    destination->bytes->resize(destination->bytes->size() - qsizetype(destination->manager.free_in_buffer));
}

// The copy, through libjpeg; no object with a destructor lives across its jumps. Returns whether `out`
// holds the copy.
bool transcode(std::FILE *file, ZorvJpegErrors &errors, Destination &destination)
{
    jpeg_decompress_struct source;
    jpeg_compress_struct copy;
    // Zeroed so that the destroy calls after a jump do nothing to an object not yet created.
    std::memset(&source, 0, sizeof source);
    std::memset(&copy, 0, sizeof copy);
    source.err = copy.err = errors.install();
    if (setjmp(errors.fatal)) {
        jpeg_destroy_compress(&copy);
        jpeg_destroy_decompress(&source);
        return false;
    }
    jpeg_create_decompress(&source);
    jpeg_create_compress(&copy);
    jpeg_stdio_src(&source, file);
    // Markers are dropped unless saved before the header is read; APP1 carries Exif and APP2 the
    // colour profile.
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(&source, JPEG_APP0 + m, 0xffff);
    jpeg_save_markers(&source, JPEG_COM, 0xffff);
    bool written = false;
    if (jpeg_read_header(&source, TRUE) == JPEG_HEADER_OK && source.progressive_mode) {
        jvirt_barray_ptr *coefficients = jpeg_read_coefficients(&source);
        // The count is complete only now, after every scan has been read. A warning leaves
        // `written` false without an error text, so nothing is logged.
        if (errors.manager.num_warnings == 0) {
            jpeg_copy_critical_parameters(&source, &copy);
            destination.manager.init_destination = startDestination;
            destination.manager.empty_output_buffer = chunkFull;
            destination.manager.term_destination = endDestination;
            copy.dest = &destination.manager;
            // The coefficients belong to `source`, which must live until jpeg_finish_compress.
            // Extra markers may be written only between these two calls.
            jpeg_write_coefficients(&copy, coefficients);
            for (const jpeg_marker_struct *m = source.marker_list; m; m = m->next) {
                // The library writes its own JFIF and Adobe markers from the copied parameters.
                if ((copy.write_JFIF_header && isMarker(m, JPEG_APP0, QByteArrayView("JFIF\0", 5)))
                    || (copy.write_Adobe_marker && isMarker(m, JPEG_APP0 + 14, "Adobe")))
                    continue;
                jpeg_write_marker(&copy, m->marker, m->data, m->data_length);
            }
            jpeg_finish_compress(&copy);
            written = true;
        }
    }
    jpeg_destroy_compress(&copy);
    jpeg_destroy_decompress(&source); // and the coefficients with it
    return written;
}

} // namespace

QByteArray ZorvSequentialJpeg::copyOfProgressive(const QString &path)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return QByteArray();
    ZorvJpegErrors errors;
    QByteArray copy;
    Destination destination{};
    destination.bytes = &copy;
    const bool written = transcode(file, errors, destination);
    std::fclose(file);
    if (!written) {
        if (!errors.error.isNull())
            qCInfo(lcMedia) << "A JPEG is read as it is, its sequential copy failed:" << errors.error;
        return QByteArray();
    }
    return copy;
}
