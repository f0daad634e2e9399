#pragma once

// Summary-checked wire cases of the request catalogue tests: each case names the GET the stand-in must
// see (fixed leading query parts, decoded query, raw encodings) and the text of the one callback.

#include "CatalogSpy.h"
#include "ServiceFixture.h"

#include <QMap>
#include <QtTest>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// One request method on the wire and in its callback.
struct WireCase {
    std::function<qint32(CatalogSpy *, void *)> issue;
    QString path;                 // decoded path
    QString fixed;                // the raw query begins with these fixed parts
    QMap<QString, QString> query; // the whole decoded query, fixed parts included
    QStringList raw;              // texts the raw query holds (encoding checks)
    QVariantMap answer;           // the stand-in's answer
    QString callback;
    qint32 code = 0;
    QString summary;              // what the callback carried
    QString failSummary;          // what it carries without an answer
};
Q_DECLARE_METATYPE(WireCase)

// The context pointer every case passes; it must come back unchanged.
inline void *caseContext()
{
    static int marker = 0;
    return &marker;
}

inline StandInServer::Handler answerWith(const QVariantMap &answer)
{
    return [answer](const RecordedRequest &) { return StandInReply::json(answer); };
}

// Issues the case against the stand-in and checks the request on the wire and the one delivery.
inline void checkWireCase(ServiceFixture &fx, const WireCase &c)
{
    fx.server.route(c.path, answerWith(c.answer));
    CatalogSpy rec;
    QCOMPARE(c.issue(&rec, caseContext()), 0);
    QTRY_COMPARE(rec.calls.size(), 1);
    QCOMPARE(fx.server.requestCount(), 1);
    const RecordedRequest r = fx.server.lastRequest();
    QCOMPARE(r.method, QStringLiteral("GET"));
    QCOMPARE(r.path, c.path);
    QVERIFY2(c.fixed.isEmpty() || r.rawQuery.startsWith(c.fixed), qPrintable(r.rawQuery));
    QVERIFY2(r.rawQuery.size() == c.fixed.size() || r.rawQuery.at(c.fixed.size()) == QLatin1Char('&'),
             qPrintable(r.rawQuery));
    QCOMPARE(r.query, c.query);
    for (const QString &text : c.raw)
        QVERIFY2(r.rawQuery.contains(text), qPrintable(r.rawQuery + QStringLiteral(" lacks ") + text));
    QVERIFY(r.body.isEmpty());
    const CatalogCall &d = rec.calls.first();
    QCOMPARE(d.name, c.callback);
    QCOMPARE(d.code, c.code);
    QCOMPARE(d.summary, c.summary);
    QCOMPARE(d.ctx, caseContext());
}

// Without an answer (a fault on the case's path) the callback carries `code` and the case's defaults.
inline void checkFailedCase(ServiceFixture &fx, const WireCase &c, StandInFault fault, qint32 code)
{
    fx.server.route(c.path, answerWith(c.answer));
    fx.server.setFault(c.path, fault, 1);
    CatalogSpy rec;
    QCOMPARE(c.issue(&rec, caseContext()), 0);
    QTRY_COMPARE(rec.calls.size(), 1);
    const CatalogCall &d = rec.calls.first();
    QCOMPARE(d.name, c.callback);
    QCOMPARE(d.code, code);
    QCOMPARE(d.summary, c.failSummary);
    QCOMPARE(d.ctx, caseContext());
}

// A service code other than 0 reaches the callback unchanged.
inline void checkServiceCode(ServiceFixture &fx, const WireCase &c, qint32 code)
{
    fx.server.route(c.path, answerWith({{QStringLiteral("rtn"), code}}));
    CatalogSpy rec;
    QCOMPARE(c.issue(&rec, caseContext()), 0);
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
