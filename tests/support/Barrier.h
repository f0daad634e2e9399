#pragma once

#include "FeedZorv.h"
#include "FeedZorvThread.h"
#include "ServiceFixture.h"
#include "User.h"

#include <QtTest>

// Sends a checkIP and waits for its callback, whatever the stand-in answers to it: what the client
// queued before it has been sent and delivered by then. Returns how many requests the stand-in had
// seen before the barrier, -1 when the barrier itself got no callback.
template <class Fixture>
inline int barrierRequest(Fixture &fx)
{
    static const QString kBarrier = QStringLiteral("/userInfo/checkIp");
    struct IpSpy : UserListener {
        int n = 0;
        void checkIPRet(qint32, void *) override { ++n; }
    } ip;
    if (FeedZorv::instance()->checkIP(nullptr, &ip) != 0 || !QTest::qWaitFor([&] { return ip.n == 1; }, 10000))
        return -1;
    if (fx.server.lastRequest().path != kBarrier)
        return -1;
    return fx.server.requestCount() - 1;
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
