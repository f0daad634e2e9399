#include "JSONLoader.h"
#include "ServiceFixture.h"
#include "ServiceProcess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
class Recorder : public DataLoaderObserver
{
public:
    QList<qint32> codes;
    void loadURLRet(qint32 code, const std::optional<ZorvHttpHeaders> &, const QByteArray &,
                    const std::optional<QVariantMap> &, const std::shared_ptr<void> &) override
    {
        codes << code;
    }
};
} // namespace

class TestStandIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordsWhatWentOverTheWire()
    {
        ServiceFixture fx;
        fx.server.route("/echo/", [](const RecordedRequest &r) {
            return StandInReply::json({{"rtn", 0}, {"path", r.path}, {"q", r.query.value("k")}});
        });
        Recorder rec;
        auto loader = JSONLoader::create();
        loader->setURL(fx.url("/echo/deep/x") + "?onlyjson=1");
        loader->addArg("k", "v 1");
        loader->addCookie("c1", "v1");
        loader->setObserver(&rec);
        loader->load();
        QTRY_COMPARE(rec.codes.size(), 1);
        const RecordedRequest r = fx.server.lastRequest();
        QCOMPARE(r.path, QStringLiteral("/echo/deep/x"));
        QCOMPARE(r.query.value("onlyjson"), QStringLiteral("1"));
        QCOMPARE(r.query.value("k"), QStringLiteral("v 1"));
        QCOMPARE(r.cookies.value("c1"), QStringLiteral("v1"));
        QCOMPARE(fx.server.requestsTo("/echo/deep/x").size(), 1);

        // Unknown paths answer 404 with a JSON body; a fault limited to one request applies once.
        fx.server.setFault(QString(), {StandInFault::BrokenBody}, 1);
        Recorder rec2;
        for (int i = 0; i < 2; ++i) {
            auto l = JSONLoader::create();
            l->setURL(fx.url("/nowhere") + "?onlyjson=1");
            l->setObserver(&rec2);
            l->load();
        }
        QTRY_COMPARE(rec2.codes.size(), 2);
        QCOMPARE(rec2.codes, (QList<qint32>{200, 200}));
    }

    // A long session keeps only the most recent requests; the count goes on counting every one.
    void keepsTheRecentRequests()
    {
        ServiceFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        constexpr int kBatch = 4;
        constexpr int kept = 10;
        fx.server.setKeptRequests(kept);
        auto send = [&](const QString &age, int count) {
            for (int sent = 0; sent < count; sent += kBatch) {
                Recorder rec;
                std::vector<std::shared_ptr<JSONLoader>> loaders;
                const int n = std::min(kBatch, count - sent);
                for (int i = 0; i < n; ++i) {
                    auto l = JSONLoader::create();
                    l->setURL(fx.url("/echo") + "?onlyjson=1");
                    l->addArg("age", age);
                    l->setObserver(&rec);
                    l->load();
                    loaders.push_back(l);
                }
                QTRY_COMPARE_WITH_TIMEOUT(rec.codes.size(), n, 30000);
            }
        };
        send("old", kBatch);
        send("new", kept);
        QCOMPARE(fx.server.requestCount(), kBatch + kept);
        const QList<RecordedRequest> requests = fx.server.requests();
        QCOMPARE(requests.size(), kept);
        QVERIFY(std::all_of(requests.cbegin(), requests.cend(),
                            [](const RecordedRequest &r) { return r.query.value("age") == "new"; }));
        QCOMPARE(fx.server.requestsTo("/echo").size(), kept);
        fx.server.clearRequests();
        QCOMPARE(fx.server.requestCount(), 0);
    }

    void executablePrintsItsAddressFirst()
    {
        const QString exe = qEnvironmentVariable("ZORV_BINARY_DIR") + "/zorv-service";
        if (!QFileInfo::exists(exe))
            QSKIP("zorv-service not built");
        QProcess p;
        p.start(exe, {"--port", "0"});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(10000));
        const QString line = QString::fromUtf8(p.readLine()).trimmed();
        QVERIFY2(QRegularExpression("^http://127\\.0\\.0\\.1:[0-9]+$").match(line).hasMatch(), qPrintable(line));
        p.kill();
        p.waitForFinished();

        QProcess bad;
        bad.start(exe, {"--port", "70000"});
        QVERIFY(bad.waitForFinished(10000));
        QCOMPARE(bad.exitCode(), 2);
    }

    // With --log-requests each request is one line of method and path; its query stays out.
    void executableLogsRequestsWithoutTheirArguments()
    {
        if (!ServiceProcess::built())
            QSKIP("zorv-service not built");
        ServiceProcess service;
        service.arguments = {"--log-requests"};
        QVERIFY(service.start());
        Recorder rec;
        auto loader = JSONLoader::create();
        loader->setURL(service.base + "/userInfo/sec2login?onlyjson=1");
        loader->addArg("password", "digest-0f3a");
        loader->setObserver(&rec);
        loader->load();
        QTRY_COMPARE(rec.codes.size(), 1);
        QByteArray log;
        QTRY_VERIFY((log += service.process.readAllStandardOutput()).contains('\n'));
        QCOMPARE(log, QByteArray("GET /userInfo/sec2login\n"));
    }
};

QTEST_GUILESS_MAIN(TestStandIn)
#include "tst_standin.moc"
