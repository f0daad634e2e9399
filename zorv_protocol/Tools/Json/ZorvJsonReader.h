#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

class AnswerBudget;

// Reads a JSON answer straight into QVariantMap / QVariantList in one pass. The result is exactly what
// QJsonDocument::fromJson(text).object().toVariantMap() gives for the same text: integers (and doubles
// with an integral value that fits) as qlonglong, other numbers as double, null as std::nullptr_t,
// strings as non-null QString, the last of duplicate keys. Text that the fast reader does not take
// (malformed, trailing garbage, invalid UTF-8, a byte order mark, lenient forms QJsonDocument accepts
// such as "\a" or ".5", nesting deeper than kMaxDepth) goes through QJsonDocument, so every outcome,
// the error text included, stays the same.
namespace ZorvJsonReader {

constexpr int kMaxDepth = 512;

// The top-level object of `text`; nothing (with `error` set when given) when the text is not a JSON
// object, or when its values and strings weigh more than the node cap ([limits] answerNodes, see
// AnswerBudget): then it is refused unread (`refused` set when given) and nothing of it is built.
std::optional<QVariantMap> readObject(const QByteArray &text, QString *error = nullptr, bool *refused = nullptr);

// Whether the values of `text` (counted over its bytes alone: the top value, and for each non-empty
// array or object one more than the commas in it) and the bytes between the quotes of its strings stay
// within the budget; the count stops once past it.
bool withinBudget(const QByteArray &text, AnswerBudget &budget);

// The two readers below are unbounded: readObject counts first.
// The fast reader alone: false when it declines the text (readObject then asks QJsonDocument).
bool readObjectFast(const QByteArray &text, QVariantMap &out);

// The reference path: QJsonDocument followed by toVariantMap.
std::optional<QVariantMap> readObjectWithQJsonDocument(const QByteArray &text, QString *error = nullptr);

} // namespace ZorvJsonReader
