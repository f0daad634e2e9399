// Downloads one large file (1 GiB unless given in MiB) from the stand-in through QFDownloadCenter and
// with "curl -o", and prints the throughput ratio (goal: at least 0.9 of curl) and the client's peak
// resident memory growth during its download (goal: under 64 MiB). Usage: bench_download [MiB]
#include "BenchServer.h"
#include "File.h"
#include "FileManager.h"
#include "QFDownloadCenter.h"
#include "TestEnv.h"
#include "ZorvNotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const qint64 size = mib * 1024 * 1024;
    TestEnv env;
    QTemporaryDir folder;
    if (!FileServing::writeGeneratedFile(folder.path() + "/big.bin", size)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    BenchServer bench(folder.path());
    env.pointServiceAt(bench.server->port());

    // Client and curl take turns, twice each, and the faster run of each counts: the write-back of the
    // generated file and of the previous run's copy then weighs on both sides alike.
    double clientSeconds = 1e9;
    double curlSeconds = 1e9;
    qint64 peak = 0;
    const qint64 rssBefore = benchMemoryKiB("VmRSS:");
    for (int round = 0; round < 2; ++round) {
        auto file = std::make_shared<File>();
        file->mUserId = "1001";
        file->mPath = QStringLiteral("/bench%1").arg(round);
        file->mName = "big.bin";
        file->mNodeId = "1";
        file->mDownloadURL = bench.files->fileUrl("big.bin");

        QEventLoop loop;
        QObject context;
        int code = -2;
        ZorvNotificationCenter::defaultCenter().addObserver(&context, QFDownloadCenter::kCallBackNotification,
                                                            [&](const ZorvNotification &n) {
                                                                auto ret = QFDownloadRet::fromNotification(n);
                                                                if (ret && ret->mDownloadURL == file->mDownloadURL) {
                                                                    code = ret->mRetCode;
                                                                    loop.quit();
                                                                }
                                                            });
        benchResetPeak();
        QElapsedTimer clock;
        clock.start();
        QFDownloadCenter::defaultCenter()->requestFile(file);
        loop.exec();
        clientSeconds = qMin(clientSeconds, clock.nsecsElapsed() / 1e9);
        peak = qMax(peak, benchMemoryKiB("VmHWM:"));
        if (code != 0) {
            std::fprintf(stderr, "client download failed\n");
            return 1;
        }
        QFile::remove(QFDownloadCenter::localPathWithFile(file));

        const QString out = folder.path() + "/curl.bin";
        clock.restart();
        const int rc = QProcess::execute(QStringLiteral("curl"), {"-s", "-o", out, file->mDownloadURL});
        curlSeconds = qMin(curlSeconds, clock.nsecsElapsed() / 1e9);
        if (rc != 0 || QFileInfo(out).size() != size) {
            std::fprintf(stderr, "curl failed (%d)\n", rc);
            return 1;
        }
        QFile::remove(out);
    }
    const double clientRate = size / clientSeconds / 1048576.0;
    const double curlRate = size / curlSeconds / 1048576.0;
    std::printf("size: %lld MiB\n", (long long)mib);
    std::printf("client: %.2f s (%.1f MiB/s)\n", clientSeconds, clientRate);
    std::printf("curl:   %.2f s (%.1f MiB/s)\n", curlSeconds, curlRate);
    std::printf("throughput ratio client/curl: %.2f (goal >= 0.90)\n", clientRate / curlRate);
    std::printf("peak resident growth: %.1f MiB (goal < 64 MiB)\n", (peak - rssBefore) / 1024.0);
    return 0;
}
