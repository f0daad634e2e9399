#include "ZorvPictureLimit.h"

#include <QImageReader>
#include <mutex>

namespace {
// The deepest form Qt decodes a photo into (16 bits a channel with alpha).
constexpr qint64 kMaxBytesPerPixel = 8;
} // namespace

bool ZorvPictureLimit::fits(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= kMaxPixels;
}

void ZorvPictureLimit::admitUpToBound()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt refuses above 128 MiB by default, a 5792 x 5792 picture; the bound above is checked on the
        // header of every read, so Qt's check only has to let the bound through.
        QImageReader::setAllocationLimit(int(kMaxPixels * kMaxBytesPerPixel / (1024 * 1024)) + 1);
    });
}
