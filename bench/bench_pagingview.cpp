// Builds the page views of a 1,000-page list while paging through it; prints the time per page, the
// mean and the worst, in wall time and in the main thread's CPU time.
#include "BenchTiming.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QLabel>
#include <cstdio>

namespace {
// Feeds a 1024 x 600 paging view with pages of six labels and walks it from page 2 to page 1,000.
// The view asks this delegate for its cells, and the count of built cells also includes those made
// by the load before the clock starts. Each move is timed together with the events it causes;
// differences of the meter's running totals give the worst page.
class Source : public QObject, public ZorvPagingViewDelegate
{
public:
    int built = 0;
    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *) override { return 1000; }
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page) override
    {
        ++built;
        auto *cell = new ZorvPagingCellView(QRect(0, 0, 1024, 600));
        for (int i = 0; i < 6; ++i) {
            auto *tile = new QLabel(QString::number(page * 6 + quint32(i)), cell);
            // Three columns by two rows: tile 5 starts at x = 2 * 341 + 7 = 689, y = 307 and stays
            // inside the page.
            tile->setGeometry((i % 3) * 341 + 7, (i / 3) * 300 + 7, 327, 286);
        }
        return cell;
    }
    void zorvPagingViewChangedToPage(ZorvPagingView *, quint32) override {}
    bool moreDataForZorvPagingView(ZorvPagingView *) override { return false; }
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32) override { return nullptr; }
};
} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin during construction, so this must come first; an
    // unset or empty variable becomes offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    Source source;
    ZorvPagingView view(QRect(0, 0, 1024, 600));
    view.setDelegate(&source);
    view.reloadData();
    view.show();
    QCoreApplication::processEvents();
    BenchBusyMeter meter;
    QElapsedTimer t;
    t.start();
    double worstMs = 0, worstCpuMs = 0;
    quint32 worstPage = 0;
    for (quint32 p = 2; p <= 1000; ++p) {
        const qint64 busy = meter.busyNs, cpu = meter.cpuNs;
        meter.timed([&] {
            view.jumpToPage(p);
            QCoreApplication::processEvents();
            // Outside a running event loop processEvents leaves deferred deletions pending.
            // Sending them here charges each move for what it dropped with deleteLater and stops
            // such objects piling up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        worstMs = std::max(worstMs, (meter.busyNs - busy) / 1e6);
        if ((meter.cpuNs - cpu) / 1e6 > worstCpuMs) {
            worstCpuMs = (meter.cpuNs - cpu) / 1e6;
            worstPage = p;
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("paging view: 999 page moves, %d pages built, %.3f ms total, %.4f ms per page, worst %.3f ms "
                "(budget 16 ms)\n",
                source.built, ms, ms / 999.0, worstMs);
    std::printf("  main thread CPU: mean %.4f ms per page, worst %.3f ms (page %u)\n", meter.cpuNs / 1e6 / 999.0,
                worstCpuMs, worstPage);
    return 0;
}
