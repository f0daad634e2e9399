// Issues N small JSON requests in sequence to the stand-in (in a child process), through the client's
// loader path (FeedZorv's JSONLoader with cookies, arguments and parsing), through a bare
// QNetworkAccessManager, and through libcurl's easy interface reusing one handle (keep-alive), and
// prints the cost ratios (goal: loader/libcurl at most 1.3). Usage: bench_loader [N] [loader], where
// "loader" runs only the loader path, for a profiler.
#include "BenchServer.h"
#include "FeedZorv.h"
#include "JSONLoader.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cstdio>
#include <curl/curl.h>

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

size_t collect(char *data, size_t size, size_t count, void *body)
{
    static_cast<QByteArray *>(body)->append(data, qsizetype(size * count));
    return size * count;
}

// The same requests through one libcurl easy handle; the number that gave a JSON object.
int curlAll(const QString &url, int n)
{
    CURL *handle = curl_easy_init();
    if (!handle)
        return 0;
    QByteArray body;
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    int parsed = 0;
    for (int i = 0; i < n; ++i) {
        const QByteArray target = (url + "&userId=1001&pageNo=" + QString::number(i)).toUtf8();
        curl_easy_setopt(handle, CURLOPT_URL, target.constData());
        body.clear();
        if (curl_easy_perform(handle) == CURLE_OK && QJsonDocument::fromJson(body).isObject())
            ++parsed;
    }
    curl_easy_cleanup(handle);
    return parsed;
}
} // namespace

int main(int argc, char *argv[])
{
    if (benchIsServer(argc, argv)) {
        return benchServe(argc, argv, [](StandInServer &server) {
            server.route("/bench", [](const RecordedRequest &) {
                return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"count", 3}}}});
            });
        });
    }
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    TestEnv env;
    QTemporaryDir folder;
    BenchServerProcess server(folder.path());
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_loader: the stand-in did not start\n");
        return 1;
    }
    env.pointServiceAt(server.port());
    const QString url = server.url("/bench") + "?onlyjson=1";
    FeedZorv::instance()->setUserId("1001", "s1");

    QEventLoop loop;
    Counter counter;
    counter.loop = &loop;
    QElapsedTimer t;
    t.start();
    const double cpuBefore = benchCpuSeconds();
    for (int i = 0; i < n; ++i) {
        auto loader = FeedZorv::instance()->createJSONLoader(url, &counter, nullptr);
        loader->addArg("userId", "1001");
        loader->addArg("pageNo", i);
        loader->load();
        loader.reset();
        loop.exec();
    }
    const qint64 loaderMs = t.elapsed();
    if (argc > 2 && QByteArray(argv[2]) == "loader") {
        std::printf("loader path: %lld ms for %d requests, CPU %.0f us a request\n", (long long)loaderMs, n,
                    (benchCpuSeconds() - cpuBefore) * 1e6 / n);
        return counter.done == n ? 0 : 1;
    }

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
    const qint64 namMs = t.elapsed();

    curl_global_init(CURL_GLOBAL_DEFAULT);
    t.restart();
    const int curlParsed = curlAll(url, n);
    const qint64 curlMs = t.elapsed();
    curl_global_cleanup();

    const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    std::printf("requests: %d, the stand-in in its own process\n", n);
    std::printf("loader path:                     %lld ms\n", (long long)loaderMs);
    std::printf("bare QNetworkAccessManager:      %lld ms\n", (long long)namMs);
    std::printf("libcurl easy, one reused handle: %lld ms\n", (long long)curlMs);
    std::printf("ratio loader/libcurl: %.2f (goal at most 1.3)\n", ratio(loaderMs, curlMs));
    std::printf("ratio loader/QNAM:    %.2f\n", ratio(loaderMs, namMs));
    return counter.done == n && curlParsed == n ? 0 : 1;
}
