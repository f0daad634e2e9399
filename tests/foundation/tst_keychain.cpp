/*
 * Runs a remembered login through a real keyring: setup starts a private D-Bus daemon, then a
 * keyring daemon on that bus, and probes it with trial writes. Whatever goes wrong in setup ends
 * up in one shared reason text, and the test skips itself when that text is not empty. The test
 * then stores, reads back and forgets a password, looking at the entry directly through stores
 * opened under the same name. Cleanup stops both processes.
 */
#include "QFRememberedLogin.h"
#include "QFSecurityUtility.h"
#include "TestEnv.h"
#include "ZorvKeychainSecretStore.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The remembered sign-in against a real Secret Service: a private D-Bus session with a headless
// keyring daemon. Skipped when either program is missing or the daemon does not come up.
class TestKeychain : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QProcess bus;
    QProcess keyring;
    // Empty means the keyring answered a probe write and the test can run.
    QString skipReason;

    // Turns the callback read into a blocking one by running the event loop for up to 10 seconds.
    // On a timeout it returns a marker text, so the caller's comparison fails and shows why.
    static QString readPassword()
    {
        QObject context;
        bool answered = false;
        QString result;
        QFRememberedLogin::readRememberedPassword(&context, [&](const QString &p) {
            answered = true;
            result = p;
        });
        if (!QTest::qWaitFor([&] { return answered; }, 10000))
            return QStringLiteral("<no answer>");
        return result;
    }

    // Retries a failed write up to 50 times with 100 ms between, about 5 seconds of pauses,
    // because a daemon that has started may not serve requests yet. A write with no answer within
    // 5 seconds gives up at once.
    bool storeAnswers()
    {
        ZorvKeychainSecretStore probe("zorv-probe");
        for (int attempt = 0; attempt < 50; ++attempt) {
            bool done = false, ok = false;
            QObject context;
            probe.writeSecret("probe", "x", &context, [&](bool r) { done = true; ok = r; });
            if (!QTest::qWaitFor([&] { return done; }, 5000))
                return false;
            if (ok)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        env->setSetting("security/scrambleKey", "AbcdefghijKLMNOPqrstUVWX_yzABCDEFG");
#ifndef ZORV_HAVE_KEYCHAIN
        skipReason = "built without keychain support";
        return;
#endif
        const QString dbus = QStandardPaths::findExecutable("dbus-daemon");
        const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (dbus.isEmpty() || daemon.isEmpty()) {
            skipReason = "no dbus-daemon or gnome-keyring-daemon on this machine";
            return;
        }
        const QString home = env->dataFolder() + "/keyring-home";
        QDir().mkpath(home + "/run");
        // The XDG rules want the runtime directory open to its owner alone.
        QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Without forking, the daemon stays this QProcess's child and can be stopped in cleanup;
        // the address goes to descriptor 1, where readLine picks it up.
        bus.start(dbus, {"--session", "--nofork", "--print-address=1"});
        if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000)) {
            skipReason = "the private D-Bus session did not start";
            return;
        }
        const QByteArray address = bus.readLine().trimmed();
        // The stores run inside this process, so it needs the address as well as the daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));
        e.insert("HOME", home);
        e.insert("XDG_RUNTIME_DIR", home + "/run");
        e.insert("XDG_DATA_HOME", home + "/data");
        keyring.setProcessEnvironment(e);
        keyring.start(daemon, {"--foreground", "--components=secrets", "--unlock"});
        if (!keyring.waitForStarted(5000)) {
            skipReason = "the keyring daemon did not start";
            return;
        }
        keyring.write("test-keyring-password\n");
        // With --unlock the daemon reads the password from standard input, and closing the channel
        // marks its end.
        keyring.closeWriteChannel();
        if (!storeAnswers())
            skipReason = "the keyring daemon did not answer";
    }

    void cleanupTestCase()
    {
        // The keyring goes first, while the bus it is connected to still runs.
        for (QProcess *p : {&keyring, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    void rememberedThroughTheSecretService()
    {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable(skipReason));
        QFRememberedLogin::setSecretStore(std::make_shared<ZorvKeychainSecretStore>("zorv-test"));
        QFRememberedLogin::rememberLogin("alice", QStringLiteral("密码 secret"));
        QCOMPARE(readPassword(), QStringLiteral("密码 secret"));

        // What the service holds is the scrambled text, not the password.
        ZorvKeychainSecretStore raw("zorv-test");
        bool done = false;
        QString stored;
        QObject context;
        raw.readSecret("user_password", &context, [&](bool, const QString &v) { done = true; stored = v; });
        QTRY_VERIFY(done);
        QCOMPARE(stored, QFSecurityUtility::encryptString(QStringLiteral("密码 secret")));

        QFRememberedLogin::forgetLogin();
        QVERIFY(QFRememberedLogin::rememberedAccount().isNull());
        QFRememberedLogin::rememberLogin("alice", "x"); // account back, so only the secret decides
        QFRememberedLogin::forgetLogin();
        ZorvKeychainSecretStore check("zorv-test");
        // Without this reset the wait below would pass on the earlier answer.
        done = false;
        bool ok = false;
        check.readSecret("user_password", &context, [&](bool r, const QString &v) { done = true; ok = r; stored = v; });
        QTRY_VERIFY(done);
        // A missing entry counts as a successful read with a null value, which tells it apart from
        // a store that failed.
        QVERIFY(ok);
        QVERIFY(stored.isNull());
    }
};

QTEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
