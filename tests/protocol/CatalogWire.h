#pragma once

// Table-driven wire-and-callback checks of the request catalogue: each case issues one request against
// the in-process stand-in, which answers with a canned reply; the case names the request the stand-in
// must see (method, path, decoded query) and the one callback the observer must get.

#include "CatalogSpy.h"
#include "ServiceFixture.h"

#include <QtTest>
#include <functional>
#include <vector>

using QueryItems = QMap<QString, QString>;

struct WireCase {
    std::function<qint32(FeedZorv *, void *, CatalogSpy *)> issue;
    QString method;   // "GET" or "POST"
    QString path;     // as the stand-in sees it
    std::optional<QueryItems> query; // the whole decoded query, fixed parts included; nullopt: checked by `check`
    StandInReply reply;
    QString callback; // empty: nothing is delivered
    qint32 code = 0;
    std::function<void(const CatalogCall &, const RecordedRequest &)> check; // further checks, may be empty
    StandInFault fault{}; // for the case's one request (NoAnswer: the loader times out)
};

// Runs one case on a fresh spy. The session of `fz` is the caller's to set.
inline void runWireCase(ServiceFixture &fx, FeedZorv *fz, const WireCase &c)
{
    CatalogSpy spy;
    char context = 0;
    fx.server.clearRequests();
    const StandInReply reply = c.reply;
    fx.server.route(c.path, [reply](const RecordedRequest &) { return reply; });
    fx.server.clearFaults();
    if (c.fault.kind != StandInFault::None)
        fx.server.setFault(c.path, c.fault, 1);
    QCOMPARE(c.issue(fz, &context, &spy), 0);
    QTRY_COMPARE(fx.server.requestCount(), 1);
    const RecordedRequest req = fx.server.lastRequest();
    QCOMPARE(req.method, c.method);
    QCOMPARE(req.path, c.path);
    if (c.query)
        QCOMPARE(req.query, *c.query);
    if (c.callback.isEmpty()) {
        // Nothing may arrive: a second request on the same stand-in is answered after the first.
        fx.server.route(QStringLiteral("/userInfo/checkIp"),
                        [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        struct IpSpy : UserListener {
            int n = 0;
            void checkIPRet(qint32, void *) override { ++n; }
        } ip;
        fz->checkIP(nullptr, &ip);
        QTRY_COMPARE(ip.n, 1);
        QCOMPARE(spy.calls.size(), 0);
        fx.server.removeRoute(c.path);
        return;
    }
    QTRY_COMPARE(spy.calls.size(), 1);
    const CatalogCall call = spy.calls.first();
    QCOMPARE(call.name, c.callback);
    QCOMPARE(call.code, c.code);
    QCOMPARE(call.ctx, static_cast<void *>(&context));
    if (c.check)
        c.check(call, req);
    fx.server.removeRoute(c.path);
}

// Registers one data row per case under its name; the test reads the index column "row".
inline void addWireRows(const std::vector<std::pair<const char *, WireCase>> &cases)
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].first) << int(i);
}

inline QueryItems q(std::initializer_list<std::pair<QString, QString>> items)
{
    QueryItems m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}
