#pragma once

// What the screen benchmarks share: waiting on the event loop, paging a ZorvPagingView from its
// first page to its end turn by turn, and the report of the turns against the 16 ms frame budget.
#include "BenchServer.h"
#include "ItemView.h"
#include "ZorvPagingView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

constexpr double kBenchFrameMs = 16.0;

template <class Pred>
bool spinUntil(Pred pred, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Nanoseconds on one clock for the whole run, so that stamps taken in different places compare.
inline qint64 benchNowNs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed();
}

struct Turn {
    double ms;
    bool waited; // a further service page was asked for and answered within the turn
};

struct Run {
    double firstPageMs = 0;
    QList<Turn> turns;
    qint64 rssGrowthKiB = 0;
    quint32 pages = 0;
    // The turns that waited are measured from the answer reaching the screen, not from the turn's start.
    bool fromAnswer = false;
};

// Pages the view from 1 to its end: each turn jumps to the next page and waits for its tiles,
// then paints it. `tiles` counts a page's tiles; `held` the factory's items. With `answeredAt`
// (the benchNowNs() of the last answer the screen took, 0 before any), a turn that waited for a
// service page is measured from that answer to the page painted. With `over` (the screen has its
// last service page, or stopped asking), the end is where it says; without, where no further
// page has come 300 ms after the last.
inline bool pageThrough(ZorvPagingView *paging, const std::function<int(QWidget *)> &tiles,
                        const std::function<qsizetype()> &held, Run *run,
                        const std::function<qint64()> &answeredAt = {}, const std::function<bool()> &over = {})
{
    const qint64 rssBefore = benchMemoryKiB("VmRSS:");
    benchResetPeak();
    run->fromAnswer = bool(answeredAt);
    for (quint32 p = 2;; ++p) {
        // The end: no further page comes (a request for one is asked on a zero-interval timer).
        const auto grown = [&] { return p <= paging->getTotalPageNumber(); };
        if (!grown() && !(over ? spinUntil([&] { return grown() || over(); }) && grown() : spinUntil(grown, 300)))
            break;
        const qsizetype before = held();
        const qint64 start = benchNowNs();
        paging->jumpToPage(p);
        if (!spinUntil([&] {
                QWidget *page = paging->pageView(p);
                return paging->currentPageNumber() == p && page && tiles(page) > 0;
            }))
            return false;
        paging->pageView(p)->grab();
        const qint64 painted = benchNowNs();
        const bool waited = held() != before;
        const qint64 from = waited && answeredAt ? std::max(start, answeredAt()) : start;
        run->turns << Turn{(painted - from) / 1e6, waited};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    run->pages = paging->getTotalPageNumber();
    run->rssGrowthKiB = benchMemoryKiB("VmHWM:") - rssBefore;
    return true;
}

// `answerMs`: the answer alone of one service page, for turns measured from their start.
inline void report(const char *what, const Run &run, double answerMs)
{
    double sum = 0, worst = 0, waitSum = 0, waitWorst = 0;
    int plain = 0, waits = 0;
    for (const Turn &turn : run.turns) {
        if (turn.waited) {
            waitSum += turn.ms;
            waitWorst = std::max(waitWorst, turn.ms);
            ++waits;
        } else {
            sum += turn.ms;
            worst = std::max(worst, turn.ms);
            ++plain;
        }
    }
    const int tenth = std::max(1, int(run.turns.size()) / 10);
    double first = 0, last = 0;
    for (int i = 0; i < tenth && i < run.turns.size(); ++i) {
        first += run.turns.at(i).ms;
        last += run.turns.at(run.turns.size() - 1 - i).ms;
    }
    std::printf("%s: %u pages\n", what, run.pages);
    std::printf("  open to first page painted: %.1f ms\n", run.firstPageMs);
    if (plain)
        std::printf("  page turn from held items: mean %.2f ms, worst %.2f ms over %d turns (budget %.0f ms)\n",
                    sum / plain, worst, plain, kBenchFrameMs);
    if (waits && run.fromAnswer)
        std::printf("  page from the answer to painted: mean %.2f ms, worst %.2f ms over %d answers (budget %.0f ms)\n",
                    waitSum / waits, waitWorst, waits, kBenchFrameMs);
    else if (waits)
        std::printf("  page turn waiting for a service page: mean %.2f ms, worst %.2f ms over %d turns; "
                    "less the answer alone (%.2f ms): mean %.2f ms\n",
                    waitSum / waits, waitWorst, waits, answerMs, waitSum / waits - answerMs);
    std::printf("  last tenth of the turns against the first: %.2f (goal: under 2)\n", first > 0 ? last / first : 0.0);
    std::printf("  resident memory growth over the run (peak): %.1f MiB (goal: under 64 MiB)\n",
                run.rssGrowthKiB / 1024.0);
}

// The answer alone of one service page on a warm connection, best of three.
inline double answerAlone(const std::function<void(bool *)> &ask)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        bool done = false;
        QElapsedTimer t;
        t.start();
        ask(&done);
        if (!spinUntil([&] { return done; }))
            return -1;
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The grid tiles on a page view.
inline int gridTiles(QWidget *page)
{
    return int(page->findChildren<ItemView *>().size());
}
