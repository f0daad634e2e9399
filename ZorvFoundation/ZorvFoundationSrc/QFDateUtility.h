#pragma once

#include <QDateTime>
#include <QString>

// Texts of dates for the lists: a relative age ("刚刚", minutes, hours or days ago) for recent dates,
// the day for older ones. "Now" comes from the client's clock.
class QFDateUtility
{
public:
    QFDateUtility() = delete;

    // Now, moved forward by the device's offset from GMT (local wall-clock time written as GMT).
    static QDateTime getCurrentZoneDate();
    // Seconds from now to the date, negative for earlier dates; both taken as instants.
    static double dateTimeIntervalSinceNow(const QDateTime &date);
    // The relative text of an interval (negative for the past); null from four days back on.
    static QString newsfeedGetTimeIntervalDescriptionFromInterval(double seconds);
    // The relative text of a date less than four days old, else (and for a future date) its day;
    // null for an invalid date.
    static QString newsfeedGetTimeIntervalDescriptionFromDate(const QDateTime &date);
    // "yyyy-MM-dd HH:mm:ss" in the device's time zone.
    static QString formattedDateString(const QDateTime &date);
    // The date moved forward by the device's offset, "yyyy-MM-dd HH:mm:ss " (the zone mark removed).
    static QString formattedDateStringFromGMTTime(const QDateTime &date);
    // "yyyy-MM-dd" in the device's time zone.
    static QString formattedDateStringFromGMTTime2(const QDateTime &date);

    // Four days: from this age on a date is shown as its day.
    static constexpr double kRelativeLimitSeconds = 345600.0;
};
