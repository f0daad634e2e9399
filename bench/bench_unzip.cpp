// Extracts a zip of many files (1024 MiB of stored data unless given: bench_unzip [MiB]) through
// QFUncompress::UnzipFrom and through `unzip -qo`, and prints both times, their ratio unzip/ours
// (goal: at least 0.9) and this process's peak memory. The archive is made first with zip.h in a
// temporary folder, which needs about three times its size free on disk.
#include "QFUncompress.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <zip.h>

namespace {
long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestEnv env;
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QTemporaryDir dir;
    const QString archive = dir.filePath("many.zip");
    zipFile zf = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    if (!zf) {
        std::fprintf(stderr, "cannot make the archive\n");
        return 1;
    }
    // Files of 256 KiB in folders of 64, half of each file compressible text, half noise.
    const qint64 fileBytes = 256 * 1024;
    const qint64 files = qMax<qint64>(1, mib * 1024 * 1024 / fileBytes);
    QByteArray data(fileBytes, Qt::Uninitialized);
    QRandomGenerator rng(1);
    for (qint64 i = 0; i < files; ++i) {
        for (qint64 k = 0; k < fileBytes / 2; ++k)
            data[k] = char('a' + (k + i) % 26);
        for (qint64 k = fileBytes / 2; k < fileBytes; ++k)
            data[k] = char(rng.bounded(256));
        const QByteArray name = QStringLiteral("d%1/f%2.bin").arg(i / 64).arg(i).toUtf8();
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1);
        zipWriteInFileInZip(zf, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    std::printf("archive: %lld files, %lld MiB unpacked, %.1f MiB packed\n", files, mib,
                QFileInfo(archive).size() / 1048576.0);

    const QString ours = dir.filePath("ours");
    QElapsedTimer clock;
    clock.start();
    const int rc = QFUncompress::UnzipFrom(archive, ours);
    const double oursSeconds = clock.nsecsElapsed() / 1e9;
    if (rc != 0) {
        std::fprintf(stderr, "UnzipFrom failed\n");
        return 1;
    }
    QDir(ours).removeRecursively();

    const QString theirs = dir.filePath("theirs");
    clock.restart();
    QProcess::execute("unzip", {"-qo", archive, "-d", theirs});
    const double unzipSeconds = clock.nsecsElapsed() / 1e9;

    std::printf("UnzipFrom:%.2f s  unzip -qo:%.2f s  ratio unzip/ours:%.2f (goal >= 0.9)  peak memory:%ld KiB\n",
                oursSeconds, unzipSeconds, unzipSeconds / oursSeconds, peakKiB());
    return 0;
}
