// The topic room and the folder room: their lists, head buttons, more menus and edit mode, against
// the stand-in's model, and against canned answers where the model withholds nothing.
#include "DismissalsDone.h"
#include "Comment.h"
#include "CommentView.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "CompoundedListingFactory.h"
#include "CreateOrModifyDirController.h"
#include "CreateOrModifyTopicController.h"
#include "EmailInviteModalViewController.h"
#include "EmailShareModalViewController.h"
#include "File.h"
#include "FileList.h"
#include "GuestbookView.h"
#include "ModalViewController.h"
#include "UserPortraitView.h"
#include "WallShown.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTextView.h"
#include "ZorvWindow.h"
#include "FilePreviewController.h"
#include "Folder.h"
#include "GridFactory.h"
#include "FileItemView.h"
#include "GridPagingCellView.h"
#include "HintRecorder.h"
#include "HintView.h"
#include "IlegalFileItem.h"
#include "IlegalFileView.h"
#include "ItemView.h"
#include "MainTitleView.h"
#include "MenuView.h"
#include "ModelFixture.h"
#include "NotificationSpy.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "User.h"
#include "UserDirRoom.h"
#include "UserSocialRoom.h"
#include "UserThemeRoom.h"
#include "ZorvActionSheet.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImage.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvSegmentedControl.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QtTest>

namespace {
// Answers the room's lists from tables the test fills: listings by node, wall pages by number.
struct Canned {
    // Started on port 0, which lets the system choose a free port; useCanned() reads the chosen
    // one back.
    StandInServer server;
    QVariantMap listing;                 // the "data" of every listing answer
    QMap<int, QVariantMap> wallPages;    // the "data" by the page number asked for
    int myStatusCode = 0;
    QVariantMap folder;                  // the topic record, none when empty

    // The handlers capture this and read the fields when they run, so a test changes an answer by
    // assigning a field, with no new route. The object must stay at its address for the same
    // reason, and the test class holds it through a pointer.
    Canned()
    {
        server.start(0);
        server.route("/file/getUserFileList", [this](const RecordedRequest &) {
            return StandInReply::json({{"rtn", 0}, {"data", listing}});
        });
        // A page the test did not fill in yields an empty map and still answers with rtn 0. A
        // request without a pageNo reads as page 0.
        server.route("/waterfall/listByTheme", [this](const RecordedRequest &r) {
            const int page = r.query.value("pageNo").toInt();
            return StandInReply::json({{"rtn", 0}, {"data", wallPages.value(page)}});
        });
        server.route("/folder/getFolderList", [this](const RecordedRequest &) {
            return StandInReply::json({{"rtn", 0}, {"data", folder.isEmpty() ? QVariantList{} : QVariantList{folder}}});
        });
        // myStatusCode goes out as the answer's own result code, not as the follow status inside
        // it, which stays 0.
        server.route("/following/getMyStatus", [this](const RecordedRequest &) {
            return StandInReply::json({{"rtn", myStatusCode}, {"data", QVariantMap{{"status", 0}}}});
        });
    }
    // The name doubles as the node id, so names must differ within one listing. The type is 2 for
    // a folder and 1 for a file; a status other than 0 is what the tests use for a withheld node.
    static QVariantMap node(const QString &name, int status = 0, bool dir = false)
    {
        return {{"name", name}, {"nodeId", name}, {"type", dir ? 2 : 1}, {"status", status}, {"path", "/t/" + name}};
    }
    // Names and ids are built from the page and the place on it: page 2, place 3 gives "p2-3.jpg"
    // with id "23". Pages 1 to 3 therefore never share an id, unless a test hands out the same
    // page twice on purpose. The total is that of this page, not of the whole wall.
    static QVariantMap wallPage(int page, int files, int remained, int filtered = 0)
    {
        QVariantList nodes;
        for (int i = 0; i < files; ++i)
            nodes << QVariantMap{{"name", QStringLiteral("p%1-%2.jpg").arg(page).arg(i)},
                                 {"nodeId", QStringLiteral("%1%2").arg(page).arg(i)}, {"type", 1}, {"status", 0},
                                 {"thumbW", 400}, {"thumbH", 300}};
        return {{"nodes", nodes}, {"pageNo", page}, {"remainedFlag", remained}, {"isNodesFilted", filtered},
                {"totalNum", files}};
    }
    int requests(const QString &path) const { return int(server.requestsTo(path).size()); }
};
} // namespace

// One model server and one canned server serve the whole run, while the app and the sign-in are
// made anew for each case. Qt Test runs the cases in the order they are declared, so what a case
// deletes or renames in the model stays so for those after it: the first case counts 8 nodes in
// the topic, editModeDeletes() leaves 6. A new case that changes the model belongs after those
// with fixed counts, or should read its counts from the room.
class tst_ThemeRoom : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    std::unique_ptr<Canned> canned;
    std::unique_ptr<zorv_ipadAppDelegate> app;
    // Counts the requests to sign in. It lives as long as the test object, so init() empties it
    // and a case can compare with plain numbers.
    NotificationSpy logins{QStringLiteral("NOTIFICATION_LOGIN")};
    HintRecorder mHints;

    // Signs in at the model server and then hands the id to both places set here, the current user
    // and the user centre. Setting one alone would leave the two disagreeing. It may be called
    // again within a case: init() has signed alice in, and several cases go on as bob.
    void signInAs(const QString &account, const QString &password)
    {
        const ModelFixture::Session s = fx->signIn(account, password);
        auto user = std::make_shared<User>();
        user->mUserId = s.userId;
        QFSystem::setUser(user);
        QMUserCenterManager::setUserIDString(s.userId);
    }
    // Looks the topic up in the model by its owner and path. A topic the model does not know gets
    // node id "77", which is also the id the canned topic records carry, so the room and its
    // record match. The room is shown without animation and can be used on return, though its
    // requests are still under way.
    UserThemeRoom *openTopic(const QString &user, const QString &owner, const QString &name, const QString &nick = {})
    {
        const QString node = fx->nodeId(owner, "/" + name);
        auto *room = new UserThemeRoom(user, nick, owner, node.isEmpty() ? QStringLiteral("77") : node, name);
        ZorvUIManager::showViewControllerWithNavigationController(room, false);
        return room;
    }
    // The room asks for its topic record when it opens, and the menus, the title and the follow
    // button depend on it. Should the wait run out, the macro returns from this helper only; the
    // case is marked failed but carries on.
    static void waitForTopic(UserThemeRoom *room) { QTRY_VERIFY(room->mCurFolder); }
    // The switch holds two segments side by side: x 135 falls on the list, x 45 on the picture
    // wall. The first switch to the list is what sends the listing request.
    static void toList(UserThemeRoom *room)
    {
        dismissalsDone();
        QTest::mouseClick(room->mSwitchView, Qt::LeftButton, {}, QPoint(135, 20));
        QCOMPARE(room->mSwitchView->selectedSegmentIndex(), 1);
    }
    // The hints shown since the last clearHints(), faded or not.
    QStringList hints() const { return mHints.texts(); }
    // Deletes the toasts still in the window and then empties the record, so hints() afterwards
    // holds just what the next step causes. It needs the app's window, so cleanup() calls it
    // before the app goes.
    void clearHints()
    {
        for (HintView *h : app->window()->findChildren<HintView *>())
            delete h;
        mHints.clear();
    }
    // Sheets already closed may still be children of the window, hence the check for visibility.
    // With several on show the last child wins; with none the result is null, which some cases use
    // to prove that no question was asked.
    static ZorvActionSheet *shownSheet()
    {
        ZorvActionSheet *last = nullptr;
        for (ZorvActionSheet *s : ZorvUIManager::getNavigationControllerTopViewController()->view()->window()->findChildren<ZorvActionSheet *>())
            if (s->isVisible())
                last = s;
        return last;
    }
    // Presses an entry by its caption, so a changed order of entries does not matter. The place of
    // the title is used as the place of the button, which needs both lists to run in the same
    // order. A missing title fails with the titles that were there.
    static void choose(const QString &title)
    {
        ZorvActionSheet *sheet = shownSheet();
        QVERIFY(sheet);
        const int i = int(sheet->buttonTitles().indexOf(title));
        QVERIFY2(i >= 0, qPrintable(sheet->buttonTitles().join(',')));
        dismissalsDone();
        QTest::mouseClick(sheet->buttons().at(i), Qt::LeftButton);
    }
    // Pages count from 1. A page not built yet, or one that is no grid such as the picture wall,
    // gives an empty list, so callers can poll this while the listing is still on its way.
    static QList<ItemView *> tiles(ZorvPagingView *paging, quint32 page = 1)
    {
        auto *cell = qobject_cast<GridPagingCellView *>(paging->pageView(page));
        return cell ? cell->itemViews() : QList<ItemView *>();
    }
    // Every file tile of the page that has a thumbnail shows it.
    static bool thumbnailsShown(ZorvPagingView *paging, quint32 page = 1)
    {
        // Folders and files without a thumbnail address are passed over, since they would never
        // show a picture. A page with no tiles at all passes too, so a caller that needs tiles has
        // to wait for them first.
        for (ItemView *tile : tiles(paging, page)) {
            auto *file = qobject_cast<FileItemView *>(tile);
            if (file && file->mFile() && !file->mFile()->mIsDir && !file->mFile()->mThumb.isEmpty()
                && !file->mThumbnail()->hasPicture())
                return false;
        }
        return true;
    }
    // The file tiles and the withheld-files tile of a page.
    static int tileCount(ZorvPagingView *paging, quint32 page = 1)
    {
        // The withheld-files tile is no ItemView of the cell and is looked up separately. One
        // shown file and one withheld give 1 + 1 = 2; a page not built yet gives 0.
        QWidget *cell = paging->pageView(page);
        return cell ? int(tiles(paging, page).size() + cell->findChildren<IlegalFileView *>().size()) : 0;
    }
    static ZorvLabel *withheldLabel(ZorvPagingView *paging, quint32 page = 1)
    {
        QWidget *cell = paging->pageView(page);
        return cell ? cell->findChild<ZorvLabel *>("withheldTileLabel") : nullptr;
    }
    // Gives an empty string when the paging view shows no such view, so comparing with "" states
    // that the view is absent.
    static QString noItemsText(ZorvPagingView *paging)
    {
        auto *v = qobject_cast<promotedView *>(paging->noItemTipView());
        return v ? v->promotedInfo()->text() : QString();
    }
    // Sends the requests that follow to one server or the other; both keep running. It has to come
    // before the room is opened, because a room sends its first requests as it opens.
    void useCanned(bool on) { fx->env.pointServiceAt(on ? canned->server.port() : fx->server.port()); }

private slots:
    // Done once: loading the model again for each case would undo the changes the later cases
    // allow for.
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        canned = std::make_unique<Canned>();
        ZorvTimeScale::setFactor(0.2); // short animations; toasts are read from the recorder
        ZorvReachability::setSimulatedStatus(1);
    }
    // The order matters. The service points back at the model before the app starts and alice
    // signs in, so that neither meets canned answers. The requests are cleared after the sign-in,
    // so the counts in a case cover only its own. The canned tables are emptied as well, since the
    // last case may have filled them.
    void init()
    {
        logins.objects.clear();
        useCanned(false);
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        signInAs("alice@zorv.test", "alice-1001");
        fx->server.clearRequests();
        fx->server.clearFaults();
        canned->server.clearRequests();
        canned->server.clearFaults();
        canned->listing.clear();
        canned->wallPages.clear();
        canned->myStatusCode = 0;
        canned->folder.clear();
    }
    // Sheets, dialogs and toasts are taken down while the window they belong to still exists, and
    // only then does the app go. Index -1 closes a sheet without choosing an entry. The last line
    // carries out the pending deleteLater() calls now, so nothing of this app lives on into the
    // next case.
    void cleanup()
    {
        for (ZorvActionSheet *s : app->window()->findChildren<ZorvActionSheet *>())
            s->dismissWithClickedButtonIndex(-1);
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        clearHints();
        app.reset();
        QFSystem::setUser(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- lists

    void bothViewsFromTheModel()
    {
        // Alice in her own topic. The picture wall is the first segment and loads by itself; the
        // listing is sent only on the switch to the list. The two counts of 1 at the end show that
        // going back uses what is already there.
        UserThemeRoom *room = openTopic("1001", "1001", "旅行照片");
        waitForTopic(room);
        QCOMPARE(room->mSwitchView->selectedSegmentIndex(), 0);
        QTRY_VERIFY(!room->compoundListingView->listItems.isEmpty());
        QCOMPARE(fx->server.requestsTo("/waterfall/listByTheme").first().query.value("pageNo"), QStringLiteral("1"));
        QCOMPARE(room->mTitleView()->mTitleBtn()->title(), QStringLiteral("我的主题-旅行照片"));
        QCOMPARE(room->titleMenuArray().first()->mMenuName, QStringLiteral("我的空间"));
        // The pictures arrive after the items, and a screen saved before they do would show empty
        // frames.
        QTRY_VERIFY(wallThumbnailsIn(room->view()));
        saveScreen(room->view()->window(), "themeroom-wall.png");
        // The list view: one listing, every node stamped with the topic.
        toList(room);
        QTRY_VERIFY(room->mPoolList);
        QCOMPARE(fx->server.requestsTo("/file/getUserFileList").size(), 1);
        QCOMPARE(room->mPoolList->mList.size(), 8);
        // The listing itself is about files, and the room fills in the owner, the topic's node and
        // its statuses. A file opened from here relies on them, so each one is checked and not
        // just the first.
        for (const auto &f : room->mPoolList->mList) {
            QCOMPARE(f->mUserId, QStringLiteral("1001"));
            QCOMPARE(f->mTopicNodeId, room->mFolderNodeId);
            QCOMPARE(f->mTopicStatus, 1);
            QCOMPARE(f->mTopicFollowerStatus, room->mCurFolder->mFollowStatus);
        }
        QTRY_COMPARE(tiles(room->pagingView()).size(), 8);
        QTRY_VERIFY(thumbnailsShown(room->pagingView()));
        saveScreen(room->view()->window(), "themeroom-list.png");
        // Switching back asks nothing; the page bar ends with the footer page.
        dismissalsDone();
        QTest::mouseClick(room->mSwitchView, Qt::LeftButton, {}, QPoint(45, 20));
        QCOMPARE(fx->server.requestsTo("/file/getUserFileList").size(), 1);
        QCOMPARE(fx->server.requestsTo("/waterfall/listByTheme").size(), 1);
    }

    void wallPagesUntilTheLast()
    {
        useCanned(true);
        // Two full pages with more to come and a short last one: 20 + 20 + 5 = 45 items. The third
        // argument is the flag for more to come, and the 0 on page 3 is what ends the asking.
        canned->wallPages = {{1, Canned::wallPage(1, 20, 1)}, {2, Canned::wallPage(2, 20, 1)}, {3, Canned::wallPage(3, 5, 0)}};
        UserThemeRoom *room = openTopic("1002", "1002", "墙", QStringLiteral("小波"));
        QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), 1);
        QTRY_COMPARE(room->compoundListingView->listItems.size(), 20);
        auto pagesAsked = [&] {
            QStringList out;
            for (const RecordedRequest &r : canned->server.requestsTo("/waterfall/listByTheme"))
                out << r.query.value("pageNo");
            return out;
        };
        // Paging forward to the last content page asks for the next wall page.
        for (int asked = 2; asked <= 3; ++asked) {
            // The last page of the view is the guestbook, so the last page with pictures is the
            // total less 1. The total grows with every wall page that arrives, which is why it is
            // read anew in each round, after the load before it has finished.
            room->pagingView()->jumpToPage(room->pagingView()->getTotalPageNumber() - 1);
            QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), asked);
            QTRY_VERIFY(!room->mIsWfFileRefresh);
        }
        QTRY_COMPARE(room->compoundListingView->listItems.size(), 45);
        QCOMPARE(pagesAsked(), (QStringList{"1", "2", "3"}));
        // This flag stays false even though the wall has ended. What stops further requests is the
        // paging view being told that there is no more data.
        QVERIFY(!room->mIsDataFinished);
        // After the last page nothing more is asked.
        QVERIFY(!room->moreDataForZorvPagingView(room->pagingView()));
        QCOMPARE(canned->requests("/waterfall/listByTheme"), 3);
        QCOMPARE(room->mTitleView()->mTitleBtn()->title(), QStringLiteral("小波的主题-墙"));
    }

    void repeatedWallPageAddsNothing()
    {
        useCanned(true);
        // Both entries hold page 1, so the request for page 2 is answered with the same 20 node
        // ids. The wall must recognise them and stay at 20 items, not grow to 40.
        canned->wallPages = {{1, Canned::wallPage(1, 20, 1)}, {2, Canned::wallPage(1, 20, 1)}};
        UserThemeRoom *room = openTopic("1002", "1002", "墙");
        QTRY_COMPARE(room->compoundListingView->listItems.size(), 20);
        room->pagingView()->jumpToPage(room->pagingView()->getTotalPageNumber() - 1);
        // At least two and not exactly two: the repeated answer still says that more remains, so
        // the room is free to ask again.
        QTRY_VERIFY(canned->requests("/waterfall/listByTheme") >= 2);
        QTRY_VERIFY(!room->mIsWfFileRefresh);
        QCOMPARE(room->compoundListingView->listItems.size(), 20);
    }

    void withheldTileOrNoItemsView_data()
    {
        // The tile counts include the withheld tile. Two withheld files give 1 tile, the notice
        // alone; one shown and one withheld give 2. An empty listing gives no tile but the
        // no-items text, which differs between one's own room and another's.
        QTest::addColumn<QVariantList>("nodes");
        QTest::addColumn<int>("filtered");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<QString>("tileText");
        QTest::addColumn<QString>("noItems");
        QTest::newRow("all withheld, own files") << QVariantList{Canned::node("a.jpg", 1), Canned::node("b.jpg", 3)} << 2
                                                 << "1001" << 1 << "部分资源合法性存疑,未予公开" << "";
        QTest::newRow("some withheld, another's") << QVariantList{Canned::node("a.jpg"), Canned::node("b.jpg", 1)} << 1
                                                  << "1002" << 2 << "部分资源合法性存疑,未予显示" << "";
        QTest::newRow("empty, own room") << QVariantList{} << 0 << "1001" << 0 << "" << "暂无文件,快上传一个吧";
        QTest::newRow("empty, another's room") << QVariantList{} << 0 << "1002" << 0 << ""
                                               << "暂无文件,您可以返回查看其它内容";
    }
    void withheldTileOrNoItemsView()
    {
        QFETCH(QVariantList, nodes);
        QFETCH(int, filtered);
        QFETCH(QString, user);
        QFETCH(int, tiles);
        QFETCH(QString, tileText);
        QFETCH(QString, noItems);
        useCanned(true);
        canned->listing = {{"nodes", nodes}, {"nodesNum", nodes.size()}, {"nodesTotalNum", nodes.size()}, {"auth", 1},
                           {"isNodesFilted", filtered}};
        canned->wallPages = {{1, Canned::wallPage(1, 0, 0)}};
        UserThemeRoom *room = openTopic(user, user, "审核");
        QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), 1);
        // The wall is empty in these rows as well, so the same text has to stand there before the
        // switch to the list.
        if (!noItems.isEmpty())
            QTRY_COMPARE(noItemsText(room->pagingView()), noItems);
        toList(room);
        QTRY_VERIFY(room->mPoolList);
        QTRY_COMPARE(tileCount(room->pagingView()), tiles);
        QCOMPARE(noItemsText(room->pagingView()), noItems);
        if (!tileText.isEmpty()) {
            ZorvLabel *label = withheldLabel(room->pagingView());
            QVERIFY(label);
            QCOMPARE(label->text(), tileText);
            // The withheld files are taken out of the node count, not just out of view. The tiles
            // less the notice give 0 for the first row and 1 for the second, although the answer
            // counted 2 nodes both times.
            QCOMPARE(room->mPoolList->mNodesNum, tiles - 1);
            saveScreen(room->view()->window(), "themeroom-withheld.png");
        }
        if (!noItems.isEmpty() && user == "1001")
            saveScreen(room->view()->window(), "themeroom-empty.png");
        // The list asks nothing more until a refresh.
        QVERIFY(!room->moreDataForZorvPagingView(room->pagingView()));
        QCOMPARE(canned->requests("/file/getUserFileList"), 1);
    }

    // The paging view may ask again before the listing has come: nothing more goes out meanwhile.
    void listingAskedOnceWhileOnItsWay()
    {
        useCanned(true);
        canned->listing = {{"nodes", QVariantList{Canned::node("a.jpg")}}, {"nodesNum", 1}, {"auth", 1}};
        canned->wallPages = {{1, Canned::wallPage(1, 0, 0)}};
        // The 300 ms delay opens a gap in which the listing has been asked for but has not come.
        // It applies to one request, so a second one sent by mistake would be answered at once and
        // counted.
        canned->server.setFault("/file/getUserFileList", {StandInFault::Delay, 300}, 1);
        UserThemeRoom *room = openTopic("1001", "1001", "审核");
        QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), 1);
        toList(room);
        QTRY_COMPARE(canned->requests("/file/getUserFileList"), 1);
        // True here means that data is still expected, not that a new request went out; the count
        // after it proves that. Once a listing is in, the same call returns false, as
        // withheldTileOrNoItemsView() checks.
        QVERIFY(room->moreDataForZorvPagingView(room->pagingView()));
        QTRY_VERIFY(room->mPoolList);
        QCOMPARE(canned->requests("/file/getUserFileList"), 1);
        canned->server.clearFaults();
    }

    void refusedListing()
    {
        useCanned(true);
        // An auth of 0 refuses the listing and yet the answer carries a node. The room shows the
        // toast and sets its flag for no data, but must not drop the file that came.
        canned->listing = {{"nodes", QVariantList{Canned::node("a.jpg")}}, {"nodesNum", 1}, {"auth", 0}};
        canned->wallPages = {{1, Canned::wallPage(1, 3, 0)}};
        UserThemeRoom *room = openTopic("1002", "1002", "不让看");
        toList(room);
        QTRY_VERIFY(hints().contains("您的权限不足"));
        QVERIFY(room->listnotHaveData);
        // What came is still shown.
        QTRY_COMPARE(tiles(room->pagingView()).size(), 1);
    }

    void refreshSupersedesADelayedRequest()
    {
        useCanned(true);
        canned->wallPages = {{1, Canned::wallPage(1, 4, 0)}};
        canned->folder = {{"dirStatus", 1}, {"nodeId", "77"}, {"nodeName", "慢"}, {"userId", 1002}};
        // The two delays fix the order of events: the first request answers after 300 ms, the
        // refresh after 900 ms. The second delay can be set only once the first request has been
        // recorded, as each covers one request.
        canned->server.setFault("/waterfall/listByTheme", {StandInFault::Delay, 300}, 1);
        UserThemeRoom *room = openTopic("1002", "1002", "慢");
        QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), 1);
        QVERIFY(room->mIsWfFileRefresh);
        // A refresh (here from a renamed folder of the topic) asks for page 1 at once; its answer
        // comes after the delayed one.
        waitForTopic(room);
        // The notification names node "77", which is this room's topic. The topic record is
        // awaited first, so that the refresh seen here comes from the notification and not from
        // the record's arrival.
        canned->server.setFault("/waterfall/listByTheme", {StandInFault::Delay, 900}, 1);
        ZorvNotificationCenter::defaultCenter().postNotification(CreateOrModifyDirController::kModifyDirDoneNotification,
                                                                 QStringLiteral("77"));
        QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), 2);
        QCOMPARE(canned->server.requestsTo("/waterfall/listByTheme").last().query.value("pageNo"), QStringLiteral("1"));
        canned->wallPages = {{1, Canned::wallPage(1, 2, 0)}};
        QTRY_VERIFY_WITH_TIMEOUT(!room->mIsWfFileRefresh, 5000);
        // Had the superseded answer counted, the wall would hold its 4 files and have ignored this one.
        QTRY_COMPARE(room->compoundListingView->listItems.size(), 2);
    }

    // A refresh from page 2 of the wall, or from its last content page: page 1 shows once the
    // first answer is in, under "1/N", and a swipe to the right stays there.
    void refreshShowsPageOne_data()
    {
        QTest::addColumn<bool>("fromTheLast");
        QTest::newRow("from page 2") << false;
        QTest::newRow("from the last content page") << true;
    }
    void refreshShowsPageOne()
    {
        QFETCH(bool, fromTheLast);
        useCanned(true);
        // The wall runs over three requests, 45 items in all, so that a refresh from its end has
        // something to drop: afterwards just the 20 items of page 1 may be left.
        canned->wallPages = {{1, Canned::wallPage(1, 20, 1)}, {2, Canned::wallPage(2, 20, 1)}, {3, Canned::wallPage(3, 5, 0)}};
        canned->folder = {{"dirStatus", 1}, {"nodeId", "77"}, {"nodeName", "墙"}, {"userId", 1002}};
        UserThemeRoom *room = openTopic("1002", "1002", "墙");
        waitForTopic(room);
        ZorvPagingView *paging = room->pagingView();
        QTRY_COMPARE(room->compoundListingView->listItems.size(), 20);
        QTRY_VERIFY(!room->mIsWfFileRefresh);
        // Swipes one page on and waits until everything it set off is over. The scroll has to stop
        // first, then one pass of the event loop lets the page change be handled, and that change
        // may in turn start a wall request.
        const auto swipeOn = [&] {
            ZorvScrollViewDriver::swipe(paging->contentView(), QPoint(900, 300), QPoint(600, 300));
            QTRY_VERIFY(!paging->contentView()->isDecelerating());
            QTest::qWait(0);
            QTRY_VERIFY(!room->mIsWfFileRefresh);
        };
        swipeOn();
        QCOMPARE(paging->currentPageNumber(), 2u);
        // The last content page comes before the guestbook once the whole wall has come.
        for (int i = 0; fromTheLast && i < 20; ++i) {
            // Stops one page before the guestbook, and only when all 45 items are in, because
            // until then the total can still grow. With 8 pages in all it stops on page 7. The
            // limit of 20 swipes keeps a wall that never completes from looping forever.
            if (room->compoundListingView->listItems.size() == 45
                && paging->currentPageNumber() + 1 == paging->getTotalPageNumber())
                break;
            swipeOn();
        }
        if (fromTheLast)
            QCOMPARE(paging->currentPageNumber() + 1, paging->getTotalPageNumber());
        QVERIFY(!paging->currentPageIsFooterPage());

        dismissalsDone();
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        // Both conditions are checked together. The flag alone could still be clear from before
        // the click was acted on, and 20 items alone could be seen while the load is running.
        QTRY_VERIFY(!room->mIsWfFileRefresh && room->compoundListingView->listItems.size() == 20);
        QTest::qWait(0);
        QCOMPARE(paging->currentPageNumber(), 1u);
        // The page number, the scroll offset and the page bar are kept apart and could disagree,
        // so each is checked. The next lines also make sure that the view of page 1 is visible and
        // covers the middle of the screen, since a right number over an empty area would pass
        // otherwise.
        QCOMPARE(paging->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(room->paginationView()->currentPage(), 1u);
        QTRY_VERIFY(paging->pageView(1) && paging->pageView(1)->isVisible());
        QVERIFY(paging->pageView(1)->geometry().contains(QPoint(paging->width() / 2, paging->height() / 2)));
        // A swipe back from page 1 has nowhere to go. A stale offset or page count left by the
        // refresh would show here as a move to another page.
        ZorvScrollViewDriver::swipe(paging->contentView(), QPoint(300, 300), QPoint(600, 300));
        QTRY_VERIFY(!paging->contentView()->isDecelerating());
        QCOMPARE(paging->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(paging->currentPageNumber(), 1u);
        QCOMPARE(room->paginationView()->currentPage(), 1u);
    }

    void renamedFolderRefreshesOnlyItsTopic()
    {
        useCanned(true);
        // 46 characters, far wider than the title bar can show, so the same case also checks that
        // the title button ends inside the bar.
        const QString longName = QString(40, u'长') + QStringLiteral("的主题名字");
        canned->folder = {{"dirStatus", 1}, {"nodeId", "77"}, {"nodeName", longName}, {"userId", 1002}};
        canned->wallPages = {{1, Canned::wallPage(1, 3, 0)}};
        UserThemeRoom *room = openTopic("1002", "1002", QString()); // no name: the topic query gives it
        waitForTopic(room);
        // The wall asks at once; the name from the topic record refreshes it once more.
        QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), 2);
        QTRY_VERIFY(!room->mIsWfFileRefresh);
        QCOMPARE(room->mCurRemotePath, longName);
        QCOMPARE(room->mTitleView()->mTitleBtn()->title(), "他的主题-" + longName);
        QVERIFY(room->mTitleView()->mTitleBtn()->geometry().right() < room->mTitleView()->width());
        saveScreen(room->view()->window(), "themeroom-long-title.png");
        // Node "999" belongs to no open room. The load flag has to stay clear right after the
        // notification, and the total of 3 at the end leaves no place for a request caused by it.
        ZorvNotificationCenter::defaultCenter().postNotification(CreateOrModifyDirController::kModifyDirDoneNotification,
                                                                 QStringLiteral("999"));
        QVERIFY(!room->mIsWfFileRefresh);
        ZorvNotificationCenter::defaultCenter().postNotification(CreateOrModifyDirController::kModifyDirDoneNotification,
                                                                 QStringLiteral("77"));
        QTRY_COMPARE(canned->requests("/waterfall/listByTheme"), 3);
    }

    // The arrow stands 10 points right of the title as the button draws it: centred, a long one cut in
    // its middle to one line of 550 points.
    void titleArrowFollowsTheDrawnTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << QStringLiteral("旅行照片") << false;
        QTest::newRow("long") << QString(40, u'长') + QStringLiteral("的主题名字") << true;
    }
    void titleArrowFollowsTheDrawnTitle()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        useCanned(true);
        canned->folder = {{"dirStatus", 1}, {"nodeId", "77"}, {"nodeName", name}, {"userId", 1002}};
        canned->wallPages = {{1, Canned::wallPage(1, 3, 0)}};
        UserThemeRoom *room = openTopic("1002", "1002", QString());
        waitForTopic(room);
        MainTitleView *bar = room->mTitleView();
        ZorvButton *button = bar->mTitleBtn();
        const QString title = "他的主题-" + name;
        QTRY_COMPARE(button->title(), title);
        // Works out the drawn title independently, with the button's own font: anything wider than
        // 550 points loses its middle. The cut column then confirms that the short name really
        // fits and the long one does not, so neither row tests the wrong branch.
        const QFontMetrics fm(button->font());
        const QString drawn = fm.elidedText(title, Qt::ElideMiddle, 550);
        QCOMPARE(drawn != title, cut);
        const int textWidth = fm.horizontalAdvance(drawn);
        QCOMPARE(button->titleRect().width(), textWidth);
        // Twice the left gap plus the text should equal the button's width. An odd remainder costs
        // a point: text of 549 in a button of 600 starts at 25, and 2 x 25 + 549 = 599.
        QVERIFY(qAbs(button->titleRect().x() * 2 + textWidth - button->width()) <= 1);
        // The text is centred in the button, so its right end is half the sum of both widths from
        // the button's left edge. A button at x 100, 600 wide with 550 of text, ends its text at
        // 100 + 575 = 675, and the middle of the arrow belongs at 685.
        const qreal textRight = button->x() + (button->width() + textWidth) / 2.0;
        QVERIFY(bar->mDownIcon()->isVisible());
        const QRect arrow = bar->mDownIcon()->geometry();
        QVERIFY2(qAbs(arrow.x() + arrow.width() / 2.0 - (textRight + 10)) <= 1,
                 qPrintable(QStringLiteral("arrow %1, text ends at %2").arg(arrow.x()).arg(textRight)));
    }

    // ---- head and more menu

    void moreMenuEntries_data()
    {
        // Each row is one relation between the signed-in user and the topic, with the menu it
        // allows. The entries are compared as one joined string, so their order counts too. Alice
        // is user 1001 and bob is 1002.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("roomUser");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("cannedStatus"); // with a canned topic record of this status, else -1
        QTest::addColumn<int>("cannedFollow");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("follow");
        // The same owner and topic as the row after it; only the view differs. Editing selects
        // tiles, which the picture wall does not offer, so "编辑" is missing here.
        QTest::newRow("owner, picture wall") << "alice" << "1001" << "1001" << "旅行照片" << -1 << 0 << false
                                             << "分享,邀请,修改主题" << true << false;
        QTest::newRow("owner, list") << "alice" << "1001" << "1001" << "旅行照片" << -1 << 0 << true
                                     << "分享,邀请,编辑,修改主题" << true << false;
        // A private topic cannot be shared, so "分享" goes while the owner keeps the rest.
        QTest::newRow("owner, private") << "alice" << "1001" << "1001" << "私人文档" << -1 << 0 << true
                                        << "邀请,编辑,修改主题" << true << false;
        QTest::newRow("follower") << "bob" << "1001" << "1001" << "旅行照片" << -1 << 0 << true << "分享" << false
                                  << true;
        QTest::newRow("nobody's, an apply topic") << "bob" << "1001" << "1001" << "读书笔记" << -1 << 0 << true
                                                  << "分享" << false << true;
        // The room belongs to alice but the topic to bob. As a collaborator she may share, invite,
        // edit and upload, but changing the topic is left to its owner.
        QTest::newRow("collaborator in his own room") << "alice" << "1001" << "1002" << "设计稿" << -1 << 0 << true
                                                      << "分享,邀请,编辑" << true << false;
        QTest::newRow("viewer, question topic") << "alice" << "1002" << "1002" << "问答" << 4 << 21 << true << "分享"
                                                << false << true;
        // Status 100 takes "邀请" away even from the owner; the other entries stay.
        QTest::newRow("curated, its owner") << "alice" << "1001" << "1001" << "精选" << 100 << 1 << true
                                            << "分享,编辑,修改主题" << true << false;
        // A follow status of 7 is one the menu has no entries for. It falls back to a sheet with
        // just "OK", and the follow button is shown all the same.
        QTest::newRow("unknown follow status") << "alice" << "1002" << "1002" << "怪" << 1 << 7 << true << "OK"
                                               << false << true;
    }
    void moreMenuEntries()
    {
        QFETCH(QString, account);
        QFETCH(QString, roomUser);
        QFETCH(QString, owner);
        QFETCH(QString, topic);
        QFETCH(int, cannedStatus);
        QFETCH(int, cannedFollow);
        QFETCH(bool, list);
        QFETCH(QString, entries);
        QFETCH(bool, upload);
        QFETCH(bool, follow);
        if (account == "bob")
            signInAs("bob@zorv.test", "bob-1002");
        // The canned record and listing must be in place before the room opens, because the record
        // is asked for right away. The other rows, with -1, use the topics of the model.
        if (cannedStatus >= 0) {
            useCanned(true);
            canned->folder = {{"dirStatus", cannedStatus}, {"nodeId", "77"}, {"nodeName", topic},
                              {"userId", owner.toLongLong()}, {"viewerFollowStatus", cannedFollow}};
            canned->listing = {{"nodes", QVariantList{Canned::node("a.jpg")}}, {"nodesNum", 1}, {"auth", 1}};
        }
        UserThemeRoom *room = openTopic(roomUser, owner, topic);
        waitForTopic(room);
        if (list)
            toList(room);
        dismissalsDone();
        QTest::mouseClick(room->moreButton(), Qt::LeftButton);
        ZorvActionSheet *sheet = shownSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles().join(','), entries);
        // A user who may not upload can have no such button at all, so the pointer is tested
        // before its visibility.
        QCOMPARE(room->uploadButton() && room->uploadButton()->isVisible(), upload);
        if (follow)
            QTRY_VERIFY(room->mFollowView->isVisible());
        else
            QVERIFY(!room->mFollowView || !room->mFollowView->isVisible());
        const QByteArray tag = QTest::currentDataTag();
        // Two rows stand for the owner's menu and the follower's in the saved pictures; the others
        // would only repeat them.
        if (tag == "owner, list" || tag == "follower") {
            // The menu over the room's list: the picture waits for the list and its thumbnails to come.
            QTRY_VERIFY(!tiles(room->pagingView()).isEmpty() && thumbnailsShown(room->pagingView()));
            QVERIFY(saveScreenShowing(ScreenShot::sheetPanel(sheet), tag == "follower" ? "themeroom-more-follower.png" : "themeroom-more-owner.png"));
        }
        // The menu is closed without a choice and opened again below, because choose() works on
        // the sheet on show.
        sheet->dismissWithClickedButtonIndex(-1);
        if (entries.contains("邀请")) {
            // The invitation offers the editor role exactly to the owner.
            dismissalsDone();
            QTest::mouseClick(room->moreButton(), Qt::LeftButton);
            choose("邀请");
            auto dialogs = ZorvModalViewManager::instance()->presentedDialogs();
            QCOMPARE(dialogs.size(), 1);
            auto *invite = qobject_cast<EmailInviteModalViewController *>(dialogs.first());
            QVERIFY(invite);
            // Invitations are open to collaborators too, but the editor role is not: the
            // collaborator's row reaches this dialog and must find the option off.
            QCOMPARE(invite->mInviteEditerEnable, account == "alice" && owner == "1001" && cannedStatus != 100);
            QCOMPARE(invite->mNodeName, topic);
            QCOMPARE(invite->mNodeId, room->mFolderNodeId);
        }
    }

    void emptyMenuTexts()
    {
        useCanned(true);
        canned->folder = {{"dirStatus", 2}, {"nodeId", "77"}, {"nodeName", "私人"}, {"userId", 1002},
                          {"viewerFollowStatus", 21}};
        // Holds the topic record back for 300 ms, so the first menu opens while the room does not
        // yet know what its user may do. There is no wait between opening the room and the click
        // for the same reason.
        canned->server.setFault("/folder/getFolderList", {StandInFault::Delay, 300}, 1);
        UserThemeRoom *room = openTopic("1002", "1002", "私人");
        // Before the topic record has arrived.
        dismissalsDone();
        QTest::mouseClick(room->moreButton(), Qt::LeftButton);
        QCOMPARE(shownSheet()->buttonTitles(), QStringList{"OK"});
        QCOMPARE(shownSheet()->panel()->findChild<QLabel *>("actionSheetTitle")->text(), QStringLiteral("正在获取信息,请稍候"));
        choose("OK");
        // A private topic seen by an invited viewer: no entries, no follow button.
        waitForTopic(room);
        dismissalsDone();
        QTest::mouseClick(room->moreButton(), Qt::LeftButton);
        // The button is "OK" both times; the text above it tells waiting for the record from
        // having nothing to offer. Here the record is in: status 2, a private topic, seen with
        // follow status 21.
        QCOMPARE(shownSheet()->buttonTitles(), QStringList{"OK"});
        QCOMPARE(shownSheet()->panel()->findChild<QLabel *>("actionSheetTitle")->text(),
                 QStringLiteral("该主题为受邀浏览的私密主题,无更多操作"));
        QVERIFY(!room->mFollowView->isVisible());
        QVERIFY(!room->uploadButton());
    }

    void followLooksAndToasts()
    {
        signInAs("bob@zorv.test", "bob-1002");
        UserThemeRoom *room = openTopic("1001", "1001", "旅行照片");
        QTRY_VERIFY(room->mFollowView->isVisible());
        // Bob follows this topic in the model. The state comes from its own request, and clicking
        // before it is in would start the loop below from the wrong side.
        QTRY_VERIFY(room->mFollowStatus);
        QCOMPARE(room->mFollowView->geometry(), QRect(853, 11, 103, 32));
        QCOMPARE(room->mFollowView->backgroundImage().name(), QStringLiteral("cancel_follow_normal"));
        // The values are the states expected after each click: the first click stops following,
        // the second follows again. The case thus ends where it began and leaves the model as it
        // found it.
        for (const bool following : {false, true}) {
            clearHints();
            dismissalsDone();
            QTest::mouseClick(room->mFollowView, Qt::LeftButton);
            // Checked straight after the click: the button is off until the answer comes, so a
            // second tap cannot send the opposite request meanwhile.
            QVERIFY(!room->mFollowView->isEnabled());
            QTRY_VERIFY(room->mFollowView->isEnabled());
            QCOMPARE(room->mFollowStatus, following);
            QCOMPARE(hints(), QStringList{following ? "关注成功" : "取消成功"});
            // The button changes size with its caption: 103 wide at x 853 while following, 121
            // wide at x 833 when not. Position and picture must change together.
            QCOMPARE(room->mFollowView->geometry(), following ? QRect(853, 11, 103, 32) : QRect(833, 11, 121, 32));
            QCOMPARE(room->mFollowView->backgroundImage().name(),
                     following ? QStringLiteral("cancel_follow_normal") : QStringLiteral("follow_this_normal"));
        }
        // A failure keeps the state.
        fx->server.setFault("/following/removeFolderFollower", {StandInFault::Status500, 0}, 1);
        clearHints();
        dismissalsDone();
        QTest::mouseClick(room->mFollowView, Qt::LeftButton);
        QTRY_VERIFY(room->mFollowView->isEnabled());
        QCOMPARE(hints(), QStringList{"取消失败"});
        // The look and the state change on a good answer only, so after the failed request bob
        // still follows the topic.
        QVERIFY(room->mFollowStatus);
        // Signed out: the sign-in is asked for.
        QFSystem::setUser(nullptr);
        dismissalsDone();
        QTest::mouseClick(room->mFollowView, Qt::LeftButton);
        QCOMPARE(logins.count(), 1);
    }

    void uploadAndDeleteNeedASignedInUser()
    {
        UserThemeRoom *room = openTopic("1001", "1001", "旅行照片");
        waitForTopic(room);
        QVERIFY(room->uploadButton()->isVisible());
        toList(room);
        dismissalsDone();
        QTest::mouseClick(room->moreButton(), Qt::LeftButton);
        choose("编辑");
        // The user goes after edit mode has been entered, since the delete button is shown only
        // there. The missing sheet below proves that the sign-in comes before the question about
        // deleting.
        QFSystem::setUser(nullptr);
        dismissalsDone();
        QTest::mouseClick(room->deleteButton(), Qt::LeftButton);
        QCOMPARE(logins.count(), 1);
        QVERIFY(!shownSheet());
        // Back from the sign-in screen that slid in.
        app->navController()->finishTransition();
        app->navController()->popToViewController(room, false);
        dismissalsDone();
        // Edit mode hides the upload button, so it has to end before that button can be tried.
        QTest::mouseClick(room->doneButton(), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(room->uploadButton(), Qt::LeftButton);
        QCOMPARE(logins.count(), 2);
    }

    void statusCode102DisablesFollow()
    {
        useCanned(true);
        // The code is returned by the follow status request alone; the other answers are normal.
        // The button is shown but cannot be pressed.
        canned->myStatusCode = 102;
        UserThemeRoom *room = openTopic("1002", "1002", "状态");
        QTRY_COMPARE(canned->requests("/following/getMyStatus"), 1);
        QTRY_VERIFY(!room->mFollowView->isEnabled());
    }

    // ---- edit mode

    void editModeDeletes()
    {
        // Works on the real model, in the order a user would: an empty selection, a failed
        // deletion, a good one, and then the way back to the wall.
        UserThemeRoom *room = openTopic("1001", "1001", "旅行照片");
        waitForTopic(room);
        toList(room);
        QTRY_COMPARE(tiles(room->pagingView()).size(), 8);
        dismissalsDone();
        QTest::mouseClick(room->moreButton(), Qt::LeftButton);
        choose("编辑");
        QVERIFY(room->deleteFile);
        QVERIFY(room->deleteButton()->isVisible() && room->doneButton()->isVisible());
        // Edit mode swaps the head buttons. More, upload, switch and refresh have to go, since
        // each of them could replace the list while tiles in it are selected.
        QVERIFY(!room->moreButton()->isVisible() && !room->uploadButton()->isVisible());
        QVERIFY(!room->mSwitchView->isVisible() && !room->refreshButton()->isVisible());
        QCOMPARE(room->deleteButton()->title(), QStringLiteral("删除(0)"));
        // Nothing selected: nothing is sent.
        dismissalsDone();
        QTest::mouseClick(room->deleteButton(), Qt::LeftButton);
        // The question is asked even with nothing selected. The empty selection is caught after
        // it, and no commit goes out.
        choose("删除文件");
        QCOMPARE(fx->server.requestsTo("/file/commit").size(), 0);
        // Files from the end (the folders stay for the folder cases).
        QList<ItemView *> t = tiles(room->pagingView());
        // Tiles 7, 6 and 5 are tapped and then 5 again, which takes it back out: 3 - 1 = 2 in the
        // caption.
        dismissalsDone();
        QTest::mouseClick(t.at(7), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(t.at(6), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(t.at(5), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(t.at(5), Qt::LeftButton);
        QCOMPARE(room->deleteButton()->title(), QStringLiteral("删除(2)"));
        saveScreen(room->view()->window(), "themeroom-edit.png");
        // A failure: the selection is emptied and the caption says so.
        fx->server.setFault("/file/commit", {StandInFault::Status500, 0}, 1);
        dismissalsDone();
        QTest::mouseClick(room->deleteButton(), Qt::LeftButton);
        choose("删除文件");
        QTRY_VERIFY(hints().contains("删除失败"));
        QCOMPARE(room->deleteButton()->title(), QStringLiteral("删除(0)"));
        QVERIFY(room->willDeleteFiles().isEmpty());
        // A failed deletion empties the selection but does not leave edit mode, so the user can
        // select again at once.
        QVERIFY(room->deleteFile);
        QTRY_COMPARE(tiles(room->pagingView()).size(), 8);
        // Success.
        t = tiles(room->pagingView());
        const QString first = std::any_cast<std::shared_ptr<File>>(t.at(7)->mData())->mName;
        // Makes sure that no folder is about to be deleted; later cases need one in this topic.
        QVERIFY(!std::any_cast<std::shared_ptr<File>>(t.at(6)->mData())->mIsDir);
        dismissalsDone();
        QTest::mouseClick(t.at(7), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(t.at(6), Qt::LeftButton);
        clearHints();
        dismissalsDone();
        QTest::mouseClick(room->deleteButton(), Qt::LeftButton);
        choose("删除文件");
        QTRY_VERIFY(hints().contains("删除成功"));
        const RecordedRequest r = fx->server.requestsTo("/file/commit").last();
        // The path is that of the topic with a closing slash, and the names travel separately. One
        // request carries both files.
        QCOMPARE(r.query.value("path"), QStringLiteral("/旅行照片/"));
        QVERIFY(r.query.value("names").contains(first));
        QCOMPARE(room->deleteButton()->title(), QStringLiteral("删除(0)"));
        // 8 - 2 = 6, and the model keeps it that way. Later cases compare with the size of the
        // room's own list and not with a fixed number.
        QTRY_COMPARE(tiles(room->pagingView()).size(), 6);
        QVERIFY(room->deleteFileAllFresh == false);
        // Done: the head comes back; the wall was reset and loads page 1 again when shown.
        dismissalsDone();
        QTest::mouseClick(room->doneButton(), Qt::LeftButton);
        QVERIFY(!room->deleteFile);
        QVERIFY(room->moreButton()->isVisible() && room->uploadButton()->isVisible() && room->mSwitchView->isVisible());
        // Counted before the switch, as the wall has already been asked for when the room opened.
        // Exactly one more request has to follow, for page 1.
        const int wallAsked = int(fx->server.requestsTo("/waterfall/listByTheme").size());
        dismissalsDone();
        QTest::mouseClick(room->mSwitchView, Qt::LeftButton, {}, QPoint(45, 20));
        QTRY_COMPARE(int(fx->server.requestsTo("/waterfall/listByTheme").size()), wallAsked + 1);
        QCOMPARE(fx->server.requestsTo("/waterfall/listByTheme").last().query.value("pageNo"), QStringLiteral("1"));
        // "编辑" is not offered on the picture wall.
        dismissalsDone();
        QTest::mouseClick(room->moreButton(), Qt::LeftButton);
        QVERIFY(!shownSheet()->buttonTitles().contains("编辑"));
    }

    // ---- folders

    void nestedFoldersAndRename()
    {
        UserThemeRoom *topic = openTopic("1001", "1001", "旅行照片");
        waitForTopic(topic);
        toList(topic);
        QTRY_VERIFY(topic->mPoolList);
        // The list is complete before its tiles are, and the search for a folder below needs all
        // of them.
        QTRY_COMPARE(tiles(topic->pagingView()).size(), topic->mPoolList->mList.size());
        // The first folder of the topic (an earlier case may have deleted others).
        ItemView *folderTile = nullptr;
        for (ItemView *t : tiles(topic->pagingView()))
            if (!folderTile && std::any_cast<std::shared_ptr<File>>(t->mData())->mIsDir)
                folderTile = t;
        QVERIFY(folderTile);
        const QString name = std::any_cast<std::shared_ptr<File>>(folderTile->mData())->mName;
        // The new name is made from whatever the folder is called now. The rename stays in the
        // model, so cases after this one read the name from the tile as well.
        const QString renamed = name + QStringLiteral("(新)");
        dismissalsDone();
        QTest::mouseClick(folderTile, Qt::LeftButton);
        app->navController()->finishTransition();
        auto *dir = qobject_cast<UserDirRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(dir);
        QCOMPARE(dir->mTitleView()->mTitleBtn()->title(), name);
        QCOMPARE(dir->titleMenuArray().at(3)->mMenuName, QStringLiteral("我关注的主题"));
        QTRY_VERIFY(dir->mFiles);
        // A folder's listing is asked for by path: the topic, the folder's name and a closing
        // slash. The same pattern returns below with the new name, which shows that the room
        // rebuilds the path after the rename.
        QCOMPARE(fx->server.requestsTo("/file/getUserFileList").last().query.value("path"), "/旅行照片/" + name + "/");
        const int inside = int(dir->mFiles->mList.size());
        QVERIFY(inside > 0);
        QTRY_COMPARE(int(tiles(dir->pagingView()).size()), inside);
        QTRY_COMPARE(dir->view()->x(), 0); // slid into place
        saveScreen(dir->view()->window(), "folderroom.png");
        // The baseline for the refresh after the rename. It is taken once the folder's own listing
        // is in, so that this one is not counted as the refresh.
        const int topicListings = int(fx->server.requestsTo("/file/getUserFileList").size());
        // The more menu of the owner's folder, then the rename.
        dismissalsDone();
        QTest::mouseClick(dir->moreButton(), Qt::LeftButton);
        QCOMPARE(shownSheet()->buttonTitles(), (QStringList{"分享", "编辑", "修改目录信息"}));
        choose("修改目录信息");
        auto *rename = qobject_cast<CreateOrModifyDirController *>(ZorvModalViewManager::instance()->presentedDialogs().value(0));
        QVERIFY(rename);
        QCOMPARE(rename->dirNameField->text(), name);
        // An unchanged name cannot be sent. Typing has to enable the button, which the check after
        // the input confirms.
        QVERIFY(!rename->commitButton->isEnabled());
        rename->dirNameField->setFocus();
        // Puts the cursor at the end without selecting, so the committed text is appended and does
        // not replace the name.
        rename->dirNameField->end(false);
        // Chinese text reaches a field through an input method as a commit string, not as key
        // presses, and the field has to notice the change on that path too.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("(新)"));
        QCoreApplication::sendEvent(rename->dirNameField, &commit);
        QVERIFY(rename->commitButton->isEnabled());
        dismissalsDone();
        QTest::mouseClick(rename->commitButton, Qt::LeftButton);
        QTRY_COMPARE(dir->mTitleView()->mTitleBtn()->title(), renamed);
        QCOMPARE(dir->mCurDir->mName, renamed);
        // The topic room holding it refreshed; the folder's next requests use the new path.
        QTRY_COMPARE(int(fx->server.requestsTo("/file/getUserFileList").size()), topicListings + 1);
        dismissalsDone();
        QTest::mouseClick(dir->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(fx->server.requestsTo("/file/getUserFileList").last().query.value("path"),
                     "/旅行照片/" + renamed + "/");
        // A deletion inside sends the folder's path and the topic's node id.
        QTRY_COMPARE(int(tiles(dir->pagingView()).size()), inside);
        dismissalsDone();
        QTest::mouseClick(dir->moreButton(), Qt::LeftButton);
        choose("编辑");
        dismissalsDone();
        QTest::mouseClick(tiles(dir->pagingView()).at(0), Qt::LeftButton);
        QCOMPARE(dir->deleteButton()->title(), QStringLiteral("删除(1)"));
        dismissalsDone();
        QTest::mouseClick(dir->deleteButton(), Qt::LeftButton);
        choose("删除文件");
        // A rename and a deletion use the same address. init() cleared the record, so just these
        // two are counted, and the action type tells them apart.
        QTRY_COMPARE(fx->server.requestsTo("/file/commit").size(), 2); // the rename, then the deletion
        const RecordedRequest del = fx->server.requestsTo("/file/commit").last();
        QCOMPARE(del.query.value("actionType"), QStringLiteral("rm"));
        QCOMPARE(del.query.value("path"), "/旅行照片/" + renamed + "/");
        // The node sent is the topic's, not the folder's own; the folder is named by the path
        // alone.
        QCOMPARE(del.query.value("nodeId"), topic->mFolderNodeId);
        // The folder loses one file for good. The number inside was read at the start, so the case
        // does not depend on what the sample model held.
        QTRY_COMPARE(int(tiles(dir->pagingView()).size()), inside - 1);
    }

    // The confirmations before anything is deleted, over the rooms that ask them: the files of a topic,
    // the files of a folder and the topic itself. Cancelled, nothing is sent.
    void deleteConfirmations()
    {
        UserThemeRoom *topic = openTopic("1001", "1001", "旅行照片");
        waitForTopic(topic);
        toList(topic);
        QTRY_VERIFY(topic->mPoolList);
        QTRY_COMPARE(tiles(topic->pagingView()).size(), topic->mPoolList->mList.size());
        QTRY_VERIFY(thumbnailsShown(topic->pagingView()));
        // Counted before the first question. Comparing with it after every cancelled one shows
        // which of the three let a deletion through.
        const int commits = int(fx->server.requestsTo("/file/commit").size());
        ItemView *folderTile = nullptr;
        ItemView *fileTile = nullptr;
        // Takes the first folder and the last file. Both pointers are used after several dialogs,
        // which holds only as long as the list is not rebuilt in between; cancelling every
        // question keeps it so.
        for (ItemView *t : tiles(topic->pagingView())) {
            const bool dir = std::any_cast<std::shared_ptr<File>>(t->mData())->mIsDir;
            if (dir && !folderTile)
                folderTile = t;
            if (!dir)
                fileTile = t;
        }
        QVERIFY(folderTile && fileTile);

        // The topic's files.
        dismissalsDone();
        QTest::mouseClick(topic->moreButton(), Qt::LeftButton);
        choose("编辑");
        dismissalsDone();
        QTest::mouseClick(fileTile, Qt::LeftButton);
        QCOMPARE(topic->deleteButton()->title(), QStringLiteral("删除(1)"));
        dismissalsDone();
        QTest::mouseClick(topic->deleteButton(), Qt::LeftButton);
        ZorvActionSheet *sheet = shownSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), QStringList{"删除文件"});
        QVERIFY(saveScreenShowing(ScreenShot::sheetPanel(sheet), "themeroom-delete-confirm.png"));
        // Closes the question without an answer. Edit mode goes on after that, so the done button
        // is needed to bring the head back.
        sheet->dismissWithClickedButtonIndex(-1);
        dismissalsDone();
        QTest::mouseClick(topic->doneButton(), Qt::LeftButton);
        QCOMPARE(int(fx->server.requestsTo("/file/commit").size()), commits);

        // The topic itself, from its own dialog.
        dismissalsDone();
        QTest::mouseClick(topic->moreButton(), Qt::LeftButton);
        choose("修改主题");
        auto *dialog = qobject_cast<CreateOrModifyTopicController *>(ZorvModalViewManager::instance()->presentedDialogs().value(0));
        QVERIFY(dialog);
        // The delete button is not there as soon as the dialog is, so the case waits for it to
        // exist and then for it to be really on screen.
        QTRY_VERIFY(dialog->deleteButton);
        QVERIFY(QTest::qWaitFor([&] { return ScreenShot::isShown(dialog->deleteButton); }));
        dismissalsDone();
        QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
        QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
        ZorvAlertView *alert = ZorvAlertView::visibleAlerts().first();
        QCOMPARE(alert->message(), QStringLiteral("主题删除后将无法恢复，确认删除？"));
        QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "确定"}));
        QVERIFY(saveScreenShowing(alert, "themeroom-delete-topic-confirm.png"));
        dismissalsDone();
        // The first button is "取消", as the titles above confirm. Pressing the other one would
        // delete the topic that the rest of the file works with.
        QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(ZorvAlertView::visibleAlerts().isEmpty());
        QCOMPARE(int(fx->server.requestsTo("/file/commit").size()), commits);
        // The topic dialog stays open after its alert is cancelled and would cover the tile tapped
        // next.
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);

        // The files of a folder.
        dismissalsDone();
        QTest::mouseClick(folderTile, Qt::LeftButton);
        app->navController()->finishTransition();
        auto *dir = qobject_cast<UserDirRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(dir);
        QTRY_VERIFY(dir->mFiles);
        QTRY_COMPARE(int(tiles(dir->pagingView()).size()), int(dir->mFiles->mList.size()));
        QVERIFY(!tiles(dir->pagingView()).isEmpty());
        QTRY_VERIFY(thumbnailsShown(dir->pagingView()));
        dismissalsDone();
        QTest::mouseClick(dir->moreButton(), Qt::LeftButton);
        choose("编辑");
        dismissalsDone();
        QTest::mouseClick(tiles(dir->pagingView()).at(0), Qt::LeftButton);
        QCOMPARE(dir->deleteButton()->title(), QStringLiteral("删除(1)"));
        dismissalsDone();
        QTest::mouseClick(dir->deleteButton(), Qt::LeftButton);
        sheet = shownSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), QStringList{"删除文件"});
        QVERIFY(saveScreenShowing(ScreenShot::sheetPanel(sheet), "folderroom-delete-confirm.png"));
        // The folder room is left in edit mode with a file selected. Nothing follows in this case,
        // and cleanup() takes the whole app down.
        sheet->dismissWithClickedButtonIndex(-1);
        QCOMPARE(int(fx->server.requestsTo("/file/commit").size()), commits);
    }

    // The folder's own dialog from its room's menu, showing its name.
    void folderRenameDialog()
    {
        UserThemeRoom *topic = openTopic("1001", "1001", "旅行照片");
        waitForTopic(topic);
        toList(topic);
        QTRY_VERIFY(topic->mPoolList);
        QTRY_COMPARE(tiles(topic->pagingView()).size(), topic->mPoolList->mList.size());
        ItemView *folderTile = nullptr;
        for (ItemView *t : tiles(topic->pagingView()))
            if (!folderTile && std::any_cast<std::shared_ptr<File>>(t->mData())->mIsDir)
                folderTile = t;
        // Needs at least one folder left in the topic; the deletions before this case take files
        // for that reason.
        QVERIFY(folderTile);
        const QString name = std::any_cast<std::shared_ptr<File>>(folderTile->mData())->mName;
        dismissalsDone();
        QTest::mouseClick(folderTile, Qt::LeftButton);
        app->navController()->finishTransition();
        auto *dir = qobject_cast<UserDirRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(dir);
        QTRY_VERIFY(dir->mFiles);
        QTRY_COMPARE(int(tiles(dir->pagingView()).size()), int(dir->mFiles->mList.size()));
        QTRY_VERIFY(thumbnailsShown(dir->pagingView()));
        dismissalsDone();
        QTest::mouseClick(dir->moreButton(), Qt::LeftButton);
        choose("修改目录信息");
        auto *rename = qobject_cast<CreateOrModifyDirController *>(ZorvModalViewManager::instance()->presentedDialogs().value(0));
        QVERIFY(rename);
        QCOMPARE(rename->titleLabel->text(), QStringLiteral("修改目录信息"));
        QCOMPARE(rename->dirNameField->text(), name);
        // The dialog opens with the present name filled in and so with nothing to send. The case
        // stops at the picture and changes nothing in the model; cleanup() closes the dialog.
        QVERIFY(!rename->commitButton->isEnabled());
        QVERIFY(saveScreenShowing(rename->contentView(), "folderroom-rename-dialog.png"));
    }

    // A toast still on show when a question opens after it (a failed deletion, the delete button tapped
    // again) lies over the question.
    void toastOverAQuestionOpenedAfterIt()
    {
        UserThemeRoom *topic = openTopic("1001", "1001", "旅行照片");
        waitForTopic(topic);
        dismissalsDone();
        QTest::mouseClick(topic->moreButton(), Qt::LeftButton);
        choose("修改主题");
        auto *dialog = qobject_cast<CreateOrModifyTopicController *>(ZorvModalViewManager::instance()->presentedDialogs().value(0));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->deleteButton);
        QVERIFY(QTest::qWaitFor([&] { return ScreenShot::isShown(dialog->deleteButton); }));
        // The toast is put up directly, with the text of a failed deletion, so no request has to
        // fail for it. It must be on show before the alert opens, because the order of the two is
        // what is tested.
        ZorvUIManager::showHintAtCenter(QStringLiteral("删除主题失败"), 1000, HintView::Failure);
        auto *hint = app->window()->findChild<HintView *>();
        QVERIFY(hint);
        dismissalsDone();
        QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
        QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
        ZorvAlertView *alert = ZorvAlertView::visibleAlerts().first();
        // Without an overlap the picture could not tell which of the two lies on top, and the case
        // would pass for nothing.
        QVERIFY(alert->geometry().intersects(hint->geometry()));
        QVERIFY(saveScreenShowing(hint, "themeroom-toast-over-alert.png"));
        QVERIFY(ScreenShot::isShown(alert));
        // cleanup() closes sheets and dialogs but names no alerts, so this one is closed here,
        // with the index of its first button.
        alert->dismissWithClickedButtonIndex(0);
    }

    void folderRoomEdgeCases()
    {
        useCanned(true);
        auto node = std::make_shared<File>();
        node->mIsDir = true;
        node->mName = "空";
        node->mPath = "/t/";
        node->mUserId = "1002";
        node->mTopicNodeId = "9";
        // A folder room needs a folder: no node gives no room, and neither does the plain file
        // tried below. Callers have to expect null.
        QVERIFY(!UserDirRoom::create(nullptr, "1002", {}));
        auto file = std::make_shared<File>();
        QVERIFY(!UserDirRoom::create(file, "1002", {}));
        // Every node withheld: the no-items view, not the withheld tile; the nickname unknown: "他".
        canned->listing = {{"nodes", QVariantList{Canned::node("a.jpg", 1)}}, {"nodesNum", 1}, {"auth", 1},
                           {"isNodesFilted", 1}};
        UserDirRoom *room = UserDirRoom::create(node, "1002", QString());
        ZorvUIManager::showViewControllerWithNavigationController(room, false);
        QTRY_COMPARE(noItemsText(room->pagingView()), QStringLiteral("暂无文件,您可以返回查看其它内容"));
        QCOMPARE(room->titleMenuArray().first()->mMenuName, QStringLiteral("他的空间"));
        QCOMPARE(canned->server.requestsTo("/file/getUserFileList").last().query.value("path"), QStringLiteral("/t/空/"));
        // Some left: the withheld tile after them.
        canned->listing = {{"nodes", QVariantList{Canned::node("a.jpg"), Canned::node("b.jpg", 2)}}, {"nodesNum", 2},
                           {"auth", 1}, {"isNodesFilted", 2}};
        dismissalsDone();
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        // One shown file and the notice make 2. The no-items view of the first listing has to be
        // gone as well, and the notice has a wording of its own in a folder.
        QTRY_COMPARE(tileCount(room->pagingView()), 2);
        QVERIFY(room->pagingView()->noItemTipView() == nullptr);
        QCOMPARE(withheldLabel(room->pagingView())->text(), QStringLiteral("该主题内有文件合法性存疑暂不公开"));
        // Another's folder: no upload, share only for a public topic.
        QVERIFY(!room->uploadButton());
        // The node has no topic status yet, so the menu is empty. The room shares the node and
        // builds the menu on each call, which is why setting the status to 1 afterwards is enough
        // to add "分享".
        QCOMPARE(room->getMoreBtnMenu(), QStringList());
        node->mTopicStatus = 1;
        QCOMPARE(room->getMoreBtnMenu(), QStringList{"分享"});
        // A refused listing.
        canned->listing = {{"nodes", QVariantList{}}, {"auth", 0}};
        dismissalsDone();
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(hints().contains("您的权限不足"));
        QVERIFY(room->hasNoData);
    }

    // ---- the guestbook page

    void lastPageIsTheGuestbook()
    {
        signInAs("bob@zorv.test", "bob-1002");
        // Signing in as bob sent requests of its own after init() had cleared the record.
        fx->server.clearRequests();
        UserThemeRoom *room = openTopic("1001", "1001", "旅行照片", QStringLiteral("Alice"));
        waitForTopic(room);
        QTRY_VERIFY(!room->compoundListingView->listItems.isEmpty());
        QTRY_VERIFY(!room->mIsWfFileRefresh);
        // Swiped page by page to the last one: the guestbook.
        for (int i = 0; i < 10 && !room->pagingView()->currentPageIsFooterPage(); ++i) {
            // Turns one page at a time, as a user would, since the wall may load more on the way
            // and push the guestbook further back. Waiting for the load keeps the next swipe from
            // starting on a page that is about to change. Ten swipes are the limit.
            ZorvScrollViewDriver::swipe(room->pagingView()->contentView(), QPoint(900, 300), QPoint(600, 300));
            QTRY_VERIFY(!room->pagingView()->contentView()->isDecelerating());
            QTest::qWait(0);
            QTRY_VERIFY(!room->mIsWfFileRefresh);
        }
        QVERIFY(room->pagingView()->currentPageIsFooterPage());
        QCOMPARE(room->pagingView()->currentPageNumber(), room->pagingView()->getTotalPageNumber());
        QTRY_VERIFY(room->mCommentView);
        GuestbookView *book = room->mCommentView;
        QVERIFY(book->isVisible());
        QCOMPARE(book->parentWidget(), room->mFooterPage.data());
        QCOMPARE(book->geometry(), QRect(10, 20, 968, 586));
        QCOMPARE(book->folder(), room->mCurFolder);
        // The guestbook belongs to the topic and not to one of its two views, so the switch
        // between them is hidden on this page.
        QVERIFY(!room->mSwitchView->isVisible());
        // The topic's followers and its comments.
        QTRY_COMPARE(book->followerViews().size(), 2);
        QVERIFY(book->followerView("1002") && book->followerView("1003"));
        // Building the page and the arrival of the topic record could each start a load; there
        // must be just one.
        QCOMPARE(fx->server.requestsTo("/following/getFolderFollowerList").size(), 1);
        CommentView *comments = book->commentController()->commentView();
        QTRY_VERIFY(!comments->itemList().isEmpty());
        // Reads the list afresh on each call, so it can be polled. Rows that hold no comment are
        // passed over.
        auto contents = [comments] {
            QStringList out;
            for (const ZorvTableItem &item : comments->itemList())
                if (const auto c = item.as<Comment>())
                    out << c->mContent;
            return out;
        };
        QVERIFY(contents().contains(QStringLiteral("留言：照片都很棒")));

        // Writing a message: the input row opens the dialog, the send goes out, the list shows it.
        const int added = int(fx->server.requestsTo("/comment/add").size());
        auto *input = book->findChild<ZorvButton *>("guestbookWrite");
        QVERIFY(input);
        QTest::mousePress(input, Qt::LeftButton);
        QTest::mouseRelease(input, Qt::LeftButton);
        QTRY_VERIFY(!ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
        // The last dialog presented is the one on top. The input is looked up inside it, so
        // another text field in the window cannot be taken by mistake.
        auto *writer = ZorvModalViewManager::instance()->presentedDialogs().last()->view()->findChild<CommentWriteView *>();
        QVERIFY(writer);
        writer->textView()->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("路过留个言"));
        QCoreApplication::sendEvent(writer->textView(), &commit);
        dismissalsDone();
        QTest::mouseClick(writer->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(int(fx->server.requestsTo("/comment/add").size()), added + 1);
        QTRY_VERIFY(contents().contains(QStringLiteral("路过留个言")));
        // The dialog closes itself after a good send. It has to be gone before the picture is
        // taken and the refresh button behind it is clicked.
        QTRY_VERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
        clearHints();
        saveScreen(room->view()->window(), "themeroom-guestbook.png");

        // The refresh button on this page refreshes only the guestbook.
        const int walls = int(fx->server.requestsTo("/waterfall/listByTheme").size());
        dismissalsDone();
        QTest::mouseClick(room->refreshButton(), Qt::LeftButton);
        // The followers are asked for a second time while the wall's count stays the same. The
        // guestbook is also still the same widget, so a refresh loads new content into it and does
        // not build another.
        QTRY_COMPARE(fx->server.requestsTo("/following/getFolderFollowerList").size(), 2);
        QTRY_COMPARE(book->followerViews().size(), 2);
        QCOMPARE(int(fx->server.requestsTo("/waterfall/listByTheme").size()), walls);
        QCOMPARE(room->mCommentView.data(), book);
        // Back on a content page the switch shows again.
        ZorvScrollViewDriver::swipe(room->pagingView()->contentView(), QPoint(300, 300), QPoint(600, 300));
        QTRY_VERIFY(!room->pagingView()->contentView()->isDecelerating());
        QTRY_VERIFY(!room->pagingView()->currentPageIsFooterPage());
        QVERIFY(room->mSwitchView->isVisible());
    }

    void guestbookBuiltBeforeTheTopicLoadsWithIt()
    {
        // The footer page built while the topic query is still out: the guestbook asks for
        // nothing until the topic record comes, then loads it.
        fx->server.setFault("/folder/getFolderList", {StandInFault::Delay, 1500}, 1);
        UserThemeRoom *room = openTopic("1001", "1001", "旅行照片");
        QVERIFY(!room->mCurFolder);
        // Calls what the paging view would call for its last page. The page then belongs to the
        // caller, so the case holds it and deletes it on return, while the app still exists.
        std::unique_ptr<QWidget> page(room->zorvPagingViewFooterPageAtIndex(room->pagingView(), 1));
        QVERIFY(room->mCommentView);
        QCOMPARE(room->mCommentView->parentWidget(), page.get());
        QVERIFY(!room->mCommentView->folder());
        // Without a topic there is no node to ask for, so an early request could only be wrong.
        // When the record comes the room passes it on, and exactly one request follows.
        QCOMPARE(fx->server.requestsTo("/following/getFolderFollowerList").size(), 0);
        waitForTopic(room);
        QCOMPARE(room->mCommentView->folder(), room->mCurFolder);
        QTRY_COMPARE(fx->server.requestsTo("/following/getFolderFollowerList").size(), 1);
        QTRY_VERIFY(!room->mCommentView->followerViews().isEmpty());
    }

    // ---- title menu

    void titleMenuOpensTheUsersRooms_data()
    {
        QTest::addColumn<bool>("folderRoom");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        // The place in this table is also the place in the menu, so the rows must keep the menu's
        // order.
        const struct {
            const char *tag;
            int kind;
            const char *title;
        } entries[] = {{"space", UserSocialRoom::kMainRoom, "小波的空间"},
                       {"fans", UserSocialRoom::kFansRoom, "小波的粉丝"},
                       {"likes", UserSocialRoom::kFavoriteRoom, "小波的喜欢"},
                       {"followed topics", UserSocialRoom::kFollowingRoom, "小波关注的主题"}};
        // Two kinds of room times four entries make eight rows, tagged for example "folder fans".
        // Both kinds share one expected result, since the menu depends on the user and not on the
        // room.
        for (bool folder : {false, true})
            for (int i = 0; i < 4; ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(folder ? "folder" : "topic", entries[i].tag)))
                    << folder << i << entries[i].kind << QString::fromUtf8(entries[i].title);
    }
    void titleMenuOpensTheUsersRooms()
    {
        QFETCH(bool, folderRoom);
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(QString, title);
        // Alice in a room of bob's: the menu leads to bob's rooms, under his nickname.
        BasedMainViewController *room = nullptr;
        // A folder room is made from a file node, filled in by hand here with what the room reads.
        // The topic's node id comes from the model, so its requests are answered like real ones.
        if (folderRoom) {
            auto node = std::make_shared<File>();
            node->mIsDir = true;
            node->mName = QStringLiteral("火锅");
            node->mPath = QStringLiteral("/美食/");
            node->mUserId = QStringLiteral("1002");
            node->mTopicNodeId = fx->nodeId("1002", "/美食");
            room = UserDirRoom::create(node, QStringLiteral("1002"), QStringLiteral("小波"));
            ZorvUIManager::showViewControllerWithNavigationController(room, false);
        } else {
            room = openTopic("1002", "1002", "美食", QStringLiteral("小波"));
        }
        QVERIFY(room);
        QCOMPARE(room->titleMenuArray().size(), 4);
        dismissalsDone();
        QTest::mouseClick(room->mTitleView()->mTitleBtn(), Qt::LeftButton);
        MenuView *menu = room->mTitleView()->mMenu();
        QVERIFY(menu);
        // The entries are found by object name, numbered from 0, and not by caption, so the row's
        // index is tested against the room it opens.
        auto *entry = menu->findChild<ZorvButton *>(QStringLiteral("menuEntry%1").arg(index));
        QVERIFY(entry);
        dismissalsDone();
        QTest::mouseClick(entry, Qt::LeftButton);
        app->navController()->finishTransition();
        auto *opened = qobject_cast<UserSocialRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(opened);
        QCOMPARE(int(opened->roomKind()), kind);
        // The id and the nickname have to travel on to the opened room; alice is signed in, and a
        // room that fell back to the current user would show hers.
        QCOMPARE(opened->mUserId, QStringLiteral("1002"));
        QCOMPARE(opened->mUserNickName, QStringLiteral("小波"));
        QCOMPARE(opened->mTitleView()->mTitleBtn()->title(), title);
        // Back in the room, the menu opens one room a choice.
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), room);
    }

    void ownRoomsMenuLeadsToOnesOwnRooms()
    {
        // No nickname is passed, and the title still says "我的": the room's user is the one signed
        // in. There is no wait for the topic record either, so the menu has to work without it.
        UserThemeRoom *room = openTopic("1001", "1001", "旅行照片");
        dismissalsDone();
        QTest::mouseClick(room->mTitleView()->mTitleBtn(), Qt::LeftButton);
        QVERIFY(room->mTitleView()->mMenu());
        dismissalsDone();
        QTest::mouseClick(room->mTitleView()->mMenu()->findChild<ZorvButton *>(QStringLiteral("menuEntry1")),
                          Qt::LeftButton);
        app->navController()->finishTransition();
        auto *fans = qobject_cast<UserSocialRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(fans);
        QCOMPARE(int(fans->roomKind()), int(UserSocialRoom::kFansRoom));
        QCOMPARE(fans->mUserId, QStringLiteral("1001"));
        QCOMPARE(fans->mTitleView()->mTitleBtn()->title(), QStringLiteral("我的粉丝"));
        // An index beyond the menu opens nothing.
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
        // The menu has entries 0 to 3, so 4 is the first index past its end. The call is made
        // directly because no click could produce it.
        room->didSelectMenuIndex(4, nullptr);
        app->navController()->finishTransition();
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), room);
    }
};

QTEST_MAIN(tst_ThemeRoom)
#include "tst_themeroom.moc"
