// A folder room handed a 10,000-node listing, a tenth of it withheld, from a stand-in in a child
// process: the time from the answer to the first page on screen, in wall time and in the main thread's
// CPU time from the event pass that takes the answer, and per page turn the mean and the worst in
// both, against the 16 ms frame budget; and the withheld nodes' removal on its own.
#include "BenchPaging.h"
#include "BenchServer.h"
#include "BenchTiming.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileList.h"
#include "GridPagingCellView.h"
#include "ItemView.h"
#include "RoomParts.h"
#include "TestEnv.h"
#include "UserDirRoom.h"
#include "ZorvPagingView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {
constexpr int kNodes = 10000;

QByteArray listingBody()
{
    QVariantList nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i)
        nodes << QVariantMap{{"name", QStringLiteral("文件%1.txt").arg(i)}, {"nodeId", QString::number(100000 + i)},
                             {"type", 1}, {"size", 1000 + i}, {"status", i % 10 == 9 ? 1 : 0},
                             {"path", QStringLiteral("/主题/目录/文件%1.txt").arg(i)}};
    const QVariantMap answer{{"rtn", 0},
                             {"data", QVariantMap{{"nodes", nodes}, {"nodesNum", kNodes}, {"nodesTotalNum", kNodes},
                                                  {"auth", 1}, {"isNodesFilted", 1}}}};
    return QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact);
}

struct Fetch : FileListener {
    std::shared_ptr<FileList> list;
    bool done = false;
    void getUserFileListRet(const std::shared_ptr<FileList> &l, qint32, void *) override
    {
        list = l;
        done = true;
    }
};

int tilesOn(ZorvPagingView *paging, quint32 page)
{
    auto *cell = qobject_cast<GridPagingCellView *>(paging->pageView(page));
    return cell ? int(cell->itemViews().size()) : 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (benchIsServer(argc, argv)) {
        const QByteArray body = listingBody();
        return benchServe(argc, argv, [body](StandInServer &server) {
            server.route("/file/getUserFileList",
                         [body](const RecordedRequest &) { return StandInReply::raw(body, "application/json"); });
        });
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    TestEnv env;
    QTemporaryDir served;
    BenchServerProcess server(served.path());
    if (!server.isRunning()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    env.pointServiceAt(server.port());

    // The answer alone: request, body and records, on a warm connection (best of three).
    QElapsedTimer t;
    Fetch fetch;
    double fetchMs = 1e9;
    // The main thread's CPU in the pass that takes the answer: the body read into its records.
    double answerCpuMs = 1e9;
    for (int i = 0; i < 3; ++i) {
        fetch = Fetch();
        t.start();
        FeedZorv::instance()->getUserFileList(QStringLiteral("1001"), QStringLiteral("/主题/目录/"), nullptr, &fetch);
        while (!fetch.done) {
            if (t.elapsed() > 60000)
                return 1;
            const qint64 cpu = benchThreadCpuNs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (fetch.done)
                answerCpuMs = qMin(answerCpuMs, (benchThreadCpuNs() - cpu) / 1e6);
            else
                QThread::usleep(200);
        }
        if (!fetch.list)
            return 1;
        fetchMs = qMin(fetchMs, t.nsecsElapsed() / 1e6);
    }

    // The withheld nodes' removal and the stamping, on that record.
    t.restart();
    QList<std::any> items;
    RoomParts::stampListing(*fetch.list, QStringLiteral("1001"), QStringLiteral("9"), 1, 1, &items);
    const double stampMs = t.nsecsElapsed() / 1e6;
    // The record goes before the room asks, as after every fetch above: the room's answer is read into
    // memory the process has, like the answers it is compared with.
    items.clear();
    fetch = Fetch();

    // The room: from its request to the first page's tiles built.
    auto dir = std::make_shared<File>();
    dir->mIsDir = true;
    dir->mName = QStringLiteral("目录");
    dir->mPath = QStringLiteral("/主题/");
    dir->mUserId = QStringLiteral("1001");
    dir->mTopicNodeId = QStringLiteral("9");
    std::unique_ptr<UserDirRoom> room(UserDirRoom::create(dir, QStringLiteral("1001"), QString()));
    BenchBusyMeter meter;
    t.restart();
    meter.timed([&] {
        room->view()->show();
        room->viewWillAppear(false);
    });
    const double appearCpuMs = meter.cpuNs / 1e6;
    // The main thread's CPU from the pass in which the listing reached the room (its page count grew).
    qint64 answerCpuNs = -1, answerPassNs = 0;
    while (tilesOn(room->pagingView(), 1) != 12) {
        if (t.elapsed() > 60000)
            return 1;
        const quint32 before = room->pagingView()->getTotalPageNumber();
        const qint64 cpuBefore = meter.cpuNs;
        meter.turn();
        if (answerCpuNs < 0 && room->pagingView()->getTotalPageNumber() != before) {
            answerCpuNs = cpuBefore;
            answerPassNs = meter.cpuNs - cpuBefore;
        }
        if (answerCpuNs < 0)
            QThread::usleep(200);
    }
    const double firstPageMs = t.nsecsElapsed() / 1e6;
    const double firstPageCpuMs = answerCpuNs < 0 ? -1 : (meter.cpuNs - answerCpuNs) / 1e6;

    // Page turns: each page's twelve tiles built, in wall and CPU time of the main thread.
    const quint32 pages = room->pagingView()->getTotalPageNumber();
    const quint32 turns = qMin<quint32>(pages - 1, 200);
    double turnsMs = 0, turnsCpuMs = 0, worstMs = 0, worstCpuMs = 0;
    quint32 worstPage = 0;
    for (quint32 p = 2; p <= turns + 1; ++p) {
        const qint64 cpu = meter.cpuNs;
        QElapsedTimer turn;
        turn.start();
        meter.timed([&] { room->pagingView()->jumpToPage(p); });
        while (tilesOn(room->pagingView(), p) == 0) {
            if (turn.elapsed() > 60000)
                return 1;
            meter.turn();
        }
        const double ms = turn.nsecsElapsed() / 1e6, cpuMs = (meter.cpuNs - cpu) / 1e6;
        turnsMs += ms;
        turnsCpuMs += cpuMs;
        worstMs = std::max(worstMs, ms);
        if (cpuMs > worstCpuMs) {
            worstCpuMs = cpuMs;
            worstPage = p;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::printf("folder room, %d nodes (%d withheld), %u pages of 12\n", kNodes, kNodes / 10, pages);
    std::printf("  answer alone (request, body, records): %.1f ms\n", fetchMs);
    std::printf("  withheld removal and stamping: %.3f ms (%.1f ns per node)\n", stampMs, stampMs * 1e6 / kNodes);
    std::printf("  request to first page on screen: %.1f ms; less the answer alone: %.1f ms (%.1f frames of 16 ms)\n",
                firstPageMs, firstPageMs - fetchMs, (firstPageMs - fetchMs) / 16.0);
    std::printf("  main thread CPU: the room's appearing %.3f ms; from the pass taking the answer to the first page "
                "%.3f ms: that pass %.3f ms (the answer alone read into its records, best of three: %.3f ms), the "
                "passes after it %.3f ms; the first page after its answer %.3f ms (goal under 16 ms)\n",
                appearCpuMs, firstPageCpuMs, answerPassNs / 1e6, answerCpuMs, firstPageCpuMs - answerPassNs / 1e6,
                firstPageCpuMs - answerCpuMs);
    std::printf("  page turn over %u turns: mean %.3f ms, worst %.3f ms wall; CPU mean %.3f ms, worst %.3f ms "
                "(page %u) (budget 16 ms)\n",
                turns, turnsMs / turns, worstMs, turnsCpuMs / turns, worstCpuMs, worstPage);
    return 0;
}
