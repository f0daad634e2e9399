// Issues N small JSON requests in sequence to the in-process stand-in, once through the client's
// loader path (FeedZorv's JSONLoader with cookies, arguments and parsing) and once through a bare
// QNetworkAccessManager, and prints the cost ratio. Usage: bench_loader [N]
#include "FeedZorv.h"
#include "JSONLoader.h"
#include "ServiceFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>

namespace {
class Counter : public DataLoaderObserver
{
public:
    int done = 0;
    QEventLoop *loop = nullptr;
    void loadURLRet(qint32, const std::optional<ZorvHttpHeaders> &, const QByteArray &,
                    const std::optional<QVariantMap> &, const std::shared_ptr<void> &) override
    {
        ++done;
        loop->quit();
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    ServiceFixture fx;
    fx.server.route("/bench", [](const RecordedRequest &) {
        return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"count", 3}}}});
    });
    const QString url = fx.url("/bench") + "?onlyjson=1";
    FeedZorv::instance()->setUserId("1001", "s1");

    QEventLoop loop;
    Counter counter;
    counter.loop = &loop;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        auto loader = FeedZorv::instance()->createJSONLoader(url, &counter, nullptr);
        loader->addArg("userId", "1001");
        loader->addArg("pageNo", i);
        loader->load();
        loader.reset();
        loop.exec();
    }
    const qint64 loaderMs = t.elapsed();

    QNetworkAccessManager nam;
    t.restart();
    for (int i = 0; i < n; ++i) {
        QNetworkRequest req(QUrl(url + "&userId=1001&pageNo=" + QString::number(i)));
        QNetworkReply *reply = nam.get(req);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
    }
    const qint64 bareMs = t.elapsed();

    std::printf("requests: %d\nloader path: %lld ms\nbare QNetworkAccessManager: %lld ms\nratio: %.3f (goal <= 1.15)\n",
                n, (long long)loaderMs, (long long)bareMs, bareMs > 0 ? double(loaderMs) / double(bareMs) : 0.0);
    return counter.done == n ? 0 : 1;
}
