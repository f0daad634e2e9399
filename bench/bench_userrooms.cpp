// A user's home room (its topic grid and its picture wall) and his fans room, paged from the first
// page to the last against a stand-in in a child process: per page turn, the time from the jump to
// the page's tiles built and painted (grab()), against the 16 ms frame budget; turns that had to wait
// for a further service page are told apart, with the answer alone measured on its own; the last
// tenth of the turns against the first, and the resident memory growth over the whole run.
// Usage: bench_userrooms [fans] [topics] [wall pages]
#include "BenchPaging.h"
#include "BenchServer.h"
#include "BenchTiming.h"
#include "CompoundedListingFactory.h"
#include "CompoundedListingFileView.h"
#include "FeedZorv.h"
#include "FeedZorvListeners.h"
#include "GridFactory.h"
#include "ItemView.h"
#include "TestEnv.h"
#include "UserFansRoom.h"
#include "UserMainRoom.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvPagingView.h"
#include "ZorvSegmentedControl.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Entries in one answer of the fans and wall routes. It differs from the rooms' own page sizes, so
// the turns to a room's next page and the requests for a further service page don't fall together.
constexpr int kServicePage = 20;
// Carries the three sizes from the parent to the child as comma-separated numbers; the default run
// passes "2000,1000,50".
constexpr const char *kSizesVariable = "BENCH_USERROOMS_SIZES";

QByteArray json(const QVariantMap &answer)
{
    return QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact);
}

// Zero, negative and non-numeric arguments count as not given: with "x 500" the fans keep their
// default and the topics become 500.
int argOr(int argc, char **argv, int i, int fallback)
{
    return argc > i && QByteArray(argv[i]).toInt() > 0 ? QByteArray(argv[i]).toInt() : fallback;
}

// The routes of the child: fans by service page, one topic list, wall pages of 20 files.
void routes(StandInServer &server, int fans, int topics, int wallPages)
{
    // A missing or invalid pageNo becomes page 1. With 50 fans, page 3 covers indices 40 to 49, so
    // it holds ten entries, and page 4 is empty. The sizes are captured by value because the
    // handlers run after this function has returned.
    server.route("/fans/getUserFollowerList", [fans](const RecordedRequest &r) {
        const int page = std::max(1, r.query.value("pageNo").toInt());
        QVariantList list;
        for (int i = (page - 1) * kServicePage; i < std::min(fans, page * kServicePage); ++i)
            list << QVariantMap{{"userId", QString::number(200000 + i)},
                                {"nickname", QStringLiteral("粉丝%1").arg(i + 1)},
                                {"username", QStringLiteral("fan%1@zorv.test").arg(i + 1)},
                                {"followingList", QVariantList{QVariantMap{{"userId", "1002"}, {"nodeId", "9"},
                                                                           {"nodeName", QStringLiteral("美食")}}}}};
        // pageNum is rounded up so that a partly filled last page counts: 2000 fans make 100
        // pages, 2001 make 101.
        return StandInReply::raw(json({{"rtn", 0},
                                       {"data", QVariantMap{{"page", list},
                                                            {"pageNo", page},
                                                            {"pageNum", (fans + kServicePage - 1) / kServicePage},
                                                            {"totalNum", fans}}}}),
                                 "application/json");
    });
    QVariantList nodes;
    for (int i = 0; i < topics; ++i)
        nodes << QVariantMap{{"auth", 1},
                             {"ownerUserId", "1002"},
                             {"nodeId", QString::number(300000 + i)},
                             {"nodeName", QStringLiteral("主题%1").arg(i + 1)},
                             {"size", 1000 * i},
                             {"subFileNum", i % 30},
                             {"subDirNum", i % 3},
                             {"lastModified", "1386000000"},
                             {"dirStatus", 1},
                             {"viewerFollowStatus", 0},
                             {"level", 0},
                             {"audit", 1},
                             {"thumbs", QVariantList{}}};
    // Serialised once and captured by the handler, so each request gets the same ready body.
    // pageNum 1 declares the list complete whatever its length, so paging through the topics needs
    // no further answer.
    const QByteArray topicBody = json({{"rtn", 0},
                                       {"data", QVariantMap{{"nodes", nodes},
                                                            {"totalNum", topics},
                                                            {"pageNo", 1},
                                                            {"pageNum", 1}}}});
    server.route("/styleZorv/getUserFolderStyleZorvs",
                 [topicBody](const RecordedRequest &) { return StandInReply::raw(topicBody, "application/json"); });
    server.route("/waterfall/listByUser", [wallPages](const RecordedRequest &r) {
        const int page = std::max(1, r.query.value("pageNo").toInt());
        QVariantList files;
        // The page test sits in the loop condition, so a request past the last page gets an empty
        // list instead of an error.
        for (int i = 0; i < kServicePage && page <= wallPages; ++i) {
            // Numbers run on across pages, so names and ids don't repeat: page 2 starts at n = 20,
            // with node id 400020.
            const int n = (page - 1) * kServicePage + i;
            // Widths run from 300 to 540 and heights from 200 to 500. As 5 and 7 share no factor,
            // 35 different shapes come before one repeats, which gives the wall tiles of uneven
            // proportions to lay out.
            files << QVariantMap{{"name", QStringLiteral("照片%1.jpg").arg(n)},
                                 {"nodeId", QString::number(400000 + n)},
                                 {"type", 1},
                                 {"status", 0},
                                 {"size", 50000 + n},
                                 {"userId", "1002"},
                                 {"path", QStringLiteral("/美食/照片%1.jpg").arg(n)},
                                 {"thumbW", 300 + (n % 5) * 60},
                                 {"thumbH", 200 + (n % 7) * 50},
                                 {"likeCount", n % 9},
                                 {"commentCount", 0},
                                 {"commentList", QVariantList{}}};
        }
        // remainedFlag is 1 up to the page before the last: with 50 pages, page 49 says 1 and page
        // 50 says 0.
        return StandInReply::raw(json({{"rtn", 0},
                                       {"data", QVariantMap{{"nodes", files},
                                                            {"pageNo", page},
                                                            {"totalNum", wallPages * kServicePage},
                                                            {"remainedFlag", page < wallPages ? 1 : 0}}}}),
                                 "application/json");
    });
}

// Only marks that an answer came, without looking at the list or the result code. `done` must
// point to a live flag before the request is sent, since the callback writes through it unchecked.
struct FansFetch : FansListener {
    bool *done = nullptr;
    void getUserFollowerListRet(const std::shared_ptr<FansFollowerList> &, qint32, void *) override { *done = true; }
};
// The counterpart for the wall's request, under the same rule for `done`.
struct WallFetch : WaterfallListener {
    bool *done = nullptr;
    void getWaterfallByUserRet(const std::shared_ptr<WfFileList> &, qint32, void *) override { *done = true; }
};

// The search covers all descendants, so tiles nested in inner containers count too. It has the
// signature timeRoom expects for its tile counter.
int wallTiles(QWidget *page)
{
    return int(page->findChildren<CompoundedListingFileView *>().size());
}

// From `open` to the room's page 1 with tiles painted, then paged to its end: false when a page did
// not come.
template <class Room>
bool timeRoom(Room *room, const std::function<void()> &open, const std::function<int(QWidget *)> &tiles,
              const std::function<qsizetype()> &held, Run *run)
{
    // The clock covers the opening, the wait for tiles and the painting. A negative result stands
    // for a first page that did not come, and is tested below before any paging starts.
    run->firstPageMs = benchWallMs(open, [&] {
        // The page view can still be null while the room loads, so it is tested before its tiles
        // are counted.
        if (!spinUntil([&] { return room->pagingView()->pageView(1) && tiles(room->pagingView()->pageView(1)) > 0; }))
            return false;
        // grab() renders the page at once, so painting falls inside the measured time instead of
        // waiting for the event loop.
        room->pagingView()->pageView(1)->grab();
        return true;
    });
    return run->firstPageMs >= 0 && pageThrough(room->pagingView(), tiles, held, run);
}
} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication is made, so the child runs without the client's user interface
    // set-up.
    if (benchIsServer(argc, argv)) {
        // The sizes come from the parent through the environment.
        const QList<QByteArray> sizes = qgetenv(kSizesVariable).split(',');
        // A missing variable gives empty fields, which convert to 0, so the routes would then
        // serve empty lists.
        const int fans = sizes.value(0).toInt(), topics = sizes.value(1).toInt(), wall = sizes.value(2).toInt();
        return benchServe(argc, argv, [=](StandInServer &server) { routes(server, fans, topics, wall); });
    }
    // Must precede QApplication, which picks its platform plugin from this variable. A platform
    // chosen by the caller is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    const int fans = argOr(argc, argv, 1, 2000);
    const int topics = argOr(argc, argv, 2, 1000);
    // Counted in service pages, not files: the default 50 pages of 20 make a wall of 1000 files.
    const int wall = argOr(argc, argv, 3, 50);
    TestEnv env;
    QTemporaryDir served;
    // Set before the child is started, because a process gets a copy of its parent's environment
    // at its start and would miss a later change.
    qputenv(kSizesVariable, QByteArray::number(fans) + ',' + QByteArray::number(topics) + ',' + QByteArray::number(wall));
    BenchServerProcess server(served.path());
    if (!server.isRunning()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    env.pointServiceAt(server.port());
    // Another user's rooms; the follow guide already seen.
    const QString guide = QString::fromLatin1(UserMainRoom::kGuideKey);
    ZorvFileSystemUtility::persistString(guide, guide);

    // The fans room: 16 tiles a page, the service's pages of 20 asked as the user reaches them.
    FansFetch fansFetch;
    // One request without a room, to set beside the turns that had to wait for the service: the
    // rest of such a turn is the client's own work.
    const double fansAnswer = answerAlone([&](bool *done) {
        fansFetch.done = done;
        FeedZorv::instance()->getUserFollowerList(QStringLiteral("1002"), 1, nullptr, &fansFetch);
    });
    Run fansRun;
    {
        // The block destroys the fans room before the home room is built, so the two don't exist
        // together; the figures live outside it for the report.
        std::unique_ptr<UserFansRoom> room(new UserFansRoom(QStringLiteral("1002"), QStringLiteral("小波")));
        const auto open = [&] {
            // The appearance call is made by hand, since the room is shown here without a
            // navigation controller. Both steps run inside timeRoom's clock, so they belong to the
            // first page's time.
            room->view()->show();
            room->viewWillAppear(false);
        };
        // With 16 tiles a page and 20 fans an answer, page 2 needs fans 17 to 32 and so reaches
        // into the second answer: some turns wait for the service and others don't.
        if (!timeRoom(room.get(), open, gridTiles, [&] { return room->mGridManager()->listItems.size(); }, &fansRun))
            return 1;
    }
    // The text from qPrintable lives only until the end of this statement, so it is passed
    // directly and not kept in a variable.
    report(qPrintable(QStringLiteral("fans room, %1 fans").arg(fans)), fansRun, fansAnswer);

    // The home room: its topic grid (one list, 8 tiles a page), then its picture wall.
    Run topicRun;
    Run wallRun;
    WallFetch wallFetch;
    const double wallAnswer = answerAlone([&](bool *done) {
        wallFetch.done = done;
        FeedZorv::instance()->getWaterfallByUser(QStringLiteral("1002"), 1, nullptr, &wallFetch);
    });
    {
        std::unique_ptr<UserMainRoom> room(new UserMainRoom(QStringLiteral("1002"), QStringLiteral("小波")));
        const auto open = [&] {
            room->view()->show();
            room->viewWillAppear(false);
        };
        // At 8 tiles a page, the default 1000 topics make 125 pages, all fed from the one list.
        if (!timeRoom(room.get(), open, gridTiles, [&] { return room->mGridManager()->listItems.size(); }, &topicRun))
            return 1;

        // For the wall, opening means switching the segment in the same room. Its first page is
        // therefore timed from the switch, with the room already built and its topic grid paged to
        // the end.
        const auto toFiles = [&] {
            room->mSwitchView()->setSelectedSegmentIndex(UserMainRoom::kFiles);
            room->onSwitch();
        };
        if (!timeRoom(room.get(), toFiles, wallTiles, [&] { return room->compoundListingView()->listItems.size(); },
                      &wallRun))
            return 1;
    }
    // No separate answer time is given, as the single topic list has arrived by the first page and
    // later turns need no request.
    report(qPrintable(QStringLiteral("home room topic grid, %1 topics").arg(topics)), topicRun, 0);
    report(qPrintable(QStringLiteral("home room picture wall, %1 service pages of %2 files").arg(wall).arg(kServicePage)),
           wallRun, wallAnswer);
    return 0;
}
