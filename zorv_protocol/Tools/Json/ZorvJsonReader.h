#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

class AnswerBudget;

// Reads a JSON answer straight into QVariantMap / QVariantList in one pass. Whatever it reads gives
// exactly what QJsonDocument::fromJson(text).object().toVariantMap() gives for the same text:
// integers (and doubles with an integral value that fits) as qlonglong, other numbers as double, null
// as std::nullptr_t, strings as non-null QString, the last of duplicate keys; a byte order mark before
// the text is read past, and the lenient forms QJsonDocument takes ("\a", ".5") are read as it reads
// them. Every answer goes through this reader alone, whatever its shape.
namespace ZorvJsonReader {

// The levels of arrays and objects an answer may nest, its top object included.
constexpr int kMaxDepth = 512;

// The top-level object of `text`; nothing (with `error` set when given) when the text is not a JSON
// object, or when its values and strings weigh more than the node cap ([limits] answerNodes, see
// AnswerBudget) or it nests deeper than kMaxDepth: then it is refused unread (`refused` set when
// given) and nothing of it is built.
std::optional<QVariantMap> readObject(const QByteArray &text, QString *error = nullptr, bool *refused = nullptr);

enum class Scan { Within, TooManyNodes, TooDeep };

// Whether the values of `text` (counted over its bytes alone: the top value, and for each non-empty
// array or object one more than the commas in it) and the bytes between the quotes of its strings stay
// within the budget, and its brackets within kMaxDepth levels; the count stops once past either.
Scan scan(const QByteArray &text, AnswerBudget &budget);

} // namespace ZorvJsonReader
