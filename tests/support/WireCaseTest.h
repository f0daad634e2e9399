#pragma once

#include "../protocol/CatalogWire.h"

#include "Barrier.h"
#include "CatalogSpy.h"
#include "FeedZorv.h"
#include "ServiceFixture.h"
#include "ZorvTimeScale.h"

#include <QObject>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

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
    // What a rejected argument gives: -1, and nothing on the wire by the time a later request is
    // answered. `spy` is the observer the call was given, when it must have got nothing either.
    void checkRejected(qint32 r, const CatalogSpy *spy = nullptr)
    {
        QCOMPARE(r, -1);
        QCOMPARE(barrierRequest(*fx), 0);
        if (spy)
            QCOMPARE(spy->calls.size(), 0);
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
