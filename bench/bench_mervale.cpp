// Plays an MP3 tone (3600 s unless given: bench_mervale [seconds]) through Mervale from a local file
// on a null sink that takes samples at once, and decodes the same file with a bare libmpg123 loop;
// prints both real-time factors (audio seconds per wall second), their ratio ours/bare (goal: at
// least 0.7) and this process's memory growth during playback (goal: under 16 MiB).
#include "Mervale.h"
#include "MervaleSink.h"
#include "ModelSamples.h"
#include "TestEnv.h"
#include "ZorvTimeScale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <mpg123.h>

namespace {
long residentKiB()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestEnv env;
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 3600;
    QTemporaryDir dir;
    const QString path = dir.filePath("hour.mp3");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(ModelSamples::mp3(seconds, 440));
    }
    MervaleSink::setFactory([] { return std::make_unique<MervaleNullSink>(MervaleNullSink::Pace::Immediate, false); });
    ZorvTimeScale::setFactor(0.01);

    const long before = residentKiB();
    long peak = before;
    Mervale player{QUrl::fromLocalFile(path)};
    player.setIsLocalMusic(true);
    player.setFilePath(path);
    QElapsedTimer clock;
    clock.start();
    player.start();
    while (!player.isIdle() || player.state() == Mervale::AS_STARTING_FILE_THREAD) {
        QTest::qWait(5);
        peak = qMax(peak, residentKiB());
    }
    const double ours = clock.nsecsElapsed() / 1e9;
    if (player.errorCode() != 0) {
        std::fprintf(stderr, "playback failed: %d\n", player.errorCode());
        return 1;
    }

    mpg123_init();
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    mpg123_open_feed(mh);
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    unsigned char out[16384];
    clock.restart();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(2048);
        mpg123_feed(mh, reinterpret_cast<const unsigned char *>(chunk.constData()), size_t(chunk.size()));
        size_t done = 0;
        while (mpg123_read(mh, out, sizeof out, &done) == MPG123_OK || done > 0) {
            if (done == 0)
                break;
        }
    }
    const double bare = clock.nsecsElapsed() / 1e9;
    mpg123_delete(mh);

    std::printf("audio %.0f s  Mervale:%.1fx real time  bare libmpg123:%.1fx  ratio:%.2f (goal >= 0.7)  memory growth:%ld KiB (goal < 16384)\n",
                seconds, seconds / ours, seconds / bare, bare / ours, peak - before);
    return 0;
}
