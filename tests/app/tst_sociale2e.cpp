/*
 * Drives one client process through several signed-in sessions against a single running service,
 * checking what each screen shows once the service has answered. The service is started once for
 * the whole run, while signIn launches a new client for each test and cleanup destroys it, so what
 * one test changes on the service is there for the next. A test walks the navigation stack: it
 * clicks, finishes the transition, casts the top controller to the expected screen and then polls
 * until the data has arrived. Because of the shared service data, the order of the test slots is
 * part of the design.
 */
#include "E2eApp.h"

#include "CategoryMenu.h"
#include "CompoundedListingFactory.h"
#include "Comment.h"
#include "CommentView.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "ExcellentTopicViewController.h"
#include "GridFactory.h"
#include "GridPagingCellView.h"
#include "GuestbookView.h"
#include "HotWord.h"
#include "MessageCell.h"
#include "Message.h"
#include "MessageCenterController.h"
#include "MainTitleView.h"
#include "MenuView.h"
#include "ModalViewController.h"
#include "PagedRoomScreen.h"
#include "ZorvModalViewManager.h"
#include "SearchTopicViewController.h"
#include "SearchView.h"
#include "SearchViewController.h"
#include "StartPageView.h"
#include "SzFolder.h"
#include "TopicFromExcellentTopicViewController.h"
#include "TopicImageView.h"
#include "TopicItemView.h"
#include "UserFansRoom.h"
#include "UserItemView.h"
#include "UserMainRoom.h"
#include "UserPortraitView.h"
#include "UserThemeRoom.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvListView.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTableView.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvTextInput.h"
#include "promotedView.h"

using namespace SignInTest;

// The message centre, curated topics and search against the zorv-service executable, signed in
// through the client, from the start page, with clicks and keys.
class tst_SocialEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the tests, cleanup after each test even when it failed,
    // and cleanupTestCase once at the end.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    // Test slots run in the order declared here. This one must stay ahead of bob's message test,
    // which expects the accepted application among his messages.
    void alicePassesBobsApplication();
    void bobSeesTheTopicAndIgnoresTheNotice();
    void curatedTopicsAndSearch();
    void bobOnTheGuestbookFollowsCarol();

private:
    // Valid only between signIn and cleanup, since it goes through the running client.
    StartPageView *view() const { return mApp->startPage()->startPageView(); }
    ZorvViewController *top() const { return ZorvUIManager::getNavigationControllerTopViewController(); }
    void signIn(const QString &account, const QString &password);
    MessageCenterController *openMessages();
    QList<MessageCell *> rows(MessageCenterController *centre) const;
    void back();
    // Opens the entry of the screen's title menu by clicks; the room it opened.
    ZorvViewController *openMenuEntry(BasedMainViewController *screen, int index);

    // Must stay declared before mApp, which is a reference bound to a member of this object.
    E2eApp mE2e;
    // An alias, not a second owner: resetting it destroys the client held by mE2e, and a later
    // launch shows through it.
    std::unique_ptr<App> &mApp = mE2e.app;
};

void tst_SocialEndToEnd::initTestCase()
{
    // Starts without launching a client, because each test launches its own in signIn. An empty
    // string means success; otherwise it is the text shown with the failure.
    const QString failed = mE2e.start({.launch = false});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Stored before the first client is launched, so it is written ahead of the first start page.
    ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
}

void tst_SocialEndToEnd::cleanup()
{
    // Destroys only the client. The service stays up with its data until cleanupTestCase, and the
    // next signIn launches again.
    mApp.reset();
}

void tst_SocialEndToEnd::cleanupTestCase()
{
    mE2e.stop();
}

void tst_SocialEndToEnd::signIn(const QString &account, const QString &password)
{
    // The session is reset before the launch, so the new client does not begin with the previous
    // test's account.
    resetSession();
    QVERIFY(mE2e.launch());
    QVERIFY(mE2e.signIn(account, password));
    // Sign-in finishes asynchronously, so this waits until the delegate's own controller is on
    // top. The cast gives both sides the same pointer type, which the comparison macro needs.
    QTRY_COMPARE_WITH_TIMEOUT(top(), static_cast<ZorvViewController *>(mApp->delegate->viewController()), 10000);
    mApp->nav()->finishTransition();
}

MessageCenterController *tst_SocialEndToEnd::openMessages()
{
    // Returns null when the top screen is not a message centre or its first page does not arrive
    // within 10 seconds. Callers check the result, which ends the test there.
    click(view()->findChild<ZorvButton *>(QStringLiteral("messagerBtn")));
    mApp->nav()->finishTransition();
    auto *centre = qobject_cast<MessageCenterController *>(top());
    // Its first page in: the wait indicator gone.
    if (centre && !QTest::qWaitFor([centre] { return !centre->messageList()->indicator(); }, 10000))
        return nullptr;
    return centre;
}

QList<MessageCell *> tst_SocialEndToEnd::rows(MessageCenterController *centre) const
{
    // Collected anew on each call, so a polled expression sees the current cells. Child order need
    // not match screen order, hence the sort by y: first() is the topmost visible row.
    QList<MessageCell *> out;
    for (MessageCell *c : centre->messageList()->tableView()->findChildren<MessageCell *>())
        if (c->isVisible())
            out << c;
    std::sort(out.begin(), out.end(), [](MessageCell *a, MessageCell *b) { return a->y() < b->y(); });
    return out;
}

void tst_SocialEndToEnd::back()
{
    // Leaves the screen below on top without checking which one it is; callers that go on using it
    // cast or compare top() again.
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    mApp->nav()->finishTransition();
}

void tst_SocialEndToEnd::alicePassesBobsApplication()
{
    signIn(QStringLiteral("alice@zorv.test"), QStringLiteral("alice-1001"));
    MessageCenterController *centre = openMessages();
    QVERIFY(centre);
    // Polled because the indicator being gone does not by itself prove that a visible cell exists,
    // and first() needs a non-empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!rows(centre).isEmpty(), 10000);
    MessageCell *row = rows(centre).first();
    // Type 1 is the application row, with the applicant's name in label 0 and the topic's name in
    // label 2.
    QCOMPARE(row->mMessageItem()->msgType, 1);
    QCOMPARE(row->sentenceLabels().at(0)->text(), QStringLiteral("小波"));
    QCOMPARE(row->sentenceLabels().at(2)->text(), QStringLiteral("读书笔记"));
    saveScreen(centre->view(), QStringLiteral("messagecenter-e2e-application.png"));
    click(row->mAgreeBtn());
    // The application is alice's only message, so agreeing to it empties the list and the tip for
    // an empty list appears.
    QTRY_VERIFY_WITH_TIMEOUT(centre->messageList()->noItemTipsView(), 10000);
}

void tst_SocialEndToEnd::bobSeesTheTopicAndIgnoresTheNotice()
{
    signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002"));
    // The badge may not exist yet, so the pointer is tested before its visibility on each poll.
    QTRY_VERIFY_WITH_TIMEOUT(view()->messageTip() && view()->messageTip()->isVisible(), 10000);
    MessageCenterController *centre = openMessages();
    QVERIFY(centre);
    QTRY_COMPARE_WITH_TIMEOUT(rows(centre).size(), 2, 10000);
    MessageCell *accepted = nullptr;
    MessageCell *notice = nullptr;
    // The conditional picks which pointer to assign: type 2 goes to accepted, anything else to
    // notice. Two rows of types 2 and 4 fill both; two rows of type 2 would leave notice null and
    // fail the next check.
    for (MessageCell *c : rows(centre))
        (c->mMessageItem()->msgType == 2 ? accepted : notice) = c;
    QVERIFY(accepted && notice);
    // The loop took any type other than 2 as the notice, so the exact type is confirmed here.
    QCOMPARE(notice->mMessageItem()->msgType, 4);
    // The accepted application leads to the topic, whose files bob may now see.
    click(accepted->mSeeTopicBtn());
    mApp->nav()->finishTransition();
    auto *room = qobject_cast<UserThemeRoom *>(top());
    QVERIFY(room);
    // Ties the opened room to the message: both must carry the same node id.
    QCOMPARE(room->mFolderNodeId, accepted->mMessageItem()->nodeID);
    QTRY_VERIFY_WITH_TIMEOUT(!room->view()->findChildren<ZorvPagingView *>().isEmpty(), 10000);
    back();
    // Ignoring the notice deletes it: gone on reopening.
    centre = qobject_cast<MessageCenterController *>(top());
    QVERIFY(centre);
    // The rows are looked up again after coming back, rather than relying on cell pointers taken
    // before the topic was opened.
    QTRY_COMPARE_WITH_TIMEOUT(rows(centre).size(), 2, 10000);
    for (MessageCell *c : rows(centre))
        if (c->mMessageItem()->msgType == 4)
            notice = c;
    click(notice->mIgnoreBtn());
    // Counts the list's items, not its visible cells. The cast to int matches the type of the
    // literal for the comparison.
    QTRY_COMPARE_WITH_TIMEOUT(int(centre->messageList()->itemList().size()), 1, 10000);
    back();
    // Opening the centre again loads the list afresh, so a count of 1 shows that the deletion
    // reached the service and not just the earlier screen.
    centre = openMessages();
    QVERIFY(centre);
    QTRY_COMPARE_WITH_TIMEOUT(int(centre->messageList()->itemList().size()), 1, 10000);
    QCOMPARE(rows(centre).first()->mMessageItem()->msgType, 2);
    back();
    // The listed messages count as read: the next poll hides the badge.
    QTRY_VERIFY_WITH_TIMEOUT(view()->messageTip()->isHidden(), 15000);
}

void tst_SocialEndToEnd::curatedTopicsAndSearch()
{
    signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002"));
    click(view()->findChild<ZorvButton *>(QStringLiteral("topicBtn")));
    mApp->nav()->finishTransition();
    auto *curated = qobject_cast<ExcellentTopicViewController *>(top());
    QVERIFY(curated);
    // The page total is known only after the first answer; the unsigned literal matches the
    // getter's type.
    QTRY_COMPARE_WITH_TIMEOUT(curated->paginationView()->getTotalPageNo(), 2u, 10000);
    // Calls the slider's handler directly instead of dragging it: to page 2, which must fill with
    // tiles, then back to page 1.
    curated->paginationView()->onZorvPaginationSliderValueChanged(2.0f, 1);
    QTRY_VERIFY_WITH_TIMEOUT(curated->pagingView()->pageView(2)
                                 && !curated->pagingView()->pageView(2)->findChildren<TopicImageView *>().isEmpty(),
                             10000);
    curated->paginationView()->onZorvPaginationSliderValueChanged(1.0f, 1);
    // Page 1 may first stand as its loading placeholder: the tile is read once the page is built.
    const auto travelTile = [curated]() -> TopicImageView * {
        // A page not built yet yields an empty list and so null, which makes the caller poll
        // again.
        QWidget *page = curated->pagingView()->pageView(1);
        for (TopicImageView *t : page ? page->findChildren<TopicImageView *>() : QList<TopicImageView *>())
            if (t->info()->mName == QStringLiteral("旅行"))
                return t;
        return nullptr;
    };
    TopicImageView *travel = nullptr;
    // The assignment inside the condition is intended: each poll stores its result, so travel
    // holds the tile that ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT((travel = travelTile()), 10000);
    click(travel->fileImage());
    mApp->nav()->finishTransition();
    auto *category = qobject_cast<TopicFromExcellentTopicViewController *>(top());
    QVERIFY(category);
    QTRY_VERIFY_WITH_TIMEOUT(!category->mGridManager()->listItems.isEmpty(), 10000);
    back();

    // The search entry from the curated page's menu; the hot word "美食".
    curated->didSelectMenuIndex(2, curated->titleMenuArray().value(2));
    mApp->nav()->finishTransition();
    auto *entry = qobject_cast<SearchTopicViewController *>(top());
    QVERIFY(entry);
    HotWord *food = nullptr;
    // The page pointer is tested first, as page 1 may not exist during the first polls.
    QTRY_VERIFY_WITH_TIMEOUT(entry->pagingView()->pageView(1)
                                 && !entry->pagingView()->pageView(1)->findChildren<HotWord *>().isEmpty(),
                             10000);
    for (HotWord *w : entry->pagingView()->pageView(1)->findChildren<HotWord *>())
        if (w->wordTitle() == QStringLiteral("美食"))
            food = w;
    QVERIFY(food);
    click(food->hotWordBut());
    mApp->nav()->finishTransition();
    auto *results = qobject_cast<SearchViewController *>(top());
    QVERIFY(results);
    QTRY_VERIFY_WITH_TIMEOUT(!results->mItemList().isEmpty(), 10000);
    QCOMPARE(results->mItemList().first()->mName, QStringLiteral("美食"));
    // Typing "随手拍" in the results page's field searches in place.
    typeInto(results->searchTopic()->searchTxt(), QString());
    // Emptied first so that the typed word is the whole query.
    results->searchTopic()->searchTxt()->clear();
    typeText(results->searchTopic()->searchTxt(), QStringLiteral("随手拍"));
    pressReturn(results->searchTopic()->searchTxt());
    // The same controller must still be on top: Return starts a new search without pushing another
    // screen.
    QCOMPARE(top(), results);
    // The list may still hold the earlier results, so being non-empty is not enough; the wait ends
    // when the first item is the new word. The empty test guards first().
    QTRY_VERIFY_WITH_TIMEOUT(!results->mItemList().isEmpty() && results->mItemList().first()->mName == QStringLiteral("随手拍"),
                             10000);
    saveScreen(results->view(), QStringLiteral("search-e2e-typed.png"));
}

ZorvViewController *tst_SocialEndToEnd::openMenuEntry(BasedMainViewController *screen, int index)
{
    // The menu is asked for only after the title click. Index 0 looks for a button named
    // "menuEntry0"; without a menu or such a button the result is null, which the caller's cast
    // passes on to its check.
    click(screen->mTitleView()->mTitleBtn());
    MenuView *menu = screen->mTitleView()->mMenu();
    auto *entry = menu ? menu->findChild<ZorvButton *>(QStringLiteral("menuEntry%1").arg(index)) : nullptr;
    if (!entry)
        return nullptr;
    click(entry);
    mApp->nav()->finishTransition();
    return top();
}

void tst_SocialEndToEnd::bobOnTheGuestbookFollowsCarol()
{
    signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002"));
    // The followed topics from the start page, then "旅行照片".
    click(view()->findChild<ZorvButton *>(QStringLiteral("followerNumBtn")));
    mApp->nav()->finishTransition();
    auto *followed = qobject_cast<PagedRoomScreen *>(top());
    QVERIFY(followed);
    TopicItemView *travel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(followed->pagingView()->pageView(1)
                                 && !followed->pagingView()->pageView(1)->findChildren<TopicItemView *>().isEmpty(),
                             10000);
    for (TopicItemView *t : followed->pagingView()->pageView(1)->findChildren<TopicItemView *>())
        if (t->mTopic()->mName == QStringLiteral("旅行照片"))
            travel = t;
    QVERIFY(travel);
    // Clicks near the tile's top left corner; without a position the click would land in its
    // centre.
    QTest::mouseClick(travel, Qt::LeftButton, {}, QPoint(20, 20));
    mApp->nav()->finishTransition();
    auto *room = qobject_cast<UserThemeRoom *>(top());
    QVERIFY(room);
    QTRY_VERIFY_WITH_TIMEOUT(room->mCurFolder && !room->compoundListingView->listItems.isEmpty(), 10000);

    // Its last page is the guestbook.
    for (int i = 0; i < 10 && !room->pagingView()->currentPageIsFooterPage(); ++i) {
        // A swipe waits for a running file refresh to end, and the next round starts only after
        // the scrolling has come to rest.
        QTRY_VERIFY_WITH_TIMEOUT(!room->mIsWfFileRefresh, 10000);
        ZorvScrollViewDriver::swipe(room->pagingView()->contentView(), QPoint(900, 300), QPoint(600, 300));
        QTRY_VERIFY_WITH_TIMEOUT(!room->pagingView()->contentView()->isDecelerating(), 10000);
        // Gives the event loop a turn, so queued work runs before the loop condition reads the
        // current page.
        QTest::qWait(0);
    }
    QVERIFY(room->pagingView()->currentPageIsFooterPage());
    QTRY_VERIFY_WITH_TIMEOUT(room->mCommentView, 10000);
    // A guarded pointer: it turns null if the view is destroyed, instead of dangling.
    QPointer<GuestbookView> book = room->mCommentView;
    QTRY_VERIFY_WITH_TIMEOUT(book->followerView(QStringLiteral("1003")), 10000);

    // A guestbook entry, written and listed.
    CommentView *comments = book->commentController()->commentView();
    // Searches the list's current items on each call; items that are not comments convert to null
    // and are skipped.
    auto listed = [comments](const QString &text) {
        for (const ZorvTableItem &item : comments->itemList())
            if (const auto c = item.as<Comment>(); c && c->mContent == text)
                return true;
        return false;
    };
    // Waits for an entry that already exists, so the list is known to have loaded before a new one
    // is written.
    QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("留言：照片都很棒")), 10000);
    auto *input = book->findChild<ZorvButton *>(QStringLiteral("guestbookWrite"));
    QVERIFY(input);
    click(input);
    QTRY_VERIFY_WITH_TIMEOUT(!ZorvModalViewManager::instance()->presentedDialogs().isEmpty(), 10000);
    // The last presented dialog is the newest one, and the write view is looked up inside it.
    auto *writer = ZorvModalViewManager::instance()->presentedDialogs().last()->view()->findChild<CommentWriteView *>();
    QVERIFY(writer);
    click(writer->textView());
    typeText(writer->textView(), QStringLiteral("下次带上我"));
    click(writer->sendButton());
    QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("下次带上我")), 10000);
    // Sending must also close the dialog, otherwise it would still be up for the screenshot and
    // the clicks that follow.
    QTRY_VERIFY_WITH_TIMEOUT(ZorvModalViewManager::instance()->presentedDialogs().isEmpty(), 10000);
    saveScreen(room->view(), QStringLiteral("themeroom-e2e-guestbook.png"));

    // Carol's portrait opens her space; her fans room is empty.
    click(book->followerView(QStringLiteral("1003")));
    mApp->nav()->finishTransition();
    auto *carol = qobject_cast<UserMainRoom *>(top());
    QVERIFY(carol);
    QCOMPARE(carol->mUserId, QStringLiteral("1003"));
    QCOMPARE(carol->mUserNickName, QStringLiteral("Carol"));
    // This first visit needs Carol to have no followers yet; the second visit, after the follow,
    // must show the difference.
    auto *fans = qobject_cast<UserFansRoom *>(openMenuEntry(carol, 0));
    QVERIFY(fans);
    QCOMPARE(fans->mUserId, QStringLiteral("1003"));
    // Gives an empty string while the tip view is absent or of another type, so the wait below
    // simply polls on.
    auto noItemsText = [](PagedRoomScreen *screen) {
        auto *v = qobject_cast<promotedView *>(screen->pagingView()->noItemTipView());
        return v ? v->promotedInfo()->text() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(noItemsText(fans), QStringLiteral("他还没有粉丝,您可以返回查看其它内容"), 10000);
    back();

    // Followed from her space: bob is among her fans.
    QCOMPARE(top(), carol);
    QTRY_VERIFY_WITH_TIMEOUT(carol->mFollowingView() && carol->mFollowingView()->isVisible(), 10000);
    // Checked before the click, so that the later true value can only come from following her now.
    QVERIFY(!carol->mFollowStatus());
    // The guide is optional: when present it is clicked first, before the follow control, and when
    // absent the test goes straight on.
    ZorvImageView *guide = nullptr;
    for (ZorvImageView *v : carol->view()->findChildren<ZorvImageView *>())
        if (v->objectName() == QStringLiteral("followGuide"))
            guide = v;
    if (guide)
        click(guide);
    click(carol->mFollowingView());
    QTRY_VERIFY_WITH_TIMEOUT(carol->mFollowStatus(), 10000);
    // Opens a new fans room after the first was dismissed, so its list is loaded after the follow.
    fans = qobject_cast<UserFansRoom *>(openMenuEntry(carol, 0));
    QVERIFY(fans);
    QTRY_VERIFY_WITH_TIMEOUT(fans->pagingView()->pageView(1)
                                 && !fans->pagingView()->pageView(1)->findChildren<UserItemView *>().isEmpty(),
                             10000);
    const QList<UserItemView *> fanTiles = fans->pagingView()->pageView(1)->findChildren<UserItemView *>();
    // Exactly one tile, carrying bob's id 1002 and nickname, shows that the follow was recorded
    // once and under his account.
    QCOMPARE(fanTiles.size(), 1);
    QCOMPARE(fanTiles.first()->mUserId(), QStringLiteral("1002"));
    QCOMPARE(fanTiles.first()->nickNameLabel()->text(), QStringLiteral("小波"));
    QVERIFY(!fans->pagingView()->noItemTipView());
    saveScreen(fans->view(), QStringLiteral("fansroom-e2e-followed.png"));
}

// Supplies main() and runs the slots. The generated moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_SocialEndToEnd)
#include "tst_sociale2e.moc"
