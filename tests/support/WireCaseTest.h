#pragma once

#include "../protocol/CatalogWire.h"

#include "Barrier.h"
#include "CatalogSpy.h"
#include "FeedZorv.h"
#include "ServiceFixture.h"
#include "ZorvTimeScale.h"

#include <QObject>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A request issued with arguments the client must refuse before sending anything.
using RejectedCall = std::function<qint32(FeedZorv *, CatalogSpy *)>;
Q_DECLARE_METATYPE(RejectedCall)

// Registers one data row per rejected call under its name, in the column "call".
inline void addRejectedRows(const std::vector<std::pair<const char *, RejectedCall>> &calls)
{
    QTest::addColumn<RejectedCall>("call");
    for (const auto &[name, call] : calls)
        QTest::newRow(name) << call;
}

// The base of a request-catalogue test whose rows run once each: the in-process stand-in and the
// `wire` table over the test's rows. Its slots run before the test's own.
class WireCaseTest : public QObject
{
    Q_OBJECT
protected:
    using Rows = std::vector<std::pair<const char *, WireCase>>;

    std::unique_ptr<ServiceFixture> fx;
    FeedZorv *fz = nullptr;

    // The test's wire cases, one data row each.
    virtual const Rows &rows() const = 0;

    // From initTestCase: short timers and the stand-in.
    void startStandIn()
    {
        ZorvTimeScale::setFactor(0.01);
        fx = std::make_unique<ServiceFixture>();
        fz = FeedZorv::instance();
    }
    // What a rejected argument gives: -1, nothing on the wire by the time a later request is
    // answered, and nothing for `spy`, the observer the call was given.
    void checkRejected(qint32 r, const CatalogSpy &spy)
    {
        QCOMPARE(r, -1);
        QCOMPARE(barrierRequest(*fx), 0);
        QCOMPARE(spy.calls.size(), 0);
    }
    void checkRejected(const RejectedCall &call)
    {
        fx->server.clearRequests();
        CatalogSpy spy;
        checkRejected(call(fz, &spy), spy);
    }

private Q_SLOTS:
    void wire_data() { addWireRows(rows()); }
    void wire()
    {
        QFETCH(WireCase, c);
        runWireCase(*fx, c);
    }
};

// The base of a request-catalogue test whose rows run four times: on the wire with their answer,
// with a broken body, with no answer until the loader gives up, and with a service code of 9.
// Its slots run before the test's own; the test sets the time scale and session in init.
class WireFaultTest : public QObject
{
    Q_OBJECT
protected:
    std::unique_ptr<ServiceFixture> fx;

    // Adds the column "c" and one WireCase row per request.
    virtual void table() = 0;

    // From initTestCase.
    void startStandIn() { fx = std::make_unique<ServiceFixture>(); }
    // From init: no faults or requests held, timers at their length, user 1001's session.
    void beginCase()
    {
        fx->server.clearFaults();
        fx->server.clearRequests();
        ZorvTimeScale::setFactor(1);
        FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("sess-1"));
    }

private Q_SLOTS:
    void onTheWire_data() { table(); }
    void onTheWire()
    {
        QFETCH(WireCase, c);
        runWireCase(*fx, c);
    }

    void brokenAnswer_data() { table(); }
    void brokenAnswer()
    {
        QFETCH(WireCase, c);
        checkFailedCase(*fx, c, {StandInFault::BrokenBody}, -1);
    }

    void timeOut_data() { table(); }
    void timeOut()
    {
        QFETCH(WireCase, c);
        ZorvTimeScale::setFactor(0.005); // 36 s become 180 ms
        checkFailedCase(*fx, c, {StandInFault::NoAnswer}, -100);
    }

    void serviceCode_data() { table(); }
    void serviceCode()
    {
        QFETCH(WireCase, c);
        checkServiceCode(*fx, c, 9);
    }
};
