// The everyone-likes and followed-updates channels and the category chooser, against the stand-in
// over HTTP, with real clicks and swipes.
#include "AllLikeCategoryMenu.h"
#include "CompoundedListingFactory.h"
#include "CompoundedListingFileView.h"
#include "DismissalsDone.h"
#include "HintRecorder.h"
#include "HomePageInterestViewController.h"
#include "HomePageViewController.h"
#include "MainTitleView.h"
#include "ModelFeedRoutes.h"
#include "ModelFixture.h"
#include "NotificationSpy.h"
#include "PeopleLikeCategoryChoiceController.h"
#include "PeopleLikeCategoryChoiceView.h"
#include "PeopleLikeCategoryView.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "User.h"
#include "WallShown.h"
#include "WfFile.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUserDefaults.h"
#include "ZorvWindow.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QtTest>

namespace {
// Opens home channels in one launched app, pages, refreshes and filters them with simulated input,
// and compares what the screens list with the requests the server recorded. The app and both user
// sessions are made once; around each case the stored choice, faults, routes and navigation stack
// are put back. Answers and page building both need turns of the event loop, so cases wait with
// the QTRY macros, and call barrier() before claiming that nothing further was asked. Canned
// answers come from wallAnswer() and feedAnswer(), which wrap file nodes in the two shapes the
// channels read.
const QString kPopular = QStringLiteral("/static/ipad/best/popular/");
const QString kNewsFeed = QStringLiteral("/waterfall/newsFeed");
const QString kMenu = QStringLiteral("/static/ipad/best/popular/menu.js");

// The remain flag and the total are given separately, so a case can make them disagree with the
// number of nodes, such as no nodes while more is said to remain.
QVariantMap wallAnswer(const QVariantList &nodes, int total, int remain)
{
    return {{"rtn", 0},
            {"data", QVariantMap{{"nodes", nodes}, {"totalNum", total}, {"pageNo", 1}, {"remainedFlag", remain},
                                 {"isNodesFilted", 0}}}};
}

// Gives the same id as smallest and largest, so a canned page has a single cursor value. The feed
// has no total; only the remain flag tells whether more follows.
QVariantMap feedAnswer(const QVariantList &nodes, int remain, const QString &min)
{
    return {{"rtn", 0},
            {"data", QVariantMap{{"nodes", nodes}, {"feedIdMin", min}, {"feedIdMax", min}, {"remainedFlag", remain},
                                 {"isNodesFilted", 0}}}};
}

} // namespace

// Everything here is shared by all cases, so a case that changes a route, a stored key or the
// signed-in user relies on init() and cleanup() to put it back. The fixture stands before the app
// so that the app is destroyed first.
class TestHomeChannels : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    std::unique_ptr<zorv_ipadAppDelegate> app;
    // The hints shown in this case, faded or not.
    HintRecorder mHints;
    // Signed in once over HTTP in initTestCase(); afterwards signIn() only switches between these
    // two sessions, without a request.
    ModelFixture::Session alice, bob;
    NotificationSpy logins{QStringLiteral("NOTIFICATION_LOGIN")};

    // Switches the fixture's session, the id string and the QFSystem user together. A default-made
    // Session has an empty userId and leaves the user null, which is how titleMenu() signs out.
    void signIn(const ModelFixture::Session &s)
    {
        ModelFixture::use(s);
        QMUserCenterManager::setUserIDString(s.userId);
        std::shared_ptr<User> user;
        if (!s.userId.isEmpty()) {
            user = std::make_shared<User>();
            user->mUserId = s.userId;
        }
        QFSystem::setUser(user);
    }
    // T must be the class createChannel() makes for the title, because static_cast checks nothing
    // at run time. The default fits the everyone-likes and followed titles; the two interest
    // channels are of another class.
    template <typename T = HomePageViewController>
    T *open(const QString &title)
    {
        auto *screen = static_cast<T *>(HomeChannelController::createChannel(title));
        ZorvUIManager::showViewControllerWithNavigationController(screen, false);
        return screen;
    }
    // The page files of the everyone-likes wall asked for, in order ("1.js", "scenery/1.js"...).
    QStringList wallPagesAsked()
    {
        QStringList out;
        // The category menu lies under the same prefix as the wall pages and has to be left out. A
        // path ending in "popular/food/1.js" is listed as "food/1.js".
        for (const RecordedRequest &r : fx->server.requests())
            if (r.path.startsWith(kPopular) && r.path != kMenu)
                out << r.path.mid(kPopular.size());
        return out;
    }
    // The lock is held throughout because the node pointers point into the model. The count is an
    // upper limit: a topic with fewer files gives fewer nodes. The topic must exist, since its
    // pointer is used unchecked.
    QVariantList wallNodes(const QString &owner, const QString &topic, int count)
    {
        QMutexLocker lock(&fx->model.mutex());
        QVariantList out;
        const ModelNode *t = fx->model.nodeByPath(owner, topic);
        for (const ModelNode *f : fx->model.filesUnder(t->id)) {
            if (out.size() == count)
                break;
            out << fx->model.wallFileJson(*f, bob.userId);
        }
        return out;
    }
    // Drags 300 pixels to the left and waits for the scroll to come to rest. The extra turn of the
    // event loop lets work queued by the page change run before the caller looks. On the last page
    // the offset stays where it is, so callers that need progress check the page number.
    void swipeNext(ZorvPagingView *paging)
    {
        ZorvScrollViewDriver::swipe(paging->contentView(), QPoint(900, 300), QPoint(600, 300));
        QTRY_VERIFY(!paging->contentView()->isDecelerating());
        QTest::qWait(0);
    }
    // True when the paged view holds page `page` built, not its loading placeholder.
    static bool pageBuilt(ZorvPagingView *paging, quint32 page)
    {
        // A loading placeholder is of another class, so the cast gives null; a cell bearing
        // another page's number does not count either.
        auto *cell = qobject_cast<ZorvPagingCellView *>(paging->pageView(page));
        return cell && cell->pageNumber() == page;
    }
    // Swipes on to the next page once it is built, as a user waits for its tiles: a swipe while the
    // last page still loads would go nowhere.
    void pageOn(ZorvPagingView *paging)
    {
        // The QTRY macros leave only this method when they fail, not the calling case, so a loop
        // around it has to look at currentTestFailed() itself.
        const quint32 next = paging->currentPageNumber() + 1;
        QTRY_VERIFY(pageBuilt(paging, next));
        swipeNext(paging);
        QTRY_COMPARE(paging->currentPageNumber(), next);
    }
    // The node ids of the file tiles on the page under the paged view's offset, sorted.
    static QStringList shownTiles(ZorvPagingView *paging)
    {
        // The offset plus half the view size is a point in content coordinates in the middle of
        // what is visible. With a view 1000 wide at offset 1000, x is 1500, well inside the second
        // page and clear of the page borders.
        const QPoint middle = paging->contentView()->contentOffset() + QPoint(paging->width() / 2, paging->height() / 2);
        for (QWidget *page : paging->pageViews()) {
            if (!page->isVisible() || !page->geometry().contains(middle))
                continue;
            QStringList out;
            for (CompoundedListingFileView *t : page->findChildren<CompoundedListingFileView *>())
                out << t->fileInfo()->mNodeId;
            // findChildren() returns widgets in tree order, which need not be the order of the
            // files, so both this list and firstFiles() are sorted before they are compared.
            out.sort();
            return out;
        }
        return {};
    }
    // The node ids of the channel's first `count` files, sorted.
    static QStringList firstFiles(HomePageViewController *screen, qsizetype count)
    {
        QStringList out;
        // Each list item must hold a shared WfFile; std::any_cast throws on another type. mid()
        // stops at the end of the list when count is larger.
        for (const auto &item : screen->compoundListingView()->listItems.mid(0, count))
            out << std::any_cast<std::shared_ptr<WfFile>>(item)->mNodeId;
        out.sort();
        return out;
    }
    // Waits until the requests to `path` (or under it) stop at `count` (a barrier request to
    // another path answers after them).
    int requestsTo(const QString &path)
    {
        // Compares the whole path and returns the number so far at once; callers do the waiting,
        // with QTRY or barrier().
        int n = 0;
        for (const RecordedRequest &r : fx->server.requests())
            if (r.path == path)
                ++n;
        return n;
    }
    // Sends a request of its own and waits for its answer, so that everything asked before it has
    // been answered.
    void barrier()
    {
        // Goes to a path that no case counts, so it does not disturb the numbers. It proves
        // nothing about an answer the server holds back; for that the barrier has to be delayed as
        // well, as lateAnswersAreDropped() does.
        const QVariantMap answer = fx->get(QStringLiteral("/feed/getNewsFeedCount?onlyjson=1"));
        QVERIFY(!answer.isEmpty());
        QTest::qWait(0);
    }
    // The model's own answers again, after a canned one.
    void restoreRoute(const QString &path)
    {
        // For the wall page and the menu, removing the canned route is enough. The feed's own
        // answer is itself a route, so it has to be installed again.
        fx->server.removeRoute(path);
        if (path == kNewsFeed)
            ModelFeedRoutes::install(fx->model, fx->server);
    }
    // The users of the page-view reports of kind `gs`.
    QStringList statistics(const QString &gs)
    {
        // Keeps one entry per report, so comparing with a list of one user also proves that the
        // report was sent once.
        QStringList out;
        for (const RecordedRequest &r : fx->server.requestsTo("/stats/UPV"))
            if (r.query.value("gs") == gs)
                out << r.query.value("uid");
        return out;
    }
    // Indexes count from 0, as in the menu's own list, so 1 is the second entry. Returns null when
    // the tap opened no menu or the menu has no such entry.
    ZorvButton *menuEntry(BasedMainViewController *screen, int index)
    {
        // A menu closed before has faded out: the next tap comes after.
        dismissalsDone();
        QTest::mouseClick(screen->mTitleView()->mTitleBtn(), Qt::LeftButton);
        MenuView *menu = screen->mTitleView()->mMenu();
        return menu ? menu->findChild<ZorvButton *>(QStringLiteral("menuEntry%1").arg(index)) : nullptr;
    }
    PeopleLikeCategoryChoiceView *openChooser(HomePageViewController *screen)
    {
        // An earlier chooser may still be fading out over the button and would take the click.
        dismissalsDone();
        QTest::mouseClick(screen->allLikeCategoryButton(), Qt::LeftButton);
        if (!screen->categoryChoiceController())
            return nullptr;
        return qobject_cast<PeopleLikeCategoryChoiceView *>(screen->categoryChoiceController()->mMenuView());
    }

private Q_SLOTS:
    // The app is launched once for all cases, unlike per-case state, which init() sets. Both
    // sessions are made beforehand, so the cases never wait for a sign-in.
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        QVERIFY(QDir(fx->dir.path()).mkpath(QStringLiteral("static")));
        fx->write(QStringLiteral("static/curated.json"), ModelFixture::sample("static/curated.json"));
        ZorvTimeScale::setFactor(0.05);
        ZorvReachability::setSimulatedStatus(1);
        alice = fx->signIn("alice@zorv.test", "alice-1001");
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        // The start page drawn and the wall's fonts loaded, as in the program before a channel
        // opens: the process's first font setup is slow under the sanitizer, and the stand-in
        // answers on this thread, inside the first request's shortened time-out.
        app->window()->grab();
        CompoundedListingFileView::prepareFonts();
    }
    void init()
    {
        mHints.clear();
        logins.objects.clear();
        signIn(bob);
        // A category left by an earlier case would make the next everyone-likes screen open on
        // that category's pages instead of "1.js".
        ZorvUserDefaults::removeObject(QString::fromLatin1(HomePageViewController::kCategoryChoiceKey));
        // The guide counts as seen when its key is stored, with the key itself as the value.
        // Otherwise it would lie over the followed channel and take the clicks and swipes of every
        // case.
        ZorvFileSystemUtility::persistString(HomePageViewController::kGuideKey, HomePageViewController::kGuideKey);
        fx->server.clearRequests();
        fx->server.clearFaults();
    }
    void cleanup()
    {
        // These are the paths the cases replace with canned answers. They are restored whether or
        // not this case did so, which also covers a case that stopped early.
        for (const QString &path : {kNewsFeed, kPopular + "1.js", kMenu})
            restoreRoute(path);
        // Takes the channels off the stack; the line after it then runs their pending deletions,
        // so that no old screen reacts to the next case's notifications.
        ZorvUIManager::gotoRootViewWithAnimated(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase()
    {
        QFSystem::setUser(nullptr);
        app.reset();
        ZorvApplication::reset();
        // Runs the remaining deferred deletions while the fixture and its server still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Paging on asks for the wall's pages 1, 2, 3 in order, none twice.
    void everyoneLikesPagesInOrder()
    {
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        ZorvPagingView *paging = screen->mPagingView();
        // One wall page brings 20 files, so the 60 waited for below mean three answers.
        QTRY_COMPARE(screen->compoundListingView()->listItems.size(), 20);
        QCOMPARE(screen->allLikeCategoryButton()->title(), QStringLiteral("全部分类"));
        QCOMPARE(screen->allLikeCategoryButton()->geometry(), QRect(892, 10, 108, 32));
        QCOMPARE(wallPagesAsked().first(), QStringLiteral("1.js"));
        QTRY_COMPARE(statistics("alllike"), QStringList{bob.userId});
        QTRY_VERIFY(wallThumbnailsIn(paging));
        saveScreen(app->window(), "HomePageViewController-alllike-page1.png");
        // Bounded at 30 pages so that a wall that stops loading ends the case instead of hanging
        // it. The check for a failed test is needed because a failure inside pageOn() returns only
        // from there.
        for (int i = 0; i < 30 && screen->compoundListingView()->listItems.size() < 60 && !QTest::currentTestFailed(); ++i)
            pageOn(paging);
        QTRY_VERIFY(screen->compoundListingView()->listItems.size() >= 60);
        // Pages in order, none twice (the paged view may already ask for the fourth). The
        // connection layer may send a GET once more when a kept connection was lost: such a
        // repeat stands right after the first and brings one answer only.
        QStringList asked;
        // Only neighbours are merged. 1, 2, 2, 3 becomes 1, 2, 3 and passes, while 1, 2, 1 stays
        // as it is and fails the uniqueness check below.
        for (const QString &p : wallPagesAsked())
            if (asked.isEmpty() || asked.last() != p)
                asked << p;
        QCOMPARE(asked.mid(0, 3), (QStringList{"1.js", "2.js", "3.js"}));
        QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), asked.size());
        QSet<QString> files;
        for (const auto &item : screen->compoundListingView()->listItems)
            files.insert(std::any_cast<std::shared_ptr<WfFile>>(item)->mNodeId);
        // Equal sizes mean that no node id is listed twice, as would happen if one page's answer
        // were added a second time.
        QCOMPARE(files.size(), screen->compoundListingView()->listItems.size());
        QCOMPARE(screen->pageinationView()->currentPage(), paging->currentPageNumber());
        QCOMPARE(int(screen->pageinationView()->getTotalPageNo()), int(paging->getTotalPageNumber()));
        saveScreen(app->window(), "HomePageViewController-alllike-page3.png");
    }

    // How a channel ends: a remain flag 0, an empty answer, a failure.
    void channelEnds_data()
    {
        // The kinds differ in files and remain flag: "last" has three files and flag 0,
        // "emptyMore" no files and flag 1, "empty" no files and flag 0, and "failure" has no data.
        // An empty panel or hint column means that none is expected.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<int>("afterSwipes");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("hint");
        QTest::newRow("everyone likes, remain flag 0") << "last" << false << 1 << QString() << QString();
        QTest::newRow("followed, remain flag 0") << "last" << true << 1 << QString() << QString();
        QTest::newRow("everyone likes, no files but more said to remain") << "emptyMore" << false << 1 << QString()
                                                                           << QString();
        // The channels part here: with no files but flag 1 the followed channel shows its panel,
        // while everyone-likes stays without one.
        QTest::newRow("followed, no files but more said to remain")
            << "emptyMore" << true << 1 << QStringLiteral("关注暂无更新,看看大家都喜欢吧") << QString();
        QTest::newRow("everyone likes, empty") << "empty" << false << 1 << QStringLiteral("大家都喜欢的主题不存在")
                                               << QString();
        QTest::newRow("followed, empty") << "empty" << true << 1 << QStringLiteral("关注暂无更新,看看大家都喜欢吧")
                                         << QString();
        QTest::newRow("everyone likes, failure") << "failure" << false << 1 << QString() << QStringLiteral("获取数据失败");
        QTest::newRow("followed, failure") << "failure" << true << 1 << QString() << QStringLiteral("获取数据失败");
    }
    void channelEnds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, followed);
        QFETCH(int, afterSwipes);
        QFETCH(QString, panel);
        QFETCH(QString, hint);
        const QString path = followed ? kNewsFeed : kPopular + "1.js";
        // Built before the route is set, so the handler only copies a finished list and needs no
        // model lock while it answers.
        const QVariantList nodes = wallNodes("1002", "/城市风光", 3);
        fx->server.route(path, [kind, followed, nodes](const RecordedRequest &) {
            // The failure lies in the body's rtn field; the HTTP status is not touched, unlike
            // with the Status500 faults used elsewhere.
            if (kind == "failure")
                return StandInReply::json({{"rtn", 500}});
            const QVariantList files = kind == "last" ? nodes : QVariantList();
            const int remain = kind == "last" || kind == "empty" ? 0 : 1;
            // For "last" the total says 5 although only three files come. With flag 0 nothing more
            // may be asked, so the flag must end the channel and not the count.
            return StandInReply::json(followed ? feedAnswer(files, remain, "77")
                                               : wallAnswer(files, kind == "empty" ? 0 : 5, remain));
        });
        auto *screen = open(followed ? HomeChannelController::kFollowedTitle : HomeChannelController::kAllLikeTitle);
        // An enabled refresh button marks the end of loading; the exact count of 1 also rules out
        // a second request up to here.
        QTRY_VERIFY(screen->btnFresh()->isEnabled() && requestsTo(path) == 1);
        barrier();
        QCOMPARE(screen->compoundListingView()->listItems.size(), kind == "last" ? 3 : 0);
        if (!hint.isEmpty())
            QTRY_COMPARE(mHints.texts(), QStringList{hint});
        QCOMPARE(screen->topicPromotedView() ? screen->topicPromotedView()->promotedInfo()->text() : QString(), panel);
        if (!panel.isEmpty()) {
            QCOMPARE(screen->topicPromotedView()->geometry().size(), QSize(1024, 600));
            QVERIFY(screen->topicPromotedView()->isVisible());
            saveScreen(app->window(), QStringLiteral("HomePageViewController-%1-empty.png")
                                          .arg(followed ? QStringLiteral("followed") : QStringLiteral("alllike")));
        }
        // Two swipes in each row. For the kinds with flag 1 they also show that an empty page ends
        // the channel in spite of the flag.
        for (int i = 0; i < afterSwipes + 1; ++i)
            swipeNext(screen->mPagingView());
        barrier();
        QCOMPARE(requestsTo(path), 1);
        // The refresh starts again, once.
        QTest::mouseClick(screen->btnFresh(), Qt::LeftButton);
        QTRY_COMPARE(requestsTo(path), 2);
        // Without this round trip the count of 2 could be read before a surplus third request had
        // gone out.
        barrier();
        QCOMPARE(requestsTo(path), 2);
    }

    // A refresh from page 2, or from the last page: once the first answer is in, the view shows
    // page 1 and its tiles under "1/N"; a swipe to the right then changes nothing.
    void refreshShowsPageOne_data()
    {
        QTest::addColumn<bool>("followed");
        QTest::addColumn<bool>("fromTheLast");
        QTest::newRow("followed, from page 2") << true << false;
        QTest::newRow("followed, from the last page") << true << true;
        QTest::newRow("everyone likes, from page 2") << false << false;
        QTest::newRow("everyone likes, from the last page") << false << true;
    }
    // Notes page 1, moves away, refreshes and compares offset, page number, bar text and tiles.
    // All four are checked because each could keep its old value on its own.
    void refreshShowsPageOne()
    {
        QFETCH(bool, followed);
        QFETCH(bool, fromTheLast);
        if (followed)
            signIn(alice); // she follows Bob, whose pictures fill more than two pages
        auto *screen = open(followed ? HomeChannelController::kFollowedTitle : HomeChannelController::kAllLikeTitle);
        ZorvPagingView *paging = screen->mPagingView();
        ZorvPaginationView *bar = screen->pageinationView();
        QTRY_VERIFY(screen->btnFresh()->isEnabled() && !screen->compoundListingView()->listItems.isEmpty());
        // The paged view builds its page on the next turn of the event loop.
        QTRY_VERIFY(!shownTiles(paging).isEmpty());
        const QStringList pageOne = shownTiles(paging);
        // How many tiles fit depends on the page's layout, so the comparison takes as many files
        // from the list as the page shows.
        QCOMPARE(pageOne, firstFiles(screen, pageOne.size()));
        swipeNext(paging);
        QTRY_COMPARE(paging->currentPageNumber(), 2u);
        for (int i = 0; fromTheLast && i < 40; ++i) {
            QTRY_VERIFY(screen->btnFresh()->isEnabled());
            barrier();
            // The last page is final only when nothing more is to be loaded: bIsDataFinsh1() is
            // nonzero while more is expected, whatever its name suggests. The barrier before it
            // matters because an answer just arriving can still raise the page total.
            if (paging->currentPageNumber() == paging->getTotalPageNumber() && !screen->bIsDataFinsh1())
                break;
            swipeNext(paging);
        }
        const quint32 left = paging->currentPageNumber();
        if (fromTheLast)
            QCOMPARE(left, paging->getTotalPageNumber());
        QVERIFY(left >= 2);
        QTRY_VERIFY(screen->btnFresh()->isEnabled());
        barrier();

        QTest::mouseClick(screen->btnFresh(), Qt::LeftButton);
        // Both conditions are needed: the list can still be empty while the refresh runs, and the
        // button tells when it is over.
        QTRY_VERIFY(screen->btnFresh()->isEnabled() && !screen->compoundListingView()->listItems.isEmpty());
        barrier();
        QTRY_VERIFY(!shownTiles(paging).isEmpty());
        QCOMPARE(paging->currentPageNumber(), 1u);
        QCOMPARE(paging->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(bar->currentPage(), 1u);
        // N is read from the paged view at this moment, since the total after a refresh covers
        // only the pages loaded again.
        QCOMPARE(bar->pageNumLabel()->text(), QStringLiteral("1/%1").arg(paging->getTotalPageNumber()));
        // The layout of a page is drawn anew with each list: page 1 holds the first files again.
        const QStringList shown = shownTiles(paging);
        QCOMPARE(shown, firstFiles(screen, shown.size()));
        saveScreen(app->window(), QStringLiteral("HomePageViewController-%1-refreshed-from-page-%2.png")
                                      .arg(followed ? QStringLiteral("followed") : QStringLiteral("alllike"))
                                      .arg(left));
        // Page 1 is the first: a swipe to the right stays there.
        ZorvScrollViewDriver::swipe(paging->contentView(), QPoint(300, 300), QPoint(600, 300));
        QTRY_VERIFY(!paging->contentView()->isDecelerating());
        QCOMPARE(paging->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(paging->currentPageNumber(), 1u);
        QCOMPARE(bar->currentPage(), 1u);
        QCOMPARE(shownTiles(paging), shown);
    }

    // An empty followed feed, then a refresh that brings files: the panel goes for good.
    void followedPanelGoesWithFiles()
    {
        const QVariantList nodes = wallNodes("1002", "/城市风光", 4);
        // The handler stays registered until cleanup(), after this method's locals are gone.
        // Sharing the flag keeps it valid there and still lets the case switch the answer.
        auto withFiles = std::make_shared<bool>(false);
        fx->server.route(kNewsFeed, [withFiles, nodes](const RecordedRequest &) {
            return StandInReply::json(feedAnswer(*withFiles ? nodes : QVariantList(), 0, "5"));
        });
        auto *screen = open(HomeChannelController::kFollowedTitle);
        QTRY_VERIFY(screen->topicPromotedView());
        *withFiles = true;
        QTest::mouseClick(screen->btnFresh(), Qt::LeftButton);
        QTRY_COMPARE(screen->compoundListingView()->listItems.size(), 4);
        // Checks both the promoted view and the paged view's own tip, since either one could stay
        // over the new files.
        QVERIFY(!screen->topicPromotedView());
        QVERIFY(!screen->mPagingView()->noItemTipView());
        QVERIFY(screen->isHasData());
    }

    // Each followed request carries the last answer's smallest feed id; the guide shows once.
    // Alice follows Bob, whose pictures fill more than two pages of her feed.
    void followedFeedCursorAndGuide()
    {
        // The cursor check compares two independent records: what the screen held before each
        // swipe and what the server received. init() has marked the guide as seen, so the key is
        // removed first.
        signIn(alice);
        ZorvFileSystemUtility::removeStringForKey(HomePageViewController::kGuideKey);
        auto *screen = open(HomeChannelController::kFollowedTitle);
        QVERIFY(screen->guideView());
        QCOMPARE(screen->guideView()->geometry(), QRect(0, -20, 1024, 768));
        QTRY_VERIFY(screen->compoundListingView()->listItems.size() > 0);
        saveScreen(app->window(), "HomePageViewController-followed-guide.png");
        QTest::mouseClick(screen->guideView(), Qt::LeftButton, {}, QPoint(500, 400));
        // The guide is deleted through the event loop; running the deferred deletions here makes
        // the null check below valid at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen->guideView());
        QVERIFY(dismissalsDone());
        QCOMPARE(ZorvFileSystemUtility::getPersistStringForKey(HomePageViewController::kGuideKey),
                 QString::fromLatin1(HomePageViewController::kGuideKey));
        // Starts with an empty string because the first request carries no cursor.
        QStringList cursors{QString()};
        for (int i = 0; i < 40 && screen->bIsDataFinsh1() != 0; ++i) {
            // Several swipes can pass within one loaded page, so a cursor is noted only when it
            // has changed.
            if (cursors.last() != screen->nsFeedMax())
                cursors << screen->nsFeedMax();
            swipeNext(screen->mPagingView());
        }
        barrier();
        QStringList sent;
        for (const RecordedRequest &r : fx->server.requestsTo(kNewsFeed)) {
            QCOMPARE(r.query.value("userId"), alice.userId);
            sent << r.query.value("feedIdMax");
        }
        QVERIFY2(sent.size() >= 2, qPrintable(sent.join(',')));
        // The last cursor noted may not have been sent yet, so only as many are compared as there
        // were requests. With cursors "", "90", "75" and requests "", "90" the first two are
        // compared and match.
        QCOMPARE(sent, cursors.mid(0, sent.size()));
        QCOMPARE(QSet<QString>(sent.begin(), sent.end()).size(), sent.size());
        saveScreen(app->window(), "HomePageViewController-followed.png");
        // A second visit: no guide.
        ZorvUIManager::gotoRootViewWithAnimated(false);
        auto *again = open(HomeChannelController::kFollowedTitle);
        QVERIFY(!again->guideView());
    }

    // A late answer, to a request of before a category change or a refresh, changes nothing.
    void lateAnswersAreDropped()
    {
        // Delays only the first request for this page by 400 ms, leaving time to choose a category
        // while it is still open.
        fx->server.setFault(kPopular + "1.js", {StandInFault::Delay, 400}, 1);
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        QTRY_COMPARE(wallPagesAsked(), QStringList{"1.js"});
        PeopleLikeCategoryChoiceView *chooser = openChooser(screen);
        QVERIFY(chooser);
        QTRY_COMPARE(chooser->tiles().size(), 3);
        QCOMPARE(chooser->tiles().at(1)->category()->mName, QStringLiteral("美食"));
        QTest::mouseClick(chooser->tiles().at(1), Qt::LeftButton, {}, QPoint(50, 30));
        QTRY_COMPARE(wallPagesAsked(), (QStringList{"1.js", "food/1.js"}));
        // The barrier waits as long as the first answer did, and was sent after it.
        fx->server.setFault("/feed/getNewsFeedCount", {StandInFault::Delay, 400}, 1);
        barrier();
        const auto &items = screen->compoundListingView()->listItems;
        // The food category has five files. If the late answer were accepted, its files would be
        // added or would take their place, which the check of each folder name below would also
        // show.
        QCOMPARE(items.size(), 5);
        for (const auto &item : items)
            QCOMPARE(std::any_cast<std::shared_ptr<WfFile>>(item)->mFolderNodeName, QStringLiteral("美食"));
        // One accepted answer moves the page counter from 1 to 2; the dropped one must not move it
        // further.
        QCOMPARE(screen->currentPageNum(), 2);

        // The followed channel: an answer to a request sent before a refresh.
        ZorvUIManager::gotoRootViewWithAnimated(false);
        signIn(alice);
        fx->server.setFault(kNewsFeed, {StandInFault::Delay, 400}, 1);
        auto *followed = open(HomeChannelController::kFollowedTitle);
        QTRY_COMPARE(requestsTo(kNewsFeed), 1);
        // Refreshes while the first request is still held back, so two answers for the same first
        // page are under way.
        followed->refreshView();
        QTRY_COMPARE(requestsTo(kNewsFeed), 2);
        fx->server.setFault("/feed/getNewsFeedCount", {StandInFault::Delay, 400}, 1);
        barrier();
        // One page of 20. Taking both answers would give 40 entries, the same files twice.
        QCOMPARE(followed->compoundListingView()->listItems.size(), 20);
        QCOMPARE(requestsTo(kNewsFeed), 2);
    }

    // A category: stored, the title follows, page 1 again and the paged view back there; all
    // categories clears the choice.
    void choosingACategory()
    {
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        QTRY_COMPARE(screen->compoundListingView()->listItems.size(), 20);
        swipeNext(screen->mPagingView());
        // Makes sure that the paged view has left page 1; otherwise the later check that it is
        // back there would prove nothing.
        QVERIFY(screen->mPagingView()->currentPageNumber() > 1);
        PeopleLikeCategoryChoiceView *chooser = openChooser(screen);
        QTRY_COMPARE(chooser->tiles().size(), 3);
        saveScreen(app->window(), "PeopleLikeCategoryChoiceController-open.png");
        QTest::mouseClick(chooser->tiles().at(0), Qt::LeftButton, {}, QPoint(50, 30));
        // Read directly after the click: the choice is stored and the button's title changed
        // before the click returns. Only the chooser's closing and the new request are waited for.
        const QVariantMap stored = ZorvUserDefaults::value(HomePageViewController::kCategoryChoiceKey).toMap();
        QCOMPARE(stored.value("PeopleLikeCategoryChoiceName").toString(), QStringLiteral("风景"));
        QCOMPARE(stored.value("PeopleLikeCategoryChoiceCode").toString(), QStringLiteral("scenery"));
        QCOMPARE(screen->allLikeCategoryButton()->title(), QStringLiteral("风景"));
        QTRY_VERIFY(!screen->categoryChoiceController());
        QTRY_COMPARE(wallPagesAsked().last(), QStringLiteral("scenery/1.js"));
        QTRY_COMPARE(screen->compoundListingView()->listItems.size(), 20);
        QCOMPARE(screen->mPagingView()->currentPageNumber(), 1u);
        QCOMPARE(screen->pageinationView()->currentPage(), 1u);
        QVERIFY(!screen->isFresh());

        // A new screen reads the stored choice.
        auto *second = open(HomeChannelController::kAllLikeTitle);
        QCOMPARE(second->allLikeCategoryButton()->title(), QStringLiteral("风景"));
        QTRY_COMPARE(wallPagesAsked().last(), QStringLiteral("scenery/1.js"));

        chooser = openChooser(second);
        QTRY_COMPARE(chooser->tiles().size(), 3);
        QTest::mouseClick(chooser->allButton(), Qt::LeftButton);
        QVERIFY(!ZorvUserDefaults::value(HomePageViewController::kCategoryChoiceKey).isValid());
        // Every everyone-likes screen follows the choice.
        QCOMPARE(second->allLikeCategoryButton()->title(), QStringLiteral("全部分类"));
        QCOMPARE(screen->allLikeCategoryButton()->title(), QStringLiteral("全部分类"));
        // One change makes both screens ask for page 1 of all categories, so the last two requests
        // are the same.
        QTRY_COMPARE(wallPagesAsked().mid(wallPagesAsked().size() - 2), (QStringList{"1.js", "1.js"}));
    }

    void aStoredChoiceLackingACodeIsAllCategories()
    {
        // The title and the request path must agree. Showing the stored name without a code to ask
        // by would label the unfiltered wall as a category.
        ZorvUserDefaults::setValue(HomePageViewController::kCategoryChoiceKey,
                                   QVariantMap{{"PeopleLikeCategoryChoiceName", QStringLiteral("风景")}});
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        QCOMPARE(screen->allLikeCategoryButton()->title(), QStringLiteral("全部分类"));
        QTRY_COMPARE(wallPagesAsked(), QStringList{"1.js"});
    }

    // A failed category page: the toast, the loading page ends, nothing is asked until the user
    // pages on; then the failed page is asked again.
    void aFailedCategoryPageIsAskedAgain()
    {
        ZorvUserDefaults::setValue(HomePageViewController::kCategoryChoiceKey,
                                   QVariantMap{{"PeopleLikeCategoryChoiceName", QStringLiteral("风景")},
                                               {"PeopleLikeCategoryChoiceCode", QStringLiteral("scenery")}});
        // Strikes page 2 once, so the first page loads normally and the repeated request succeeds.
        fx->server.setFault(kPopular + "scenery/2.js", {StandInFault::Status500, 0}, 1);
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        QTRY_COMPARE(screen->compoundListingView()->listItems.size(), 20);
        // How many swipes bring up the second request depends on how many screen pages the first
        // 20 files fill, so it swipes until the request is seen, at most ten times.
        for (int i = 0; i < 10 && wallPagesAsked().size() < 2; ++i)
            swipeNext(screen->mPagingView());
        QTRY_COMPARE(mHints.texts(), QStringList{"获取数据失败"});
        QTRY_VERIFY(screen->btnFresh()->isEnabled());
        // A failure must not be taken for the end of the channel, or paging on would never ask
        // again.
        QVERIFY(!screen->notHaveData());
        barrier();
        QCOMPARE(wallPagesAsked(), (QStringList{"scenery/1.js", "scenery/2.js"}));
        // The user pages back and on again: the failed page is asked for again.
        ZorvScrollViewDriver::swipe(screen->mPagingView()->contentView(), QPoint(300, 300), QPoint(600, 300));
        QTRY_VERIFY(!screen->mPagingView()->contentView()->isDecelerating());
        for (int i = 0; i < 4 && wallPagesAsked().size() < 3; ++i)
            swipeNext(screen->mPagingView());
        // 20 files from page 1 and 20 from the repeated page 2: the failure has neither skipped a
        // page nor added one twice.
        QTRY_COMPARE(screen->compoundListingView()->listItems.size(), 40);
        QCOMPARE(wallPagesAsked(), (QStringList{"scenery/1.js", "scenery/2.js", "scenery/2.js"}));
    }

    void titleMenu_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("entries");
        // Each menu lists the other three channels and leaves out the one being shown.
        QTest::newRow("everyone likes") << HomeChannelController::kAllLikeTitle
                                        << QStringList{"我关注的更新", "和我兴趣相似的人", "我可能感兴趣的主题"};
        QTest::newRow("followed") << HomeChannelController::kFollowedTitle
                                  << QStringList{"大家都喜欢", "和我兴趣相似的人", "我可能感兴趣的主题"};
    }
    // Signed out, a menu choice asks for a sign-in; signed in, it pushes the channel.
    void titleMenu()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, entries);
        auto *screen = open(title);
        QStringList names;
        for (const auto &item : screen->titleMenuArray())
            names << item->mMenuName;
        QCOMPARE(names, entries);
        // Signs out only after the screen is open and its entries were read, so the menu itself is
        // built for a signed-in user.
        signIn(ModelFixture::Session());
        ZorvButton *entry = menuEntry(screen, 1);
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(logins.count(), 1);
        // The sign-in screen may come up over it, no channel.
        QVERIFY(!qobject_cast<HomeChannelController *>(ZorvUIManager::getNavigationControllerTopViewController())
                || ZorvUIManager::getNavigationControllerTopViewController() == screen);
        signIn(bob);
        for (int i = 0; i < entries.size(); ++i) {
            // Every entry starts from a new screen on an empty stack, because the previous choice
            // has pushed a channel over the old one.
            ZorvUIManager::gotoRootViewWithAnimated(false);
            auto *again = open(title);
            QTest::mouseClick(menuEntry(again, i), Qt::LeftButton);
            auto *pushed = qobject_cast<HomeChannelController *>(ZorvUIManager::getNavigationControllerTopViewController());
            QVERIFY(pushed && pushed != again);
            QCOMPARE(pushed->setMainTitle(), entries.at(i));
            // Entry 0 leads to the other of the two listing channels; entries 1 and 2 lead to the
            // interest channels, which have their own controller class.
            QCOMPARE(bool(qobject_cast<HomePageInterestViewController *>(pushed)), i > 0);
        }
    }

    // ---- the chooser ----

    void sevenCategoriesLayOutInThreeColumns()
    {
        QVariantList menu;
        for (int i = 0; i < 7; ++i)
            menu << QVariantMap{{"code", QStringLiteral("c%1").arg(i)}, {"name", QStringLiteral("分类%1").arg(i + 1)}};
        fx->server.route(kMenu, [menu](const RecordedRequest &) {
            return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"menu", menu}}}});
        });
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        PeopleLikeCategoryChoiceView *chooser = openChooser(screen);
        // The activity view stands until the menu answer arrives. It can be checked here because
        // no event loop has run since the chooser asked.
        QVERIFY(chooser->activityView());
        QCOMPARE(chooser->size(), QSize(373, 631));
        QCOMPARE(chooser->allButton()->geometry(), QRect(11, 15, 350, 45));
        QCOMPARE(chooser->contentView()->geometry(), QRect(0, 68, 373, 545));
        QTRY_COMPARE(chooser->tiles().size(), 7);
        QVERIFY(!chooser->activityView());
        QCOMPARE(chooser->columnCount(), 3);
        QList<QRect> frames;
        for (PeopleLikeCategoryView *t : chooser->tiles())
            frames << t->geometry();
        // Sorts by row and then by column, so the check does not depend on the order in which the
        // tiles are held.
        std::sort(frames.begin(), frames.end(), [](const QRect &a, const QRect &b) {
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        });
        // Tiles are 111 x 75 with gaps of 8 across and 17 down, so columns start at 12, 131 and
        // 250 and rows at 0, 92 and 184. The seventh tile stands alone in the third row.
        const QList<QRect> expected{QRect(12, 0, 111, 75),  QRect(131, 0, 111, 75),  QRect(250, 0, 111, 75),
                                    QRect(12, 92, 111, 75), QRect(131, 92, 111, 75), QRect(250, 92, 111, 75),
                                    QRect(12, 184, 111, 75)};
        QCOMPARE(frames, expected);
        // The height ends at the bottom of the third row: 184 + 75 = 259.
        QCOMPARE(chooser->contentView()->contentSize(), QSize(373, 259));
        QCOMPARE(chooser->tiles().at(6)->nameLabel()->text(), QStringLiteral("分类7"));
        saveScreen(app->window(), "PeopleLikeCategoryChoiceController-seven.png");
    }

    // A tap outside closes the chooser, storing and posting nothing; a reopening asks again.
    void tapOutsideAndReopening()
    {
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        QObject listener;
        int changes = 0;
        // Counts the change notices. Closing by a tap outside must post none, since a notice would
        // make the open screens load again.
        ZorvNotificationCenter::defaultCenter().addObserver(
            &listener, PeopleLikeCategoryChoiceController::kChangeNotification,
            [&](const ZorvNotification &) { ++changes; });
        PeopleLikeCategoryChoiceView *chooser = openChooser(screen);
        QTRY_COMPARE(chooser->tiles().size(), 3);
        QTest::mouseClick(screen->categoryChoiceController()->tapLayer(), Qt::LeftButton, {}, QPoint(40, 700));
        QTRY_VERIFY(!screen->categoryChoiceController());
        QCOMPARE(changes, 0);
        QVERIFY(!ZorvUserDefaults::value(HomePageViewController::kCategoryChoiceKey).isValid());
        QCOMPARE(requestsTo(kMenu), 1);
        chooser = openChooser(screen);
        QTRY_COMPARE(chooser->tiles().size(), 3);
        // A second request shows that the list is fetched at each opening and not kept from the
        // first.
        QCOMPARE(requestsTo(kMenu), 2);
    }

    void aFailedCategoryListShowsTheToast()
    {
        fx->server.setFault(kMenu, {StandInFault::Status500, 0}, 1);
        auto *screen = open(HomeChannelController::kAllLikeTitle);
        PeopleLikeCategoryChoiceView *chooser = openChooser(screen);
        // The hint tells that the failure has been handled; only then do the missing activity view
        // and the empty tile list mean anything.
        QTRY_COMPARE(mHints.texts(), QStringList{"获取分类信息失败"});
        QVERIFY(!chooser->activityView());
        QVERIFY(chooser->tiles().isEmpty());
        // All categories still works.
        QTest::mouseClick(chooser->allButton(), Qt::LeftButton);
        // The button for all categories does not depend on the list, so the chooser can still be
        // left by a choice when loading has failed.
        QTRY_VERIFY(!screen->categoryChoiceController());
    }
};

// Supplies main() and runs the private slots in the order they are declared, with initTestCase()
// and cleanupTestCase() around them. The moc output follows because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestHomeChannels)
#include "tst_homechannels.moc"
