// A folder room handed a 10,000-node listing, a tenth of it withheld, from a stand-in in a child
// process: the time from the answer to the first page on screen, and per page turn, against the
// 16 ms frame budget; and the withheld nodes' removal on its own.
#include "BenchPaging.h"
#include "BenchServer.h"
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
    for (int i = 0; i < 3; ++i) {
        fetch = Fetch();
        t.start();
        FeedZorv::instance()->getUserFileList(QStringLiteral("1001"), QStringLiteral("/主题/目录/"), nullptr, &fetch);
        if (!spinUntil([&] { return fetch.done && fetch.list; }))
            return 1;
        fetchMs = qMin(fetchMs, t.nsecsElapsed() / 1e6);
    }

    // The withheld nodes' removal and the stamping, on that record.
    t.restart();
    QList<std::any> items;
    RoomParts::stampListing(*fetch.list, QStringLiteral("1001"), QStringLiteral("9"), 1, 1, &items);
    const double stampMs = t.nsecsElapsed() / 1e6;

    // The room: from its request to the first page's tiles built.
    auto dir = std::make_shared<File>();
    dir->mIsDir = true;
    dir->mName = QStringLiteral("目录");
    dir->mPath = QStringLiteral("/主题/");
    dir->mUserId = QStringLiteral("1001");
    dir->mTopicNodeId = QStringLiteral("9");
    std::unique_ptr<UserDirRoom> room(UserDirRoom::create(dir, QStringLiteral("1001"), QString()));
    t.restart();
    room->view()->show();
    room->viewWillAppear(false);
    if (!spinUntil([&] { return tilesOn(room->mPagingView, 1) == 12; }))
        return 1;
    const double firstPageMs = t.nsecsElapsed() / 1e6;

    // Page turns: each page's twelve tiles built.
    const quint32 pages = room->mPagingView->getTotalPageNumber();
    const quint32 turns = qMin<quint32>(pages - 1, 200);
    t.restart();
    for (quint32 p = 2; p <= turns + 1; ++p) {
        room->mPagingView->jumpToPage(p);
        if (!spinUntil([&] { return tilesOn(room->mPagingView, p) > 0; }))
            return 1;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double turnsMs = t.nsecsElapsed() / 1e6;

    std::printf("folder room, %d nodes (%d withheld), %u pages of 12\n", kNodes, kNodes / 10, pages);
    std::printf("  answer alone (request, body, records): %.1f ms\n", fetchMs);
    std::printf("  withheld removal and stamping: %.3f ms (%.1f ns per node)\n", stampMs, stampMs * 1e6 / kNodes);
    std::printf("  request to first page on screen: %.1f ms; less the answer alone: %.1f ms (%.1f frames of 16 ms)\n",
                firstPageMs, firstPageMs - fetchMs, (firstPageMs - fetchMs) / 16.0);
    std::printf("  page turn: %.3f ms per page over %u turns (budget 16 ms)\n", turnsMs / turns, turns);
    return 0;
}
