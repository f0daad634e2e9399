/*
 * Wraps a decoded picture in a QImage whose cleanup function lowers an atomic live count, while a
 * second atomic keeps the highest count seen.
 */
#include "ZorvDecodedPictures.h"

#include <QColorSpace>
#include <atomic>

namespace {
std::atomic<int> gLive{0};
std::atomic<int> gPeak{0};

void released(void *info)
{
    delete static_cast<QImage *>(info);
    --gLive;
}
} // namespace

QImage ZorvDecodedPictures::counted(QImage picture)
{
    if (picture.isNull())
        return picture;
    // A picture over the decoded one's pixels, which keeps the decoded one until its last copy goes.
    auto *held = new QImage(std::move(picture));
    QImage out(held->constBits(), held->width(), held->height(), held->bytesPerLine(), held->format(), released, held);
    // The constructor above takes only pixels and layout, so the remaining properties are carried
    // across one by one.
    out.setColorTable(held->colorTable());
    out.setColorSpace(held->colorSpace());
    out.setDotsPerMeterX(held->dotsPerMeterX());
    out.setDotsPerMeterY(held->dotsPerMeterY());
    out.setOffset(held->offset());
    for (const QString &key : held->textKeys())
        out.setText(key, held->text(key));
    const int now = ++gLive;
    // A failed exchange reloads peak: with now at 5 and another thread raising peak to 6, the loop
    // ends without lowering it.
    int peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return out;
}

int ZorvDecodedPictures::live()
{
    return gLive.load();
}

int ZorvDecodedPictures::peak()
{
    return gPeak.load();
}

void ZorvDecodedPictures::resetPeak()
{
    gPeak.store(gLive.load());
}
