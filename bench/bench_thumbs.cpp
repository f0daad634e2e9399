// Fetches N thumbnails (2,000 unless given, of 500 sizes in turn) through QFDownloadCenter and the same URLs
// with one curl process fetching them one after another (one connection), and prints both times and
// their ratio (goal: at most 0.8). The stand-in runs in a child process and makes each thumbnail once
// in a warm-up pass first, so both runs fetch ready answers. Client and curl take turns for R rounds
// (15 unless given) of new URLs, every other round curl first; the medians over the rounds are printed,
// the ratio (the median of the ratios within a round) with its quartiles. Usage: bench_thumbs [N] [R]
#include "BenchServer.h"
#include "BenchTiming.h"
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
#include <algorithm>
#include <cstdio>
#include <vector>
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
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 15;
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

    // Each round fetches its own URLs (the "r" argument makes new cache paths for the client; the
    // stand-in keys its thumbnails by size alone), so client and curl take turns on ready answers.
    const auto roundUrls = [&](int round) {
        QStringList urls;
        for (int i = 0; i < count; ++i)
            urls << server.thumbUrl("pic.png") + QStringLiteral("?s=%1X&r=%2&i=%3").arg(16 + i % 500).arg(round).arg(i);
        return urls;
    };
    curlAll(roundUrls(-1)); // warm-up: the stand-in makes each thumbnail once

    struct Round {
        double client, clientCpu, clientSystem, mainCpu, workerCpu, serverForClient;
        double curl, curlCpu, serverForCurl, curlSaving, curlSavingCpu;
    };
    std::vector<Round> results;
    int failed = 0;
    const QByteArray mainName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15).toUtf8();
    for (int round = 0; round < rounds; ++round) {
        const QStringList urls = roundUrls(round);
        Round r{};
        // Every other round curl goes first.
        const bool curlFirst = round % 2;
        double serverBeforeCurl = server.cpuSeconds();
        if (curlFirst) {
            r.curl = curlAll(urls, &r.curlCpu);
            r.serverForCurl = server.cpuSeconds() - serverBeforeCurl;
        }
        QEventLoop loop;
        QObject context;
        QSet<QString> pending(urls.begin(), urls.end());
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
        const double mainBefore = benchThreadCpuSeconds(mainName);
        const double workerBefore = benchThreadCpuSeconds("FeedZorvThread");
        QElapsedTimer clock;
        clock.start();
        for (const QString &u : urls)
            QFDownloadCenter::defaultCenter()->requestThumbWithURL(u);
        if (!pending.isEmpty())
            loop.exec();
        r.client = clock.nsecsElapsed() / 1e9;
        r.clientCpu = benchCpuSeconds() - cpuBefore;
        r.clientSystem = systemSeconds() - systemBefore;
        r.mainCpu = benchThreadCpuSeconds(mainName) - mainBefore;
        r.workerCpu = benchThreadCpuSeconds("FeedZorvThread") - workerBefore;
        r.serverForClient = server.cpuSeconds() - serverBefore;
        if (!curlFirst) {
            serverBeforeCurl = server.cpuSeconds();
            r.curl = curlAll(urls, &r.curlCpu);
            r.serverForCurl = server.cpuSeconds() - serverBeforeCurl;
        }
        // The same fetch saving each picture, as the client does, in the client's file system.
        QTemporaryDir saved(env.dataFolder() + QStringLiteral("/curl-XXXXXX"));
        r.curlSaving = curlAll(urls, &r.curlSavingCpu, saved.path());
        std::printf("round %d: client %.3f s, curl %.3f s, curl saving files %.3f s: ratio %.2f\n", round + 1, r.client,
                    r.curl, r.curlSaving, r.client / r.curl);
        results.push_back(r);
    }
    const auto median = [&](auto field) {
        std::vector<double> v;
        for (const Round &r : results)
            v.push_back(field(r));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double us = 1e6 / count;
    std::printf("thumbnails: %d a round, %d rounds (%d failed); medians over the rounds:\n", count, rounds, failed);
    std::printf("client through the centre: %.3f s (CPU a thumbnail: client %.0f us of which kernel %.0f us, stand-in %.0f us)\n",
                median([](const Round &r) { return r.client; }), median([](const Round &r) { return r.clientCpu; }) * us,
                median([](const Round &r) { return r.clientSystem; }) * us,
                median([](const Round &r) { return r.serverForClient; }) * us);
    std::printf("  main thread %.0f us, worker thread %.0f us a thumbnail\n", median([](const Round &r) { return r.mainCpu; }) * us,
                median([](const Round &r) { return r.workerCpu; }) * us);
    std::printf("sequential curl:           %.3f s (CPU a thumbnail: curl %.0f us, stand-in %.0f us)\n",
                median([](const Round &r) { return r.curl; }), median([](const Round &r) { return r.curlCpu; }) * us,
                median([](const Round &r) { return r.serverForCurl; }) * us);
    std::printf("sequential curl saving files: %.3f s (CPU a thumbnail: curl %.0f us)\n",
                median([](const Round &r) { return r.curlSaving; }), median([](const Round &r) { return r.curlSavingCpu; }) * us);
    std::vector<double> toCurl, toCurlSaving;
    for (const Round &r : results) {
        toCurl.push_back(r.client / r.curl);
        toCurlSaving.push_back(r.client / r.curlSaving);
    }
    std::printf("ratio client/curl time: %s (goal at most 0.8); against curl saving files: %s\n",
                BenchSpread::of(toCurl).text().c_str(), BenchSpread::of(toCurlSaving).text().c_str());
    return failed == 0 ? 0 : 1;
}
