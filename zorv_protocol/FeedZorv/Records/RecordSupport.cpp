#include "RecordSupport.h"

#include "ZorvFormat.h"

#include <QUrl>
#include <algorithm>

namespace RecordSupport {

QString llu(const QVariantMap &m, const QString &key)
{
    return zformat(QStringLiteral("%llu"), {AnswerValue::uint64(m, key)});
}

QString urlForLog(const QString &url)
{
    if (url.isEmpty())
        return url;
    const QUrl u(url);
    if (!u.isValid())
        return QString();
    return u.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

QDateTime date(const QVariantMap &m, const QString &key)
{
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
    mOrder.resize(mKeys.size());
    for (size_t i = 0; i < mOrder.size(); ++i)
        mOrder[i] = qsizetype(i);
    // The dictionary's own key order (QString's operator<).
    std::sort(mOrder.begin(), mOrder.end(), [this](qsizetype a, qsizetype b) { return mKeys[size_t(a)] < mKeys[size_t(b)]; });
}

const QVariant &KeyedValues::absent()
{
    static const QVariant none;
    return none;
}

KeyedValues::KeyedValues(const QVariantMap &map, const KeySet &keys) : mMap(map), mValues(keys.mKeys.size(), nullptr)
{
    auto it = mMap.cbegin();
    const auto end = mMap.cend();
    for (qsizetype index : keys.mOrder) {
        const QString &key = keys.mKeys[size_t(index)];
        int c = -1;
        while (it != end && (c = it.key().compare(key)) < 0)
            ++it;
        if (it == end)
            break;
        if (c == 0 && !AnswerValue::isAbsent(it.value()))
            mValues[size_t(index)] = &it.value();
    }
}

} // namespace RecordSupport
