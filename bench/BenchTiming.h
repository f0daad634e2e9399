#pragma once

// Timing of the main thread for the screen benchmarks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <time.h>
#include <vector>

// CPU time of the calling thread in ns. On a busy machine the wall time also counts the waits for a
// core, the CPU time does not.
inline qint64 benchThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Main-thread busy time: every step (a call, or a pass over the pending events) is timed in wall and
// CPU time, with the longest of each; the time between steps, when the thread waits for the network,
// is not counted.
struct BenchBusyMeter {
    qint64 busyNs = 0;
    qint64 longestTurnNs = 0;
    qint64 cpuNs = 0;
    qint64 longestTurnCpuNs = 0;

    template <class F>
    void timed(F &&f)
    {
        QElapsedTimer t;
        t.start();
        const qint64 cpu = benchThreadCpuNs();
        f();
        const qint64 cpuSpent = benchThreadCpuNs() - cpu;
        const qint64 ns = t.nsecsElapsed();
        busyNs += ns;
        longestTurnNs = std::max(longestTurnNs, ns);
        cpuNs += cpuSpent;
        longestTurnCpuNs = std::max(longestTurnCpuNs, cpuSpent);
    }
    void turn()
    {
        timed([] {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
    void resetLongest()
    {
        longestTurnNs = 0;
        longestTurnCpuNs = 0;
    }
};

// Wall time in ms from the call of `start` to `done` returning true (it may run the events); -1 when
// `done` returned false.
template <class Start, class Done>
double benchWallMs(Start &&start, Done &&done)
{
    QElapsedTimer t;
    t.start();
    start();
    if (!done())
        return -1;
    return t.nsecsElapsed() / 1e6;
}

// The median of a set of values with its spread: the quartiles (the middle half of the values lies
// between them).
struct BenchSpread {
    double median = 0;
    double low = 0;
    double high = 0;

    template <class Container>
    static BenchSpread of(const Container &values)
    {
        std::vector<double> v(values.begin(), values.end());
        std::sort(v.begin(), v.end());
        if (v.empty())
            return {};
        const auto at = [&v](double q) {
            const double pos = q * double(v.size() - 1);
            const size_t i = size_t(pos);
            const double frac = pos - double(i);
            return i + 1 < v.size() ? v[i] * (1 - frac) + v[i + 1] * frac : v[i];
        };
        return {at(0.5), at(0.25), at(0.75)};
    }
    // "1.23 (quartiles 1.20-1.27)", with the given printf format of one value.
    std::string text(const char *format = "%.2f") const
    {
        char one[32], two[32], three[32];
        std::snprintf(one, sizeof one, format, median);
        std::snprintf(two, sizeof two, format, low);
        std::snprintf(three, sizeof three, format, high);
        return std::string(one) + " (quartiles " + two + "-" + three + ")";
    }
};

// Per-round ratios a[i] / b[i] of contenders that took turns.
template <class A, class B>
std::vector<double> benchRatios(const A &a, const B &b)
{
    std::vector<double> r;
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end() && ib != b.end(); ++ia, ++ib)
        r.push_back(*ib > 0 ? *ia / *ib : 0.0);
    return r;
}
