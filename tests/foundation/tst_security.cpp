/*
 * Tests the scrambling of passwords and the remembered sign-in that uses it. Scrambling XORs the
 * UTF-8 bytes with a key from the settings, cycling over at most its first 24 characters, and
 * writes the result as hex. The remembered sign-in keeps the account in the user defaults and the
 * scrambled password in an exchangeable secret store that answers through callbacks. Each test
 * starts with a fresh in-memory store and no saved account, while the key is set once for the
 * whole run, so tests that change it put it back.
 */
#include "LogCapture.h"
#include "MemorySecretStore.h"
#include "QFRememberedLogin.h"
#include "QFSecurityUtility.h"
#include "TestEnv.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvKeychainSecretStore.h"
#ifdef ZORV_HAVE_KEYCHAIN
#include "ZorvKeychain.h"
#endif
#include "ZorvUserDefaults.h"

#include <QtTest>

using SU = QFSecurityUtility;

namespace {
// Longer than the 24 characters that take part, so cycling over the full length would change the
// result from the 25th byte on.
const QString kKey34 = QStringLiteral("AbcdefghijKLMNOPqrstUVWX_yzABCDEFG");

QByteArray hex(const QByteArray &bytes) { return bytes.toHex().toUpper(); }

// Reference: input xor key[i mod 24].
QByteArray reference(const QByteArray &plain, const QByteArray &key)
{
    // XOR undoes itself, so this works in both directions. The key needs at least 24 characters;
    // the short-key test therefore builds its own expectation.
    QByteArray out = plain;
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ key[i % 24]);
    return out;
}

// Runs the event loop until the answer arrives. Null means that no password is remembered; a
// timeout returns a non-null text, so a test that expects null fails on silence.
QString readPasswordNow(QObject *context)
{
    bool answered = false;
    QString result = QStringLiteral("<unset>");
    QFRememberedLogin::readRememberedPassword(context, [&](const QString &p) {
        answered = true;
        result = p;
    });
    if (!QTest::qWaitFor([&] { return answered; }, 5000))
        return QStringLiteral("<no answer>");
    return result;
}
} // namespace

class TestSecurity : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Shared with QFRememberedLogin, so tests can look at the stored secrets directly or make the
    // store unavailable.
    std::shared_ptr<MemorySecretStore> store;

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        env->setSetting("security/scrambleKey", kKey34);
    }

    // QtTest calls this before each test and each data row. It also replaces the refusing or
    // keychain store that an earlier test installed.
    void init()
    {
        store = std::make_shared<MemorySecretStore>();
        QFRememberedLogin::setSecretStore(store);
        ZorvUserDefaults::removeObject("user_account");
        ZorvUserDefaults::removeObject("user_password");
    }

    void scrambleThirtyAsciiCharacters()
    {
        const QByteArray plain = "abcdefghijklmnopqrstuvwxyz0123";
        QCOMPARE(plain.size(), 30);
        // The first byte is 'a' (0x61) xor 'A' (0x41) = 0x20, written as "20". Letters b to j
        // equal the key at their positions and become zero bytes, so the result's length cannot be
        // found by looking for a terminator.
        const QByteArray out = SU::encryptCString(plain.constData());
        QCOMPARE(out.size(), 60);
        QVERIFY(QRegularExpression("^[0-9A-F]{60}$").match(QString::fromLatin1(out)).hasMatch());
        // Key characters 0-23, then 0-5 again; the last 10 of the 34 never take part.
        QCOMPARE(out, hex(reference(plain, kKey34.toLatin1())));
        // Byte 24 starts at hex digit 48 and meets key character 0 again: 'y' (0x79) xor 'A'
        // (0x41) = 0x38. The last six bytes must therefore equal the same text scrambled on its
        // own.
        QCOMPARE(out.mid(48, 12), hex(reference(plain.mid(24), kKey34.toLatin1())).left(12));
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "secret";
        QTest::newRow("one char") << "x";
        QTest::newRow("chinese") << QStringLiteral("密码是中文的");
        QTest::newRow("longer than the key") << "this password is much longer than 24 bytes, twice even!";
        QTest::newRow("mixed, long") << QStringLiteral("Pässwörd-密码-0123456789-abcdefghij");
        QTest::newRow("equals key prefix") << kKey34.left(5) + "z"; // a scrambled zero byte in the middle
    }
    void roundTrips()
    {
        QFETCH(QString, text);
        const QString scrambled = SU::encryptString(text);
        // The length counts UTF-8 bytes, not characters: the six Chinese characters take 18 bytes
        // and give 36 digits.
        QCOMPARE(scrambled.size(), 2 * text.toUtf8().size());
        QVERIFY(scrambled != text);
        QCOMPARE(SU::decryptString(scrambled), text);
    }

    void unscrambleIsLenient_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("plainBytes");
        const QByteArray secret = "pa55";
        // With this key "pa55" becomes 31035651, for example 'p' (0x70) xor 'A' (0x41) = 0x31.
        const QString upper = QString::fromLatin1(hex(reference(secret, kKey34.toLatin1())));
        QTest::newRow("uppercase") << upper << secret;
        QTest::newRow("lowercase") << upper.toLower() << secret;
        QString spaced;
        for (QChar c : upper)
            spaced += QString(c) + " \n";
        // Pairs are formed from the hex digits that remain after skipping, so a blank between two
        // halves must not end a byte.
        QTest::newRow("blanks inside pairs") << spaced << secret;
        QTest::newRow("other characters") << "x" + upper.left(1) + "-g-" + upper.mid(1) + "?" << secret;
        // "3" alone is the high half of one byte: 0x30 xor 'A' (0x41) = 0x71 'q'.
        QTest::newRow("odd digit") << "3" << QByteArray("q");
        // The input is "313": the pair gives 'p', and the lone 3 counts as 0x30 against the second
        // key character, 0x30 xor 0x62 = 0x52, 'R'.
        QTest::newRow("odd after pair") << upper.left(2) + "3" << QByteArray("p") + char(0x30 ^ 'b');
    }
    void unscrambleIsLenient()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, plainBytes);
        QCOMPARE(SU::decryptCString(input.toLatin1().constData()), plainBytes);
    }

    // The tests ask for null, not merely empty, so callers can tell "nothing" by isNull() alone.
    void nothingGivesNone_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << "";
        QTest::newRow("no hex digit") << "ghij xyz!";
    }
    void nothingGivesNone()
    {
        QFETCH(QString, input);
        QVERIFY(SU::decryptString(input).isNull());
        // The third row is nothing only to the unscrambler. As text to scramble it is valid, so
        // null takes its place here.
        QVERIFY(SU::encryptString(input == "ghij xyz!" ? QString() : input).isNull());
        // The null row passes a null pointer and the empty row a pointer to an empty string; both
        // must be accepted.
        QVERIFY(SU::decryptCString(input.isNull() ? nullptr : input.toLatin1().constData()).isNull());
        QVERIFY(SU::encryptCString(nullptr).isNull());
        QVERIFY(SU::encryptCString("").isNull());
    }

    void invalidUtf8GivesNone()
    {
        // 0xFF is never valid UTF-8.
        const QByteArray scrambled = hex(reference(QByteArray("\xff\xfe", 2), kKey34.toLatin1()));
        // The bytes scramble to BE9C, which is well-formed hex, so the refusal has to come from
        // the UTF-8 decoding and not from the digits.
        QVERIFY(SU::decryptString(QString::fromLatin1(scrambled)).isNull());
    }

    void readsBackOnlyUnderTheSameKey()
    {
        const QString scrambled = SU::encryptString("topsecret");
        // The changed key applies to the very next call, so the key must not be cached across a
        // settings change.
        env->setSetting("security/scrambleKey", "ZyxwvutsrqponmlkjihgfedcbaZYXWVUTS");
        QVERIFY(SU::decryptString(scrambled) != QString("topsecret"));
        // init() does not set the key, so it has to be put back for the tests that follow.
        env->setSetting("security/scrambleKey", kKey34);
        QCOMPARE(SU::decryptString(scrambled), QString("topsecret"));
    }

    void shortKeyCyclesOverItsLength()
    {
        env->setSetting("security/scrambleKey", "abc");
        const QByteArray out = SU::encryptCString("xxxxxxx");
        QByteArray expected;
        // 'x' (0x78) against a, b and c gives 19, 1A and 1B, then starts over: 191A1B191A1B19.
        for (int i = 0; i < 7; ++i)
            expected += char('x' ^ "abc"[i % 3]);
        QCOMPARE(out, hex(expected));
        QCOMPARE(SU::decryptString(QString::fromLatin1(out)), QString("xxxxxxx"));
        env->setSetting("security/scrambleKey", kKey34);
    }

    void rememberedAfterSignInIssued()
    {
        QFRememberedLogin::rememberLogin("alice@example.test", QStringLiteral("密码 secret"));
        QCOMPARE(QFRememberedLogin::rememberedAccount(), QString("alice@example.test"));
        // The account can be read at once, but the secret is written asynchronously, so the test
        // polls for it.
        QTRY_VERIFY(store->secrets.contains("user_password"));
        // Scrambled in the secret store; the user defaults never hold the password.
        QCOMPARE(store->secrets.value("user_password"), SU::encryptString(QStringLiteral("密码 secret")));
        QVERIFY(ZorvUserDefaults::stringForKey("user_password").isNull());
        // Pending values have to reach the file before it is read. Finding the account there shows
        // that the checks for absence look at real content.
        ZorvUserDefaults::synchronize();
        QFile defaults(env->dataFolder() + "/userdefaults.ini");
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        const QByteArray onDisk = defaults.readAll();
        QVERIFY(onDisk.contains("alice@example.test"));
        QVERIFY(!onDisk.contains(SU::encryptString(QStringLiteral("密码 secret")).toLatin1()));
        QVERIFY(!onDisk.contains("user_password"));
    }

    void readBackOnNextStart()
    {
        QFRememberedLogin::rememberLogin("bob", "hunter2");
        // The write has to finish before the restart is simulated, or there might be no secret to
        // read back.
        QTRY_VERIFY(store->secrets.contains("user_password"));
        // A new process: the user defaults reopen from disk, the secret store keeps its entries.
        ZorvUserDefaults::reset();
        QCOMPARE(QFRememberedLogin::rememberedAccount(), QString("bob"));
        QObject context;
        QCOMPARE(readPasswordNow(&context), QString("hunter2"));
    }

    void removedAtSignOut()
    {
        QFRememberedLogin::rememberLogin("carol", "pw");
        // Follows the sign-in without waiting for its write, so the removal must hold even if that
        // write is still under way.
        QFRememberedLogin::forgetLogin();
        QVERIFY(QFRememberedLogin::rememberedAccount().isNull());
        QTRY_VERIFY(store->secrets.isEmpty());
        QObject context;
        QVERIFY(readPasswordNow(&context).isNull());
    }

    void oldPasswordInDefaultsIsDropped()
    {
        // An earlier build kept it in the user defaults: a new sign-in removes it.
        ZorvUserDefaults::setValue("user_password", SU::encryptString("old"));
        QFRememberedLogin::rememberLogin("dave", "new");
        QVERIFY(ZorvUserDefaults::stringForKey("user_password").isNull());
        // The sign-in above has already removed the first value, so it is planted again to test
        // signing out separately.
        ZorvUserDefaults::setValue("user_password", SU::encryptString("old"));
        QFRememberedLogin::forgetLogin();
        QVERIFY(ZorvUserDefaults::stringForKey("user_password").isNull());
    }

    void unavailableStoreKeepsAccountOnly()
    {
        store->available = false;
        QFRememberedLogin::rememberLogin("erin", "pw");
        QCOMPARE(QFRememberedLogin::rememberedAccount(), QString("erin"));
        QObject context;
        // An unavailable store must still answer, with null; silence would return the timeout text
        // and fail. The password must not fall back to the user defaults either.
        QVERIFY(readPasswordNow(&context).isNull());
        QVERIFY(ZorvUserDefaults::stringForKey("user_password").isNull());
    }

    void failedWriteLeavesNoOlderPassword()
    {
        QFRememberedLogin::rememberLogin("frank", "first");
        QTRY_VERIFY(store->secrets.contains("user_password"));
        // A store that refuses writes but still removes: the older password must go.
        class RefusesWrites : public MemorySecretStore {
        public:
            void writeSecret(const QString &, const QString &, QObject *c, DoneHandler h) override
            {
                // Names a key that is not stored, so the old password stays here. If it
                // disappears, rememberLogin() must have removed it itself.
                MemorySecretStore::removeSecret("unrelated", c, nullptr);
                QTimer::singleShot(0, [h] { if (h) h(false); });
            }
        };
        auto refusing = std::make_shared<RefusesWrites>();
        // Carries the first password over, so there is something old to clear.
        refusing->secrets = store->secrets;
        QFRememberedLogin::setSecretStore(refusing);
        QFRememberedLogin::rememberLogin("grace", "second");
        QTRY_VERIFY(refusing->secrets.isEmpty());
        QObject context;
        QVERIFY(readPasswordNow(&context).isNull());
    }

    void answerDroppedWhenContextGone()
    {
        QFRememberedLogin::rememberLogin("heidi", "pw");
        bool called = false;
        {
            QObject context;
            QFRememberedLogin::readRememberedPassword(&context, [&](const QString &) { called = true; });
        }
        // The context is already destroyed; this gives a late answer time to run before the check.
        QTest::qWait(20);
        QVERIFY(!called);
    }

    // Without its module the keychain refuses every operation, says why in one line, and the
    // remembered sign-in has no password to give.
    void keychainWithoutModuleRefusesWithOneLine()
    {
#ifndef ZORV_HAVE_KEYCHAIN
        QSKIP("built without keychain support");
#else
        // Held by pointer so that capturing can end before the checks, after the lines have been
        // copied.
        auto log = std::make_unique<LogCapture>();
        ZorvKeychain::setPluginFile(env->dataFolder() + "/no-such-dir/zorv_keychain.so");
        QFRememberedLogin::setSecretStore(std::make_shared<ZorvKeychainSecretStore>("zorv-test"));
        QFRememberedLogin::rememberLogin("judy", "pw");
        QCOMPARE(QFRememberedLogin::rememberedAccount(), QString("judy"));
        QObject context;
        QVERIFY(readPasswordNow(&context).isNull());
        // ok starts as true, so only a refusal that is really delivered can turn it false.
        bool done = false, ok = true;
        ZorvKeychainSecretStore("zorv-test").writeSecret("k", "v", &context, [&](bool r) { done = true; ok = r; });
        QTRY_VERIFY(done);
        QVERIFY(!ok);
        QVERIFY(!ZorvKeychain::unavailableReason().isEmpty());
        const QStringList lines = log->lines();
        log.reset();
        // A write, a read and another write were attempted through two store objects, yet the
        // reason may be logged only once, and it must name the path.
        QCOMPARE(lines.filter("secret store unavailable").size(), 1);
        QCOMPARE(lines.filter("no-such-dir").size(), 1);

        // The plugin path is shared by the whole process, so it is reset for the next test, and
        // the stored reason has to clear with it.
        ZorvKeychain::setPluginFile(QString());
        QVERIFY(ZorvKeychain::unavailableReason().isEmpty());
#endif
    }

    void keychainWithoutSecretServiceRemembersNothing()
    {
#ifndef ZORV_HAVE_KEYCHAIN
        // QSKIP returns from the test, so the code below is compiled in both builds but runs only
        // with keychain support.
        QSKIP("built without keychain support");
#endif
        // No session bus at all: the keychain must answer (with a refusal) and write no file.
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Points to a socket that does not exist, so a keychain service of the desktop session
        // cannot answer instead.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + env->dataFolder().toUtf8() + "/no-bus");
        QFRememberedLogin::setSecretStore(std::make_shared<ZorvKeychainSecretStore>("zorv-test"));
        QFRememberedLogin::rememberLogin("ivan", "pw");
        QCOMPARE(QFRememberedLogin::rememberedAccount(), QString("ivan"));
        QObject context;
        QVERIFY(readPasswordNow(&context).isNull());
        // Searches the whole data folder for the scrambled password, so a fallback file under
        // another name is found too.
        QDirIterator it(env->dataFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(SU::encryptString("pw").toLatin1()), qPrintable(f.fileName()));
        }
        // A null value means the variable was not set, which differs from set but empty, so it is
        // removed again instead of being written back.
        if (saved.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    }
};

QTEST_MAIN(TestSecurity)
#include "tst_security.moc"
