// Prepares library photos for upload through the upload queue (the full-resolution read and the PNG
// write) and prints, per photo, the time until the PNG is written and the peak resident memory growth
// beside the size of one decoded picture (JPEG: four bytes a pixel; HEIC: three); then the same for a
// batch of three 108 MP photos, until the last PNG is written.
//   bench_photoupload [--no-heic]
// Every photo is prepared in a child process of its own (this program with --prepare), so each peak
// starts from the same resident memory.
#include "ProcessMemory.h"
#include "QFUploadManager.h"
#include "TestPictures.h"
#include "ZorvDecodedPictures.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A photo-like picture: smooth ramps with fine grain, so that the encoders have work like a photo's.
QImage photoLike(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    QRandomGenerator grain(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int g = int(grain.bounded(9u)) - 4;
            row[x] = qRgb(qBound(0, x * 255 / size.width() + g, 255), qBound(0, y * 255 / size.height() + g, 255),
                          qBound(0, 128 + g, 255));
        }
    }
    return image;
}

// The library photos through the queue, added at once, until every PNG is written (a written entry
// has its size; its registration then fails at once, as there is no service). Gives the entries, the
// time taken in ms and the peak growth of the resident memory in KiB.
struct Prepared {
    QList<std::shared_ptr<UploadInfo>> entries;
    qint64 ms = 0;
    qint64 peakKiB = 0;
};
Prepared prepareAll(const QStringList &names, const QStringList &targets)
{
    Prepared p;
    QFUploadManager queue;
    ProcessMemory::resetPeak(0);
    const qint64 before = ProcessMemory::statusKiB(0, "VmRSS:");
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < names.size(); ++i)
        p.entries << queue.uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile(names[i]), targets[i],
                                                          QStringLiteral("1001"), QStringLiteral("topic"),
                                                          QStringLiteral("folder"), QStringLiteral("/bench/photo.png"));
    const auto pending = [&p]() {
        for (const auto &e : std::as_const(p.entries))
            if (e && e->fileSize() == 0 && e->status() != UploadInfo::Failed)
                return true;
        return false;
    };
    while (pending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    p.ms = clock.elapsed();
    p.peakKiB = ProcessMemory::statusKiB(0, "VmHWM:") - before;
    return p;
}

// The child: one photo through the queue until its PNG is written. Prints "ms peakKiB width height".
int prepare(const QString &name, const QString &target)
{
    QTextStream out(stdout);
    const Prepared p = prepareAll({name}, {target});
    const std::shared_ptr<UploadInfo> &entry = p.entries.first();
    if (!entry || entry->fileSize() == 0) {
        out << "failed\n";
        return 1;
    }
    const QSize written = QImageReader(target).size();
    out << p.ms << ' ' << p.peakKiB << ' ' << written.width() << ' ' << written.height() << '\n';
    return 0;
}

// The child for a batch: the photos until every PNG is written. Prints "ms peakKiB mostDecodedAtOnce".
int prepareBatch(const QStringList &names, const QString &targetDir)
{
    QTextStream out(stdout);
    QStringList targets;
    for (const QString &name : names)
        targets << targetDir + QLatin1Char('/') + name + QStringLiteral(".png");
    const Prepared p = prepareAll(names, targets);
    for (const auto &e : p.entries) {
        if (!e || e->fileSize() == 0) {
            out << "failed\n";
            return 1;
        }
    }
    out << p.ms << ' ' << p.peakKiB << ' ' << ZorvDecodedPictures::peak() << '\n';
    return 0;
}

// Three 108 MP photos added at once: the peak while the queue reads and writes them one after the other.
int batchRow(QTextStream &out, const QCoreApplication &app, const QString &photos, const QString &targetDir)
{
    const QSize size(12000, 9000);
    QStringList names;
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("IMG_108MP_%1.jpg").arg(i);
        const QImage picture = photoLike(size);
        if (!TestPictures::writeOrientedJpeg(photos + QLatin1Char('/') + name, picture, 1, 90)) {
            out << "bench_photoupload: cannot make " << name << '\n';
            return 1;
        }
        names << name;
    }
    QDir().mkpath(targetDir);
    QProcess run;
    run.start(app.applicationFilePath(), {QStringLiteral("--prepare-batch"), photos, names.join(QLatin1Char(',')), targetDir});
    run.waitForFinished(-1);
    const QList<QByteArray> f = run.readAllStandardOutput().trimmed().split(' ');
    if (run.exitCode() != 0 || f.size() != 3) {
        out << "bench_photoupload: the batch was not prepared\n";
        return 1;
    }
    const double decodedMiB = double(size.width()) * size.height() * 4 / (1024 * 1024);
    out << QStringLiteral("%1 %2 %3 %4 %5  (at most %6 decoded at once)\n")
               .arg(QStringLiteral("3 x 108 MP, one batch"), -21)
               .arg(QStringLiteral("12000x9000"), -12)
               .arg(QString(f[0]), 12)
               .arg(f[1].toLongLong() / 1024.0, 17, 'f', 0)
               .arg(decodedMiB, 17, 'f', 0)
               .arg(QString(f[2]));
    for (const QString &name : std::as_const(names)) {
        QFile::remove(photos + QLatin1Char('/') + name);
        QFile::remove(targetDir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool child = argc >= 5 && QByteArray(argv[1]) == "--prepare";
    const bool batchChild = argc >= 5 && QByteArray(argv[1]) == "--prepare-batch";
    QTemporaryDir dir;
    if (!child && !batchChild) {
        qputenv("ZORV_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        qputenv("ZORV_CONFIG", QFile::encodeName(dir.filePath(QStringLiteral("zorv.ini"))));
    }
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*.debug=false\nzorv.*.info=false\nzorv.*.warning=false"));
    if (child)
        return prepare(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (batchChild)
        return prepareBatch(QString::fromLocal8Bit(argv[3]).split(QLatin1Char(',')), QString::fromLocal8Bit(argv[4]));

    QTextStream out(stdout);
    const bool heic = !app.arguments().contains(QStringLiteral("--no-heic"));
    const QString photos = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    {
        QSettings ini(dir.filePath(QStringLiteral("zorv.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("library/photos"), photos);
        // No service: the registration after the write fails at once.
        ini.setValue(QStringLiteral("service/main"), QStringLiteral("http://127.0.0.1:9"));
    }
    struct Photo {
        QString name;
        QSize size; // as stored
        int orientation = 1; // the EXIF tag: 6 is a phone held upright, stored a quarter turn left
        bool progressive = false;
    };
    QList<Photo> list{{QStringLiteral("IMG_12MP.jpg"), QSize(4000, 3000)},
                      {QStringLiteral("IMG_48MP.jpg"), QSize(8000, 6000)},
                      {QStringLiteral("IMG_48MP_upright.jpg"), QSize(8000, 6000), 6},
                      {QStringLiteral("IMG_48MP_prog.jpg"), QSize(8000, 6000), 1, true},
                      {QStringLiteral("IMG_48MP_prog_up.jpg"), QSize(8000, 6000), 6, true},
                      {QStringLiteral("IMG_108MP.jpg"), QSize(12000, 9000)}};
    // HEVC encodes one picture of at most about 35 million pixels: 12 MP is as large as it makes here.
    if (heic)
        list.append({QStringLiteral("IMG_12MP.heic"), QSize(4000, 3000)});

    out << "photo                 size         prepare ms   peak growth MiB   one decoded MiB\n";
    for (const Photo &photo : std::as_const(list)) {
        const QString path = photos + QLatin1Char('/') + photo.name;
        const bool heif = photo.name.endsWith(QLatin1String(".heic"));
        bool made = false;
        {
            const QImage picture = photoLike(photo.size);
            made = heif ? TestPictures::writeHeic(path, picture, 320)
                        : TestPictures::writeOrientedJpeg(path, picture, photo.orientation, 90, photo.progressive);
        }
        if (!made) {
            out << "bench_photoupload: cannot make " << photo.name << '\n';
            return 1;
        }
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--prepare"), photos, photo.name, dir.filePath(QStringLiteral("out.png"))});
        run.waitForFinished(-1);
        const QList<QByteArray> f = run.readAllStandardOutput().trimmed().split(' ');
        if (run.exitCode() != 0 || f.size() != 4) {
            out << "bench_photoupload: " << photo.name << " was not prepared\n";
            return 1;
        }
        const QSize shown = photo.orientation >= 5 ? photo.size.transposed() : photo.size;
        const double decodedMiB = double(photo.size.width()) * photo.size.height() * (heif ? 3 : 4) / (1024 * 1024);
        out << QStringLiteral("%1 %2 %3 %4 %5%6\n")
                   .arg(photo.name, -21)
                   .arg(QStringLiteral("%1x%2").arg(QString(f[2])).arg(QString(f[3])), -12)
                   .arg(QString(f[0]), 12)
                   .arg(f[1].toLongLong() / 1024.0, 17, 'f', 0)
                   .arg(decodedMiB, 17, 'f', 0)
                   .arg(QSize(f[2].toInt(), f[3].toInt()) == shown ? QString() : QStringLiteral("  (wrong size)"));
        out.flush();
        QFile::remove(path);
        QFile::remove(dir.filePath(QStringLiteral("out.png")));
    }
    return batchRow(out, app, photos, dir.filePath(QStringLiteral("batch")));
}
