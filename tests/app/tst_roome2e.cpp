/*
 * Takes one user through a whole journey against the running service: sign in, create a topic, put
 * a folder in it, rename the folder, invite two friends and delete the topic. It is a single test
 * because each step works on what the one before it left behind, above all the topic's node id.
 * The helpers find the action sheet, tiles or dialog shown at the moment. Results are checked on
 * screen and also by listing the topics from the service, and QPointers tell when a dialog or room
 * has been deleted.
 */
#include "E2eApp.h"

#include "CreateOrModifyDirController.h"
#include "CreateOrModifyTopicController.h"
#include "EmailInviteModalViewController.h"
#include "File.h"
#include "FileList.h"
#include "GridPagingCellView.h"
#include "ItemView.h"
#include "MainTitleView.h"
#include "TopicSelectCategoryController.h"
#include "UserDirRoom.h"
#include "UserThemeRoom.h"
#include "ZorvActionSheet.h"
#include "ZorvListCell.h"
#include "ZorvModalViewManager.h"
#include "ZorvPagingView.h"
#include "ZorvPopover.h"
#include "ZorvSegmentedControl.h"
#include "ZorvTextField.h"
#include "ZorvTextView.h"

using namespace SignInTest;

namespace {
// Sheets already closed may still be children of the window, so only visible ones count, and the
// last of those wins; nullptr when there is none.
ZorvActionSheet *shownSheet(QWidget *window)
{
    ZorvActionSheet *last = nullptr;
    for (ZorvActionSheet *s : window->findChildren<ZorvActionSheet *>())
        if (s->isVisible())
            last = s;
    return last;
}

// The title has to match exactly. Its index picks the button, so titles and buttons must be in the
// same order. False, rather than a click on nothing, lets the caller's QVERIFY report the missing
// sheet or title.
bool choose(QWidget *window, const QString &title)
{
    ZorvActionSheet *sheet = shownSheet(window);
    if (!sheet)
        return false;
    const int i = int(sheet->buttonTitles().indexOf(title));
    if (i < 0)
        return false;
    QTest::mouseClick(sheet->buttons().at(i), Qt::LeftButton);
    return true;
}

// Looks at page 1 only, and gives an empty list as long as that page is not there or is not a
// grid, so callers can poll it.
QList<ItemView *> tiles(ZorvPagingView *paging)
{
    auto *cell = qobject_cast<GridPagingCellView *>(paging->pageView(1));
    return cell ? cell->itemViews() : QList<ItemView *>();
}

// The last dialog presented is the top one. If it is of another type the cast gives nullptr, and
// the caller's QVERIFY fails.
template <class D>
D *topDialog()
{
    const auto dialogs = ZorvModalViewManager::instance()->presentedDialogs();
    return dialogs.isEmpty() ? nullptr : qobject_cast<D *>(dialogs.last());
}
} // namespace

// Topics, folders and invitations against the zorv-service executable, from the sign-in form on,
// with clicks and keys.
class tst_RoomEndToEnd : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    // Refers to the pointer itself, so it sees the app that start() makes later. It has to stay
    // below mE2e, since members are initialised in the order they are declared.
    std::unique_ptr<App> &mApp = mE2e.app;

    // The user's topics through the client, as the user home room lists them.
    static QStringList topicNames()
    {
        // A listing that fails counts as one without topics.
        const auto list = E2eApp::listing(QStringLiteral("1001"), QStringLiteral("/"));
        QStringList names;
        for (const auto &f : list ? list->mList : QList<std::shared_ptr<File>>())
            names << f->mName;
        return names;
    }
    static QString topicNode(const QString &name)
    {
        // Null when no topic of that name is listed.
        const auto f = E2eApp::listed(QStringLiteral("1001"), QStringLiteral("/"), name);
        return f ? f->mNodeId : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // start() returns the reason for a failure, and an empty text when all is running.
        const QString failed = mE2e.start({.timeScale = 0.5});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanupTestCase()
    {
        // Dialogs left open by a step that failed are closed while the app still exists.
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        mE2e.stop();
    }

    void topicFolderInvitationAndDeletion()
    {
        QVERIFY(mE2e.signIn(QStringLiteral("alice@zorv.test"), QStringLiteral("alice-1001")));
        // The sign-in screen goes once the newcomer query has answered: the form opens over the start page.
        QTRY_COMPARE_WITH_TIMEOUT(ZorvUIManager::getNavigationControllerTopViewController(),
                                  static_cast<ZorvViewController *>(mApp->delegate->viewController()), 10000);
        mApp->nav()->finishTransition();
        QWidget *window = mApp->delegate->window();

        // The create form, shown over the top screen as the folder pickers show it.
        auto *create = new CreateOrModifyTopicController(0);
        ZorvUIManager::showModelViewControllerInTopView(create, true);
        QPointer<CreateOrModifyTopicController> createGuard(create);
        typeInto(create->topicName, QStringLiteral("春游"));
        click(create->selectCategoryButton);
        auto *picker = qobject_cast<TopicSelectCategoryController *>(create->popOver->contentViewController());
        // Row 2 exists only once the picker has been filled, so it is waited for before the click.
        QTRY_VERIFY_WITH_TIMEOUT(picker->categoryPicker() && picker->categoryPicker()->cellForRow(2), 20000);
        click(picker->categoryPicker()->cellForRow(2));
        // A tap beside the popover closes it, which frees the form beneath for the next field.
        QTest::mouseClick(create->popOver->layer(), Qt::LeftButton, {}, QPoint(1000, 740));
        typeInto(create->topicDes, QStringLiteral("春天出去玩"));
        QVERIFY(create->commitButton->isEnabled());
        click(create->commitButton);
        // The form deletes itself after a successful commit; the listing then shows that the
        // service has the topic.
        QTRY_VERIFY_WITH_TIMEOUT(!createGuard, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(topicNames().contains(QStringLiteral("春游")), 20000);
        // Both the folder dialog and the topic room need this id to address the topic.
        const QString node = topicNode(QStringLiteral("春游"));
        QVERIFY(!node.isEmpty());

        // A folder inside it, as the pickers open the folder dialog.
        auto *mkdir = CreateOrModifyDirController::createWithDirPath(QStringLiteral("/春游"), node, QStringLiteral("1001"));
        QVERIFY(mkdir);
        QPointer<CreateOrModifyDirController> mkdirGuard(mkdir);
        ZorvUIManager::showModelViewControllerInTopView(mkdir, true);
        typeInto(mkdir->dirNameField, QStringLiteral("照片"));
        click(mkdir->commitButton);
        QTRY_VERIFY_WITH_TIMEOUT(!mkdirGuard, 20000);

        // The topic room, as a topic tile opens it; its list view shows the folder.
        auto *room = new UserThemeRoom(QStringLiteral("1001"), QString(), QStringLiteral("1001"), node, QStringLiteral("春游"));
        QPointer<UserThemeRoom> roomGuard(room);
        ZorvUIManager::showViewControllerWithNavigationController(room, true);
        mApp->nav()->finishTransition();
        // The room loads its folder first; the view is switched only after that.
        QTRY_VERIFY_WITH_TIMEOUT(room->mCurFolder, 20000);
        QTest::mouseClick(room->mSwitchView, Qt::LeftButton, {}, QPoint(135, 20));
        // The one tile is the folder just made, as the topic holds nothing else.
        QTRY_COMPARE_WITH_TIMEOUT(tiles(room->pagingView()).size(), 1, 20000);
        click(tiles(room->pagingView()).first());
        mApp->nav()->finishTransition();
        auto *dir = qobject_cast<UserDirRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(dir);
        QCOMPARE(dir->mTitleView()->mTitleBtn()->title(), QStringLiteral("照片"));
        // The tip for an empty room shows that the new folder has loaded and holds nothing.
        QTRY_VERIFY_WITH_TIMEOUT(dir->pagingView()->noItemTipView(), 20000);

        // Renamed from its room; the topic room refreshes and lists the new name.
        click(dir->moreButton());
        QVERIFY(choose(window, QStringLiteral("修改目录信息")));
        auto *rename = topDialog<CreateOrModifyDirController>();
        QVERIFY(rename);
        QPointer<CreateOrModifyDirController> renameGuard(rename);
        click(rename->dirNameField);
        // Moves the cursor to the end without selecting, so the typed text is appended: "照片"
        // becomes "照片2013".
        rename->dirNameField->end(false);
        typeText(rename->dirNameField, QStringLiteral("2013"));
        click(rename->commitButton);
        QTRY_VERIFY_WITH_TIMEOUT(!renameGuard, 20000);
        QCOMPARE(dir->mTitleView()->mTitleBtn()->title(), QStringLiteral("照片2013"));
        // The topic room lies beneath the folder's room at this point and must refresh without
        // being shown.
        QTRY_VERIFY_WITH_TIMEOUT(room->mPoolList && room->mPoolList->mList.size() == 1
                                     && room->mPoolList->mList.first()->mName == QStringLiteral("照片2013"),
                                 20000);
        click(dir->mTitleView()->mBackBtn());
        mApp->nav()->finishTransition();
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), room);

        // Two friends invited by e-mail: the stand-in records the invitations.
        click(room->moreButton());
        QVERIFY(choose(window, QStringLiteral("邀请")));
        auto *invite = topDialog<EmailInviteModalViewController>();
        QVERIFY(invite);
        QPointer<EmailInviteModalViewController> inviteGuard(invite);
        click(invite->mEamilSendView->mEmailsText);
        typeText(invite->mEamilSendView->mEmailsText, QStringLiteral("friend1@zorv.test; friend2@zorv.test"));
        click(invite->mEamilSendView->mSendBtn);
        QTRY_VERIFY_WITH_TIMEOUT(!inviteGuard, 20000);
        QByteArray log;
        // Each read returns only the output new since the last one, so it is added to log on every
        // poll. The wait ends with exactly two records, one for each friend.
        QTRY_VERIFY_WITH_TIMEOUT((log += mE2e.service->process.readAllStandardError(), log.count("recorded for friend") == 2), 20000);

        // Deleted from the modify form: the room closes and the topic is gone.
        click(room->moreButton());
        QVERIFY(choose(window, QStringLiteral("修改主题")));
        auto *modify = topDialog<CreateOrModifyTopicController>();
        QVERIFY(modify);
        // Type 4 is the form for an existing topic, the one with the delete button.
        QCOMPARE(modify->viewType, 4);
        QVERIFY(modify->deleteButton);
        click(modify->deleteButton);
        QVERIFY(clickAlertButton(QStringLiteral("确定")));
        // Once the room is deleted the raw pointer dangles, so the guard is tested first and room
        // is only compared, never dereferenced.
        QTRY_VERIFY_WITH_TIMEOUT(!roomGuard || ZorvUIManager::getNavigationControllerTopViewController() != room, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!topicNames().contains(QStringLiteral("春游")), 20000);
        // A failed listing would be empty and pass the check above too; a topic the test never
        // touched shows that the list is real.
        QVERIFY(topicNames().contains(QStringLiteral("旅行照片")));
    }
};

QTEST_MAIN(tst_RoomEndToEnd)
#include "tst_roome2e.moc"
