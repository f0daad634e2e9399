/*
 * Implements the shared helpers that turn dictionary values into id text, UTC times and loggable
 * URLs, and the fast lookup of many keys. A KeySet sorts its keys once; each KeyedValues then
 * walks the dictionary and the sorted keys side by side and stores pointers to the values found.
 */
#include "RecordSupport.h"

#include "ZorvFormat.h"

#include <QUrl>
#include <algorithm>

namespace RecordSupport {

QString llu(const QVariantMap &m, const QString &key)
{
    // Unsigned formatting keeps ids above the signed range positive, such as 9223372036854775808.
    return zformat(QStringLiteral("%llu"), {AnswerValue::uint64(m, key)});
}

QString urlForLog(const QString &url)
{
    if (url.isEmpty())
        return url;
    const QUrl u(url);
    // Text that cannot be parsed cannot be stripped either, so nothing of it reaches the log.
    if (!u.isValid())
        return QString();
    return u.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

QDateTime date(const QVariantMap &m, const QString &key)
{
    // The value counts whole seconds: 86400 gives 1970-01-02 00:00:00 UTC.
    return QDateTime::fromSecsSinceEpoch(AnswerValue::int64(m, key), Qt::UTC);
}

QDateTime date(const QVariant &value)
{
    return QDateTime::fromSecsSinceEpoch(AnswerValue::int64(value), Qt::UTC);
}

KeySet::KeySet(std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        mKeys.push_back(QString::fromLatin1(k));
    // Sorting indexes instead of the keys keeps the caller's numbering: for "name", "id" the order
    // is 1, 0, while "name" stays index 0.
    mOrder.resize(mKeys.size());
    for (size_t i = 0; i < mOrder.size(); ++i)
        mOrder[i] = qsizetype(i);
    // The dictionary's own key order (QString's operator<).
    std::sort(mOrder.begin(), mOrder.end(), [this](qsizetype a, qsizetype b) { return mKeys[size_t(a)] < mKeys[size_t(b)]; });
}

namespace {
// The sign of a.compare(b), worked out inline where the texts first differ below the surrogates (the
// usual case: keys are ASCII); QString::compare decides the rest.
inline int order(const QString &a, const QString &b)
{
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t p = x[i].unicode();
        const char16_t q = y[i].unicode();
        if (p == q)
            continue;
        if (p < 0xd800 && q < 0xd800)
            return p < q ? -1 : 1;
        return a.compare(b);
    }
    // One text is a prefix of the other here, so the shorter comes first: "id" before "idx".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
} // namespace

const QVariant &KeyedValues::absent()
{
    // A static object, so operator[] can return a reference that outlives the call.
    static const QVariant none;
    return none;
}

KeyedValues::KeyedValues(const QVariantMap &map, const KeySet &keys) : mMap(map)
{
    mValues.resize(qsizetype(keys.mKeys.size()));
    // The null pointers mark absent keys; the loop below may stop early and leave entries
    // unwritten.
    std::fill(mValues.begin(), mValues.end(), nullptr);
    auto it = mMap.cbegin();
    const auto end = mMap.cend();
    for (qsizetype index : keys.mOrder) {
        const QString &key = keys.mKeys[size_t(index)];
        int c = -1;
        // Skips dictionary keys smaller than the wanted one. Both sides are sorted alike, so no
        // later key of the set can need them.
        while (it != end && (c = order(it.key(), key)) < 0)
            ++it;
        if (it == end)
            break;
        // If the dictionary's key is larger, the iterator stays put, as that key may match the
        // next one of the set. With "age" and "name" in the dictionary and "id", "name" in the
        // set, "id" stays absent and "name" is still found.
        if (c == 0) {
            if (!AnswerValue::isAbsent(it.value()))
                mValues[index] = &it.value();
            ++it; // keys are unique: the next key of the set lies past this one
        }
    }
}

} // namespace RecordSupport
