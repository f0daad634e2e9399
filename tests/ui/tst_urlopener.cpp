/*
 * Checks which addresses ZorvUrlOpener lets through and which it refuses. Before each test a
 * handler that records its arguments and answers true is installed, so a test can compare the
 * returned bool with the calls that got as far as the handler. The handler is set through a static
 * function and outlives a single test, which is why cleanup() replaces it with an empty one.
 */
#include "ZorvUrlOpener.h"

#include <QTemporaryDir>
#include <QtTest>

// The one way out of the program: only http(s) links and existing local files leave it.
class tst_UrlOpener : public QObject {
    Q_OBJECT

    struct Call {
        QUrl url;
        ZorvUrlOpener::Kind kind;
    };
    QList<Call> calls;

private slots:
    void init()
    {
        calls.clear();
        ZorvUrlOpener::setHandler([this](const QUrl &url, ZorvUrlOpener::Kind kind) {
            calls.append({url, kind});
            return true;
        });
    }
    void cleanup() { ZorvUrlOpener::setHandler({}); }

    void linksByScheme_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://example.test/a?b=1" << true;
        // QUrl lowers the scheme while parsing, so this row reaches the opener as "https".
        QTest::newRow("https upper case") << "HTTPS://example.test/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "zorv://open" << false;
        QTest::newRow("no host") << "http:///path" << false;
        QTest::newRow("relative") << "/ipad/agreement.html" << false;
        QTest::newRow("empty") << "" << false;
    }
    void linksByScheme()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QCOMPARE(ZorvUrlOpener::openUrl(QUrl(url)), opened);
        // A refused address must not reach the handler at all; a false return alone would not show
        // that.
        QCOMPARE(calls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(int(calls.first().kind), int(ZorvUrlOpener::Kind::Link));
    }

    void localFileOnlyWhenItExists()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.xyz"));
        QVERIFY(!ZorvUrlOpener::openLocalFile(path));
        QVERIFY(!ZorvUrlOpener::openLocalFile(dir.path())); // a folder is not a file
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QVERIFY(ZorvUrlOpener::openLocalFile(path));
        // Exactly one call: the two refusals above left no trace in the record.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().url, QUrl::fromLocalFile(path));
        QCOMPARE(int(calls.first().kind), int(ZorvUrlOpener::Kind::LocalFile));
    }

    void handlerAnswerIsPassedOn()
    {
        // Takes the place of the recorder from init(), so `calls` stays empty in this test.
        ZorvUrlOpener::setHandler([](const QUrl &, ZorvUrlOpener::Kind) { return false; });
        QVERIFY(!ZorvUrlOpener::openUrl(QUrl(QStringLiteral("https://example.test/"))));
    }
};

QTEST_GUILESS_MAIN(tst_UrlOpener)
#include "tst_urlopener.moc"
