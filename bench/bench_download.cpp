// Downloads one large file (1 GiB unless given in MiB) from the stand-in, which runs in a child process,
// through QFDownloadCenter and with "curl -o", and prints the throughput ratio (goal: at least 0.95 of
// curl), the CPU time each spends a GiB, and the client's peak resident memory growth during its
// download (goal: under 64 MiB). Usage: bench_download [MiB]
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
#include <sys/resource.h>

namespace {
// CPU time of the children waited for so far (curl), in seconds.
double childrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    if (benchIsServer(argc, argv))
        return benchServe(argc, argv);
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const qint64 size = mib * 1024 * 1024;
    TestEnv env;
    QTemporaryDir folder;
    if (!FileServing::writeGeneratedFile(folder.path() + "/big.bin", size)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    BenchServerProcess server(folder.path());
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_download: the stand-in did not start\n");
        return 1;
    }
    env.pointServiceAt(server.port());

    // Client and curl take turns, twice each, and the faster run of each counts: the write-back of the
    // generated file and of the previous run's copy then weighs on both sides alike.
    double clientSeconds = 1e9;
    double curlSeconds = 1e9;
    double clientCpu = 1e9;
    double curlCpu = 1e9;
    qint64 peak = 0;
    const qint64 rssBefore = benchMemoryKiB("VmRSS:");
    for (int round = 0; round < 2; ++round) {
        auto file = std::make_shared<File>();
        file->mUserId = "1001";
        file->mPath = QStringLiteral("/bench%1").arg(round);
        file->mName = "big.bin";
        file->mNodeId = "1";
        file->mDownloadURL = server.fileUrl("big.bin");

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
        const double cpuBefore = benchCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QFDownloadCenter::defaultCenter()->requestFile(file);
        loop.exec();
        clientSeconds = qMin(clientSeconds, clock.nsecsElapsed() / 1e9);
        clientCpu = qMin(clientCpu, benchCpuSeconds() - cpuBefore);
        peak = qMax(peak, benchMemoryKiB("VmHWM:"));
        if (code != 0) {
            std::fprintf(stderr, "client download failed\n");
            return 1;
        }
        QFile::remove(QFDownloadCenter::localPathWithFile(file));

        const QString out = folder.path() + "/curl.bin";
        const double curlCpuBefore = childrenCpuSeconds();
        clock.restart();
        const int rc = QProcess::execute(QStringLiteral("curl"), {"-s", "-o", out, file->mDownloadURL});
        curlSeconds = qMin(curlSeconds, clock.nsecsElapsed() / 1e9);
        curlCpu = qMin(curlCpu, childrenCpuSeconds() - curlCpuBefore);
        if (rc != 0 || QFileInfo(out).size() != size) {
            std::fprintf(stderr, "curl failed (%d)\n", rc);
            return 1;
        }
        QFile::remove(out);
    }
    const double clientRate = size / clientSeconds / 1048576.0;
    const double curlRate = size / curlSeconds / 1048576.0;
    const double gib = double(size) / (1024.0 * 1024.0 * 1024.0);
    std::printf("size: %lld MiB, the stand-in in its own process\n", (long long)mib);
    std::printf("client: %.2f s (%.1f MiB/s), CPU %.2f s a GiB\n", clientSeconds, clientRate, clientCpu / gib);
    std::printf("curl:   %.2f s (%.1f MiB/s), CPU %.2f s a GiB\n", curlSeconds, curlRate, curlCpu / gib);
    std::printf("throughput ratio client/curl: %.2f (goal >= 0.95)\n", clientRate / curlRate);
    std::printf("peak resident growth: %.1f MiB (goal < 64 MiB)\n", (peak - rssBefore) / 1024.0);
    return 0;
}
