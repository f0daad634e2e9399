// Pages through 1,000 waterfall pages of real file tiles, their thumbnails served by a stand-in in a
// child process (its record of the requests is not the client's memory). For every page the main thread's busy time (building page views, showing the
// thumbnails that arrive) is summed from the page turn until the page's thumbnails are all decoded
// and drawn and the pages kept around it are built, in wall time and in the thread's CPU time (on a
// busy machine the wall time also counts waits for a core), with the page's longest single pass over
// the pending events (what delays a frame).
// Before the first page the process draws its first text and makes the client's data folders, as the
// screens before a list have done in the program: that start (the font database read, the folders
// of a fresh home) is printed on its own. The screen is shown 50 ms before its first list answer
// arrives, the round trip of the list request; the first page counts from the answer. Prints the first page, then
// the median, the worst and the count over budget of every page, the first one included, and the
// longest passes, against the 16 ms frame budget, and the resident memory at pages 100 and 1,000 and
// its peak.
// Usage: bench_tiles [pages]
#include "BenchServer.h"
#include "BenchTiming.h"
#include "CompoundedListingFactory.h"
#include "CompoundedListingFileView.h"
#include "TestEnv.h"
#include "WfFile.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <random>

namespace {
constexpr double kFrameMs = 16.0;
constexpr int kBatch = 120; // items a list answer brings (20 pages of singles)
constexpr int kListAnswerMs = 50; // from the screen shown to its first list answer

class Screen : public QObject, public ZorvPagingViewDelegate
{
public:
    CompoundedListingFactory factory{QRect(0, 0, 1024, 600)};
    ZorvPagingView *view = nullptr;
    QString thumbBase;
    int delivered = 0;
    bool fetching = false;

    QList<ZorvPagingViewItemFactory::Item> nextBatch()
    {
        QList<ZorvPagingViewItemFactory::Item> items;
        std::mt19937 pick(quint32(delivered) + 1u);
        for (int i = 0; i < kBatch; ++i, ++delivered) {
            auto f = std::make_shared<WfFile>();
            f->mName = QStringLiteral("照片%1.jpg").arg(delivered);
            f->mNodeId = QString::number(10000 + delivered);
            f->mDesc = QStringLiteral("第%1张").arg(delivered);
            f->mOperatorUserId = QStringLiteral("x");
            f->mOperatorNickName = QStringLiteral("小波");
            f->mFolderNodeName = QStringLiteral("旅行照片");
            f->mLastModified = QDateTime::currentDateTimeUtc().addSecs(-delivered * 60);
            const int shape = int(pick() % 3);
            f->mThumbWidth = shape == 0 ? 900 : shape == 1 ? 300 : 0;
            f->mThumbHeight = shape == 0 ? 300 : shape == 1 ? 900 : 0;
            // A URL of its own for every file: every thumbnail is really fetched.
            f->mThumb = thumbBase + QStringLiteral("p%1.png?v=%2").arg(delivered % 4).arg(delivered);
            items << f;
        }
        return items;
    }
    void deliver()
    {
        fetching = false;
        factory.dynamicOnGetItems(0, nextBatch());
        view->reloadData();
    }

    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *) override { return factory.getTotalPageNum(); }
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page) override
    {
        return factory.getPageWithPageNo(page);
    }
    void zorvPagingViewChangedToPage(ZorvPagingView *, quint32) override {}
    bool moreDataForZorvPagingView(ZorvPagingView *) override
    {
        if (!fetching) {
            fetching = true;
            QTimer::singleShot(0, this, [this] { deliver(); });
        }
        return true;
    }
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32) override { return nullptr; }
};

bool pageShown(ZorvPagingView &view, quint32 page)
{
    auto *cell = qobject_cast<ZorvPagingCellView *>(view.pageView(page));
    if (!cell || cell->isLoading())
        return false;
    const auto tiles = cell->findChildren<CompoundedListingFileView *>();
    if (tiles.isEmpty())
        return false;
    return std::all_of(tiles.cbegin(), tiles.cend(), [](CompoundedListingFileView *t) {
        // A thumbnail counts once it is decoded and drawn; a tile without one once its spinner stopped.
        return t->fileImage()->hasPicture() ? t->fileImage()->isPictureReady() : !t->imageLoadingActivity();
    });
}

// The pages kept around `page` are all built (none is a loading page).
bool windowBuilt(ZorvPagingView &view, quint32 page)
{
    const quint32 last = std::min(page + 2, view.getTotalPageNumber());
    for (quint32 q = page > 2 ? page - 2 : 1; q <= last; ++q) {
        auto *cell = qobject_cast<ZorvPagingCellView *>(view.pageView(q));
        if (!cell || cell->pageNumber() != q)
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (benchIsServer(argc, argv))
        return benchServe(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    const quint32 pages = argc > 1 ? quint32(QByteArray(argv[1]).toUInt()) : 1000u;
    TestEnv env;
    QTemporaryDir folder;
    const QList<QColor> colours{Qt::darkCyan, Qt::darkRed, Qt::darkGreen, Qt::darkBlue};
    for (int i = 0; i < colours.size(); ++i) {
        QImage picture(1200, 800, QImage::Format_RGB32);
        picture.fill(colours[i]);
        picture.save(folder.path() + QStringLiteral("/p%1.png").arg(i));
    }
    BenchServerProcess server(folder.path());
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_tiles: the stand-in did not start\n");
        return 1;
    }
    env.pointServiceAt(server.port());

    // The process's first text: the font database is read once, by whatever screen comes first. The
    // start page's first read of the session store makes the data folders.
    double startMs = 0;
    {
        const qint64 cpu = benchThreadCpuNs();
        ZorvPaths::documentsFolder();
        ZorvLabel first(QStringLiteral("旅行照片 上传到"));
        first.setFontSize(13);
        first.resize(200, 20);
        first.grab();
        startMs = (benchThreadCpuNs() - cpu) / 1e6;
    }

    // The screen is up while its first list is on the way: the answer comes a round trip after it is
    // shown, 50 ms here. The first page is counted from the answer.
    Screen screen;
    screen.thumbBase = server.thumbUrl(QString());
    ZorvPagingView view(QRect(0, 0, 1024, 600));
    screen.view = &view;
    view.setDelegate(&screen);
    screen.fetching = true; // the first list request is on its way
    view.reloadData();
    view.show();
    {
        QElapsedTimer answer;
        answer.start();
        while (answer.elapsed() < kListAnswerMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(1);
        }
    }
    screen.fetching = false;
    screen.factory.staticOnGetItems(0, screen.nextBatch());
    view.reloadData();

    BenchBusyMeter meter;
    QList<double> perPageMs, perPageCpuMs, longestMs, longestCpuMs;
    qint64 rssAt100 = 0;
    // Bytes the allocator hands out, in every arena: what the process holds, apart from the pages
    // the allocator keeps.
    const auto heapInUseKiB = [] { return qint64(mallinfo2().uordblks / 1024); };
    qint64 heapAt100 = 0;
    qsizetype widgetsAt100 = 0;
    int unfinished = 0;
    benchResetPeak();
    for (quint32 p = 1; p <= pages; ++p) {
        const qint64 busyBefore = meter.busyNs;
        const qint64 cpuBefore = meter.cpuNs;
        meter.resetLongest();
        if (p > 1)
            meter.timed([&] { view.jumpToPage(p); });
        // A page turn's work: the page shown with its thumbnails and the pages around it built.
        const auto done = [&] { return pageShown(view, p) && windowBuilt(view, p); };
        QElapsedTimer wait;
        wait.start();
        while (!done() && wait.elapsed() < 5000) {
            meter.turn();
            QThread::msleep(1);
        }
        if (!done())
            ++unfinished;
        perPageMs << (meter.busyNs - busyBefore) / 1e6;
        perPageCpuMs << (meter.cpuNs - cpuBefore) / 1e6;
        longestMs << meter.longestTurnNs / 1e6;
        longestCpuMs << meter.longestTurnCpuNs / 1e6;
        if (p == 100) {
            rssAt100 = benchMemoryKiB("VmRSS:");
            heapAt100 = heapInUseKiB();
            widgetsAt100 = QApplication::allWidgets().size();
        }
    }
    const qint64 rssAtEnd = benchMemoryKiB("VmRSS:");
    const qint64 peak = benchMemoryKiB("VmHWM:");
    std::printf("waterfall tiles: %u pages, %d items delivered, %d pages not shown whole within 5 s\n", pages,
                screen.delivered, unfinished);
    std::printf("process start before the first page (first text drawn, data folders made): %.3f ms CPU, in no page\n", startMs);
    const auto summary = [](const char *what, const QList<double> &perPage, const QList<double> &longest) {
        QList<double> sorted = perPage;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.at(sorted.size() / 2);
        const auto over = std::count_if(sorted.cbegin(), sorted.cend(), [](double ms) { return ms > kFrameMs; });
        const QList<double> after = perPage.mid(1);
        const double worstAfter = after.isEmpty() ? 0 : *std::max_element(after.cbegin(), after.cend());
        const double longestPass = *std::max_element(longest.cbegin(), longest.cend());
        const auto passesOver = std::count_if(longest.cbegin(), longest.cend(), [](double ms) { return ms > kFrameMs; });
        std::printf("main thread per page, %s: first %.3f ms; every page: median %.3f ms, worst %.3f ms, %lld "
                    "over 16 ms; worst after the first %.3f ms\n",
                    what, perPage.first(), median, sorted.last(), static_cast<long long>(over), worstAfter);
        std::printf("  longest single event pass: first page %.3f ms, every page %.3f ms, %lld pages with one over "
                    "16 ms (frame budget 16 ms)\n",
                    longest.first(), longestPass, static_cast<long long>(passesOver));
    };
    summary("wall time", perPageMs, longestMs);
    summary("CPU time", perPageCpuMs, longestCpuMs);
    std::printf("resident memory: %lld KiB at page 100, %lld KiB at page %u (%+.1f MiB; goal within 10 MiB), peak %lld "
                "KiB\n",
                static_cast<long long>(rssAt100), static_cast<long long>(rssAtEnd), pages,
                (rssAtEnd - rssAt100) / 1024.0, static_cast<long long>(peak));
    std::printf("heap in use: %lld KiB at page 100, %lld KiB at page %u (%.2f KiB a page after page 100)\n",
                static_cast<long long>(heapAt100), static_cast<long long>(heapInUseKiB()), pages,
                pages > 100 ? double(heapInUseKiB() - heapAt100) / (pages - 100) : 0.0);
    // Pages left behind are deleted: the widget count stays flat while only the records grow.
    std::printf("live widgets: %lld at page 100, %lld at page %u\n", static_cast<long long>(widgetsAt100),
                static_cast<long long>(QApplication::allWidgets().size()), pages);
    return 0;
}
