// Fetches N thumbnails (500 unless given) of distinct sizes through QFDownloadCenter and the same URLs
// with N sequential curl fetches, and prints both times. The stand-in's thumbnails are made once in a
// warm-up pass first, so both runs fetch ready answers. Usage: bench_thumbs [N]
#include "BenchServer.h"
#include "QFDownloadCenter.h"
#include "TestEnv.h"
#include "ZorvNotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>

namespace {
double curlAll(const QStringList &urls)
{
    QStringList args{"-s"};
    for (const QString &u : urls)
        args << "-o" << "/dev/null" << u;
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral("curl"), args);
    return clock.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    TestEnv env;
    QTemporaryDir folder;
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(folder.path() + "/pic.png");
    BenchServer bench(folder.path());
    env.pointServiceAt(bench.server->port());

    QStringList urls;
    for (int i = 0; i < count; ++i)
        urls << bench.files->thumbUrl("pic.png") + QStringLiteral("?s=%1X").arg(16 + i);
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
    QElapsedTimer clock;
    clock.start();
    for (const QString &u : urls)
        QFDownloadCenter::defaultCenter()->requestThumbWithURL(u);
    if (!pending.isEmpty())
        loop.exec();
    const double clientSeconds = clock.nsecsElapsed() / 1e9;
    const double curlSeconds = curlAll(urls);
    std::printf("thumbnails: %d (%d failed)\n", count, failed);
    std::printf("client through the centre: %.3f s\n", clientSeconds);
    std::printf("sequential curl:           %.3f s\n", curlSeconds);
    std::printf("ratio client/curl time: %.2f\n", clientSeconds / curlSeconds);
    return failed == 0 ? 0 : 1;
}
