// The fans, likes and followed-topics rooms against the stand-in: pages asked as the user pages
// forward, empty and failed lists, refreshes, titles, menus and taps.
#include "Barrier.h"
#include "CompoundedListingFactory.h"
#include "FeedZorv.h"
#include "GridFactory.h"
#include "HintRecorder.h"
#include "MainTitleView.h"
#include "MenuItem.h"
#include "ModelFixture.h"
#include "PagedScreens.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "User.h"
#include "WfFileList.h"
#include "UserFansRoom.h"
#include "UserFavoriteRoom.h"
#include "UserFollowingRoom.h"
#include "UserItemView.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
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

#include <QtTest>

class TestUserRooms : public QObject, protected PagedScreens::ScreenHost
{
    Q_OBJECT
    template <class Room>
    Room *open(Room *room)
    {
        // Hands the room to the navigation controller and returns the same pointer with its own
        // type, so a case can create, show and keep a room in one expression. The cases do not
        // delete the room themselves.
        ZorvUIManager::showViewControllerWithNavigationController(room, false);
        return room;
    }
    // Fans pages of 20 out of `total` generated fans.
    void serveFans(int total)
    {
        // The handler keeps its own copy of total. A case may call this again while a room is
        // open, as emptyRoomsSayWhose does, and later requests then get the new number of fans.
        fx->server.route(QStringLiteral("/fans/getUserFollowerList"), [total](const RecordedRequest &r) {
            const int page = r.query.value("pageNo").toInt();
            QVariantList fans;
            // Pages count from 1. Page 3 of 45 runs from 40 up to min(45, 60) = 45 and gives five
            // fans with ids 2040 to 2044; a page past the end gives an empty list.
            for (int i = (page - 1) * 20; i < std::min(total, page * 20); ++i)
                fans << QVariantMap{{"userId", QString::number(2000 + i)}, {"nickname", QStringLiteral("粉丝%1").arg(i + 1)}};
            // pageNum rounds up: 45 fans give 64 / 20 = 3, 17 give 36 / 20 = 1, and 0 fans give 0
            // pages, although the room's bar must still count one.
            return StandInReply::json({{"rtn", 0},
                                       {"data", QVariantMap{{"page", fans},
                                                            {"pageNo", page},
                                                            {"pageNum", (total + 19) / 20},
                                                            {"totalNum", total}}}});
        });
    }
    // Followed-topic pages of 20 out of `total` copies of a real topic tile.
    void serveFollowing(int total)
    {
        PagedScreens::serveTopicPages(*fx, QStringLiteral("/styleZorv/getFollowingFolderStyleZorvs"), total,
                                      QStringLiteral("主题"), PagedScreens::pageNoOf);
    }
    // Like pages of `perPage` files, the last one at `pages`.
    void serveLikes(int pages, int perPage) { PagedScreens::serveWallPages(*fx, QStringLiteral("/waterfall/like"), pages, perPage); }

private Q_SLOTS:
    void initTestCase() { startStandIn(); }
    // The rows use 1002 for the viewer's own rooms and 1003 for somebody else's, so their wording
    // depends on this account. A failed check here makes Qt Test skip the case instead of running
    // it without a session.
    void init() { QVERIFY(beginCase("bob@zorv.test", "bob-1002")); }
    void cleanup() { endCase({"/fans/getUserFollowerList", "/styleZorv/getFollowingFolderStyleZorvs", "/waterfall/like"}); }

    // Two rows for each kind of room: the viewer's own list addresses the viewer, another user's
    // list speaks in the third person. An empty shot means that the row saves no picture.
    void emptyRoomsSayWhose_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shot");
        QTest::newRow("own fans") << int(UserSocialRoom::kFansRoom) << "1002" << "您还没有粉丝" << "userfansroom-empty";
        QTest::newRow("her fans") << int(UserSocialRoom::kFansRoom) << "1003" << "他还没有粉丝,您可以返回查看其它内容" << "";
        QTest::newRow("own likes") << int(UserSocialRoom::kFavoriteRoom) << "1002" << "您还没有喜欢,去精品主题找找看" << "";
        QTest::newRow("her likes") << int(UserSocialRoom::kFavoriteRoom) << "1003" << "他还没有喜欢,您可以返回查看其它内容"
                                   << "userfavoriteroom-empty";
        QTest::newRow("own topics") << int(UserSocialRoom::kFollowingRoom) << "1002" << "您还没有关注的主题,去精品主题找找看" << "";
        QTest::newRow("her topics") << int(UserSocialRoom::kFollowingRoom) << "1003" << "他还没有关注,您可以返回查看其它内容"
                                    << "userfollowingroom-empty";
    }
    void emptyRoomsSayWhose()
    {
        QFETCH(int, kind);
        QFETCH(QString, user);
        QFETCH(QString, text);
        QFETCH(QString, shot);
        // All three services answer, whichever room the row opens, so the body needs no branch on
        // the kind.
        serveFans(0);
        serveFollowing(0);
        serveLikes(1, 0);
        // The downcast is unchecked. It holds as long as createRoom returns a PagedRoomScreen for
        // the three kinds listed in the rows.
        auto *room = static_cast<PagedRoomScreen *>(
            open(UserSocialRoom::createRoom(UserSocialRoom::Kind(kind), user, QStringLiteral("Carol"))));
        QTRY_COMPARE(emptyText(room->pagingView()), text);
        // Checked without waiting: once the text is up, the bar must already count one page for an
        // empty list and the refresh button must be usable, or the user could not try again.
        QCOMPARE(room->paginationView()->getTotalPageNo(), 1u);
        QVERIFY(room->refreshButton()->isEnabled());
        if (!shot.isEmpty())
            saveScreen(app->window(), shot + ".png");
        // A refresh that now brings items shows them without the text.
        serveFans(3);
        serveFollowing(3);
        serveLikes(1, 3);
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(room->pageFactory()->listItems.size(), qsizetype(3));
        // Also without waiting, so the empty text has to be gone by the time the three items are
        // counted.
        QVERIFY(!room->pagingView()->noItemTipView());
    }

    // Service pages and screen pages are different units. The service sends up to 20 fans at once
    // while a screen page holds 16, so 17 fans arrive in one answer and are shown as 16 + 1.
    void seventeenFansMakeTwoPagesFromOneServicePage()
    {
        serveFans(17);
        auto *room = open(new UserFansRoom("1002", QString()));
        QTRY_COMPARE(room->mGridManager()->listItems.size(), qsizetype(17));
        QCOMPARE(room->mGridManager()->getTotalPageNum(), 2u);
        // Page 1 is asked twice when the room opens; the second answer adds nothing.
        QTRY_COMPARE(requests("/fans/getUserFollowerList"), 2);
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QCOMPARE(room->mGridManager()->listItems.size(), qsizetype(17));
        QCOMPARE(pagesAsked("/fans/getUserFollowerList"), (QStringList{"1", "1"}));
        QTRY_COMPARE(room->pagingView()->pageView(1)->findChildren<UserItemView *>().size(), 16);
        saveScreen(app->window(), "userfansroom-many-pages.png");
        jumpTo(room, 2);
        QTRY_COMPARE(room->pagingView()->currentPageNumber(), 2u);
        QTRY_COMPARE(room->pagingView()->pageView(2)->findChildren<UserItemView *>().size(), 1);
        // Still two requests: the second screen page is built from fans already held, and the
        // service has reported just one page.
        QCOMPARE(requests("/fans/getUserFollowerList"), 2);
        QCOMPARE(room->paginationView()->getTotalPageNo(), 2u);
    }

    // 45 fans come as 20 + 20 + 5. The first answer fills ceil(20 / 16) = 2 screen pages, and the
    // third exists once service page 2 brings the count to 40. That is why each jump must be
    // answered before the next one.
    void fansPagesComeAsTheUserPagesForward()
    {
        serveFans(45);
        auto *room = open(new UserFansRoom("1002", QString()));
        QTRY_VERIFY(room->mGridManager()->listItems.size() >= 20);
        for (int page = 2; page <= 3; ++page) {
            jumpTo(room, page);
            QVERIFY(quietFor(0.3)); // the page's request sent and answered before the next jump
        }
        QTRY_COMPARE(room->mGridManager()->listItems.size(), qsizetype(45));
        // A second visit to the last page, made after service page 3 of 3 is in, shows that
        // reaching the end again sends nothing.
        jumpTo(room, 3);
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        // Page 1 twice at the opening, then each page once; nothing after the last.
        QCOMPARE(pagesAsked("/fans/getUserFollowerList"), (QStringList{"1", "1", "2", "3"}));
    }

    // The topics room has its own failure message; the fans and likes rooms share one.
    void aFailedPageStopsUntilARefresh_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::newRow("fans") << int(UserSocialRoom::kFansRoom) << "/fans/getUserFollowerList" << "获取文件列表失败";
        QTest::newRow("likes") << int(UserSocialRoom::kFavoriteRoom) << "/waterfall/like" << "获取文件列表失败";
        QTest::newRow("topics") << int(UserSocialRoom::kFollowingRoom) << "/styleZorv/getFollowingFolderStyleZorvs"
                                << "获取主题列表失败";
    }
    void aFailedPageStopsUntilARefresh()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        // 400 items make 20 service pages, and the likes get 20 pages too, so plenty is left to
        // ask for after opening. With a short list the jump to the end might send no request, and
        // nothing could fail.
        serveFans(400);
        serveFollowing(400);
        serveLikes(20, 20);
        auto *room = static_cast<PagedRoomScreen *>(open(UserSocialRoom::createRoom(UserSocialRoom::Kind(kind), "1002", "我")));
        QTRY_VERIFY(room->pageFactory()->listItems.size() > 0);
        QTRY_VERIFY(room->refreshButton()->isEnabled());
        // What the paging view asks ahead has come.
        QVERIFY(quietFor(1));
        QTRY_VERIFY(room->refreshButton()->isEnabled());
        // Taken after the quiet second, so that pages asked ahead are included and the later
        // comparison sees just the effect of the failure.
        const qsizetype first = room->pageFactory()->listItems.size();
        // Set after the room has settled, so the opening succeeds and the next page is the one
        // that fails. The fault stays in place until clearFaults below.
        fx->server.setFault(path, {StandInFault::Status500, 0});
        const int asked = requests(path);
        jumpTo(room, int(room->pageFactory()->getTotalPageNum()));
        QTRY_COMPARE(requests(path), asked + 1);
        QTRY_COMPARE(hint(), toast);
        // A failure must give the button back, since refresh is the way out of the stopped state.
        QTRY_VERIFY(room->refreshButton()->isEnabled());
        if (kind == UserSocialRoom::kFansRoom)
            saveScreen(app->window(), "userfansroom-failed.png");
        // Paging asks nothing more.
        jumpTo(room, 1);
        QVERIFY(quietFor(0.3)); // nothing more happens within 0.3 s of scaled time
        // Coming back from page 1 makes this a real page change onto the last page, the same move
        // that sent the failed request before.
        jumpTo(room, int(room->pageFactory()->getTotalPageNum()));
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QCOMPARE(requests(path), asked + 1);
        // The failed page neither adds items nor drops those already shown.
        QCOMPARE(room->pageFactory()->listItems.size(), first);
        // The refresh starts again from page 1 and goes back to it.
        fx->server.clearFaults();
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(room->pageFactory()->listItems.size() >= 20);
        // The list is indexed from 0. With asked = 2, entries 0 and 1 are the opening, entry 2 is
        // the failed page and entry 3 is the refresh. value() gives an empty string when the entry
        // is not there, so the comparison fails instead of reading out of range.
        QCOMPARE(pagesAsked(path).value(asked + 1), QStringLiteral("1"));
        // The paging view and the page bar keep their own page numbers, so both are checked.
        QTRY_COMPARE(room->pagingView()->currentPageNumber(), 1u);
        QCOMPARE(room->paginationView()->currentPage(), 1u);
    }

    // A refresh from the last page shows page 1 once its answer is in, under "1/N"; a swipe to the
    // right then stays there.
    void refreshFromTheLastPageShowsPageOne_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("fans") << int(UserSocialRoom::kFansRoom);
        QTest::newRow("likes") << int(UserSocialRoom::kFavoriteRoom);
        QTest::newRow("topics") << int(UserSocialRoom::kFollowingRoom);
    }
    void refreshFromTheLastPageShowsPageOne()
    {
        QFETCH(int, kind);
        // Each list spans several screen pages: 45 fans at 16 make 3, 30 topics at 8 make 4, and
        // 60 likes at no more than six tiles a page make at least 10.
        serveFans(45);
        serveFollowing(30);
        serveLikes(3, 20);
        auto *room = static_cast<PagedRoomScreen *>(open(UserSocialRoom::createRoom(UserSocialRoom::Kind(kind), "1002", "我")));
        ZorvPagingView *paging = room->pagingView();
        QTRY_VERIFY(room->pageFactory()->listItems.size() > 0);
        // On to the last page until every page has come.
        for (int i = 0; i < 20; ++i) {
            // Jumping to the present last page makes the room load further, which moves the last
            // page on, so the loop chases it. The limit of 20 rounds turns a room that does not
            // settle into a failed check below instead of a hang.
            QTRY_VERIFY(room->refreshButton()->isEnabled());
            QVERIFY(quietFor(0.3));
            // Being on the last page is not enough. A single page may just mean that little has
            // been laid out yet, and a disabled button means that a load is still running.
            if (paging->currentPageNumber() == paging->getTotalPageNumber() && paging->currentPageNumber() > 1
                && room->refreshButton()->isEnabled())
                break;
            jumpTo(room, int(paging->getTotalPageNumber()));
        }
        const quint32 last = paging->getTotalPageNumber();
        QVERIFY(last >= 2);
        // Tells a loop that reached the end from one that ran out of rounds.
        QCOMPARE(paging->currentPageNumber(), last);
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        // The button and the items are awaited together, so neither a list just emptied nor a load
        // still running passes for the finished refresh.
        QTRY_VERIFY(room->refreshButton()->isEnabled() && room->pageFactory()->listItems.size() > 0);
        QVERIFY(quietFor(0.3));
        QCOMPARE(paging->currentPageNumber(), 1u);
        // The page number alone could be right while the content is still scrolled to the old
        // place, so the offset is checked as well.
        QCOMPARE(paging->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(room->paginationView()->currentPage(), 1u);
        // Uses the total as it stands now, not last: after the refresh fewer service pages may be
        // loaded, and N is then smaller.
        QCOMPARE(room->paginationView()->pageNumLabel()->text(), QStringLiteral("1/%1").arg(paging->getTotalPageNumber()));
        QTRY_VERIFY(paging->pageView(1) && paging->pageView(1)->isVisible());
        // The middle of the viewport must fall inside page 1, which proves that the page lies
        // where the user looks and not merely that it exists.
        QVERIFY(paging->pageView(1)->geometry().contains(QPoint(paging->width() / 2, paging->height() / 2)));
        // A finger moving 300 pixels to the right pulls in the previous page. Page 1 has none, so
        // the content has to come back to offset 0.
        ZorvScrollViewDriver::swipe(paging->contentView(), QPoint(300, 300), QPoint(600, 300));
        QTRY_VERIFY(!paging->contentView()->isDecelerating());
        QCOMPARE(paging->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(paging->currentPageNumber(), 1u);
        QCOMPARE(room->paginationView()->currentPage(), 1u);
    }

    // The second row holds 3 x 6 = 18 files. Each service page is expected once and in order,
    // unlike the fans room, which asks for page 1 twice on opening.
    void likesStopWhenNothingRemains_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("one page, remained 0") << 1 << 4 << QStringList{"1"};
        QTest::newRow("three pages") << 3 << 6 << QStringList{"1", "2", "3"};
    }
    void likesStopWhenNothingRemains()
    {
        QFETCH(int, pages);
        QFETCH(int, perPage);
        QFETCH(QStringList, asked);
        serveLikes(pages, perPage);
        auto *room = open(new UserFavoriteRoom("1002"));
        QTRY_VERIFY(room->mFileList());
        // On to the last page until every page has come.
        QTRY_COMPARE((jumpTo(room, int(room->pagingView()->getTotalPageNumber())), room->compoundListingView()->listItems.size()),
                     qsizetype(pages * perPage));
        // The wait above jumps again at each poll, so this exact list also proves that repeated
        // jumps to the end do not ask for a page twice.
        QCOMPARE(pagesAsked("/waterfall/like"), asked);
        // The flag stays false even with every page loaded, so it cannot be read as a sign that
        // the end was reached.
        QVERIFY(!room->mIsDataFinished());
        if (pages > 1)
            saveScreen(app->window(), "userfavoriteroom-many-pages.png");
        else
            saveScreen(app->window(), "userfavoriteroom-one-page.png");
    }

    void aRefreshDropsThePageInFlight()
    {
        serveLikes(3, 20);
        auto *room = open(new UserFavoriteRoom("1002"));
        QTRY_COMPARE(room->compoundListingView()->listItems.size(), qsizetype(20));
        // Page 2 is on its way, slowly, when the tile's unlike refreshes the room.
        fx->server.setFault("/waterfall/like", {StandInFault::Delay, 300}, 1);
        jumpTo(room, int(room->pagingView()->getTotalPageNumber()));
        // The refresh may come only after page 2 has been sent. Earlier there would be no old
        // answer to overtake, and the case would prove nothing.
        QTRY_COMPARE(requests("/waterfall/like"), 2);
        room->onRefresh(nullptr);
        QTRY_COMPARE(requests("/waterfall/like"), 3);
        // The refresh does not wait for page 2: the new page 1 is requested while the old answer
        // is still due.
        QCOMPARE(pagesAsked("/waterfall/like"), (QStringList{"1", "2", "1"}));
        QTRY_COMPARE(room->compoundListingView()->listItems.size(), qsizetype(20));
        // The old page 2 arrives after the new page 1 and is dropped.
        QVERIFY(quietFor(4)); // nothing more happens within 4 s of scaled time
        // Had the late answer been added, the room would hold 40 files and stand at page 2.
        QCOMPARE(room->compoundListingView()->listItems.size(), qsizetype(20));
        QCOMPARE(room->mFileList()->mCurPageNum, 1);
    }

    // Each menu leaves out the room it belongs to and keeps the home room at index 0;
    // menuEntriesOpenTheOtherRooms relies on these positions.
    void titlesWaitForTheNickname_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("fans") << int(UserSocialRoom::kFansRoom) << "他的粉丝" << "Carol的粉丝"
                              << QStringList{"Carol的空间", "Carol的喜欢", "Carol关注的主题"};
        QTest::newRow("likes") << int(UserSocialRoom::kFavoriteRoom) << "他的喜欢" << "Carol的喜欢"
                               << QStringList{"Carol的空间", "Carol的粉丝", "Carol关注的主题"};
        QTest::newRow("topics") << int(UserSocialRoom::kFollowingRoom) << "他关注的主题" << "Carol关注的主题"
                                << QStringList{"Carol的空间", "Carol的粉丝", "Carol的喜欢"};
    }
    void titlesWaitForTheNickname()
    {
        QFETCH(int, kind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, menu);
        serveFans(0);
        serveFollowing(0);
        serveLikes(1, 0);
        // Holds the nickname back. Without the delay it could arrive before the first title is
        // compared, and the placeholder title would go unseen.
        fx->server.setFault("/userInfo/getUserInfo", {StandInFault::Delay, 200}, 1);
        // The empty nickname is what makes the room ask for the user's data.
        auto *room = static_cast<UserSocialRoom *>(UserSocialRoom::createRoom(UserSocialRoom::Kind(kind), "1003", QString()));
        open(room);
        QCOMPARE(room->mTitleView()->mTitleBtn()->title(), before);
        QTRY_COMPARE(room->mTitleView()->mTitleBtn()->title(), after);
        QStringList names;
        for (const auto &item : room->titleMenuArray())
            names << item->mMenuName;
        QCOMPARE(names, menu);
        // One answer serves both the title and the menu names.
        QCOMPARE(requests("/userInfo/getUserInfo"), 1);
    }

    // Index 3 lies past the three entries; its empty class name means that no room may open.
    void menuEntriesOpenTheOtherRooms_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("opened");
        QTest::newRow("fans 0") << int(UserSocialRoom::kFansRoom) << 0 << "UserMainRoom";
        QTest::newRow("fans 1") << int(UserSocialRoom::kFansRoom) << 1 << "UserFavoriteRoom";
        QTest::newRow("fans 2") << int(UserSocialRoom::kFansRoom) << 2 << "UserFollowingRoom";
        QTest::newRow("likes 1") << int(UserSocialRoom::kFavoriteRoom) << 1 << "UserFansRoom";
        QTest::newRow("likes 2") << int(UserSocialRoom::kFavoriteRoom) << 2 << "UserFollowingRoom";
        QTest::newRow("topics 1") << int(UserSocialRoom::kFollowingRoom) << 1 << "UserFansRoom";
        QTest::newRow("topics 2") << int(UserSocialRoom::kFollowingRoom) << 2 << "UserFavoriteRoom";
        QTest::newRow("topics 3") << int(UserSocialRoom::kFollowingRoom) << 3 << "";
    }
    void menuEntriesOpenTheOtherRooms()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(QString, opened);
        auto *room = static_cast<UserSocialRoom *>(UserSocialRoom::createRoom(UserSocialRoom::Kind(kind), "1003", "Carol"));
        open(room);
        // Calls the handler directly instead of opening the menu. The index past the end comes
        // with a null item, so the room must cope with both.
        room->didSelectMenuIndex(index, index < 3 ? room->titleMenuArray().value(index) : nullptr);
        if (opened.isEmpty()) {
            QCOMPARE(top(), room);
            return;
        }
        // The cast gives null when the top screen is of another family. The home room passes
        // through it too, by way of the "fans 0" row.
        auto *next = qobject_cast<UserSocialRoom *>(top());
        QVERIFY(next && next != room);
        QCOMPARE(QString::fromLatin1(next->metaObject()->className()), opened);
        // The new room must show the same user, not the signed-in one, and take over the nickname
        // already known.
        QCOMPARE(next->mUserId, QStringLiteral("1003"));
        QCOMPARE(next->mUserNickName, QStringLiteral("Carol"));
    }

    void tilesOpenTheirRooms()
    {
        serveFans(2);
        auto *fans = open(new UserFansRoom("1002", QString()));
        // The page view may not exist yet while the first answer is due; it then counts as 0 tiles
        // and the wait goes on.
        QTRY_COMPARE(fans->pagingView()->pageView(1) ? fans->pagingView()->pageView(1)->findChildren<UserItemView *>().size()
                                                     : 0,
                     2);
        UserItemView *tile = fans->pagingView()->pageView(1)->findChildren<UserItemView *>().first();
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(100, 60));
        auto *home = qobject_cast<UserMainRoom *>(top());
        QVERIFY(home);
        // The first tile is fan 0 of serveFans: ids start at 2000 and nicknames at 1.
        QCOMPARE(home->mUserId, QStringLiteral("2000"));
        QCOMPARE(home->mUserNickName, QStringLiteral("粉丝1"));
    }

    // A topics page on screen holds 8, so 20 topics fill 8 + 8 + 4 = 3 pages out of a single
    // service page. Paging through them must send nothing, and unlike the fans room this one asks
    // for page 1 just once.
    void followedTopicsPageByEight()
    {
        serveFollowing(20);
        auto *room = open(new UserFollowingRoom("1002", QString()));
        QTRY_COMPARE(room->mGridManager()->listItems.size(), qsizetype(20));
        QCOMPARE(room->mGridManager()->getTotalPageNum(), 3u);
        QTRY_VERIFY(room->pagingView()->pageView(1));
        saveScreen(app->window(), "userfollowingroom-many-pages.png");
        for (int page = 2; page <= 3; ++page) {
            jumpTo(room, page);
            QVERIFY(quietFor(0.3)); // nothing more happens within 0.3 s of scaled time
        }
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QCOMPARE(pagesAsked("/styleZorv/getFollowingFolderStyleZorvs"), QStringList{"1"});
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestUserRooms)
#include "tst_userrooms.moc"
