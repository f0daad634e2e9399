#include "RecordSupport.h"

#include "ZorvFormat.h"

namespace RecordSupport {

QString llu(const QVariantMap &m, const QString &key)
{
    return zformat(QStringLiteral("%llu"), {AnswerValue::uint64(m, key)});
}

QDateTime date(const QVariantMap &m, const QString &key)
{
    return QDateTime::fromSecsSinceEpoch(AnswerValue::int64(m, key), Qt::UTC);
}

} // namespace RecordSupport
