// Pages through 1,000 waterfall pages of real file tiles, their thumbnails served by a stand-in on a
// thread of its own. For every page the main thread's busy time (building page views, showing the
// thumbnails that arrive) is summed until the page's thumbnails are all shown; prints the median and
// the worst page and the longest single pass over the pending events against the 16 ms frame budget, and the
// resident memory at pages 100 and 1,000 and its peak. Usage: bench_tiles [pages]
#include "BenchServer.h"
#include "CompoundedListingFactory.h"
#include "CompoundedListingFileView.h"
#include "TestEnv.h"
#include "WfFile.h"
#include "ZorvImageView.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {
constexpr int kBatch = 120; // items a list answer brings (20 pages of singles)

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

// Busy time of the main thread: every pass over the pending events is timed; between passes the
// thread sleeps a millisecond, so the time it waits for the network is not counted.
struct BusyMeter {
    qint64 busyNs = 0;
    qint64 longestTurnNs = 0;
    void turn()
    {
        QElapsedTimer t;
        t.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qint64 ns = t.nsecsElapsed();
        busyNs += ns;
        longestTurnNs = std::max(longestTurnNs, ns);
    }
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
} // namespace

int main(int argc, char **argv)
{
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
    BenchServer bench(folder.path());
    env.pointServiceAt(bench.server->port());

    Screen screen;
    screen.thumbBase = bench.files->thumbUrl(QString());
    ZorvPagingView view(QRect(0, 0, 1024, 600));
    screen.view = &view;
    view.setDelegate(&screen);
    screen.factory.staticOnGetItems(0, screen.nextBatch());
    view.reloadData();
    view.show();

    BusyMeter meter;
    QList<double> perPageMs;
    qint64 rssAt100 = 0;
    qsizetype widgetsAt100 = 0;
    int unfinished = 0;
    benchResetPeak();
    for (quint32 p = 1; p <= pages; ++p) {
        const qint64 busyBefore = meter.busyNs;
        if (p > 1) {
            QElapsedTimer t;
            t.start();
            view.jumpToPage(p);
            meter.busyNs += t.nsecsElapsed();
        }
        QElapsedTimer wait;
        wait.start();
        while (!pageShown(view, p) && wait.elapsed() < 5000) {
            meter.turn();
            QThread::msleep(1);
        }
        if (!pageShown(view, p))
            ++unfinished;
        perPageMs << (meter.busyNs - busyBefore) / 1e6;
        if (p == 100) {
            rssAt100 = benchMemoryKiB("VmRSS:");
            widgetsAt100 = QApplication::allWidgets().size();
        }
    }
    const qint64 rssAtEnd = benchMemoryKiB("VmRSS:");
    const qint64 peak = benchMemoryKiB("VmHWM:");
    QList<double> sorted = perPageMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.at(sorted.size() / 2);
    const double worst = sorted.last();
    std::printf("waterfall tiles: %u pages, %d items delivered, %d pages without all thumbnails\n", pages,
                screen.delivered, unfinished);
    std::printf("main thread per page: median %.3f ms, worst %.3f ms; longest event pass %.3f ms (frame budget 16 ms)\n",
                median, worst, meter.longestTurnNs / 1e6);
    std::printf("resident memory: %lld KiB at page 100, %lld KiB at page %u, peak %lld KiB\n",
                static_cast<long long>(rssAt100), static_cast<long long>(rssAtEnd), pages, static_cast<long long>(peak));
    // Pages left behind are deleted: the widget count stays flat while only the records grow.
    std::printf("live widgets: %lld at page 100, %lld at page %u\n", static_cast<long long>(widgetsAt100),
                static_cast<long long>(QApplication::allWidgets().size()), pages);
    return 0;
}
