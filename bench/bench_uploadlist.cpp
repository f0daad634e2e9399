// One refresh of the upload list with 1,000 tiles, against the 16 ms frame budget: the pane's
// refresh alone and the refresh with the frame painted after it, in four cases (nothing changed,
// every progress bar moved, every tile's status changed, a tenth of the entries done and then
// dropped), each the median and the worst of its rounds, the frame also in the main thread's CPU
// time; and the resident memory before and after the pane is built, with its peak. The pane is the
// More screen's first one, over the one upload queue, whose first entry is held uploading by a
// stand-in that never answers its registration, so the queue touches no other entry.
//   bench_uploadlist [tiles, default 1000] [rounds, default 21]
#include "BenchServer.h"
#include "BenchTiming.h"
#include "FeedZorv.h"
#include "MoreController.h"
#include "QFUploadManager.h"
#include "QMUserCenterManager.h"
#include "TestEnv.h"
#include "UploadListView.h"
#include "UploadingImageView.h"
#include "ViewController.h"
#include "ZorvApplication.h"
#include "ZorvNavigationController.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QImage thumbnail(int i)
{
    static const QList<QColor> colours{QColor(120, 160, 200), QColor(200, 140, 90), QColor(90, 170, 120),
                                       QColor(170, 110, 170)};
    QImage image(150, 100, QImage::Format_RGB32);
    image.fill(colours.at(i % colours.size()));
    QPainter p(&image);
    p.setBrush(colours.at(i % colours.size()).darker(140));
    p.drawEllipse(QRect(45, 15, 60, 60));
    return image;
}

struct Timing {
    std::vector<double> refreshMs;
    std::vector<double> frameMs;
    std::vector<double> frameCpuMs;
};

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worstOf(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Runs `change` then one refresh of the pane, timed alone and with the frame painted after it.
void measure(UploadListView *pane, QWidget *window, const std::function<void(int)> &change, int rounds, Timing &t)
{
    for (int r = 0; r < rounds; ++r) {
        change(r);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = benchThreadCpuNs();
        pane->refreshTask();
        const qint64 refreshNs = clock.nsecsElapsed();
        // The frame: the layout requests the refresh posted, then the window painted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->repaint();
        const qint64 frameNs = clock.nsecsElapsed();
        t.frameCpuMs.push_back((benchThreadCpuNs() - cpu) / 1e6);
        t.refreshMs.push_back(refreshNs / 1e6);
        t.frameMs.push_back(frameNs / 1e6);
        // Tiles taken away are deleted between frames, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void report(const char *name, const Timing &t)
{
    std::printf("%-28s refresh median %7.3f ms, worst %7.3f ms; with the frame median %7.3f ms, worst %7.3f ms "
                "(CPU median %7.3f ms, worst %7.3f ms)\n",
                name, medianOf(t.refreshMs), worstOf(t.refreshMs), medianOf(t.frameMs), worstOf(t.frameMs),
                medianOf(t.frameCpuMs), worstOf(t.frameCpuMs));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    const int tiles = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 21;
    TestEnv env;
    QTemporaryDir files;
    BenchServer bench(files.path());
    env.pointServiceAt(bench.server->port());
    env.pointUploadsAt(bench.server->port());
    // The first entry's registration is never answered: it stays uploading, every other entry waits.
    bench.server->setFault(QStringLiteral("/file/addFile"), StandInFault{StandInFault::NoAnswer});
    // Time-outs far beyond the run.
    ZorvTimeScale::setFactor(100);
    ZorvReachability::setSimulatedStatus(1);

    auto delegateHolder = std::make_unique<zorv_ipadAppDelegate>();
    zorv_ipadAppDelegate &delegate = *delegateHolder;
    if (!ZorvApplication::launch(&delegate)) {
        std::printf("bench_uploadlist: the client did not start\n");
        return 1;
    }
    FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("bench-session"));
    QMUserCenterManager::setSessionIDString(QStringLiteral("bench-session"));
    QMUserCenterManager::setUserIDString(QStringLiteral("1001"));
    QFUploadManager *queue = delegate.viewController()->getGlobalUploadManager();
    const qint64 rssStart = benchMemoryKiB("VmRSS:");

    QList<std::shared_ptr<UploadInfo>> entries;
    for (int i = 0; i < tiles; ++i) {
        const QString path = files.filePath(QStringLiteral("照片_%1.jpg").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(2000 + i * 37 % 900, 'p')) < 0) {
            std::printf("bench_uploadlist: cannot write the files\n");
            return 1;
        }
        f.close();
        std::shared_ptr<UploadInfo> e = queue->uploadFileWithLocalPath(
            path, QStringLiteral("1001"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("/相册/照片_%1.jpg").arg(i));
        e->setThumbnail(thumbnail(i));
        entries << e;
    }
    // A few failed ones among the waiting.
    for (int i = 5; i < tiles; i += 10)
        entries[i]->setStatus(UploadInfo::Failed);
    if (tiles > 0 && entries.first()->status() != UploadInfo::Uploading)
        std::printf("note: the first entry is not uploading (status %d)\n", entries.first()->status());
    const qint64 rssEntries = benchMemoryKiB("VmRSS:");

    benchResetPeak();
    QElapsedTimer building;
    building.start();
    auto *more = new MoreController;
    ZorvUIManager::showViewControllerWithNavigationController(more, false);
    delegate.navController()->finishTransition();
    auto *pane = qobject_cast<UploadListView *>(more->currentPane());
    if (!pane) {
        std::printf("bench_uploadlist: the More screen shows no upload list\n");
        return 1;
    }
    QWidget *window = delegate.window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
    const double buildMs = building.nsecsElapsed() / 1e6;
    // The refreshes are driven here, one per measured frame.
    pane->taskRefreshTimer()->stop();
    QCoreApplication::processEvents();
    const qint64 rssPane = benchMemoryKiB("VmRSS:");
    std::printf("upload list: %d entries, %d tiles; pane built and painted in %.1f ms\n", tiles,
                int(pane->uploadingTaskViewList().size()), buildMs);

    Timing idle, progress, status, finishing;
    measure(pane, window, [](int) {}, rounds, idle);
    measure(pane, window, [&](int r) {
        for (const auto &e : entries)
            e->setUploadedSize(e->fileSize() * quint64((r * 7 + 3) % 100) / 100);
    }, rounds, progress);
    measure(pane, window, [&](int r) {
        for (int i = 1; i < entries.size(); ++i)
            entries[i]->setStatus((i + r) % 2 ? UploadInfo::Failed : UploadInfo::Waiting);
    }, rounds, status);
    // Every other round a tenth of the remaining entries finish: shown done once, dropped at the next refresh.
    int done = 0;
    measure(pane, window, [&](int r) {
        if (r % 2)
            return;
        const int target = std::min<int>(int(entries.size()), done + tiles / 10);
        for (; done < target; ++done)
            entries[done]->setStatus(UploadInfo::Done);
    }, std::min(rounds, 10), finishing);
    const qint64 peak = benchMemoryKiB("VmHWM:");

    report("nothing changed:", idle);
    report("every progress bar moved:", progress);
    report("every status changed:", status);
    report("a tenth done, then dropped:", finishing);
    std::printf("frame budget 16 ms; tiles left after the finishing rounds: %d\n",
                int(pane->uploadingTaskViewList().size()));
    std::printf("resident memory: %lld KiB at start, %lld KiB with the entries, %lld KiB with the pane, peak %lld KiB\n",
                static_cast<long long>(rssStart), static_cast<long long>(rssEntries), static_cast<long long>(rssPane),
                static_cast<long long>(peak));
    queue->clearAllTask();
    delegateHolder.reset();
    ZorvApplication::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
