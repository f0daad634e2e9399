// Fetches N thumbnails (500 unless given) of distinct sizes through QFDownloadCenter and the same URLs
// with one curl process fetching them one after another (one connection), and prints both times and
// their ratio (goal: at most 0.8). The stand-in runs in a child process and makes each thumbnail once
// in a warm-up pass first, so both runs fetch ready answers. Usage: bench_thumbs [N]
#include "BenchServer.h"
#include "QFDownloadCenter.h"
#include "TestEnv.h"
#include "ZorvNotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {
double seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

double childrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// This process's system (kernel) CPU time so far.
double systemSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return seconds(u.ru_stime);
}

// Wall time of one curl process fetching every URL (into files of `folder` when given, else to
// /dev/null); its CPU time in `cpu`.
double curlAll(const QStringList &urls, double *cpu = nullptr, const QString &folder = QString())
{
    QStringList args{"-s"};
    for (qsizetype i = 0; i < urls.size(); ++i)
        args << "-o" << (folder.isEmpty() ? QStringLiteral("/dev/null") : folder + QStringLiteral("/%1.png").arg(i)) << urls.at(i);
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral("curl"), args);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (cpu)
        *cpu = childrenCpuSeconds() - cpuBefore;
    return seconds;
}
} // namespace

int main(int argc, char **argv)
{
    if (benchIsServer(argc, argv))
        return benchServe(argc, argv);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    TestEnv env;
    QTemporaryDir folder;
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(folder.path() + "/pic.png");
    BenchServerProcess server(folder.path());
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_thumbs: the stand-in did not start\n");
        return 1;
    }
    env.pointServiceAt(server.port());

    QStringList urls;
    for (int i = 0; i < count; ++i)
        urls << server.thumbUrl("pic.png") + QStringLiteral("?s=%1X").arg(16 + i);
    curlAll(urls); // warm-up: the stand-in makes each thumbnail once

    QEventLoop loop;
    QObject context;
    QSet<QString> pending(urls.begin(), urls.end());
    int failed = 0;
    ZorvNotificationCenter::defaultCenter().addObserver(&context, QFDownloadCenter::kCallBackNotification,
                                                        [&](const ZorvNotification &n) {
                                                            auto ret = QFDownloadRet::fromNotification(n);
                                                            if (!ret || !pending.remove(ret->mDownloadURL))
                                                                return;
                                                            failed += ret->mRetCode != 0;
                                                            if (pending.isEmpty())
                                                                loop.quit();
                                                        });
    const double cpuBefore = benchCpuSeconds();
    const double systemBefore = systemSeconds();
    const double serverBefore = server.cpuSeconds();
    const QByteArray mainName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15).toUtf8();
    const double mainBefore = benchThreadCpuSeconds(mainName);
    const double workerBefore = benchThreadCpuSeconds("FeedZorvThread");
    QElapsedTimer clock;
    clock.start();
    for (const QString &u : urls)
        QFDownloadCenter::defaultCenter()->requestThumbWithURL(u);
    if (!pending.isEmpty())
        loop.exec();
    const double clientSeconds = clock.nsecsElapsed() / 1e9;
    const double clientCpu = benchCpuSeconds() - cpuBefore;
    const double clientSystem = systemSeconds() - systemBefore;
    const double mainCpu = benchThreadCpuSeconds(mainName) - mainBefore;
    const double workerCpu = benchThreadCpuSeconds("FeedZorvThread") - workerBefore;
    const double serverForClient = server.cpuSeconds() - serverBefore;
    double curlCpu = 0;
    const double serverBeforeCurl = server.cpuSeconds();
    const double curlSeconds = curlAll(urls, &curlCpu);
    const double serverForCurl = server.cpuSeconds() - serverBeforeCurl;
    // The same fetch saving each picture, as the client does, in the client's file system.
    QTemporaryDir saved(env.dataFolder() + QStringLiteral("/curl-XXXXXX"));
    double curlSavingCpu = 0;
    const double curlSavingSeconds = curlAll(urls, &curlSavingCpu, saved.path());
    std::printf("thumbnails: %d (%d failed)\n", count, failed);
    std::printf("client through the centre: %.3f s (CPU a thumbnail: client %.0f us of which kernel %.0f us, stand-in %.0f us)\n",
                clientSeconds, clientCpu / count * 1e6, clientSystem / count * 1e6, serverForClient / count * 1e6);
    std::printf("  main thread %.0f us, worker thread %.0f us a thumbnail\n", mainCpu / count * 1e6, workerCpu / count * 1e6);
    std::printf("sequential curl:           %.3f s (CPU a thumbnail: curl %.0f us, stand-in %.0f us)\n", curlSeconds,
                curlCpu / count * 1e6, serverForCurl / count * 1e6);
    std::printf("sequential curl saving files: %.3f s (CPU a thumbnail: curl %.0f us)\n", curlSavingSeconds,
                curlSavingCpu / count * 1e6);
    std::printf("ratio client/curl time: %.2f (goal at most 0.8); against curl saving files: %.2f\n",
                clientSeconds / curlSeconds, clientSeconds / curlSavingSeconds);
    return failed == 0 ? 0 : 1;
}
