// Builds the record of a 10,000-item file list from its JSON text the way the client does (the JSON
// loader's parse, then the FileList factory), against parsing the same text with QJsonDocument
// alone, and prints the ratio (goal: at most 2.0x, aim 1.5x); the old path (QJsonDocument followed by
// toVariantMap) is measured beside it. The loader path hands the answer's tree to the disposer's thread,
// as the data loader does with a large answer; that freeing is waited for outside the timing. The contenders take turns within every round, each round in
// another order, and each ratio is the median of the ratios within a round (printed with their
// quartiles), so that the load of a shared machine weighs on all alike.
// Usage: bench_filelist [items] [rounds]
// Measure in an optimised build (scripts/bench). "bench_filelist N R factory" runs only the factory,
// R times, "bench_filelist N R parse" only the loader's parse, and "bench_filelist N R record" the
// record from the text (parse and factory), for a profiler.
#include "BenchTiming.h"
#include "FileList.h"
#include "JSONLoader.h"
#include "ZorvDisposer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray answerText(int items)
{
    QJsonArray nodes;
    for (int i = 0; i < items; ++i) {
        const QString id = QString::number(100000000000LL + i);
        const bool dir = i % 10 == 0;
        QJsonObject n{{"name", QStringLiteral("photo_%1.jpg").arg(i)},
                      {"type", dir ? 2 : 1},
                      {"subFileNum", dir ? i % 7 : 0},
                      {"subDirNum", dir ? 1 : 0},
                      {"nodeId", id},
                      {"gcid", QStringLiteral("G%1ABCDEF0123456789").arg(i)},
                      {"cid", QStringLiteral("C%1ABCDEF").arg(i)},
                      {"size", double(3221225472LL + i)},
                      {"status", 1},
                      {"readableSize", "3.0G"},
                      {"lastModified", double(1325376000 + i)},
                      {"url", QStringLiteral("http://download.example.test/f?g=G%1&ni=%2&t=abc").arg(i).arg(id)},
                      {"icon", "http://static.example.test/icons/jpg.png"},
                      {"thumb", QStringLiteral("http://thumb.example.test/t?id=%1").arg(id)},
                      {"path", QStringLiteral("/Photos/2012/photo_%1.jpg").arg(i)},
                      {"desc", "a picture"},
                      {"isOfficial", 0},
                      {"userId", 1234567},
                      {"themeNodeId", "T1"},
                      {"themeNodeName", "Photos"},
                      {"operator", "1234567"},
                      {"operatorNickname", "owner"},
                      {"operatorUsername", "owner1234567"},
                      {"fromThemeUserId", i % 4 == 0 ? 7654321 : 0},
                      {"fromThemeNodeId", "S1"},
                      {"fromThemeNodeName", "Saved"},
                      {"from", 5},
                      {"pageUrl", QStringLiteral("http://web.example.test/p/%1").arg(id)}};
        nodes.append(n);
    }
    QJsonObject data{{"nodesNum", items}, {"nodesTotalNum", items}, {"auth", 1}, {"question", ""},
                     {"status", 1}, {"isNodesFilted", 0}, {"nodes", nodes}};
    return QJsonDocument(QJsonObject{{"rtn", 0}, {"data", data}}).toJson(QJsonDocument::Compact);
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Runs every contender once a round, in turn, so that a change of the machine's load weighs on all of
// them alike; the times of each, in ms, by round.
std::vector<std::vector<double>> interleavedMs(int rounds, const std::vector<std::function<void()>> &runs)
{
    std::vector<std::vector<double>> ms(runs.size());
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < runs.size(); ++k) {
            const size_t i = (k + size_t(r)) % runs.size();
            QElapsedTimer t;
            t.start();
            runs[i]();
            ms[i].push_back(t.nsecsElapsed() / 1e6);
            // What a contender left to the disposer is freed before the next one is timed.
            ZorvDisposer::drain();
        }
    }
    return ms;
}

// The median over the rounds of a's time over b's in the same round.
double medianRatio(const std::vector<double> &a, const std::vector<double> &b)
{
    return BenchSpread::of(benchRatios(a, b)).median;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int items = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10000;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 31;
    File::setViewerUserIdSource([] { return QStringLiteral("1234567"); });
    const QByteArray text = answerText(items);
    auto loader = JSONLoader::create();

    qsizetype sink = 0;
    const QByteArray only = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    if (only == "factory" || only == "parse" || only == "record") {
        const QVariantMap answer = *loader->parse(text, nullptr);
        for (int r = 0; r < rounds; ++r) {
            if (only == "factory")
                sink += FileList::createFileListFromDictionary(answer)->mList.size();
            else if (only == "parse")
                sink += loader->parse(text, nullptr)->size();
            else
                sink += FileList::createFileListFromDictionary(*loader->parse(text, nullptr))->mList.size();
        }
        std::printf("(checksum %lld)\n", static_cast<long long>(sink));
        return 0;
    }
    const auto oldParse = [&] { return std::optional(QJsonDocument::fromJson(text).object().toVariantMap()); };
    // Warm up every path once.
    sink += QJsonDocument::fromJson(text).object().size();
    sink += FileList::createFileListFromDictionary(*loader->parse(text, nullptr))->mList.size();
    sink += oldParse()->size();

    const QVariantMap answer = *loader->parse(text, nullptr);
    const std::vector<std::vector<double>> ms = interleavedMs(rounds, {
        [&] { sink += QJsonDocument::fromJson(text).object().size(); },
        [&] { sink += loader->parse(text, nullptr)->size(); },
        [&] { sink += oldParse()->size(); },
        [&] { sink += FileList::createFileListFromDictionary(answer)->mList.size(); },
        [&] {
            // As the data loader does: the tree of a large answer is freed on the disposer's thread.
            auto parsed = loader->parse(text, nullptr);
            sink += FileList::createFileListFromDictionary(*parsed)->mList.size();
            ZorvDisposer::later(std::move(*parsed));
        },
        [&] {
            const auto parsed = oldParse();
            sink += FileList::createFileListFromDictionary(*parsed)->mList.size();
        },
    });
    const double parseMs = median(ms[0]), variantMs = median(ms[1]), oldVariantMs = median(ms[2]),
                 factoryMs = median(ms[3]), recordMs = median(ms[4]), oldRecordMs = median(ms[5]);

    std::printf("file list of %d items, %lld bytes of JSON, median of %d interleaved rounds\n", items,
                static_cast<long long>(text.size()), rounds);
    std::printf("QJsonDocument parse alone:                    %8.2f ms\n", parseMs);
    std::printf("loader parse (ZorvJsonReader to QVariantMap): %8.2f ms\n", variantMs);
    std::printf("old parse (QJsonDocument + toVariantMap):     %8.2f ms\n", oldVariantMs);
    std::printf("FileList factory on the parsed answer:        %8.2f ms\n", factoryMs);
    std::printf("record from JSON text, loader path:           %8.2f ms\n", recordMs);
    std::printf("record from JSON text, old path:              %8.2f ms\n", oldRecordMs);
    // Ratios are medians of the ratios within each round.
    std::printf("ratio record / parse alone: %s (goal at most 2.0x, aim 1.5x); old path %.2fx\n",
                BenchSpread::of(benchRatios(ms[4], ms[0])).text("%.2fx").c_str(), medianRatio(ms[5], ms[0]));
    std::printf("  of which the loader's parse with its freeing: %.2fx (old path %.2fx), the FileList factory: %.2fx\n",
                medianRatio(ms[1], ms[0]), medianRatio(ms[2], ms[0]), medianRatio(ms[3], ms[0]));
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    File::setViewerUserIdSource(nullptr);
    return 0;
}
