/*
 * Checks the texts and day strings that QFDateUtility makes from an instant or an interval. Each
 * case starts with ZorvClock frozen at kNow and releases it afterwards, so ages can be tested to
 * the second. Cases whose result depends on the time zone create a ZoneScope before they compute
 * anything local, and the rows come from the matching _data function.
 */
#include "QFDateUtility.h"
#include "ZorvClock.h"

#include <QtTest>
#include <ctime>

namespace {
// Switches the process's time zone for the length of a case.
struct ZoneScope {
    // Null stands for "TZ was not set", which the destructor must tell from an empty value to put
    // the environment back as it was.
    QByteArray previous;
    explicit ZoneScope(const QByteArray &zone)
    {
        previous = qgetenv("TZ");
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone may leave the old zone in
        // force.
        tzset();
    }
    // A failed QCOMPARE returns from the test function early, so restoring in a destructor keeps
    // the zone from leaking into later rows.
    ~ZoneScope()
    {
        if (previous.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", previous);
        tzset();
    }
};

// A fixed "now": 2024-03-10 12:00:00 UTC (20:00 in Shanghai).
const QDateTime kNow = QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0), Qt::UTC);
} // namespace

class tst_DateTexts : public QObject
{
    Q_OBJECT
private slots:
    // Freezing the clock for each case also undoes the setNow() and advance() calls made inside
    // the cases.
    void init() { ZorvClock::setNow(kNow); }
    void cleanup() { ZorvClock::reset(); }
    void ageAtBoundaries_data();
    void ageAtBoundaries();
    void intervalForm_data();
    void intervalForm();
    void formattedDays_data();
    void formattedDays();
    void zoneDateMovesNowByTheOffset_data();
    void zoneDateMovesNowByTheOffset();
    void invalidDateGivesNothing();
};

void tst_DateTexts::ageAtBoundaries_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");
    // Units are cut, not rounded: 3599 s is 59 minutes and 345599 s is 3 days. A null text means
    // that the day is expected, which the test works out itself because it depends on the zone.
    const QList<QPair<qint64, QString>> rows = {
        {0, QStringLiteral("刚刚")},
        {60, QStringLiteral("刚刚")},
        {599, QStringLiteral("刚刚")},
        {600, QStringLiteral("10分钟前")},
        {3599, QStringLiteral("59分钟前")},
        {3600, QStringLiteral("1小时前")},
        {86399, QStringLiteral("23小时前")},
        {86400, QStringLiteral("1天前")},
        {345599, QStringLiteral("3天前")},
        {-60, QString()}, // a minute ahead: its day
        {345600, QString()}, // four days: its day
    };
    // Eleven ages under two zones give 22 rows; the age texts must be the same in both.
    for (const QByteArray zone : {QByteArray("Asia/Shanghai"), QByteArray("UTC")}) {
        for (const auto &[ago, text] : rows)
            QTest::addRow("%s %llds", zone.constData(), ago) << zone << ago << text;
    }
}

void tst_DateTexts::ageAtBoundaries()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    ZoneScope scope(zone);
    // A negative age lies ahead of now: -60 gives 12:01:00 UTC.
    const QDateTime date = kNow.addSecs(-secondsAgo);
    QString expected = text;
    // Needs the ZoneScope above, since toLocalTime() uses the zone in force. For 345600 s the
    // expected text is 2024-03-06.
    if (expected.isNull())
        expected = date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(date), expected);
    // The same instant written in another zone is the same age.
    QCOMPARE(QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(date.toOffsetFromUtc(-5 * 3600)), expected);
}

// Here the past is negative, the opposite sign to secondsAgo above.
void tst_DateTexts::intervalForm_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // An interval ahead of now counts as fresh, whereas the form that takes a date shows the day
    // for one.
    QTest::newRow("future") << 30.0 << QStringLiteral("刚刚");
    // The fraction must not be rounded up, or 599.9 s would already read as 10 minutes.
    QTest::newRow("9 minutes 59") << -599.9 << QStringLiteral("刚刚");
    QTest::newRow("10 minutes") << -600.0 << QStringLiteral("10分钟前");
    QTest::newRow("3 days 23:59:59") << -345599.0 << QStringLiteral("3天前");
    QTest::newRow("four days") << -345600.0 << QString();
    QTest::newRow("a year") << -31536000.0 << QString();
}

void tst_DateTexts::intervalForm()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    const QString got = QFDateUtility::newsfeedGetTimeIntervalDescriptionFromInterval(seconds);
    QCOMPARE(got, text);
    // QCOMPARE treats a null and an empty QString as equal, so the null result needs a check of
    // its own.
    QCOMPARE(got.isNull(), text.isNull());
}

void tst_DateTexts::formattedDays_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("day");
    // The strings in this column end with a space, which is part of the expected result.
    QTest::addColumn<QString>("gmt");
    // 2024-03-09 20:30:05 UTC.
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << QStringLiteral("2024-03-10 04:30:05")
                              << QStringLiteral("2024-03-10") << QStringLiteral("2024-03-10 04:30:05 ");
    QTest::newRow("UTC") << QByteArray("UTC") << QStringLiteral("2024-03-09 20:30:05") << QStringLiteral("2024-03-09")
                         << QStringLiteral("2024-03-09 20:30:05 ");
}

void tst_DateTexts::formattedDays()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, full);
    QFETCH(QString, day);
    QFETCH(QString, gmt);
    ZoneScope scope(zone);
    const QDateTime date(QDate(2024, 3, 9), QTime(20, 30, 5), Qt::UTC);
    QCOMPARE(QFDateUtility::formattedDateString(date), full);
    QCOMPARE(QFDateUtility::formattedDateStringFromGMTTime2(date), day);
    QCOMPARE(QFDateUtility::formattedDateStringFromGMTTime(date), gmt);
    // Four days before now the day is shown in the device's zone.
    ZorvClock::setNow(date.addSecs(4 * 86400));
    // Exactly 345600 s old, the first age shown as a day: the 10th in Shanghai, the 9th in UTC.
    QCOMPARE(QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(date), day);
}

void tst_DateTexts::zoneDateMovesNowByTheOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("offset");
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << qint64(8 * 3600);
    QTest::newRow("UTC") << QByteArray("UTC") << qint64(0);
}

void tst_DateTexts::zoneDateMovesNowByTheOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, offset);
    ZoneScope scope(zone);
    // The instant itself is moved, by 28800000 ms for Shanghai, so the result is not the real now
    // and must not be used to work out ages.
    QCOMPARE(QFDateUtility::getCurrentZoneDate().toMSecsSinceEpoch(), kNow.toMSecsSinceEpoch() + offset * 1000);
    // Ages do not move with the zone: a minute-old date is "刚刚" in every zone.
    QCOMPARE(QFDateUtility::dateTimeIntervalSinceNow(kNow.addSecs(-60)), -60.0);
    // The argument is in milliseconds, so 90 s pass and an age counted from kNow becomes -90.
    ZorvClock::advance(90 * 1000);
    QCOMPARE(QFDateUtility::dateTimeIntervalSinceNow(kNow), -90.0);
}

// Callers get a null string for an invalid date, not a text built from a default one.
void tst_DateTexts::invalidDateGivesNothing()
{
    QVERIFY(QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(QDateTime()).isNull());
    QVERIFY(QFDateUtility::formattedDateString(QDateTime()).isNull());
}

// Date texts need no window, so the main function without a GUI is enough.
QTEST_GUILESS_MAIN(tst_DateTexts)
#include "tst_datetexts.moc"
