#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Reading values out of parsed answers (JSON or XML dictionaries). A null value counts as absent.
namespace AnswerValue {

bool has(const QVariantMap &map, const QString &key);
// Invalid or null: what counts as absent.
bool isAbsent(const QVariant &value);
// The value, or an invalid QVariant when absent or null.
QVariant get(const QVariantMap &map, const QString &key);

// The value's own text (as "%@" writes it); a null QString when absent.
QString string(const QVariantMap &map, const QString &key);
QString string(const QVariant &value);

// A number's value, or the leading decimal digits of a string (after blanks and a sign); 0 when absent.
qint32 int32(const QVariantMap &map, const QString &key);
qint64 int64(const QVariantMap &map, const QString &key);
quint64 uint64(const QVariantMap &map, const QString &key);
double real(const QVariantMap &map, const QString &key);
qint32 int32(const QVariant &value);
qint64 int64(const QVariant &value);
quint64 uint64(const QVariant &value);
double real(const QVariant &value);

// A number is true when not zero; a string when its first non-blank character is Y, y, T, t or a
// digit 1-9 (after a sign and leading zeros); false when absent.
bool boolean(const QVariantMap &map, const QString &key);
bool boolean(const QVariant &value);

// A user id written with "%llu" from the key's 64-bit value; a null QString when absent.
QString userIdText(const QVariantMap &map, const QString &key);

// Nested containers; empty when absent or of another type.
QVariantMap map(const QVariantMap &map, const QString &key);
QVariantList list(const QVariantMap &map, const QString &key);
bool isMap(const QVariant &value);
bool isList(const QVariant &value);

// A URL taken from an answer: the value's text when it begins with "http://" or "https://"
// (scheme case-insensitive); a null QString otherwise (absent, another scheme, no scheme).
QString url(const QVariantMap &map, const QString &key);
QString url(const QVariant &value);
bool isWebUrl(const QString &text);
// As url(), but a value with no scheme of its own gets "http://" put in front.
QString urlAddingScheme(const QVariantMap &map, const QString &key);

} // namespace AnswerValue
