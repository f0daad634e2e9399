#include "RecordSupport.h"

#include "ZorvFormat.h"

#include <QUrl>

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

} // namespace RecordSupport
