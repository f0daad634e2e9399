#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Answers of many small parts, each under the cap on an answer's bytes (64 MiB): the shapes that cost
// the most to hold for their size, and the largest ordinary answer, a list of file records of the
// fixture's shape (service/fixtures/answers/files.json, "fileList") as the main service and the XML
// interface write records.
namespace AnswerShapes {

// `<r>` holding elements of `attributes` attributes each, up to `bytes` in all.
inline QByteArray xmlElementsOfAttributes(qint64 bytes, int attributes)
{
    QByteArray element = "<e";
    for (int i = 0; i < attributes; ++i)
        element += " a" + QByteArray::number(i) + "=\"v\"";
    element += "/>";
    QByteArray doc;
    doc.reserve(bytes);
    doc += "<r>";
    while (doc.size() + element.size() + 4 <= bytes)
        doc += element;
    return doc + "</r>";
}

// `<r>` holding `count` empty elements.
inline QByteArray xmlEmptyElements(qint64 count)
{
    return "<r>" + QByteArray("<e/>").repeated(count) + "</r>";
}

// {"list": [...]} of `count` objects of two members, 26 bytes each.
inline QByteArray jsonSmallObjects(qint64 count)
{
    return "{\"list\":[" + QByteArray("{\"id\":1234567,\"name\":\"n\"},").repeated(count - 1)
           + "{\"id\":1234567,\"name\":\"n\"}]}";
}

// A name or text of `length` bytes (at least 7), its own for each i below 10,000,000.
inline QByteArray distinct(int i, int length)
{
    return QByteArray(length - 7, 'n') + QByteArray::number(i).rightJustified(7, '0');
}

// `<r>` holding `count` empty elements, each of its own name of `length` bytes.
inline QByteArray xmlDistinctNames(int count, int length)
{
    QByteArray doc = "<r>";
    for (int i = 0; i < count; ++i)
        doc += '<' + distinct(i, length) + "/>";
    return doc + "</r>";
}

// {"list": [...]} of `count` strings, each of its own text of `length` bytes.
inline QByteArray jsonDistinctStrings(int count, int length)
{
    QByteArray doc = "{\"list\":[";
    for (int i = 0; i < count; ++i)
        doc += (i ? ",\"" : "\"") + distinct(i, length) + '"';
    return doc + "]}";
}

// One object of `count` members of the value 0, each of its own key of `length` bytes.
inline QByteArray jsonDistinctKeys(int count, int length)
{
    QByteArray doc = "{";
    for (int i = 0; i < count; ++i)
        doc += (i ? ",\"" : "\"") + distinct(i, length) + "\":0";
    return doc + "}";
}

// The fixture's file record.
inline QJsonObject fileRecord()
{
    QFile f(QStringLiteral(ZORV_SERVICE_FIXTURES "/answers/files.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject answers = QJsonDocument::fromJson(f.readAll()).object();
    return answers.value(QStringLiteral("fileList")).toObject().value(QStringLiteral("answer")).toObject()
        .value(QStringLiteral("data")).toObject().value(QStringLiteral("nodes")).toArray().first().toObject();
}

// Record i of a list: the fixture's record with its own node id, name and path.
inline QJsonObject fileRecord(const QJsonObject &shape, int i)
{
    QJsonObject r = shape;
    r.insert(QStringLiteral("nodeId"), QString::number(100000000000LL + i));
    r.insert(QStringLiteral("name"), QStringLiteral("file%1.txt").arg(i));
    r.insert(QStringLiteral("path"), QStringLiteral("/docs/file%1.txt").arg(i));
    return r;
}

// The file list answer of `count` records.
inline QByteArray jsonFileList(int count)
{
    const QJsonObject shape = fileRecord();
    QJsonArray nodes;
    for (int i = 0; i < count; ++i)
        nodes.append(fileRecord(shape, i));
    QJsonObject data{{QStringLiteral("nodesNum"), count}, {QStringLiteral("nodesTotalNum"), count},
                     {QStringLiteral("auth"), 1}, {QStringLiteral("question"), QString()},
                     {QStringLiteral("status"), 1}, {QStringLiteral("isNodesFilted"), 0},
                     {QStringLiteral("nodes"), nodes}};
    return QJsonDocument(QJsonObject{{QStringLiteral("rtn"), 0}, {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

inline QByteArray xmlEscaped(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return v.toUtf8();
}

// The same list as the XML interface writes records: one element `node` a record, its fields as
// attributes, one a line.
inline QByteArray xmlFileList(int count)
{
    const QJsonObject shape = fileRecord();
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list retCode=\"0\" count=\""
                     + QByteArray::number(count) + "\">\n";
    for (int i = 0; i < count; ++i) {
        const QJsonObject r = fileRecord(shape, i);
        doc += " <node";
        for (auto it = r.constBegin(); it != r.constEnd(); ++it)
            doc += ' ' + it.key().toUtf8() + "=\"" + xmlEscaped(it.value().toVariant().toString()) + '"';
        doc += "/>\n";
    }
    return doc + "</list>\n";
}

} // namespace AnswerShapes
