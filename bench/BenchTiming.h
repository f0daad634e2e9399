#pragma once

// Timing of the main thread for the screen benchmarks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <time.h>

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
