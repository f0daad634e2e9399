/*
 * Checks the helpers for hashing, percent-encoding, peer ids, AES, dates, byte comparison and
 * lenient reading of values from variant maps. Qt Test runs each private slot as a test; a slot
 * whose name ends in _data fills a table first, and the slot it is named after then runs once per
 * row, fetching columns by name. The slots share no members, but the peer id test switches an
 * interface setting held outside the class and has to put it back.
 */
#include "AnswerValue.h"
#include "Util.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QtTest>

class TestUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void md5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
        // UTF-8 bytes of the text are hashed.
        QTest::newRow("chinese") << "中文" << "a7bac2239fcdcb3a067903d8077c4a07";
        // The input is the 32 hex characters of the empty digest taken as text, not the 16 bytes
        // they denote.
        QTest::newRow("digest of digest") << "d41d8cd98f00b204e9800998ecf8427e" << "74be16979710d4c4e7c6647856088456";
    }
    void md5()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(Util::md5(text), digest);
    }

    void urlEncoding_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("unreserved kept") << QVariant("AZaz09-._~") << "AZaz09-._~";
        // A blank becomes %20, not the plus sign used in form encoding.
        QTest::newRow("blank and slash") << QVariant("a b/c") << "a%20b%2Fc";
        // The percent sign is escaped as well, so encoding a string twice changes it twice.
        QTest::newRow("reserved") << QVariant("!*'();:@&=+$,/?%#[]") << "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D";
        QTest::newRow("non-ascii") << QVariant("é") << "%C3%A9";
        QTest::newRow("number") << QVariant(1024) << "1024";
        // The largest 64-bit value would lose digits if converted through a double and turn
        // negative as a signed integer.
        QTest::newRow("u64") << QVariant(quint64(18446744073709551615ull)) << "18446744073709551615";
    }
    void urlEncoding()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, encoded);
        QCOMPARE(Util::stringByURLEncoding(value), encoded);
    }

    void peerIdFormat()
    {
        const QString id = Util::getPeerId();
        QVERIFY(!id.isNull());
        // The id may be empty here because the result depends on the interfaces of the host, but
        // it must not be null.
        if (!id.isEmpty())
            QVERIFY2(QRegularExpression("^[0-9A-F]{12}000V$").match(id).hasMatch(), qPrintable(id));

        // An interface with an address gives the full form; a missing one gives "".
        DeviceInfo::setInterfaceForTesting("no-such-interface0");
        QCOMPARE(Util::getPeerId(), QString(""));
        QVERIFY(DeviceInfo::getMacAddr().isNull());
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
            // Five colons mean a six-byte address, which gives the 12 hex digits of the id. The
            // all-zero address, typical of loopback, is skipped.
            if (i.hardwareAddress().count(':') == 5 && i.hardwareAddress() != "00:00:00:00:00:00") {
                DeviceInfo::setInterfaceForTesting(i.name());
                const QString mac = Util::getPeerId();
                QVERIFY2(QRegularExpression("^[0-9A-F]{12}000V$").match(mac).hasMatch(), qPrintable(mac));
                // For example, 0a:1b:2c:3d:4e:5f has to give 0A1B2C3D4E5F000V.
                QCOMPARE(mac.left(12), QString(i.hardwareAddress()).remove(':').toUpper());
                break;
            }
        }
        // Later slots must not run with the interface chosen above.
        DeviceInfo::setInterfaceForTesting(QString());
    }

    void aesKnownVectorAndRoundTrip()
    {
        // FIPS-197 key with a zero IV: one block of CBC equals ECB of the block; PKCS#7 adds a full pad block.
        const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        const QByteArray cipher = Util::aesEncrypt(plain, key);
        QCOMPARE(cipher.size(), 32);
        QCOMPARE(cipher.left(16).toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
        QCOMPARE(Util::aesDecrypt(cipher, key), plain);

        const QString text = Util::stringByAES(QStringLiteral("密码 secret"), QStringLiteral("short"));
        QVERIFY(!text.isNull());
        // The string holds one Latin-1 character per cipher byte, so its size is a multiple of the
        // block size and toLatin1() below recovers the exact bytes.
        QCOMPARE(text.size() % 16, 0);
        QCOMPARE(QString::fromUtf8(Util::aesDecrypt(text.toLatin1(), "short")), QStringLiteral("密码 secret"));
        // The key is padded with zeros to 16 bytes.
        QCOMPARE(Util::aesEncrypt("x", "k"), Util::aesEncrypt("x", QByteArray("k") + QByteArray(15, '\0')));
        // Empty text still yields one whole block, made up of padding.
        QCOMPARE(Util::stringByAES(QString(""), "k").size(), 16);
        // These 14 bytes are not whole blocks; failure is reported as a null array.
        QVERIFY(Util::aesDecrypt("not a multiple", "k").isNull());
    }

    void datesFromSeconds()
    {
        // There is no toUTC() here, so the trailing Z shows that the returned date is already in
        // UTC.
        QCOMPARE(Util::initDateWithSeconds(0).toString(Qt::ISODate), QStringLiteral("1970-01-01T00:00:00Z"));
        QCOMPARE(Util::initDateWithSeconds(86400 + 61).toUTC().toString(Qt::ISODate), QStringLiteral("1970-01-02T00:01:01Z"));
    }

    void dataCmp()
    {
        const QByteArray a("abc"), b("abd"), c("\xff", 1), d("\x01", 1);
        QCOMPARE(data_cmp(&a, &b, 0), 0);
        QCOMPARE(data_cmp(&a, &b, 2), 0);
        QCOMPARE(data_cmp(&a, &b, 3), 'c' - 'd');
        // With signed chars this would be -1 - 1 = -2 instead of 254.
        QCOMPARE(data_cmp(&c, &d, 1), 0xff - 0x01); // bytes compare unsigned
        QCOMPARE(data_cmp(nullptr, &b, 1), -1);
        // A null pointer gives -1 even for length 0, whereas two valid buffers compare equal at
        // that length. Since 'c' - 'd' is also -1, the value alone does not tell bad arguments
        // from a smaller byte.
        QCOMPARE(data_cmp(&a, nullptr, 0), -1);
        QCOMPARE(data_cmp(&a, &b, -1), -1);
        QCOMPARE(data_cmp(&a, &b, 10), -1); // past the end of a buffer
    }

    void answerValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QString>("asText");
        QTest::newRow("int") << QVariant(qlonglong(42)) << qint64(42) << true << "42";
        // Leading blanks are skipped and parsing stops at the first non-digit, while the text form
        // keeps the string untouched.
        QTest::newRow("digits string") << QVariant("  -17abc") << qint64(-17) << true << "  -17abc";
        QTest::newRow("letters") << QVariant("abc") << qint64(0) << false << "abc";
        QTest::newRow("double") << QVariant(3.9) << qint64(3) << true << "3.9";
        QTest::newRow("integral double") << QVariant(12.0) << qint64(12) << true << "12";
        QTest::newRow("bool") << QVariant(true) << qint64(1) << true << "1";
        // The boolean is true although the integer is 0, so it cannot be derived from the number
        // alone.
        QTest::newRow("yes") << QVariant("YES") << qint64(0) << true << "YES";
        QTest::newRow("zero string") << QVariant("000") << qint64(0) << false << "000";
        QTest::newRow("null") << QVariant::fromValue(nullptr) << qint64(0) << false << QString();
        // Values above the signed 64-bit range clamp to its maximum instead of wrapping.
        QTest::newRow("huge id") << QVariant("18446744073709551615") << qint64(9223372036854775807LL) << true << "18446744073709551615";
    }
    void answerValues()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, asInt);
        QFETCH(bool, asBool);
        QFETCH(QString, asText);
        const QVariantMap m{{"k", value}};
        QCOMPARE(AnswerValue::int64(m, "k"), asInt);
        QCOMPARE(AnswerValue::boolean(m, "k"), asBool);
        QCOMPARE(AnswerValue::string(m, "k"), asText);
        // QString treats null and empty as equal, so the comparison above cannot tell them apart;
        // the null row needs this check.
        QCOMPARE(AnswerValue::string(m, "k").isNull(), asText.isNull());
        QCOMPARE(AnswerValue::int32(QVariantMap(), "k"), 0);
        QVERIFY(AnswerValue::string(QVariantMap(), "k").isNull());
    }

    void userIdsAreDecimal64()
    {
        const QVariantMap m{{"a", qlonglong(123456789012345LL)}, {"b", "0042"}, {"c", QVariant::fromValue(nullptr)}};
        QCOMPARE(AnswerValue::userIdText(m, "a"), QStringLiteral("123456789012345"));
        // The id goes through its numeric value, which drops leading zeros.
        QCOMPARE(AnswerValue::userIdText(m, "b"), QStringLiteral("42"));
        QVERIFY(AnswerValue::userIdText(m, "c").isNull());
        QCOMPARE(AnswerValue::uint64(QVariantMap{{"x", "18446744073709551615"}}, "x"), quint64(18446744073709551615ull));
        // Clamped to the 32-bit maximum; keeping just the low 32 bits would give 1215752191.
        QCOMPARE(AnswerValue::int32(QVariantMap{{"x", "99999999999"}}, "x"), qint32(2147483647));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// a Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestUtil)
#include "tst_util.moc"
