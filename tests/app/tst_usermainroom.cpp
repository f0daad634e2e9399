// The user home room against the stand-in: topics and the picture wall behind the switch, the
// follow button from the service's answers, the one-time guide, refreshes and taps.
#include "Barrier.h"
#include "CompoundedListingFactory.h"
#include "FeedZorv.h"
#include "GridFactory.h"
#include "HintRecorder.h"
#include "MainTitleView.h"
#include "ModelFixture.h"
#include "PagedScreens.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "SzFolderList.h"
#include "TopicItemView.h"
#include "User.h"
#include "UserFansRoom.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "WallShown.h"
#include "WfFileList.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvSegmentedControl.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QtTest>

class TestUserMainRoom : public QObject, protected PagedScreens::ScreenHost
{
    Q_OBJECT
    UserMainRoom *open(const QString &userId, const QString &nickName = QString())
    {
        // The room is returned before its lists are answered, so mFolderList() can still be null
        // and callers wait for it.
        auto *room = new UserMainRoom(userId, nickName);
        ZorvUIManager::showViewControllerWithNavigationController(room, false);
        return room;
    }
    void tapSegment(UserMainRoom *room, int segment)
    {
        ZorvSegmentedControl *s = room->mSwitchView();
        // A real click at the segment's centre runs the room's own switch handling, which setting
        // the index from here might bypass.
        QTest::mouseClick(s, Qt::LeftButton, {}, s->segmentRect(segment).center());
    }
    // Wall pages of `perPage` copies of a real file, the last one at `pages`; or a total of 0.
    void serveWall(int pages, int perPage) { PagedScreens::serveWallPages(*fx, QStringLiteral("/waterfall/listByUser"), pages, perPage); }
    // Has to be called before open(), because the room asks for the follow state while opening.
    // The two numbers are captured by value since the handler runs long after this function has
    // returned.
    void serveFollowState(int rtn, int state)
    {
        fx->server.route(QStringLiteral("/fans/checkFollowing"), [rtn, state](const RecordedRequest &) {
            return StandInReply::json({{"rtn", rtn}, {"data", QVariantMap{{"followState", state}}}});
        });
    }
    // Undoes what init() stored, so the guide can appear; call it before the room is opened.
    void forgetGuide() { ZorvFileSystemUtility::removeStringForKey(QString::fromLatin1(UserMainRoom::kGuideKey)); }

private Q_SLOTS:
    void initTestCase() { startStandIn(); }
    void init()
    {
        QVERIFY(beginCase("bob@zorv.test", "bob-1002"));
        // A stored key marks the guide as already seen, which keeps it out of the cases and
        // screenshots that are not about it.
        ZorvFileSystemUtility::persistString(QString::fromLatin1(UserMainRoom::kGuideKey),
                                             QString::fromLatin1(UserMainRoom::kGuideKey));
    }
    // The guide case also calls this by hand in mid-test to end one launch, and QtTest then runs
    // it again for the second.
    void cleanup() { endCase({"/waterfall/listByUser", "/fans/checkFollowing", "/styleZorv/getUserFolderStyleZorvs"}); }

    void ownRoomOpensOnTheTopics()
    {
        UserMainRoom *room = open("1002");
        QCOMPARE(room->mTitleView()->mTitleBtn()->title(), QStringLiteral("我的空间"));
        // Bob cannot follow himself, so his own room has no follow button at all, not merely a
        // hidden one.
        QVERIFY(!room->mFollowingView());
        QCOMPARE(room->mSwitchView()->selectedSegmentIndex(), int(UserMainRoom::kTopics));
        QCOMPARE(room->mSwitchView()->titleForSegmentAtIndex(0), QStringLiteral("文件"));
        QTRY_VERIFY(room->mFolderList());
        QCOMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 1);
        // Checked after the topic list has arrived, so the room has had its chance to ask.
        QCOMPARE(requests("/fans/checkFollowing"), 0);
        // The page view may not be built yet; the null check comes first because the whole
        // condition is evaluated again on each try.
        QTRY_VERIFY(room->pagingView()->pageView(1)
                    && !room->pagingView()->pageView(1)->findChildren<TopicItemView *>().isEmpty());
        QTRY_VERIFY(wallThumbnailsIn(room->pagingView()));
        saveScreen(app->window(), "usermainroom-one-page.png");
        // The first switch to the files asks page 1; switching back shows the held topics.
        tapSegment(room, UserMainRoom::kFiles);
        // The files are loaded lazily: no wall request is made until their segment is first
        // chosen.
        QTRY_COMPARE(requests("/waterfall/listByUser"), 1);
        QCOMPARE(fx->server.requestsTo("/waterfall/listByUser").first().query.value("pageNo"), QStringLiteral("1"));
        QTRY_VERIFY(room->mFileList());
        QTRY_VERIFY(wallThumbnailsIn(room->pagingView()));
        saveScreen(app->window(), "usermainroom-files.png");
        tapSegment(room, UserMainRoom::kTopics);
        QTRY_VERIFY(room->pagingView()->pageView(1)
                    && !room->pagingView()->pageView(1)->findChildren<TopicItemView *>().isEmpty());
        QCOMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 1);
        // A tap on a topic opens its room.
        TopicItemView *tile = room->pagingView()->pageView(1)->findChildren<TopicItemView *>().first();
        // Hands the tile's data straight to the room's tap handler. The wait above guarantees at
        // least one tile, so first() is valid.
        room->onItemWithData(tile->mData());
        // The cast gives null when some other screen is on top, hence the check before topic is
        // used.
        auto *topic = qobject_cast<UserThemeRoom *>(top());
        QVERIFY(topic);
        QCOMPARE(topic->userId(), QStringLiteral("1002"));
        QCOMPARE(topic->mFolderUserId, QStringLiteral("1002"));
    }

    void emptyListsSayWhose_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("text");
        QTest::newRow("own") << "1002" << "您还没有主题,快上传文件建立一个吧";
        QTest::newRow("another's") << "1003" << "他还没有建立主题,您可以返回查看其它内容";
    }
    void emptyListsSayWhose()
    {
        QFETCH(QString, user);
        QFETCH(QString, text);
        // The answer is a success with no nodes, not a failure, and is the same for both users, so
        // only the room's owner can decide the text.
        fx->server.route("/styleZorv/getUserFolderStyleZorvs", [](const RecordedRequest &) {
            return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"nodes", QVariantList{}}, {"totalNum", 0}}}});
        });
        serveWall(1, 3);
        UserMainRoom *room = open(user, "Carol");
        QTRY_COMPARE(emptyText(room->pagingView()), text);
        if (user == "1002")
            saveScreen(app->window(), "usermainroom-empty.png");
        // Each list shows its own: the files are not empty.
        tapSegment(room, UserMainRoom::kFiles);
        QTRY_VERIFY(room->mFileList());
        // No wait here: once the files are in, the topics' empty text must already be gone.
        QVERIFY(emptyText(room->pagingView()).isEmpty());
        tapSegment(room, UserMainRoom::kTopics);
        QCOMPARE(emptyText(room->pagingView()), text);
        // An empty answer counts as loaded, so switching back asks nothing. A failed answer
        // differs: there the switch does ask again.
        QCOMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 1);
        // An empty topic list is asked again only after a refresh.
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 2);
    }

    void anEmptyWallSaysSoInItsView()
    {
        // Zero files per page makes the wall's total 0.
        serveWall(1, 0);
        UserMainRoom *room = open("1003", "Carol");
        QTRY_VERIFY(room->mFolderList());
        tapSegment(room, UserMainRoom::kFiles);
        // The files use the same sentence as another user's empty topic list, although it speaks
        // of topics.
        QTRY_COMPARE(emptyText(room->pagingView()), QStringLiteral("他还没有建立主题,您可以返回查看其它内容"));
        tapSegment(room, UserMainRoom::kTopics);
        QVERIFY(emptyText(room->pagingView()).isEmpty());
        QCOMPARE(requests("/waterfall/listByUser"), 1);
    }

    void failuresStopUntilASwitchOrARefresh()
    {
        // The fault covers one request, so the second attempt further down succeeds.
        fx->server.setFault("/styleZorv/getUserFolderStyleZorvs", {StandInFault::Status500, 0}, 1);
        UserMainRoom *room = open("1003", "Carol");
        QTRY_COMPARE(hint(), QStringLiteral("获取主题列表失败"));
        // The refresh button coming back marks the end of loading; a count of 1 after that shows
        // the room did not retry by itself.
        QTRY_VERIFY(room->refreshButton()->isEnabled());
        saveScreen(app->window(), "usermainroom-failed.png");
        QCOMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 1);
        // Switching to the files and back asks the topics again.
        tapSegment(room, UserMainRoom::kFiles);
        QTRY_COMPARE(requests("/waterfall/listByUser"), 1);
        tapSegment(room, UserMainRoom::kTopics);
        QTRY_COMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 2);
        QTRY_VERIFY(room->mFolderList());
    }

    void wallPagesComeAsTheUserPagesForward()
    {
        serveWall(3, 20);
        UserMainRoom *room = open("1003", "Carol");
        QTRY_VERIFY(room->mFolderList());
        tapSegment(room, UserMainRoom::kFiles);
        QTRY_COMPARE(room->compoundListingView()->listItems.size(), qsizetype(20));
        // On to the last page until every page has come.
        QTRY_COMPARE((jumpTo(room, int(room->pagingView()->getTotalPageNumber())), room->compoundListingView()->listItems.size()),
                     qsizetype(60));
        QStringList pages;
        for (const RecordedRequest &r : fx->server.requestsTo("/waterfall/listByUser"))
            pages << r.query.value("pageNo");
        // The jumps repeat while a page is still loading, so this also proves that no page is
        // asked twice or out of order.
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));
        // The page on show is built again on the turn after the last list came.
        ZorvPagingCellView *last = nullptr;
        // The view is fetched again on each try because a rebuild can replace it, and a pointer
        // kept from before would be stale.
        QTRY_VERIFY((last = qobject_cast<ZorvPagingCellView *>(room->pagingView()->pageView(15)))
                    && last->pageNumber() == 15);
        QVERIFY(saveScreenShowing(last, "usermainroom-many-pages.png"));
    }

    void aRefreshDropsTheWallPageInFlight()
    {
        serveWall(3, 20);
        UserMainRoom *room = open("1003", "Carol");
        QTRY_VERIFY(room->mFolderList());
        tapSegment(room, UserMainRoom::kFiles);
        QTRY_COMPARE(room->compoundListingView()->listItems.size(), qsizetype(20));
        // Holds back the answer to page 2 so that the refresh can overtake it.
        fx->server.setFault("/waterfall/listByUser", {StandInFault::Delay, 300}, 1);
        jumpTo(room, int(room->pagingView()->getTotalPageNumber()));
        QTRY_COMPARE(requests("/waterfall/listByUser"), 2);
        // The topic dialog's deletion refreshes the room while page 2 is on its way.
        ZorvNotificationCenter::defaultCenter().postNotification("CREATEORMODIFYTOPIC_NOTIFICATION_DELETE_TOPIC_DONE");
        QTRY_COMPARE(requests("/waterfall/listByUser"), 3);
        // The list held 20 files before the refresh as well, so the checks after the quiet spell
        // settle the case: a late page 2 added to the new list would make it 40.
        QTRY_COMPARE(room->compoundListingView()->listItems.size(), qsizetype(20));
        QVERIFY(quietFor(4)); // nothing more happens within 4 s of scaled time
        QCOMPARE(room->compoundListingView()->listItems.size(), qsizetype(20));
        // Page 2, had it been accepted, would have moved this on to 2.
        QCOMPARE(room->mFileList()->mCurPageNum, 1);
    }

    void aDeletedTopicRefreshesEveryOpenRoom()
    {
        UserMainRoom *first = open("1003", "Carol");
        UserMainRoom *second = open("1001", "爱丽丝");
        QTRY_VERIFY(first->mFolderList() && second->mFolderList());
        QCOMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 2);
        ZorvNotificationCenter::defaultCenter().postNotification("CREATEORMODIFYTOPIC_NOTIFICATION_DELETE_TOPIC_DONE");
        // Two requests from opening plus one from each room make 4, so the room beneath the top
        // one reacts too.
        QTRY_COMPARE(requests("/styleZorv/getUserFolderStyleZorvs"), 4);
        QTRY_VERIFY(first->mFolderList() && second->mFolderList());
    }

    void followButtonFollowsTheAnswer_data()
    {
        QTest::addColumn<int>("rtn");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QString>("image");
        // Both frames end at x = 1003 (832 + 171 and 900 + 103): the button changes width but
        // keeps its right edge. The hidden rows keep the wider frame, and the failed row shows
        // that state 1 is ignored when rtn is not 0.
        QTest::newRow("not following") << 0 << 0 << true << QRect(832, 11, 171, 32) << "follow_all_normal.png";
        QTest::newRow("following") << 0 << 1 << true << QRect(900, 11, 103, 32) << "cancel_follow_normal.png";
        QTest::newRow("other state") << 0 << 2 << false << QRect(832, 11, 171, 32) << "";
        QTest::newRow("failed") << 500 << 1 << false << QRect(832, 11, 171, 32) << "";
    }
    void followButtonFollowsTheAnswer()
    {
        QFETCH(int, rtn);
        QFETCH(int, state);
        QFETCH(bool, shown);
        QFETCH(QRect, frame);
        QFETCH(QString, image);
        serveFollowState(rtn, state);
        UserMainRoom *room = open("1003", "Carol");
        QTRY_COMPARE(requests("/fans/checkFollowing"), 1);
        // The request being counted does not mean its answer has been handled. A visible button
        // can be waited for; a hidden one can only be given time to appear wrongly.
        if (shown)
            QTRY_VERIFY(room->mFollowingView()->isVisible());
        else
            QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QCOMPARE(room->mFollowingView()->isVisible(), shown);
        QCOMPARE(room->mFollowingView()->geometry(), frame);
        if (shown) {
            QCOMPARE(room->mFollowingView()->backgroundImage().name(), image);
            saveScreen(app->window(), QStringLiteral("usermainroom-%1.png").arg(state ? "following" : "follow"));
        }
        if (state == 2)
            QVERIFY(!room->mFollowingView()->isEnabled());
    }

    void followAndUnfollow_data()
    {
        QTest::addColumn<bool>("startFollowing");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("endFollowing");
        // A failed request leaves the state it started from, so endFollowing equals startFollowing
        // in the two failing rows.
        QTest::newRow("follow") << false << false << "关注成功" << true;
        QTest::newRow("follow fails") << false << true << "关注失败" << false;
        QTest::newRow("unfollow") << true << false << "取消成功" << false;
        QTest::newRow("unfollow fails") << true << true << "取消失败" << true;
    }
    void followAndUnfollow()
    {
        QFETCH(bool, startFollowing);
        QFETCH(bool, fault);
        QFETCH(QString, toast);
        QFETCH(bool, endFollowing);
        // Bob follows Alice, not Carol.
        const QString user = startFollowing ? "1001" : "1003";
        UserMainRoom *room = open(user, "某人");
        QTRY_VERIFY(room->mFollowingView()->isVisible());
        QCOMPARE(room->mFollowStatus(), startFollowing);
        const QString path = startFollowing ? "/fans/removeUserFollower" : "/fans/newUserFollower";
        // The successful rows get a 100 ms delay, which keeps the request open while the button is
        // checked.
        fx->server.setFault(path, fault ? StandInFault{StandInFault::Status500, 0} : StandInFault{StandInFault::Delay, 100}, 1);
        QTest::mouseClick(room->mFollowingView(), Qt::LeftButton);
        // The button is disabled from the click until the answer, so a second tap cannot send
        // another request.
        QVERIFY(!room->mFollowingView()->isEnabled());
        QTRY_COMPARE(hint(), toast);
        QVERIFY(room->mFollowingView()->isEnabled());
        QCOMPARE(room->mFollowStatus(), endFollowing);
        // The widths match the two frames in the follow button's table: 103 when following, 171
        // when not.
        QCOMPARE(room->mFollowingView()->width(), endFollowing ? 103 : 171);
        QMutexLocker lock(&fx->model.mutex());
        QCOMPARE(fx->model.state().userFollows.contains({"1002", user}), endFollowing);
        // The follow pairs outlive the case. Successful rows put back what they changed, so later
        // cases again find Bob following Alice but not Carol.
        if (!fault && endFollowing)
            fx->model.state().userFollows.remove({"1002", user});
        if (!fault && !endFollowing)
            fx->model.state().userFollows.insert({"1002", user}, ServiceModel::now());
    }

    void theGuideShowsOnceAcrossRoomsAndLaunches()
    {
        forgetGuide();
        UserMainRoom *room = open("1003", "Carol");
        QTRY_VERIFY(room->guideView());
        // The guide starts 20 above the room's origin.
        QCOMPARE(room->guideView()->geometry(), QRect(0, -20, 1024, 768));
        saveScreen(app->window(), "usermainroom-guide.png");
        QTest::mouseClick(room->guideView(), Qt::LeftButton, {}, QPoint(500, 500));
        QTRY_VERIFY(!room->guideView());
        // Another not-followed user's room: no guide.
        {
            // The inner block releases the lock before the next room asks for its follow state.
            QMutexLocker lock(&fx->model.mutex());
            fx->model.state().userFollows.remove({"1002", "1001"});
        }
        UserMainRoom *other = open("1001", "爱丽丝");
        // The visible button proves the follow answer was handled, so a guide due to appear would
        // be there by now.
        QTRY_VERIFY(other->mFollowingView()->isVisible());
        QVERIFY(!other->guideView());
        // Nor after the next launch.
        cleanup();
        QVERIFY(launchClient());
        // Launch and sign-in are done by hand because init() would store the key itself, and the
        // check would then prove nothing about the key surviving.
        signInAs("bob@zorv.test", "bob-1002");
        UserMainRoom *again = open("1003", "Carol");
        QTRY_VERIFY(again->mFollowingView()->isVisible());
        QVERIFY(!again->guideView());
        QMutexLocker lock(&fx->model.mutex());
        // Restores the pair removed above for the cases that follow.
        fx->model.state().userFollows.insert({"1002", "1001"}, ServiceModel::now());
    }

    void theMenuOpensTheUsersOtherRooms()
    {
        UserMainRoom *room = open("1003", "Carol");
        QStringList names;
        for (const auto &item : room->titleMenuArray())
            names << item->mMenuName;
        // The names are built from the nickname given to open(), and their order matters because a
        // choice is passed on by index.
        QCOMPARE(names, (QStringList{"Carol的粉丝", "Carol的喜欢", "Carol关注的主题"}));
        room->didSelectMenuIndex(0, room->titleMenuArray().value(0));
        auto *fans = qobject_cast<UserFansRoom *>(top());
        QVERIFY(fans);
        // The fans room must be for the room's owner, not for the signed-in Bob.
        QCOMPARE(fans->mUserId, QStringLiteral("1003"));
    }
};

// The class is declared in a source file, so moc's code for it is included below, after the full
// declaration.
QTEST_MAIN(TestUserMainRoom)
#include "tst_usermainroom.moc"
