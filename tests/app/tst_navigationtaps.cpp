/*
 * Clicks three times at one point of the window and checks that exactly one screen is pushed or
 * popped. Each data row names a road, the change in stack depth and the class expected on top. The
 * helpers build on each other: followed() opens the list of topics, room() goes on from there into
 * one topic and filePage() from there to one file. All rows share one signed-in session, so
 * cleanup() has to bring back the root screen before the next row starts.
 */
#include "E2eApp.h"

#include "CompoundedListingFileView.h"
#include "MainTitleView.h"
#include "PagedRoomScreen.h"
#include "StartPageView.h"
#include "SzFolder.h"
#include "TopicItemView.h"
#include "UserThemeRoom.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvPagingView.h"

using namespace SignInTest;

// Quick taps on the roads that push or pop a screen, against the zorv-service executable: the tap
// that changes the screens is the only one heard, the taps after it land on no screen while the
// change runs (on the leaving screen they would open or close one more).
class tst_NavigationTaps : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    // Bound to the pointer itself, so it sees whatever mE2e.app holds later. mE2e must stay
    // declared above it, since members are initialised in that order.
    std::unique_ptr<App> &mApp = mE2e.app;

    static ZorvViewController *top() { return ZorvUIManager::getNavigationControllerTopViewController(); }
    StartPageView *startView() const { return mApp->startPage()->startPageView(); }
    QWidget *window() const { return mApp->delegate->window(); }
    int depth() const { return int(mApp->nav()->viewControllers().size()); }
    // The helpers call this before they read top() or click on, because a click during a running
    // change is not heard.
    void settle() { mApp->nav()->finishTransition(); }

    // The followed topics, from the start page's button.
    PagedRoomScreen *followed()
    {
        click(startView()->findChild<ZorvButton *>(QStringLiteral("followerNumBtn")));
        settle();
        auto *screen = qobject_cast<PagedRoomScreen *>(top());
        // The screen can be on top before its tiles exist, hence the wait. Failure is reported as
        // null because QVERIFY returns without a value and cannot be used in a helper like this.
        if (!screen || !QTest::qWaitFor([screen] { return bool(travelTile(screen)); }, 20000))
            return nullptr;
        return screen;
    }
    static TopicItemView *travelTile(PagedRoomScreen *screen)
    {
        // Gives null while the page is not built or no tile carries the topic yet, so it can be
        // polled as a wait condition.
        QWidget *page = screen->pagingView()->pageView(1);
        for (TopicItemView *t : page ? page->findChildren<TopicItemView *>() : QList<TopicItemView *>())
            if (t->mTopic() && t->mTopic()->mName == QStringLiteral("旅行照片"))
                return t;
        return nullptr;
    }
    // 旅行照片's room, its first tiles shown.
    UserThemeRoom *room()
    {
        PagedRoomScreen *screen = followed();
        if (!screen)
            return nullptr;
        // No null test is needed here: followed() returns a screen only after it has found this
        // tile.
        QTest::mouseClick(travelTile(screen), Qt::LeftButton, {}, QPoint(20, 20));
        settle();
        auto *r = qobject_cast<UserThemeRoom *>(top());
        if (!r || !QTest::qWaitFor([r] { return bool(fileTile(r)); }, 20000))
            return nullptr;
        return r;
    }
    static QWidget *fileTile(UserThemeRoom *r)
    {
        // Looks at the page on show and gives null until it has a tile, which lets room() poll it.
        // The click target is the tile's picture background, not the tile.
        QWidget *page = r->pagingView()->pageView(r->pagingView()->currentPageNumber());
        const auto tiles = page ? page->findChildren<CompoundedListingFileView *>() : QList<CompoundedListingFileView *>();
        return tiles.isEmpty() ? nullptr : tiles.first()->fileImageBkg();
    }
    // The file page of the room's first tile, shown.
    FilePreviewController *filePage()
    {
        UserThemeRoom *r = room();
        if (!r)
            return nullptr;
        click(fileTile(r));
        settle();
        auto *page = qobject_cast<FilePreviewController *>(top());
        // Being on top is not enough; the file page is ready for clicks only in the Shown state.
        if (!page || !QTest::qWaitFor([page] { return page->state() == FilePreviewController::State::Shown; }, 20000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // launch is false so that the value persisted below is in place before mE2e.launch()
        // starts the app.
        const QString failed = mE2e.start({.filePageGuideSeen = true, .launch = false});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
        QVERIFY(mE2e.launch());
        QVERIFY(mE2e.signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002")));
        QTRY_COMPARE_WITH_TIMEOUT(top(), static_cast<ZorvViewController *>(mApp->delegate->viewController()), 10000);
        settle();
    }
    void cleanup()
    {
        // Runs after a failed row too, possibly in the middle of a change, which is ended before
        // the jump to the root.
        settle();
        ZorvUIManager::gotoRootViewWithAnimated(false);
    }
    void cleanupTestCase() { mE2e.stop(); }

    void quickTapsChangeOneScreen_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a start page button") << "start" << 1 << "UserFollowingRoom";
        QTest::newRow("a topic tile") << "followed" << 1 << "UserThemeRoom";
        QTest::newRow("a file tile of a room") << "room" << 1 << "FilePreviewController";
        QTest::newRow("返回 of the file page") << "page back" << -1 << "UserThemeRoom";
        QTest::newRow("返回 of a room") << "room back" << -1 << "UserFollowingRoom";
    }
    // Three taps at once at the place of the road's control: one screen pushed or popped.
    void quickTapsChangeOneScreen()
    {
        QFETCH(QString, road);
        QFETCH(int, change);
        QFETCH(QString, shown);
        QWidget *target = nullptr;
        if (road == "start") {
            target = startView()->findChild<ZorvButton *>(QStringLiteral("followerNumBtn"));
        } else if (road == "followed") {
            PagedRoomScreen *screen = followed();
            QVERIFY(screen);
            target = travelTile(screen);
        } else if (road == "room") {
            UserThemeRoom *r = room();
            QVERIFY(r);
            target = fileTile(r);
        } else if (road == "page back") {
            FilePreviewController *page = filePage();
            QVERIFY(page);
            target = page->filePreview()->backButton();
        } else {
            UserThemeRoom *r = room();
            QVERIFY(r);
            target = r->mTitleView()->mBackBtn();
        }
        QVERIFY(target && target->isVisible());
        // Read after the helpers have pushed their own screens, so only the clicks below count:
        // with 4 screens before, "page back" has to leave 3.
        const int before = depth();
        // Worked out before the first click, as the control may leave with its screen. A control
        // of 100 x 40 gives its own point (49, 19), then moved to window coordinates.
        const QPoint at = target->mapTo(window(), QRect(QPoint(0, 0), target->size()).center());
        // The clicks go to the window, not to the control, so Qt hands each one to whatever lies
        // under the point by then. Sent to the widget, the later clicks could never reach a new
        // screen.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, at);
        // The stack must have its new depth as soon as the clicks return, while the change may
        // still be running.
        QCOMPARE(depth(), before + change);
        QCOMPARE(QString::fromLatin1(top()->metaObject()->className()), shown);
        // Nothing more follows once the change has ended.
        QTRY_VERIFY(!mApp->nav()->isTransitioning());
        QCOMPARE(depth(), before + change);
        QCOMPARE(QString::fromLatin1(top()->metaObject()->className()), shown);
    }
};

QTEST_MAIN(tst_NavigationTaps)
#include "tst_navigationtaps.moc"
