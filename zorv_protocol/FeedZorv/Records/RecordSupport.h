#pragma once

#include "AnswerValue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVarLengthArray>
#include <initializer_list>
#include <memory>
#include <vector>

// Shared pieces of the record factories, built on AnswerValue. A factory given an empty
// dictionary, or a value that is not a dictionary, counts as given nothing.
namespace RecordSupport {

// The key is present and holds a dictionary / an array.
inline bool hasObject(const QVariantMap &m, const QString &key) { return AnswerValue::isMap(AnswerValue::get(m, key)); }
inline bool hasArray(const QVariantMap &m, const QString &key) { return AnswerValue::isList(AnswerValue::get(m, key)); }

// The key's 64-bit value written with "%llu" ("0" when absent).
QString llu(const QVariantMap &m, const QString &key);

// A URL as a log line may show it: no query, fragment or user information.
QString urlForLog(const QString &url);

// Seconds since 1970-01-01 00:00:00 UTC, 64-bit (the epoch when absent).
QDateTime date(const QVariantMap &m, const QString &key);
QDateTime date(const QVariant &value);

// A fixed set of keys, looked up in one dictionary with a single ordered pass over it, in place of
// one tree search per key. For factories that read many keys of many elements.
class KeySet
{
public:
    KeySet(std::initializer_list<const char *> keys);
    qsizetype size() const { return qsizetype(mKeys.size()); }

private:
    friend class KeyedValues;
    std::vector<QString> mKeys;      // in the given order
    std::vector<qsizetype> mOrder;   // indexes of mKeys in the dictionary's key order
};

// The values of a KeySet's keys in one dictionary, by the key's index in the set: the same values as
// AnswerValue::get gives (invalid when absent or null). Keeps the dictionary alive.
class KeyedValues
{
public:
    KeyedValues(const QVariantMap &map, const KeySet &keys);
    const QVariant &operator[](qsizetype index) const
    {
        const QVariant *v = mValues[index];
        return v ? *v : absent();
    }

private:
    static const QVariant &absent();
    const QVariantMap mMap;                // shared, never detached: the pointers stay valid
    QVarLengthArray<const QVariant *, 48> mValues; // on the stack for every set of usual size
};

// One record per dictionary element of an array, in order; elements that give nothing are skipped.
// A value that is not an array gives an empty list.
template <class Factory>
auto listOf(const QVariant &value, Factory factory, qsizetype room = 0) -> QList<decltype(factory(QVariantMap()))>
{
    QList<decltype(factory(QVariantMap()))> out;
    if (!AnswerValue::isList(value))
        return out;
    const QVariantList items = value.toList();
    out.reserve(room > 0 ? room : items.size());
    for (const QVariant &item : items) {
        if (!AnswerValue::isMap(item))
            continue;
        if (auto record = factory(item.toMap()))
            out.append(std::move(record));
    }
    return out;
}

template <class Factory>
auto listOf(const QVariantMap &m, const QString &key, Factory factory, qsizetype room = 0)
{
    return listOf(AnswerValue::get(m, key), factory, room);
}

} // namespace RecordSupport
