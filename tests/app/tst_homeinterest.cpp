// The similar-users and recommended-topics channels on canned answers of the stand-in, over HTTP,
// with real clicks.
#include "GridFactory.h"
#include "HintRecorder.h"
#include "HomePageInterestViewController.h"
#include "ModelFeedRoutes.h"
#include "ModelFixture.h"
#include "ModelUserRoutes.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "RecommandUser.h"
#include "ScreenShot.h"
#include "SzFolder.h"
#include "User.h"
#include "UserItemView.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QLabel>
#include <QtTest>

namespace {
const QString kSimilar = QStringLiteral("/recmd/getSimilarityUser");
const QString kTopics = QStringLiteral("/styleZorv/getRecommendFolderStyleZorvs");

// Ids run from first and nick names from 1, so users("相似", 3, 2000) gives ids 2000 to 2002 named
// 相似1 to 相似3, and id 2001 is 相似2. A count of 0 gives an empty list.
QVariantList users(const QString &prefix, int count, int first)
{
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out << QVariantMap{{"userid", QString::number(first + i)}, {"username", QStringLiteral("u%1").arg(first + i)},
                           {"nickname", QStringLiteral("%1%2").arg(prefix).arg(i + 1)}, {"similarity", 0.5}};
    return out;
}

// Topics are numbered across pages: with 3 per page, page 2 holds numbers 4 to 6, that is node ids
// 5004 to 5006. With perPage 0 the node list is empty and totalNum is 0.
QVariantMap topicsPage(int page, int pages, int perPage)
{
    QVariantList nodes;
    for (int i = 0; i < perPage; ++i) {
        const int n = (page - 1) * perPage + i + 1;
        nodes << QVariantMap{{"nodeId", QString::number(5000 + n)}, {"ownerUserId", "1003"},
                             {"nodeName", QStringLiteral("推荐主题%1").arg(n)}, {"dirStatus", 1}, {"auth", 1}};
    }
    return {{"rtn", 0},
            {"data", QVariantMap{{"nodes", nodes}, {"pageNo", page}, {"pageNum", pages},
                                 {"totalNum", pages * perPage}, {"visitorUserId", "1002"}}}};
}

} // namespace

// One server and one launched application serve all the cases. Each case sets its answer, opens a
// fresh screen on the root and checks both the widgets and the requests the server recorded; init
// and cleanup bring the shared state back between cases and data rows.
class TestHomeInterest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // Declared after fx, so it is destroyed first and the server outlives the application even
    // when cleanupTestCase did not reset it.
    std::unique_ptr<zorv_ipadAppDelegate> app;
    // The hints shown in this case, faded or not.
    HintRecorder mHints;
    ModelFixture::Session bob;
    // Shared with the route handler set in initTestCase: answerSimilar writes through the pointer,
    // so the next request gets the new answer without the route being set again.
    std::shared_ptr<QVariantMap> similarAnswer = std::make_shared<QVariantMap>();

    // Pushes without animation, so the screen is in place when this returns. Any answer, route or
    // fault for the first load has to be set before the call, as opening already sends the
    // request.
    HomePageInterestViewController *open(const QString &title)
    {
        auto *screen = new HomePageInterestViewController(title);
        ZorvUIManager::showViewControllerWithNavigationController(screen, false);
        return screen;
    }
    // Similar users count from id 2000 and popular ones from 3000, so the two lists share no id at
    // the sizes used here. Either count may be 0.
    void answerSimilar(int similar, int popular)
    {
        *similarAnswer = {{"rtn", 0},
                          {"data", QVariantMap{{"similarUsers", users("相似", similar, 2000)},
                                               {"hotUsers", users("热门", popular, 3000)}}}};
    }
    // Only for the similar-users channel: std::any_cast throws if an entry holds another type,
    // such as the SzFolder entries of the topics channel.
    QStringList nickNames(GridFactory *grid)
    {
        QStringList out;
        for (const auto &item : grid->listItems)
            out << std::any_cast<std::shared_ptr<RecommandUser>>(item)->mNickName;
        return out;
    }
    int requestsTo(const QString &path) { return int(fx->server.requestsTo(path).size()); }
    // A full round trip to the same server, followed by one pass of the event loop. Called before
    // a request count is compared, it gives a surplus request of the screen time to be recorded,
    // so that a count that is too high shows up.
    void barrier()
    {
        QVERIFY(!fx->get(QStringLiteral("/feed/getNewsFeedCount?onlyjson=1")).isEmpty());
        QTest::qWait(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture comes first because the sign-in and the route need its server, and the
        // session is taken before the application is launched.
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        ZorvTimeScale::setFactor(0.05);
        ZorvReachability::setSimulatedStatus(1);
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        // The handler holds its own reference to the shared map and reads it at each request, not
        // when the route is set.
        fx->server.route(kSimilar, [answer = similarAnswer](const RecordedRequest &) {
            return StandInReply::json(*answer);
        });
    }
    // Runs before each data row too. Clearing the recorded requests lets every case count from
    // zero, and clearing the faults keeps an injected failure out of the next case. Routes are
    // left as they are, so a case that replaces one has to restore it.
    void init()
    {
        mHints.clear();
        ModelFixture::use(bob);
        QMUserCenterManager::setUserIDString(bob.userId);
        auto user = std::make_shared<User>();
        user->mUserId = bob.userId;
        QFSystem::setUser(user);
        fx->server.clearRequests();
        fx->server.clearFaults();
    }
    void cleanup()
    {
        // Leaves the opened screen, then delivers the pending deleteLater calls at once, so that
        // no widget of this case lives on into the next.
        ZorvUIManager::gotoRootViewWithAnimated(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase()
    {
        QFSystem::setUser(nullptr);
        app.reset();
        ZorvApplication::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The rows stand on both sides of the limit of 5 similar users. With 3, the 20 popular ones
    // are added, 3 + 20 = 23 on two pages; with 6, only those 6 are shown; with none, 12 of the 20
    // popular users appear under a notice.
    void similarUsers_data()
    {
        QTest::addColumn<int>("similar");
        QTest::addColumn<int>("popular");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("notice");
        QTest::newRow("3 similar, 20 popular") << 3 << 20 << 23 << 2 << false;
        QTest::newRow("6 similar, 20 popular") << 6 << 20 << 6 << 1 << false;
        QTest::newRow("none similar, 20 popular") << 0 << 20 << 12 << 1 << true;
    }
    // Each mix of similar and popular users; a refresh gives the same screen again.
    void similarUsers()
    {
        QFETCH(int, similar);
        QFETCH(int, popular);
        QFETCH(int, shown);
        QFETCH(int, pages);
        QFETCH(bool, notice);
        answerSimilar(similar, popular);
        HomePageInterestViewController *screen = open(HomeChannelController::kSimilarUsersTitle);
        QCOMPARE(screen->mPagingView()->geometry(), QRect(0, 5, 1024, 630));
        QCOMPARE(screen->pageinationView()->frame(), QRect(50, 700, 924, 30));
        // Round 0 checks the first load and ends with a click on refresh; round 1 checks the same
        // things again, which shows that a refresh replaces the list and does not add to it.
        for (int round = 0; round < 2; ++round) {
            QTRY_COMPARE(screen->mGridManager()->listItems.size(), shown);
            const QStringList names = nickNames(screen->mGridManager());
            QCOMPARE(names.first(), similar ? QStringLiteral("相似1") : QStringLiteral("热门1"));
            // The popular users follow the similar ones directly: with 3 similar users, index 3 is
            // the first popular one.
            if (similar && similar <= 5)
                QCOMPARE(names.at(similar), QStringLiteral("热门1"));
            QCOMPARE(int(screen->mPagingView()->getTotalPageNumber()), pages);
            QCOMPARE(int(screen->pageinationView()->getTotalPageNo()), pages);
            QCOMPARE(bool(screen->promotedInfo()), notice);
            QCOMPARE(screen->mPagingView()->geometry(), notice ? QRect(0, 120, 1024, 554) : QRect(0, 5, 1024, 630));
            if (notice) {
                QCOMPARE(screen->promotedInfo()->text(),
                         QStringLiteral("暂时没有和您兴趣相似的人,我们为您推荐以下热门用户"));
                QCOMPARE(screen->promotedInfo()->geometry(), QRect(0, 70, 1024, 100));
                // Counting the labels catches a notice left behind by the first round, which
                // promotedInfo alone would not show.
                const auto labels = screen->view()->findChildren<QLabel *>();
                QCOMPARE(std::count_if(labels.begin(), labels.end(),
                                       [](QLabel *l) { return l->text().startsWith(QStringLiteral("暂时没有")); }),
                         1);
            }
            barrier();
            // Exactly one request for each load: 1 after opening, 2 after the refresh.
            QCOMPARE(requestsTo(kSimilar), round + 1);
            if (round == 0) {
                saveScreen(app->window(), QStringLiteral("HomePageInterestViewController-similar-%1.png")
                                              .arg(notice ? QStringLiteral("notice") : QString::number(similar)));
                QTest::mouseClick(screen->btnFresh(), Qt::LeftButton);
            }
        }
        const RecordedRequest r = fx->server.requestsTo(kSimilar).first();
        QCOMPARE(r.query.value("userId"), bob.userId);
        QCOMPARE(r.query.value("strength"), QStringLiteral("0"));
    }

    // The notice goes at a refresh that finds similar users.
    void theNoticeIsUndoneByARefresh()
    {
        answerSimilar(0, 20);
        HomePageInterestViewController *screen = open(HomeChannelController::kSimilarUsersTitle);
        QTRY_VERIFY(screen->promotedInfo());
        // Changed only once the notice is up, so the first load surely had the empty answer and
        // the refresh gets 3 + 20 = 23 users.
        answerSimilar(3, 20);
        QTest::mouseClick(screen->btnFresh(), Qt::LeftButton);
        QTRY_COMPARE(screen->mGridManager()->listItems.size(), 23);
        QVERIFY(!screen->promotedInfo());
        QCOMPARE(screen->mPagingView()->geometry(), QRect(0, 5, 1024, 630));
    }

    void aUserTileOpensTheUsersRoom()
    {
        answerSimilar(3, 0);
        HomePageInterestViewController *screen = open(HomeChannelController::kSimilarUsersTitle);
        QTRY_COMPARE(screen->mGridManager()->listItems.size(), 3);
        // The list and its tiles are waited for separately, since a filled list does not yet mean
        // that the tile widgets exist.
        QTRY_VERIFY(!screen->mPagingView()->findChildren<UserItemView *>().isEmpty());
        UserItemView *tile = nullptr;
        for (UserItemView *t : screen->mPagingView()->findChildren<UserItemView *>())
            if (t->mUserId() == QStringLiteral("2001"))
                tile = t;
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(60, 60));
        auto *room = qobject_cast<UserMainRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(room);
        QCOMPARE(room->mUserId, QStringLiteral("2001"));
        QCOMPARE(room->mUserNickName, QStringLiteral("相似2"));
        // Each report becomes "gs:uid:reid". The records are read anew at every call, so the
        // waiting check below sees reports that arrive late.
        auto reports = [this] {
            QStringList kinds;
            for (const RecordedRequest &r : fx->server.requestsTo("/stats/UPV"))
                kinds << r.query.value("gs") + u':' + r.query.value("uid") + u':' + r.query.value("reid");
            return kinds;
        };
        QTRY_VERIFY2(reports().contains(QStringLiteral("samelikepeople:1002:2001")), qPrintable(reports().join(',')));
        // This report ends in a colon because its reid is empty: it names no other user. By the
        // time the tile's report is in, it must be there already.
        QVERIFY(reports().contains(QStringLiteral("samelike:1002:")));
    }

    // Empty answers show the panel; failures the 2 s toast; both end fetching until a refresh.
    void emptyAndFailed_data()
    {
        QTest::addColumn<bool>("topics");
        QTest::addColumn<bool>("failure");
        QTest::newRow("similar users, none") << false << false;
        QTest::newRow("similar users, failure") << false << true;
        QTest::newRow("topics, none") << true << false;
        QTest::newRow("topics, failure") << true << true;
    }
    void emptyAndFailed()
    {
        QFETCH(bool, topics);
        QFETCH(bool, failure);
        const QString path = topics ? kTopics : kSimilar;
        // Set before the screen opens, so that the first request meets the failure.
        if (failure)
            fx->server.setFault(path, {StandInFault::Status500, 0}, 1);
        answerSimilar(0, 0);
        // Zero pages of zero topics: a successful answer with an empty node list.
        if (topics)
            fx->server.route(kTopics, [](const RecordedRequest &) { return StandInReply::json(topicsPage(1, 0, 0)); });
        HomePageInterestViewController *screen =
            open(topics ? HomeChannelController::kTopicsTitle : HomeChannelController::kSimilarUsersTitle);
        // The refresh button being enabled again marks the end of the load, for an empty answer as
        // well as for a failure.
        QTRY_VERIFY(screen->btnFresh()->isEnabled() && requestsTo(path) == 1);
        if (failure) {
            QTRY_VERIFY(!mHints.shown().isEmpty());
            QCOMPARE(mHints.last().text, QStringLiteral("获取数据失败"));
            // The recorded duration is the full 2 seconds, although the time scale is set to 0.05.
            QCOMPARE(mHints.last().seconds, 2.0);
            QVERIFY(!screen->topicPromotedView());
        } else {
            QVERIFY(screen->topicPromotedView());
            QCOMPARE(screen->topicPromotedView()->promotedInfo()->text(), QStringLiteral("主题数目为空"));
            saveScreen(app->window(), QStringLiteral("HomePageInterestViewController-%1-empty.png")
                                          .arg(topics ? QStringLiteral("topics") : QStringLiteral("similar")));
        }
        QVERIFY(screen->notHaveData());
        // With no data, a swipe towards the next page must not fetch again. The barrier comes
        // before the count so that a wrongly sent request would be seen; only the refresh button
        // raises it to 2.
        ZorvScrollViewDriver::swipe(screen->mPagingView()->contentView(), QPoint(900, 300), QPoint(600, 300));
        QTRY_VERIFY(!screen->mPagingView()->contentView()->isDecelerating());
        barrier();
        QCOMPARE(requestsTo(path), 1);
        QTest::mouseClick(screen->btnFresh(), Qt::LeftButton);
        QTRY_COMPARE(requestsTo(path), 2);
        // init does not reset routes, so the canned topics route is removed and the feed routes of
        // the model are installed again for the cases that follow.
        if (topics) {
            fx->server.removeRoute(kTopics);
            ModelFeedRoutes::install(fx->model, fx->server);
        }
    }

    // Topics come page by page up to the answer's page count, no further; a tile opens its room.
    void topicsPagedToTheirCount()
    {
        // Answers whichever page is asked for, 3 topics each, and always names 3 as the page
        // count, so a request for a fourth page would be answered and would show in the records.
        fx->server.route(kTopics, [](const RecordedRequest &r) {
            return StandInReply::json(topicsPage(r.query.value("pageNo").toInt(), 3, 3));
        });
        HomePageInterestViewController *screen = open(HomeChannelController::kTopicsTitle);
        // All 3 x 3 = 9 topics arrive without a swipe: the screen goes on asking for pages by
        // itself until the page count is reached.
        QTRY_COMPARE(screen->mGridManager()->listItems.size(), 9);
        barrier();
        QStringList pages;
        for (const RecordedRequest &r : fx->server.requestsTo(kTopics)) {
            pages << r.query.value("pageNo");
            QCOMPARE(r.query.value("userId"), bob.userId);
        }
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));
        QVERIFY(screen->isOverData());
        QCOMPARE(screen->totalPageNum(), 3);
        // Pages on screen are not pages of the service: the 9 topics of three answers fill two
        // screen pages.
        QCOMPARE(int(screen->mPagingView()->getTotalPageNumber()), 2);
        ZorvScrollViewDriver::swipe(screen->mPagingView()->contentView(), QPoint(900, 300), QPoint(600, 300));
        QTRY_VERIFY(!screen->mPagingView()->contentView()->isDecelerating());
        QTest::qWait(0);
        barrier();
        QCOMPARE(requestsTo(kTopics), 3);
        saveScreen(app->window(), "HomePageInterestViewController-topics.png");
        const auto topic = std::any_cast<std::shared_ptr<SzFolder>>(screen->mGridManager()->listItems.first());
        QCOMPARE(topic->mName, QStringLiteral("推荐主题1"));
        QCOMPARE(topic->mNodeId, QStringLiteral("5001"));
        // The list entry is handed straight to the screen's handler, with no click on a tile, and
        // the room must then be the top screen.
        screen->onItemWithData(screen->mGridManager()->listItems.first());
        auto *room = dynamic_cast<UserThemeRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(room);
        fx->server.removeRoute(kTopics);
        ModelFeedRoutes::install(fx->model, fx->server);
    }
};

QTEST_MAIN(TestHomeInterest)
#include "tst_homeinterest.moc"
