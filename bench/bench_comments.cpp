// Pages 200 pages of 10 comments into the comment panel (the guestbook's 685-wide rows), from the
// stand-in's model serving comments, writers' records and portraits in a child process. Each page is
// asked for as the user does: the list scrolled to its load-more row, which is then chosen. For every
// page the main thread's busy time is summed from the choice until the page's rows are listed and its
// portraits have settled (the passes over pending events timed, the waits between them not); prints
// the median and the worst page, and the longest single pass, against the 16 ms frame budget, in wall
// time and in the main thread's CPU time, and the resident memory at pages 1, 100 and 200 with its peak.
// Before the panel the process draws its first text, as the screens before it have done in the
// program: that start (the font database read) is printed on its own, in no page, and so is the launched
// program's settling (its start page's pictures and fonts) before the first page is asked for. Slow pages
// (BENCH_SHOW_SLOW) show their minor page faults.
//   bench_comments [pages, default 200] [row width, default 685]
#include "AccountModel.h"
#include "BenchServer.h"
#include "BenchTiming.h"
#include "CommentView.h"
#include "CommentViewController.h"
#include "File.h"
#include "ServiceModel.h"
#include "StandInServer.h"
#include "TestEnv.h"
#include "ZorvApplication.h"
#include "ZorvLabel.h"
#include "ZorvListView.h"
#include "ZorvReachability.h"
#include "ZorvTableView.h"
#include "ZorvUIManager.h"
#include "ZorvViewController.h"
#include "zorv_ipadAppDelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {
constexpr int kPageSize = 10;
const QString kOwner = QStringLiteral("1001");
const QString kPath = QStringLiteral("/旅行照片/古镇.jpg");

// Comment texts of many lengths: short remarks up to a few lines, Chinese and Latin mixed.
QString commentText(int i)
{
    static const QStringList pieces{QStringLiteral("这张照片拍得真好"), QStringLiteral("光线很柔和，"),
                                    QStringLiteral("古镇的石板路让人想起小时候，"), QStringLiteral("nice shot! "),
                                    QStringLiteral("下次一起去吧。"), QStringLiteral("构图很有意思，前景的屋檐和远处的山"),
                                    QStringLiteral("😀"), QStringLiteral("请问用的是什么镜头？")};
    QString text;
    const int parts = 1 + (i * 7) % 12;
    for (int k = 0; k < parts; ++k)
        text += pieces.at((i + k * 3) % pieces.size());
    return text;
}

// The child: the stand-in's model with `count` comments on one file, newest first as the service lists them.
int serve(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = QByteArray(argv[2]).toInt();
    const QDir fixtures(QStringLiteral(ZORV_SERVICE_FIXTURES));
    AccountModel accounts;
    ServiceModel model(accounts);
    QString error;
    if (!accounts.loadFixture(fixtures.filePath(QStringLiteral("accounts.json")), &error)
        || !model.load(fixtures, &error)) {
        std::fprintf(stderr, "bench_comments: %s\n", qPrintable(error));
        return 1;
    }
    StandInServer server;
    if (!server.start(0))
        return 1;
    accounts.install(server);
    model.install(server);
    QString nodeId;
    {
        QMutexLocker lock(&model.mutex());
        const ModelNode *n = model.nodeByPath(kOwner, kPath);
        if (!n)
            return 1;
        nodeId = QString::number(n->id);
        const QStringList writers{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")};
        const qint64 now = ServiceModel::now();
        for (int i = 0; i < count; ++i) {
            const QString writer = writers.at(i % writers.size());
            const QString replyTo = i % 5 == 4 ? writers.at((i + 1) % writers.size()) : QStringLiteral("0");
            model.state().comments << ModelComment{model.newId(), n->id, writer, replyTo, commentText(i),
                                                   now - qint64(count - i) * 97};
        }
    }
    std::printf("%u %s\n", unsigned(server.port()), qPrintable(nodeId));
    std::fflush(stdout);
    return app.exec();
}

double medianOf(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--serve") == 0)
        return serve(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    const int pages = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;
    const int rowWidth = argc > 2 ? std::max(200, QByteArray(argv[2]).toInt()) : 685;
    TestEnv env;

    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--serve"), QString::number(pages * kPageSize)});
    if (!service.waitForReadyRead(30000)) {
        std::printf("bench_comments: the stand-in did not start\n");
        return 1;
    }
    const QList<QByteArray> started = service.readLine().trimmed().split(' ');
    env.pointServiceAt(quint16(started.value(0).toUInt()));
    const QString nodeId = QString::fromLatin1(started.value(1));
    ZorvReachability::setSimulatedStatus(1);

    double startMs = 0;
    {
        const qint64 cpu = benchThreadCpuNs();
        ZorvLabel first(QStringLiteral("旅行照片 上传到"));
        first.setFontSize(13);
        first.resize(200, 20);
        first.grab();
        startMs = (benchThreadCpuNs() - cpu) / 1e6;
    }

    auto delegate = std::make_unique<zorv_ipadAppDelegate>();
    if (!ZorvApplication::launch(delegate.get())) {
        std::printf("bench_comments: the client did not start\n");
        return 1;
    }
    // The guestbook's host: the panel in a screen of its own at the guestbook's frame.
    QPointer<ZorvViewController> host = new ZorvViewController;
    host->view()->setGeometry(0, 0, 1024, 768);
    // An opaque screen, as the panel's hosts are: nothing under it is painted again.
    host->view()->setAutoFillBackground(true);
    host->view()->setPalette(QPalette(Qt::white));
    ZorvUIManager::showViewControllerWithNavigationController(host, false);
    auto *panel = new CommentViewController(host);
    panel->setCanReply(true);
    panel->setCellSize(QSize(rowWidth, 246));
    CommentView *list = panel->commentView();
    list->setParent(host->view());
    list->setGeometry(rowWidth < 300 ? QRect(10, 70, rowWidth, 600) : QRect(5, 70, rowWidth, 491));
    list->show();

    BenchBusyMeter meter;
    // Runs the events until `passes` passes in a row found next to nothing to do.
    const auto settle = [&meter](int passes) {
        for (int quiet = 0; quiet < passes;) {
            const qint64 before = meter.busyNs;
            meter.turn();
            quiet = meter.busyNs - before < 200000 ? quiet + 1 : 0;
            QThread::msleep(1);
        }
    };
    // The launched program at rest before the panel asks for anything, as when a user opens it: the
    // start page under the host fetches and decodes its pictures (the first decode loads the image
    // plugin) and prepares its wall's fonts. That work is timed on its own, in no page.
    double settleMs = 0;
    {
        const qint64 cpu = benchThreadCpuNs();
        settle(200);
        settleMs = (benchThreadCpuNs() - cpu) / 1e6;
        meter = BenchBusyMeter();
    }
    QList<double> perPageMs, longestPassMs, perPageCpuMs, longestPassCpuMs;
    qint64 rssAtStart = benchMemoryKiB("VmRSS:");
    qint64 rssAt1 = 0, rssAt100 = 0;
    int stalled = 0;
    benchResetPeak();
    QList<std::pair<double, double>> pageClock; // CLOCK_MONOTONIC seconds at a page's start and end, for a profiler
    QList<long> faults;
    for (int p = 1; p <= pages; ++p) {
        rusage ru0{};
        getrusage(RUSAGE_THREAD, &ru0);
        timespec clockStart{};
        clock_gettime(CLOCK_MONOTONIC, &clockStart);
        const qint64 busyBefore = meter.busyNs;
        const qint64 cpuBefore = meter.cpuNs;
        meter.resetLongest();
        if (p == 1) {
            auto file = std::make_shared<File>();
            file->mUserId = kOwner;
            file->mNodeId = nodeId;
            meter.timed([&] { panel->setFileInfo(file); });
        } else {
            // Down to the load-more row, then choose it.
            meter.timed([&] { list->tableView()->scrollToRow(list->tableView()->numberOfRows() - 1); });
            meter.turn();
            meter.timed([&] { list->onMoInfoClicked(); });
        }
        const qsizetype want = qsizetype(p) * kPageSize;
        QElapsedTimer wait;
        wait.start();
        while (list->itemList().size() < want && wait.elapsed() < 10000) {
            meter.turn();
            QThread::msleep(1);
        }
        if (list->itemList().size() < want) {
            ++stalled;
            break;
        }
        // The rows' portraits and paints that follow the page, until a few quiet passes.
        settle(5);
        rusage ru1{};
        getrusage(RUSAGE_THREAD, &ru1);
        faults << (ru1.ru_minflt - ru0.ru_minflt);
        timespec clockEnd{};
        clock_gettime(CLOCK_MONOTONIC, &clockEnd);
        pageClock << std::pair{clockStart.tv_sec + clockStart.tv_nsec / 1e9, clockEnd.tv_sec + clockEnd.tv_nsec / 1e9};
        perPageMs << (meter.busyNs - busyBefore) / 1e6;
        longestPassMs << meter.longestTurnNs / 1e6;
        perPageCpuMs << (meter.cpuNs - cpuBefore) / 1e6;
        longestPassCpuMs << meter.longestTurnCpuNs / 1e6;
        if (p == 1)
            rssAt1 = benchMemoryKiB("VmRSS:");
        if (p == 100)
            rssAt100 = benchMemoryKiB("VmRSS:");
    }
    const qint64 rssAtEnd = benchMemoryKiB("VmRSS:");
    const qint64 peak = benchMemoryKiB("VmHWM:");

    QList<double> sorted = perPageMs;
    std::sort(sorted.begin(), sorted.end());
    const int worstPage = int(perPageMs.indexOf(sorted.isEmpty() ? 0 : sorted.last())) + 1;
    std::printf("comment panel, rows %d wide: %d pages asked, %lld comments listed, load-more row %s%s\n", rowWidth,
                int(perPageMs.size()), static_cast<long long>(list->itemList().size()),
                list->needShowMoreInfoCell() ? "still shown" : "gone",
                stalled ? " (a page did not arrive in 10 s)" : "");
    if (!perPageMs.isEmpty()) {
        std::printf("main thread per page: median %.3f ms, worst %.3f ms (page %d); pages 1-10 median %.3f ms, "
                    "last 10 median %.3f ms\n",
                    medianOf(perPageMs), sorted.last(), worstPage, medianOf(perPageMs.mid(0, 10)),
                    medianOf(perPageMs.mid(std::max<qsizetype>(0, perPageMs.size() - 10))));
        QList<double> passes = longestPassMs;
        std::sort(passes.begin(), passes.end());
        std::printf("longest single pass per page: median %.3f ms, worst %.3f ms (frame budget 16 ms)\n",
                    medianOf(longestPassMs), passes.last());
        std::printf("the same in CPU time of the main thread: per page median %.3f ms, worst %.3f ms; longest pass "
                    "median %.3f ms, worst %.3f ms\n",
                    medianOf(perPageCpuMs), *std::max_element(perPageCpuMs.cbegin(), perPageCpuMs.cend()),
                    medianOf(longestPassCpuMs), *std::max_element(longestPassCpuMs.cbegin(), longestPassCpuMs.cend()));
        const double firstCpu = medianOf(perPageCpuMs.mid(0, 10));
        const double lastCpu = medianOf(perPageCpuMs.mid(std::max<qsizetype>(0, perPageCpuMs.size() - 10)));
        const auto worstCpu = std::max_element(perPageCpuMs.cbegin(), perPageCpuMs.cend());
        std::printf("CPU per page, pages 1-10 median %.3f ms, last 10 median %.3f ms: last / first %.2f (goal at most "
                    "1.3); worst page %.3f ms (page %d), %lld pages over 16 ms (goal: none)\n",
                    firstCpu, lastCpu, firstCpu > 0 ? lastCpu / firstCpu : 0.0, *worstCpu,
                    int(worstCpu - perPageCpuMs.cbegin()) + 1,
                    static_cast<long long>(std::count_if(perPageCpuMs.cbegin(), perPageCpuMs.cend(),
                                                         [](double ms) { return ms > 16.0; })));
        std::printf("process start before the panel (first text drawn): %.3f ms CPU; the launched program settling "
                    "before the first page: %.3f ms CPU; both in no page\n",
                    startMs, settleMs);
        if (qEnvironmentVariableIsSet("BENCH_SHOW_SLOW"))
            for (qsizetype i = 0; i < perPageCpuMs.size(); ++i)
                if (perPageCpuMs[i] > 12)
                    std::printf("  page %lld: %.3f ms CPU, longest pass %.3f ms, faults %ld, clock %.6f-%.6f\n",
                                static_cast<long long>(i + 1), perPageCpuMs[i], longestPassCpuMs[i], faults[i],
                                pageClock[i].first, pageClock[i].second);
    }
    const QByteArray at100 = rssAt100 ? QByteArray::number(rssAt100) + " KiB at page 100, " : QByteArray();
    std::printf("resident memory: %lld KiB at start, %lld KiB at page 1, %s%lld KiB at the end, peak %lld KiB\n",
                static_cast<long long>(rssAtStart), static_cast<long long>(rssAt1), at100.constData(),
                static_cast<long long>(rssAtEnd), static_cast<long long>(peak));
    delegate.reset();
    ZorvApplication::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    service.kill();
    service.waitForFinished();
    return stalled ? 1 : 0;
}
