// Issues N small JSON requests in sequence to the stand-in (in a child process), through the client's
// loader path (FeedZorv's JSONLoader with cookies, arguments and parsing), through a bare
// QNetworkAccessManager, and through libcurl's easy interface reusing one handle (keep-alive), and
// prints the cost ratios (goal: loader/libcurl at most 1.3). The contenders take turns over R rounds (30
// unless given, of N / R requests each; N is 30,000 unless given), each round in another order; each ratio
// is the median of the ratios within a round, printed with their quartiles. Usage: bench_loader [N] [R],
// or bench_loader N loader to run only the loader path, for a profiler.
#include "BenchServer.h"
#include "BenchTiming.h"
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
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>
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

// Requests [first, first + n) through the one libcurl easy handle; the number that gave a JSON object.
int curlRequests(CURL *handle, const QString &url, int first, int n)
{
    QByteArray body;
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    int parsed = 0;
    for (int i = first; i < first + n; ++i) {
        const QByteArray target = (url + "&userId=1001&pageNo=" + QString::number(i)).toUtf8();
        curl_easy_setopt(handle, CURLOPT_URL, target.constData());
        body.clear();
        if (curl_easy_perform(handle) == CURLE_OK && QJsonDocument::fromJson(body).isObject())
            ++parsed;
    }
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
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 30000;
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
    const auto loaderRequests = [&](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            auto loader = FeedZorv::instance()->createJSONLoader(url, &counter, nullptr);
            loader->addArg("userId", "1001");
            loader->addArg("pageNo", i);
            loader->load();
            loader.reset();
            loop.exec();
        }
    };
    if (argc > 2 && QByteArray(argv[2]) == "loader") {
        QElapsedTimer t;
        t.start();
        const double cpuBefore = benchCpuSeconds();
        loaderRequests(0, n);
        std::printf("loader path: %lld ms for %d requests, CPU %.0f us a request\n", (long long)t.elapsed(), n,
                    (benchCpuSeconds() - cpuBefore) * 1e6 / n);
        return counter.done == n ? 0 : 1;
    }
    const int rounds = argc > 2 ? std::clamp(QByteArray(argv[2]).toInt(), 1, n) : std::clamp(n / 1000, 1, 30);

    QNetworkAccessManager nam;
    const auto namRequests = [&](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            QNetworkRequest req(QUrl(url + "&userId=1001&pageNo=" + QString::number(i)));
            QNetworkReply *reply = nam.get(req);
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            QJsonDocument::fromJson(reply->readAll());
            reply->deleteLater();
        }
    };

    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL *handle = curl_easy_init();
    int curlParsed = 0;
    // The contenders take turns round by round, so that a change of the machine's load weighs on all alike.
    std::vector<double> loaderMs, namMs, curlMs, toCurl, toNam;
    for (int r = 0; r < rounds; ++r) {
        const int first = r * n / rounds;
        const int count = (r + 1) * n / rounds - first;
        double ms[3] = {};
        // Each round starts with another contender, so that none always follows the same one.
        for (int k = 0; k < 3; ++k) {
            const int which = (r + k) % 3;
            QElapsedTimer t;
            t.start();
            if (which == 0)
                loaderRequests(first, count);
            else if (which == 1)
                namRequests(first, count);
            else if (handle)
                curlParsed += curlRequests(handle, url, first, count);
            ms[which] = t.nsecsElapsed() / 1e6;
        }
        loaderMs.push_back(ms[0]);
        namMs.push_back(ms[1]);
        curlMs.push_back(ms[2]);
        toCurl.push_back(ms[0] / ms[2]);
        toNam.push_back(ms[0] / ms[1]);
    }
    if (handle)
        curl_easy_cleanup(handle);
    curl_global_cleanup();

    const auto total = [](const std::vector<double> &v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    std::printf("requests: %d in %d interleaved rounds, the stand-in in its own process\n", n, rounds);
    std::printf("loader path:                     %.0f ms\n", total(loaderMs));
    std::printf("bare QNetworkAccessManager:      %.0f ms\n", total(namMs));
    std::printf("libcurl easy, one reused handle: %.0f ms\n", total(curlMs));
    // Ratios are medians of the ratios within each round.
    std::printf("ratio loader/libcurl: %s (goal at most 1.3)\n", BenchSpread::of(toCurl).text().c_str());
    std::printf("ratio loader/QNAM:    %s\n", BenchSpread::of(toNam).text().c_str());
    return counter.done == n && curlParsed == n ? 0 : 1;
}
