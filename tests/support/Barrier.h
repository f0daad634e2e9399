#pragma once

#include "FeedZorv.h"
#include "FeedZorvThread.h"
#include "ServiceFixture.h"
#include "User.h"
#include "ZorvTimeScale.h"

#include <QtTest>

// Sends a checkIP and waits for its callback, whatever the stand-in answers to it: what the client
// queued before it has been sent and delivered by then. False when it got no callback.
inline bool clientBarrier()
{
    struct IpSpy : UserListener {
        int n = 0;
        void checkIPRet(qint32, void *) override { ++n; }
    } ip;
    return FeedZorv::instance()->checkIP(nullptr, &ip) == 0 && QTest::qWaitFor([&] { return ip.n == 1; }, 10000);
}

// The same, and checks the barrier was the last request the stand-in saw. Returns how many requests
// the stand-in had seen before the barrier, -1 when the barrier itself got no callback or was not last.
template <class Fixture>
inline int barrierRequest(Fixture &fx)
{
    static const QString kBarrier = QStringLiteral("/userInfo/checkIp");
    if (!clientBarrier())
        return -1;
    if (fx.server.lastRequest().path != kBarrier)
        return -1;
    return fx.server.requestCount() - 1;
}

// Shows that nothing more happens: lets the program run for `seconds` of scaled time (its timers
// with it), then sends a checkIP and waits for its callback, so that what it had queued by then has
// been sent and answered. False when the barrier got no callback.
inline bool quietFor(double seconds)
{
    QTest::qWait(ZorvTimeScale::scaledMs(seconds));
    return clientBarrier();
}

// Runs an empty call on the transfer thread, then the calls queued for this thread: what either thread
// had queued before this point has run by then.
inline void transferBarrier()
{
    FeedZorvThread *worker = FeedZorvThread::instance();
    if (worker->isRunning() && worker->context())
        QMetaObject::invokeMethod(worker->context(), [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents();
}
