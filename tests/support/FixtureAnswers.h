#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>

// The fixture answers of one record family: service/fixtures/answers/<family>.json, an object of
// named entries {"request": "...", "answer": {...}} (XML answers are given as the parser's nested
// dictionaries, "form": "xml"). Found through $ZORV_SOURCE_DIR.
namespace FixtureAnswers {

inline QString folder()
{
    return QDir(qEnvironmentVariable("ZORV_SOURCE_DIR")).filePath(QStringLiteral("service/fixtures/answers"));
}

inline QStringList families()
{
    QStringList out;
    for (const QString &name : QDir(folder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        out << name.chopped(5);
    return out;
}

// Every entry of a family; fails the running test when the file is missing or does not parse.
inline QVariantMap entries(const QString &family)
{
    QFile f(QDir(folder()).filePath(family + QStringLiteral(".json")));
    if (!f.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("no fixture file ") + f.fileName()), __FILE__, __LINE__);
        return {};
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject()) {
        QTest::qFail(qPrintable(f.fileName() + QStringLiteral(": ") + e.errorString()), __FILE__, __LINE__);
        return {};
    }
    return doc.object().toVariantMap();
}

// The answer of one named entry (empty when missing: the factories then give nothing).
inline QVariantMap answer(const QString &family, const QString &name)
{
    const QVariantMap entry = entries(family).value(name).toMap();
    if (entry.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("no fixture entry ") + family + QLatin1Char('/') + name), __FILE__, __LINE__);
    return entry.value(QStringLiteral("answer")).toMap();
}

} // namespace FixtureAnswers
