#pragma once

// Table-driven wire-and-callback checks of the request catalogue: each case issues one request against
// the in-process stand-in, which answers with a canned reply; the case names the request the stand-in
// must see (method, path, fixed leading query parts, decoded query, raw encodings) and the one callback
// the observer must get. Rows are written with designated initialisers; unnamed fields keep their defaults.

#include "Barrier.h"
#include "CatalogSpy.h"
#include "ServiceFixture.h"

#include <QMap>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>
#include <functional>
#include <optional>
#include <vector>

using QueryItems = QMap<QString, QString>;

struct WireCase {
    std::function<qint32(FeedZorv *, void *, CatalogSpy *)> issue;
    QString method = QStringLiteral("GET");
    QString path;                     // as the stand-in sees it (decoded)
    QString fixed;                    // the raw query begins with these fixed parts, then "&" or its end
    std::optional<QueryItems> query;  // the whole decoded query, fixed parts included; nullopt: left to `check`
    QStringList raw;                  // texts the raw query holds (encoding checks)
    StandInReply reply = StandInReply::json({{"rtn", 0}});
    QString callback;                 // empty: nothing is delivered
    qint32 code = 0;
    std::optional<QString> summary;     // what the callback carried
    std::optional<QString> failSummary; // what it carries without an answer
    std::function<void(const CatalogCall &, const RecordedRequest &)> check; // further checks, may be empty
    StandInFault fault{};             // for the case's one request (NoAnswer: the loader times out)
};
Q_DECLARE_METATYPE(WireCase)

// The context pointer every case passes; it must come back unchanged.
inline void *caseContext()
{
    static int marker = 0;
    return &marker;
}

// A service answer of code 0, with `data` when it is given.
inline QVariantMap ok(const QVariant &data = QVariant())
{
    QVariantMap m{{QStringLiteral("rtn"), 0}};
    if (data.isValid())
        m.insert(QStringLiteral("data"), data);
    return m;
}

inline StandInServer::Handler answerWith(const StandInReply &reply)
{
    return [reply](const RecordedRequest &) { return reply; };
}

inline StandInServer::Handler answerWith(const QVariantMap &answer)
{
    return answerWith(StandInReply::json(answer));
}

// Runs one case on a fresh spy against FeedZorv::instance(); the session is the caller's to set.
inline void runWireCase(ServiceFixture &fx, const WireCase &c)
{
    CatalogSpy spy;
    fx.server.clearRequests();
    fx.server.route(c.path, answerWith(c.reply));
    fx.server.clearFaults();
    if (c.fault.kind != StandInFault::None)
        fx.server.setFault(c.path, c.fault, 1);
    FeedZorv *fz = FeedZorv::instance();
    QCOMPARE(c.issue(fz, caseContext(), &spy), 0);
    QTRY_COMPARE(fx.server.requestCount(), 1);
    const RecordedRequest req = fx.server.lastRequest();
    QCOMPARE(req.method, c.method);
    QCOMPARE(req.path, c.path);
    if (!c.fixed.isEmpty()) {
        QVERIFY2(req.rawQuery.startsWith(c.fixed), qPrintable(req.rawQuery));
        QVERIFY2(req.rawQuery.size() == c.fixed.size() || req.rawQuery.at(c.fixed.size()) == QLatin1Char('&'),
                 qPrintable(req.rawQuery));
    }
    if (c.query)
        QCOMPARE(req.query, *c.query);
    for (const QString &text : c.raw)
        QVERIFY2(req.rawQuery.contains(text), qPrintable(req.rawQuery + QStringLiteral(" lacks ") + text));
    if (c.method == QLatin1String("GET"))
        QVERIFY(req.body.isEmpty());
    if (c.callback.isEmpty()) {
        // Nothing may arrive: a second request on the same stand-in is answered after the first.
        QCOMPARE(barrierRequest(fx), 1);
        QCOMPARE(spy.calls.size(), 0);
        fx.server.removeRoute(c.path);
        return;
    }
    QTRY_COMPARE(spy.calls.size(), 1);
    const CatalogCall call = spy.calls.first();
    QCOMPARE(call.name, c.callback);
    QCOMPARE(call.code, c.code);
    QCOMPARE(call.ctx, caseContext());
    if (c.summary)
        QCOMPARE(call.summary, *c.summary);
    if (c.check)
        c.check(call, req);
    fx.server.removeRoute(c.path);
}

// Without an answer (a fault on the case's path) the callback carries `code` and the case's failSummary.
inline void checkFailedCase(ServiceFixture &fx, const WireCase &c, StandInFault fault, qint32 code)
{
    QVERIFY2(c.failSummary, "the case names no failSummary");
    fx.server.route(c.path, answerWith(c.reply));
    fx.server.setFault(c.path, fault, 1);
    CatalogSpy rec;
    QCOMPARE(c.issue(FeedZorv::instance(), caseContext(), &rec), 0);
    QTRY_COMPARE(rec.calls.size(), 1);
    const CatalogCall &d = rec.calls.first();
    QCOMPARE(d.name, c.callback);
    QCOMPARE(d.code, code);
    QCOMPARE(d.summary, *c.failSummary);
    QCOMPARE(d.ctx, caseContext());
}

// A service code other than 0 reaches the callback unchanged.
inline void checkServiceCode(ServiceFixture &fx, const WireCase &c, qint32 code)
{
    fx.server.route(c.path, answerWith({{QStringLiteral("rtn"), code}}));
    CatalogSpy rec;
    QCOMPARE(c.issue(FeedZorv::instance(), caseContext(), &rec), 0);
    QTRY_COMPARE(rec.calls.size(), 1);
    QCOMPARE(rec.calls.first().name, c.callback);
    QCOMPARE(rec.calls.first().code, code);
}

// Issues one request with the given canned answer and returns its one delivery.
inline CatalogCall answerOf(ServiceFixture &fx, const QString &path, const QVariantMap &answer,
                            const std::function<qint32(CatalogSpy *)> &issue)
{
    fx.server.route(path, answerWith(answer));
    CatalogSpy rec;
    if (issue(&rec) != 0)
        return {"not issued", 0, nullptr};
    if (!QTest::qWaitFor([&] { return !rec.calls.isEmpty(); }, 5000))
        return {"no delivery", 0, nullptr};
    return rec.calls.first();
}

// Registers one data row per case under its name, in the column "c".
inline void addWireRows(const std::vector<std::pair<const char *, WireCase>> &cases)
{
    QTest::addColumn<WireCase>("c");
    for (const auto &[name, c] : cases)
        QTest::newRow(name) << c;
}

inline QueryItems q(std::initializer_list<std::pair<QString, QString>> items)
{
    QueryItems m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}
