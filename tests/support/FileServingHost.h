#pragma once

#include "Barrier.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "ZorvTimeScale.h"

#include <QCoreApplication>
#include <memory>

// What the transfer tests share: the in-process stand-in with files it serves, under a time scale.
// A test class derives from it beside QObject and calls startServing, beginCase and endServing from its
// initTestCase, init and cleanupTestCase.
class FileServingHost
{
protected:
    std::unique_ptr<ServiceFixture> fx;
    std::unique_ptr<ServedFiles> files;

    void startServing(double timeScale)
    {
        fx = std::make_unique<ServiceFixture>();
        files = std::make_unique<ServedFiles>(&fx->server);
        ZorvTimeScale::setFactor(timeScale);
    }
    // Before each case: no requests or faults held.
    void beginCase()
    {
        fx->server.clearRequests();
        fx->server.clearFaults();
    }
    // At the end: timers at their length, and what the transfer thread had queued run.
    void endServing()
    {
        ZorvTimeScale::setFactor(1);
        transferBarrier();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The requests whose path begins with `prefix`.
    int requestsTo(const QString &prefix) const
    {
        int n = 0;
        for (const auto &r : fx->server.requests())
            if (r.path.startsWith(prefix))
                ++n;
        return n;
    }
};
