/*
 * Checks the base services the program rests on: folders, settings, time scaling, printf-like
 * formatting, notifications and stored user values. One test environment with its data folder and
 * settings serves all cases. Cases that change the home folder, a setting or the time factor
 * therefore put it back before they end, since later cases read the same state.
 */
#include "TestEnv.h"
#include "ZorvFormat.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaths.h"
#include "ZorvSettings.h"
#include "ZorvTimeScale.h"
#include "ZorvUserDefaults.h"

#include <QtTest>

class TestPlatformCore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    // Built before the first case, because the folder and settings cases read the environment
    // through it.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void dataFolderFollowsEnvironment()
    {
        QCOMPARE(ZorvPaths::dataFolder(), QDir::cleanPath(env->dataFolder()));
        QVERIFY(QFileInfo(ZorvPaths::documentsFolder()).isDir());
        QCOMPARE(ZorvPaths::documentsFolder(), QDir::cleanPath(env->dataFolder()) + "/Documents");
    }

    void foldersFollowAChangedHome()
    {
        // Holds the homes used in this case and is deleted with them at the end, so ZORV_HOME has
        // to point elsewhere by then.
        QTemporaryDir other;
        // Neither "nested" nor "home" exists yet, and the trailing slash must not show in the
        // results: asking for the documents folder creates the whole chain.
        const QString home = other.path() + "/nested/home/";
        const QByteArray before = qgetenv("ZORV_HOME");
        qputenv("ZORV_HOME", home.toUtf8());
        const QString clean = QDir::cleanPath(home);
        QCOMPARE(ZorvPaths::dataFolder(), clean);
        QCOMPARE(ZorvPaths::documentsFolder(), clean + "/Documents");
        QVERIFY(QFileInfo(clean + "/Documents").isDir());
        // Asked again now that the folder exists; the answer must not change.
        QCOMPARE(ZorvPaths::documentsFolder(), clean + "/Documents");
        qputenv("ZORV_HOME", before);
        // Going back gives the first folders again, so a path remembered for one home must not be
        // served for another.
        QCOMPARE(ZorvPaths::dataFolder(), QDir::cleanPath(env->dataFolder()));
        QCOMPARE(ZorvPaths::documentsFolder(), QDir::cleanPath(env->dataFolder()) + "/Documents");
        // Another home gets folders of its own.
        qputenv("ZORV_HOME", (other.path() + "/fresh").toUtf8());
        QCOMPARE(ZorvPaths::documentsFolder(), QDir::cleanPath(other.path() + "/fresh/Documents"));
        QVERIFY(QFileInfo(ZorvPaths::documentsFolder()).isDir());
        qputenv("ZORV_HOME", before);
    }

    void settingsDefaultsPointAtStandIn()
    {
        QCOMPARE(ZorvSettings::mainBase(), QStringLiteral("http://127.0.0.1:8642"));
        QVERIFY(ZorvSettings::registerUrl().endsWith("register?"));
        // The %@ is still open in the setting: it is a placeholder of the kind zformat fills.
        QVERIFY(ZorvSettings::imageCodeUrl().endsWith("t=MEA&cachetime=%@"));
        QVERIFY(ZorvSettings::xmlUrl().endsWith("?encrypt=0"));
        QVERIFY(ZorvSettings::avatarBase().endsWith('/'));
    }

    // The caps on an answer: 64 MiB held in memory, 256 attributes an element, 500,000 nodes; a
    // value that is not a positive number leaves the default.
    void answerCapsDefaults()
    {
        QCOMPARE(ZorvSettings::answerBytes(), qint64(67108864));
        QCOMPARE(ZorvSettings::xmlAttributes(), qint64(256));
        QCOMPARE(ZorvSettings::answerNodes(), qint64(500000));
        // Zero is a number but not a positive one, so the default of 500,000 holds. The change is
        // read without any reload call in between.
        env->setSetting("limits/answerNodes", "0");
        QCOMPARE(ZorvSettings::answerNodes(), qint64(500000));
        env->setSetting("limits/answerNodes", "2000000");
        QCOMPARE(ZorvSettings::answerNodes(), qint64(2000000));
        env->setSetting("limits/answerNodes", "");
        env->setSetting("limits/answerBytes", "4096");
        // Set together with a valid answerBytes: the bad value falls back to 256 on its own and
        // does not disturb the other limit.
        env->setSetting("limits/xmlAttributes", "-3");
        QCOMPARE(ZorvSettings::answerBytes(), qint64(4096));
        QCOMPARE(ZorvSettings::xmlAttributes(), qint64(256));
        // Text that is no number falls back as well, also after a valid 4096 had been in force.
        env->setSetting("limits/answerBytes", "many");
        QCOMPARE(ZorvSettings::answerBytes(), qint64(67108864));
        env->setSetting("limits/answerBytes", "");
        env->setSetting("limits/xmlAttributes", "");
    }

    void settingsFileOverridesAndTrust()
    {
        // The trailing slash is cut on reading, so paths can be appended to the base.
        env->setSetting("service/main", "https://files.example.test/");
        env->setSetting("service/trustedHosts", "cdn.example.test, http://up.example.test:8080");
        QCOMPARE(ZorvSettings::mainBase(), QStringLiteral("https://files.example.test"));
        QVERIFY(ZorvSettings::isTrustedUrl(QUrl("https://files.example.test/x?y=1")));
        // The main service is trusted with its scheme and port: plain http, or https on 444, is
        // another origin.
        QVERIFY(!ZorvSettings::isTrustedUrl(QUrl("http://files.example.test/x")));
        QVERIFY(!ZorvSettings::isTrustedUrl(QUrl("https://files.example.test:444/x")));
        // An entry without a scheme trusts the host over http too.
        QVERIFY(ZorvSettings::isTrustedUrl(QUrl("http://cdn.example.test/a")));
        QVERIFY(ZorvSettings::isTrustedUrl(QUrl("http://up.example.test:8080/a")));
        // The entry names port 8080, so the same host on the default port 80 is refused.
        QVERIFY(!ZorvSettings::isTrustedUrl(QUrl("http://up.example.test/a")));
        // Sharing the parent domain with a trusted host is not enough.
        QVERIFY(!ZorvSettings::isTrustedUrl(QUrl("http://evil.example.test/")));
        QVERIFY(!ZorvSettings::isTrustedUrl(QUrl("ftp://files.example.test/")));
        env->setSetting("service/main", "http://127.0.0.1:8642");
        env->setSetting("service/trustedHosts", "");
        // Trust follows the settings as they are read again.
        QVERIFY(!ZorvSettings::isTrustedUrl(QUrl("https://files.example.test/x")));
        QVERIFY(!ZorvSettings::isTrustedUrl(QUrl("http://cdn.example.test/a")));
        QVERIFY(ZorvSettings::isTrustedUrl(QUrl("http://127.0.0.1:8642/x")));
    }

    // Seconds times factor times 1000: 36 s at factor 0.01 is 360 ms.
    void timeScale()
    {
        QCOMPARE(ZorvTimeScale::scaledMs(36.0), 36000);
        ZorvTimeScale::setFactor(0.01);
        QCOMPARE(ZorvTimeScale::scaledMs(36.0), 360);
        ZorvTimeScale::setFactor(-3); // ignored
        // 0.2 s at 0.01 is 2 ms, so the earlier factor is still in force; had -3 been taken, the
        // result would be -600.
        QCOMPARE(ZorvTimeScale::scaledMs(0.2), 2);
        ZorvTimeScale::setFactor(1);
    }

    void format_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("object") << "%@/folder/getProp?onlyjson=1" << QVariantList{"http://h"} << "http://h/folder/getProp?onlyjson=1";
        QTest::newRow("node") << "%@:%@" << QVariantList{"12", "n9"} << "12:n9";
        QTest::newRow("int") << "%dX%d" << QVariantList{1024, 768} << "1024X768";
        // The largest unsigned 64-bit value; read as signed it would print as -1.
        QTest::newRow("u64") << "%llu" << QVariantList{quint64(18446744073709551615ull)} << "18446744073709551615";
        // 1.25 is exact in binary, so it is a true tie and rounds to the even digit, 1.2.
        QTest::newRow("float") << "%.1fKB" << QVariantList{1.25} << "1.2KB";
        // The case of the letter sets the case of the digits, and 10 is padded to "0a".
        QTest::newRow("hex") << "%02x%02X" << QVariantList{10, 171} << "0aAB";
        QTest::newRow("percent") << "100%% %@" << QVariantList{"done"} << "100% done";
        QTest::newRow("page") << "%@-preview~%d" << QVariantList{"/a/b.doc", 3} << "/a/b.doc-preview~3";
        QTest::newRow("number as object") << "%@" << QVariantList{42} << "42";
        // With no arguments left, %@ gives nothing and %d gives 0.
        QTest::newRow("missing arg") << "a%@b%d" << QVariantList{} << "ab0";
        QTest::newRow("chinese") << "已上传%@" << QVariantList{"照片"} << "已上传照片";
    }
    void format()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QString got;
        // The arguments go in as a braced list, whose length is fixed when compiled, so each count
        // has its own branch. The last one reads args[1], so a row must hold at most two.
        switch (args.size()) {
        case 0: got = zformat(format); break;
        case 1: got = zformat(format, {args[0]}); break;
        default: got = zformat(format, {args[0], args[1]}); break;
        }
        QCOMPARE(got, expected);
    }

    void notificationsAreSynchronousAndFollowTheirContext()
    {
        auto &center = ZorvNotificationCenter::defaultCenter();
        QStringList heard;
        auto *ctx = new QObject;
        center.addObserver(ctx, "N1", [&](const ZorvNotification &n) {
            heard << n.name + ":" + n.object.toString() + ":" + n.userInfo.value("k").toString();
        });
        center.postNotification("N1", "obj", {{"k", "v"}});
        // Nobody listens for this name; posting it must neither fail nor reach the N1 listener.
        center.postNotification("N2");
        QCOMPARE(heard, QStringList{"N1:obj:v"});
        // Deleting the context removes its listener, so the next post is not heard and the count
        // falls to 0. Without that, the handler would outlive its owner.
        delete ctx;
        center.postNotification("N1");
        QCOMPARE(heard.size(), 1);
        QCOMPARE(center.observerCount("N1"), 0);

        // A handler that removes a later listener stops it hearing the same post.
        QObject a, b;
        int bHeard = 0;
        // Added before b's listener and so called first. It changes the list while the post is
        // under way, and b must already be skipped in that same post.
        center.addObserver(&a, "N3", [&](const ZorvNotification &) { center.removeObserver(&b); });
        center.addObserver(&b, "N3", [&](const ZorvNotification &) { ++bHeard; });
        center.postNotification("N3");
        QCOMPARE(bHeard, 0);

        // Removing one name keeps the context's other listeners; one added again hears once, after
        // the listeners added before it.
        QStringList order;
        QObject c, d;
        center.addObserver(&c, "N4", [&](const ZorvNotification &) { order << "c4"; });
        center.addObserver(&c, "N5", [&](const ZorvNotification &) { order << "c5"; });
        center.addObserver(&d, "N4", [&](const ZorvNotification &) { order << "d4"; });
        // Removes the N4 listener of c and leaves its N5 one. Added again, it stands behind d,
        // which gives "d4" before "c4 again".
        center.removeObserver(&c, "N4");
        center.addObserver(&c, "N4", [&](const ZorvNotification &) { order << "c4 again"; });
        center.postNotification("N4");
        center.postNotification("N5");
        QCOMPARE(order, (QStringList{"d4", "c4 again", "c5"}));
        {
            QObject e;
            center.addObserver(&e, "N4", [&](const ZorvNotification &) { order << "e4"; });
            // Removing and adding again must leave the context tied to its lifetime: e dies at the
            // closing brace, and "e4" is not heard afterwards.
            center.removeObserver(&e);
            center.addObserver(&e, "N4", [&](const ZorvNotification &) { order << "e4"; });
        }
        order.clear();
        center.postNotification("N4");
        QCOMPARE(order, (QStringList{"d4", "c4 again"}));
        // One listener each for c and d; neither the removed entries nor those of the destroyed e
        // are counted.
        QCOMPARE(center.observerCount("N4"), 2);
    }

    void userDefaultsPersist()
    {
        ZorvUserDefaults::setValue("nerver tip for update", true);
        ZorvUserDefaults::setValue("12/_default_save_path", "/a/b");
        // Has to come before the reset: it writes the values out, so that what is read afterwards
        // comes from storage and not from memory.
        ZorvUserDefaults::synchronize();
        ZorvUserDefaults::reset();
        QVERIFY(ZorvUserDefaults::boolForKey("nerver tip for update"));
        QCOMPARE(ZorvUserDefaults::stringForKey("12/_default_save_path"), QStringLiteral("/a/b"));
        // An absent key gives a null string, and a removed key below reads the same way.
        QVERIFY(ZorvUserDefaults::stringForKey("absent").isNull());
        ZorvUserDefaults::removeObject("12/_default_save_path");
        QVERIFY(ZorvUserDefaults::stringForKey("12/_default_save_path").isNull());
    }
};

// Runs with a core application, since no case here needs a display.
QTEST_GUILESS_MAIN(TestPlatformCore)
#include "tst_platformcore.moc"
