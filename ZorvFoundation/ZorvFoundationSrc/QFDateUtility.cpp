/*
 * Turns dates into list texts. A date is measured in seconds against the client's clock and
 * becomes a relative phrase, or its plain day when too old or in the future. Two functions instead
 * shift the instant by the device's offset, so their result must not be converted to local time
 * again.
 */
#include "QFDateUtility.h"

#include "ZorvClock.h"
#include "ZorvFormat.h"

#include <cmath>

namespace {
qint64 zoneOffsetSeconds(const QDateTime &at)
{
    return at.toLocalTime().offsetFromUtc();
}

QDateTime shiftedByZone(const QDateTime &date)
{
    // At UTC+8, 04:00 UTC becomes 12:00, still marked UTC.
    return date.toUTC().addSecs(zoneOffsetSeconds(date));
}
} // namespace

QDateTime QFDateUtility::getCurrentZoneDate()
{
    return shiftedByZone(ZorvClock::now());
}

double QFDateUtility::dateTimeIntervalSinceNow(const QDateTime &date)
{
    return (date.toMSecsSinceEpoch() - ZorvClock::nowMSecsSinceEpoch()) / 1000.0;
}

QString QFDateUtility::newsfeedGetTimeIntervalDescriptionFromInterval(double seconds)
{
    // Truncation drops part minutes: -599 s gives -9, still the first phrase, while -600 s gives
    // -10.
    const qint64 m = qint64(std::trunc(seconds / 60.0));
    if (m >= -9)
        return QStringLiteral("刚刚");
    if (m >= -59)
        return zformat(QStringLiteral("%d分钟前"), {-m});
    if (m >= -1439)
        return zformat(QStringLiteral("%d小时前"), {-m / 60});
    if (m >= -5759)
        return zformat(QStringLiteral("%d天前"), {-m / 1440});
    return QString();
}

QString QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    const double x = dateTimeIntervalSinceNow(date);
    // -345599 s is -5759 minutes, shown as three days; -345600 s already shows the day, so the
    // null result is not reached from here.
    if (x > 0 || x <= -kRelativeLimitSeconds)
        return formattedDateStringFromGMTTime2(date);
    return newsfeedGetTimeIntervalDescriptionFromInterval(x);
}

QString QFDateUtility::formattedDateString(const QDateTime &date)
{
    return date.isValid() ? date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString QFDateUtility::formattedDateStringFromGMTTime(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    QString text = shiftedByZone(date).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    return text.remove(QStringLiteral("+0000"));
}

QString QFDateUtility::formattedDateStringFromGMTTime2(const QDateTime &date)
{
    return date.isValid() ? date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
