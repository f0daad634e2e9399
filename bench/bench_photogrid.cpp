// The photo grid opening a library folder of generated 2048 x 1536 JPEG pictures (a few dozen
// distinct ones, hard-linked): time to the first screen of thumbnails (every visible tile) against a
// bare QImageReader scaled read of the same pictures, their ratio, and the peak memory of a run with
// 500 and one with 5,000 pictures (each in a child process of its own).
#include "LocalPhotoListViewController.h"
#include "TestEnv.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvTimeScale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>

namespace {
constexpr int kDistinct = 24;
constexpr int kSide = 76;

long peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool makeLibrary(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList originals;
    for (int i = 0; i < kDistinct; ++i) {
        QImage image(2048, 1536, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor::fromHsv(i * 15, 160, 210));
        p.setPen(QPen(Qt::white, 40));
        p.drawEllipse(QRect(300 + i * 20, 200, 1200, 1000));
        p.end();
        const QString path = QStringLiteral("%1/o%2.jpg").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
        if (!image.save(path, "JPG", 85))
            return false;
        originals << path;
    }
    for (int i = kDistinct; i < count; ++i) {
        std::error_code ec;
        std::filesystem::create_hard_link(originals.at(i % kDistinct).toStdString(),
                                          QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 5, 10, QLatin1Char('0')).toStdString(),
                                          ec);
        if (ec)
            return false;
    }
    return true;
}

// One run: the grid opens the folder; returns the milliseconds to the first screen.
double openGrid(int *visibleTiles)
{
    LocalPhotoListViewController grid(QSize(320, 600), QSize(kSide, kSide));
    grid.view()->show();
    QElapsedTimer t;
    t.start();
    grid.getLibPhoto();
    // Every visible tile has its thumbnail, and the rows fill the view unless the library ends
    // before (the scan may still run behind the first screen).
    auto firstScreen = [&] {
        const QList<int> rows = grid.tableView()->visibleRows();
        if (rows.isEmpty())
            return false;
        if (!grid.isLoaded() && int(rows.size()) * grid.lineHeight() < grid.tableView()->height())
            return false;
        int tiles = 0;
        for (int row : rows)
            for (int i = 0; i < grid.photoNumberPreLine(); ++i) {
                const int index = row * grid.photoNumberPreLine() + i;
                if (index >= grid.mPhotoItemArray.size())
                    continue;
                if (grid.mPhotoItemArray.at(index)->mImage.isNull())
                    return false;
                ++tiles;
            }
        *visibleTiles = tiles;
        return true;
    };
    while (!firstScreen())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    TestEnv env;
    ZorvTimeScale::setFactor(1000); // the grid's own delayed read stays out of the measurement

    // Child: one run at the given size, printing its peak memory.
    if (argc == 3 && QByteArray(argv[1]) == "--run") {
        env.setSetting(QStringLiteral("library/photos"), QString::fromLocal8Bit(argv[2]));
        int tiles = 0;
        const double ms = openGrid(&tiles);
        std::printf("%.3f %d %ld\n", ms, tiles, peakKiB());
        return 0;
    }

    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("lib500"));
    const QString large = dir.filePath(QStringLiteral("lib5000"));
    if (!makeLibrary(small, 500) || !makeLibrary(large, 5000)) {
        std::fprintf(stderr, "cannot make the libraries\n");
        return 1;
    }
    auto child = [&](const QString &folder, double *ms, int *tiles, long *kib) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), folder});
        p.waitForFinished(600000);
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 3)
            return false;
        *ms = parts[0].toDouble();
        *tiles = parts[1].toInt();
        *kib = parts[2].toLong();
        return true;
    };
    double ms500 = 0, ms5000 = 0;
    int tiles500 = 0, tiles5000 = 0;
    long kib500 = 0, kib5000 = 0;
    if (!child(small, &ms500, &tiles500, &kib500) || !child(large, &ms5000, &tiles5000, &kib5000)) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }

    // The bare reads of the same visible pictures, in this process.
    QStringList names = QDir(large).entryList(QDir::Files, QDir::Name);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < tiles5000 && i < names.size(); ++i) {
        QImageReader reader(QDir(large).filePath(names.at(i)));
        const QSize s = reader.size();
        const qreal scale = qreal(kSide) / qMin(s.width(), s.height());
        reader.setScaledSize(QSize(qRound(s.width() * scale), qRound(s.height() * scale)));
        if (reader.read().isNull())
            return 1;
    }
    const double bare = t.nsecsElapsed() / 1e6;
    std::printf("photo grid, 5,000 pictures: first screen (%d tiles) %.1f ms; bare scaled reads %.1f ms; ratio %.2f "
                "(goals: under 300 ms, at most 1.5)\n",
                tiles5000, ms5000, bare, bare > 0 ? ms5000 / bare : 0.0);
    std::printf("photo grid, 500 pictures: first screen %.1f ms\n", ms500);
    std::printf("peak memory: 500 pictures %ld KiB, 5,000 pictures %ld KiB, difference %.2f MiB (goal: at most 8)\n",
                kib500, kib5000, (kib5000 - kib500) / 1024.0);
    return 0;
}
