// Big photos read at the size they are shown at: for each of a 48 MP and a 108 MP PNG (as the client
// uploads them), JPEG and a 48 MP HEIC, the time and the peak memory growth of the stand-in's 640 x 640
// thumbnail, of the client's read of an album page (645 x 474 at full zoom, twice that), and, for
// reference, of decoding the whole picture (within the bound) before scaling it.
// Usage: bench_bigpictures
#include "ModelSamples.h"
#include "ProcessMemory.h"
#include "TestPictures.h"
#include "ZorvPictureBound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// A picture of two flat halves: cheap to write at any size.
bool write(const QString &path, const QSize &size, const QByteArray &format)
{
    if (format == "HEIC")
        return TestPictures::writeTwoToneHeic(path, size, QColor(200, 40, 40), QColor(40, 60, 210));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(QColor(200, 40, 40));
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(row + size.width() / 2, row + size.width(), qRgb(40, 60, 210));
    }
    return image.save(path, format.constData(), 85);
}

// Seconds and MiB of peak growth of one run of `work`; false when it gave nothing.
bool measure(const std::function<bool()> &work, double *seconds, double *mib)
{
    ProcessMemory::resetPeak(0);
    const qint64 before = ProcessMemory::statusKiB(0, "VmRSS:");
    QElapsedTimer clock;
    clock.start();
    const bool ok = work();
    *seconds = clock.nsecsElapsed() / 1e9;
    *mib = (ProcessMemory::statusKiB(0, "VmHWM:") - before) / 1024.0;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QSize page = QSize(645, 474) * 2;
    struct Case {
        const char *label;
        QSize size;
        QByteArray format;
    } cases[] = {{"PNG 8000 x 6000 (48 MP)", {8000, 6000}, "PNG"},    {"PNG 12000 x 9000 (108 MP)", {12000, 9000}, "PNG"},
                 {"JPEG 8000 x 6000 (48 MP)", {8000, 6000}, "JPEG"},  {"JPEG 12000 x 9000 (108 MP)", {12000, 9000}, "JPEG"},
                 {"HEIC 8000 x 6000 (48 MP)", {8000, 6000}, "HEIC"}};
    std::printf("| picture | stand-in's 640 x 640 thumbnail | client's album page | whole decode, then scaled |\n|---|---|---|---|\n");
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("picture"));
        if (!write(path, c.size, c.format)) {
            std::fprintf(stderr, "cannot write %s\n", c.label);
            return 1;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        file.close();
        double ts = 0, tm = 0, as = 0, am = 0, ws = 0, wm = 0;
        const bool thumb = measure([&] { return !ModelSamples::thumbnail(bytes, QStringLiteral("640X640")).isEmpty(); }, &ts, &tm);
        const QSize fitted = c.size.scaled(page, Qt::KeepAspectRatio);
        QString album = QStringLiteral("(the album reads no HEIC)");
        QString whole = album;
        if (c.format != "HEIC") {
            const bool read = measure(
                [&] {
                    QImageReader reader(path);
                    return !ZorvPictureBound::read(reader, fitted).image.isNull();
                },
                &as, &am);
            album = read ? QStringLiteral("%1 s, %2 MiB").arg(as, 0, 'f', 2).arg(am, 0, 'f', 0) : QStringLiteral("failed");
            ZorvPictureBound::admitUpToBound();
            const bool decoded = measure(
                [&] {
                    QImage image;
                    return image.loadFromData(bytes) && !image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).isNull();
                },
                &ws, &wm);
            whole = decoded ? QStringLiteral("%1 s, %2 MiB").arg(ws, 0, 'f', 2).arg(wm, 0, 'f', 0) : QStringLiteral("failed");
        }
        const auto cell = [](bool ok, double s, double m) {
            return ok ? QStringLiteral("%1 s, %2 MiB").arg(s, 0, 'f', 2).arg(m, 0, 'f', 0) : QStringLiteral("failed");
        };
        std::printf("| %s | %s | %s | %s |\n", c.label, qPrintable(cell(thumb, ts, tm)), qPrintable(album), qPrintable(whole));
        std::fflush(stdout);
    }
    return 0;
}
