/*
 * Drives the real app's widgets with mouse clicks against a running service, and checks that
 * photos uploaded from a local library, and a file saved from another user, end up in the chosen
 * folder. One signed-in session is set up before the tests and shared by them, so the upload
 * queue, the navigation stack and the service's folders carry over from one test to the next.
 * Helpers walk from the start page to a topic room and on to a folder's room, returning null when
 * a step is not reached. Results are polled with timeouts, because listings, uploads and hints
 * arrive through the event loop. Outcomes are checked on the service's own listings, on the rooms'
 * tiles, or on both.
 */
#include "DismissalsDone.h"
#include "ZorvActivityIndicatorView.h"
#include "E2eApp.h"
#include "UploadPicker.h"

#include "File.h"
#include "FileInfoView.h"
#include "FileList.h"
#include "FilePreview.h"
#include "FilePreviewController.h"
#include "GridPagingCellView.h"
#include "ItemView.h"
#include "HintView.h"
#include "LocalPhotoListViewController.h"
#include "QFUploadManager.h"
#include "QMUserCenterManager.h"
#include "SaveToZorvViewController.h"
#include "SelectDirController.h"
#include "StartPageView.h"
#include "SzFolder.h"
#include "TopicItemView.h"
#include "UploadLocalPhotoViewController.h"
#include "UploadManager.h"
#include "UploadPopover.h"
#include "UserDirRoom.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "ViewController.h"
#include "ZorvBarNavigationController.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvListCell.h"
#include "ZorvListView.h"
#include "ZorvActionSheet.h"
#include "ZorvPagingView.h"
#include "ZorvSegmentedControl.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace SignInTest;
using namespace UploadPicker;

namespace {
// Gathers hidden hints as well as visible ones, since findChildren does not look at visibility.
// Callers therefore ask whether a text is contained in the list, not whether it is the only one.
QStringList hintTexts(QWidget *window)
{
    QStringList out;
    for (HintView *h : window->findChildren<HintView *>())
        out << h->hintLabel()->text();
    return out;
}

// Page 1 is the one read. While it is missing, or is not a grid, qobject_cast gives null and the
// list is empty, so callers can poll this during loading.
QList<ItemView *> gridTiles(ZorvPagingView *paging)
{
    auto *cell = qobject_cast<GridPagingCellView *>(paging->pageView(1));
    return cell ? cell->itemViews() : QList<ItemView *>();
}

// The pointer form of any_cast gives null instead of throwing when a tile holds something other
// than a File. The second test drops tiles whose shared pointer is empty, so the result can be
// shorter than the tile list.
QStringList tileNames(ZorvPagingView *paging)
{
    QStringList names;
    for (ItemView *t : gridTiles(paging))
        if (const auto *f = std::any_cast<std::shared_ptr<File>>(&t->mData()); f && *f)
            names << (*f)->mName;
    return names;
}
} // namespace

// Upload and save against the zorv-service executable, signed in on the form, with clicks.
class tst_UploadEndToEnd : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    // Bound to the unique_ptr itself and not to the App, so it can be set up before launch and
    // still sees the app created later. mE2e must stay declared above it, as members are
    // initialised in declaration order.
    std::unique_ptr<App> &mApp = mE2e.app;
    // Holds the photo library and is deleted with its contents when the test object goes.
    QTemporaryDir mDir;

    static std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        return E2eApp::listed(owner, folder, name);
    }
    static std::shared_ptr<FileList> listing(const QString &owner, const QString &folder)
    {
        return E2eApp::listing(owner, folder);
    }


    ZorvViewController *top() const { return ZorvUIManager::getNavigationControllerTopViewController(); }
    void backToStart()
    {
        // Pops one controller per turn without animation. The transition is finished inside the
        // loop so that the next check sees the new top; a null top also ends the loop.
        while (top() && top() != mApp->delegate->viewController()) {
            ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
            mApp->nav()->finishTransition();
        }
    }
    // One's own topic room, by clicks: my space on the start page, then the topic's tile.
    UserThemeRoom *openOwnTopic(const QString &name)
    {
        // Starting from a known screen lets this be called wherever the previous test stopped,
        // even one that returned early on a failed check.
        backToStart();
        dismissalsDone();
        QTest::mouseClick(mApp->startPage()->startPageView()->myspaceBtn(), Qt::LeftButton);
        mApp->nav()->finishTransition();
        auto *space = qobject_cast<UserMainRoom *>(top());
        if (!space)
            return nullptr;
        TopicItemView *tile = nullptr;
        // The wait's own result is ignored because tile already tells: it stays null on timeout.
        // The page is looked up again on each poll, since the paging view or its page may not
        // exist yet right after the transition.
        QTest::qWaitFor(
            [&] {
                QWidget *page = space->pagingView() ? space->pagingView()->pageView(1) : nullptr;
                if (page)
                    for (TopicItemView *t : page->findChildren<TopicItemView *>())
                        if (t->mTopic()->mName == name)
                            tile = t;
                return tile != nullptr;
            },
            20000);
        if (!tile)
            return nullptr;
        dismissalsDone();
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
        mApp->nav()->finishTransition();
        // Null if the click led to some other controller, which callers check with QVERIFY.
        return qobject_cast<UserThemeRoom *>(top());
    }
    // The folder room of a folder of the topic room, by clicks on its list view.
    UserDirRoom *openFolder(UserThemeRoom *room, const QString &folder)
    {
        dismissalsDone();
        // The click is positional: x 135, in the switch's own coordinates, lands on the list
        // view's segment. A change to the switch's width or to the order of its segments needs a
        // new x here.
        QTest::mouseClick(room->mSwitchView, Qt::LeftButton, {}, QPoint(135, 20));
        ItemView *tile = nullptr;
        // Polls because the tiles are filled only after the view has been switched and its listing
        // has arrived.
        QTest::qWaitFor(
            [&] {
                for (ItemView *t : gridTiles(room->pagingView()))
                    if (const auto *f = std::any_cast<std::shared_ptr<File>>(&t->mData()); f && (*f)->mName == folder)
                        tile = t;
                return tile != nullptr;
            },
            20000);
        if (!tile)
            return nullptr;
        dismissalsDone();
        QTest::mouseClick(tile, Qt::LeftButton);
        mApp->nav()->finishTransition();
        return qobject_cast<UserDirRoom *>(top());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The launch is held back so that the pictures are in the library before the app first
        // runs. An empty string means success; otherwise the text is shown as the failure message.
        const QString failed = mE2e.start({.uploadHost = true, .filePageGuideSeen = true, .launch = false});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString photos = mE2e.useLibraryIn(mDir);
        // The three pictures get hues 40, 140 and 240, so they can be told apart on a screenshot.
        // The tests wait for exactly 3 items in the photo grid, so a change of this count must be
        // made there too.
        for (int i = 0; i < 3; ++i) {
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(40 + i * 100, 180, 220));
            QVERIFY(image.save(QStringLiteral("%1/照片%2.jpg").arg(photos).arg(i)));
        }
        QVERIFY(mE2e.launch());

        // If this or an earlier check fails, Qt Test runs none of the test functions.
        QVERIFY(mE2e.signIn(QStringLiteral("alice@zorv.test"), QStringLiteral("alice-1001")));
    }
    void cleanupTestCase()
    {
        mE2e.stop();
    }

    // The start page's upload: two photos of the library, a folder chosen in the picker that opens
    // by itself, both pictures in that folder.
    void uploadTwoPhotosIntoAFolder()
    {
        QWidget *window = mApp->delegate->window();
        // Here the test owns the manager, and the unique_ptr also frees it when a failed QVERIFY
        // returns early. In the topic room test the manager is obtained from the room instead.
        std::unique_ptr<UploadManager> manager(UploadManager::create(mApp->startPage()->view(), {}));
        manager->popoverRect = QRect(920, 500, 20, 20);
        manager->popoverArrowDirection = 8;
        manager->beginUploadLocalPhoto();
        UploadLocalPhotoViewController *screen = manager->localUpload();
        QVERIFY(manager->uploadPopover()->isVisible());
        LocalPhotoListViewController *grid = screen->photoList();
        // The grid fills after the popover is already visible, so its size is polled.
        QTRY_COMPARE_WITH_TIMEOUT(grid->mPhotoItemArray.size(), 3, 10000);

        // The picker opens over the grid by itself; the photos are chosen once it has given the grid
        // back (taps while it slides in reach no screen).
        ZorvBarNavigationController *nav = manager->uploadNav();
        QTRY_VERIFY(topPicker(nav));
        nav->navigation()->finishTransition();
        choose(nav, {QStringLiteral("旅行照片"), QStringLiteral("2012 春天")});
        // The button's title carries the path without a closing slash, while the listing below is
        // asked for with one.
        QCOMPARE(screen->footerBtn()->title(), QStringLiteral("/旅行照片/2012 春天"));
        QCOMPARE(nav->navigation()->topViewController(), screen);
        dismissalsDone();
        // Items 0 and 2 are taken and 1 is left out, so the queue size of 2 below also shows that
        // an unselected photo is not sent.
        QTest::mouseClick(grid->tileFor(grid->mPhotoItemArray.at(0)), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(grid->tileFor(grid->mPhotoItemArray.at(2)), Qt::LeftButton);

        QFUploadManager *queue = mApp->delegate->viewController()->getGlobalUploadManager();
        dismissalsDone();
        QTest::mouseClick(nav->rightButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(hintTexts(window).contains(QStringLiteral("文件已加入上传列表")), 20000);
        // An absolute count works because Qt Test runs slots in declaration order and this is the
        // first one to upload. The next test has to count from an offset.
        QCOMPARE(queue->uploadList().size(), 2);
        // Joining the queue is not the end of an upload: the hint appears first, and the listing
        // is only worth reading once both entries are Done. On failure the message prints both
        // status numbers.
        QTRY_VERIFY2_WITH_TIMEOUT(queue->uploadList().at(0)->status() == UploadInfo::Done
                                      && queue->uploadList().at(1)->status() == UploadInfo::Done,
                                  qPrintable(QStringLiteral("statuses %1 %2")
                                                 .arg(queue->uploadList().at(0)->status())
                                                 .arg(queue->uploadList().at(1)->status())),
                                  60000);
        const auto list = listing("1001", QStringLiteral("/旅行照片/2012 春天/"));
        QVERIFY(list);
        QStringList names;
        for (const auto &f : list->mList)
            names << f->mName;
        for (const auto &entry : queue->uploadList()) {
            // Takes what follows the last slash, so "/a/b/c.jpg" gives "c.jpg". Using remotePath
            // and not the local file name keeps the check valid if the upload stores a picture
            // under another name.
            const QString name = entry->remotePath.mid(entry->remotePath.lastIndexOf('/') + 1);
            QVERIFY2(names.contains(name), qPrintable(names.join(",") + " / " + name));
        }
    }

    // From a topic room: its upload button, the library, a folder of the topic chosen in the
    // picker; both pictures then show in that folder's room.
    void uploadFromATopicRoom()
    {
        QWidget *window = mApp->delegate->window();
        UserThemeRoom *room = openOwnTopic(QStringLiteral("旅行照片"));
        QVERIFY(room);
        QTRY_VERIFY_WITH_TIMEOUT(room->uploadButton()->isVisible(), 20000);
        dismissalsDone();
        QTest::mouseClick(room->uploadButton(), Qt::LeftButton);
        ZorvActionSheet *sheet = nullptr;
        // Only a visible sheet counts, since hidden ones can still be among the window's children.
        for (ZorvActionSheet *s : window->findChildren<ZorvActionSheet *>())
            if (s->isVisible())
                sheet = s;
        QVERIFY(sheet);
        // The title's index is used for buttons() too, so both lists must be in the same order. A
        // missing title gives -1, which the next check stops before it is used as an index.
        const int album = int(sheet->buttonTitles().indexOf(QStringLiteral("系统相册")));
        QVERIFY2(album >= 0, qPrintable(sheet->buttonTitles().join(',')));
        dismissalsDone();
        QTest::mouseClick(sheet->buttons().at(album), Qt::LeftButton);
        QVERIFY(room->uploadManager());
        UploadManager *manager = room->uploadManager();
        UploadLocalPhotoViewController *screen = manager->localUpload();
        QVERIFY(screen);
        QVERIFY(manager->uploadPopover()->isVisible());
        // The room's topic is the destination at first.
        QCOMPARE(screen->footerBtn()->title(), QStringLiteral("/旅行照片"));
        LocalPhotoListViewController *grid = screen->photoList();
        QTRY_COMPARE_WITH_TIMEOUT(grid->mPhotoItemArray.size(), 3, 10000);
        dismissalsDone();
        QTest::mouseClick(grid->tileFor(grid->mPhotoItemArray.at(1)), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(grid->tileFor(grid->mPhotoItemArray.at(2)), Qt::LeftButton);

        ZorvBarNavigationController *nav = manager->uploadNav();
        dismissalsDone();
        QTest::mouseClick(screen->footerBtn(), Qt::LeftButton);
        QTRY_VERIFY(topPicker(nav));
        nav->navigation()->finishTransition();
        choose(nav, {QStringLiteral("旅行照片"), QStringLiteral("视频")});
        QCOMPARE(screen->footerBtn()->title(), QStringLiteral("/旅行照片/视频"));

        QFUploadManager *queue = mApp->delegate->viewController()->getGlobalUploadManager();
        // The queue is shared by the whole app and still holds earlier uploads. With 2 entries
        // from the previous test, before is 2, the new ones sit at 2 and 3, and the size becomes
        // 4.
        const qsizetype before = queue->uploadList().size();
        dismissalsDone();
        QTest::mouseClick(nav->rightButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(hintTexts(window).contains(QStringLiteral("文件已加入上传列表")), 20000);
        // The popover may be hidden or already gone, and either counts as closed.
        QTRY_VERIFY_WITH_TIMEOUT(!manager->uploadPopover() || !manager->uploadPopover()->isVisible(), 10000);
        QCOMPARE(queue->uploadList().size(), before + 2);
        QStringList uploaded;
        for (qsizetype i = before; i < queue->uploadList().size(); ++i) {
            const auto &entry = queue->uploadList().at(i);
            // The prefix shows that the folder picked later replaced the topic, which was the
            // destination at first.
            QVERIFY(entry->remotePath.startsWith(QStringLiteral("/旅行照片/视频/")));
            uploaded << entry->remotePath.mid(entry->remotePath.lastIndexOf('/') + 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(queue->uploadList().at(before)->status() == UploadInfo::Done
                                     && queue->uploadList().at(before + 1)->status() == UploadInfo::Done,
                                 60000);

        // The folder's room, opened from the topic room's list view, shows both.
        UserDirRoom *dir = openFolder(room, QStringLiteral("视频"));
        QVERIFY(dir);
        // Both names are looked for anew on each poll, as the room's listing loads after it opens.
        QTRY_VERIFY_WITH_TIMEOUT(tileNames(dir->pagingView()).contains(uploaded.at(0))
                                     && tileNames(dir->pagingView()).contains(uploaded.at(1)),
                                 20000);
        saveScreen(dir->view(), QStringLiteral("folderroom-e2e-uploaded.png"));
        backToStart();
    }

    // Another user's file from its file page into a folder of one's own.
    void saveAnotherUsersFile()
    {
        QWidget *window = mApp->delegate->window();
        auto food = listed("1002", "/美食/", QStringLiteral("面条.jpg"));
        QVERIFY(food);
        QMUserCenterManager::instance()->refreshUserSpace();
        // A capability above 0 is taken as the sign that the space figures have arrived. The used
        // size is read only after that, because the sums below are built on it.
        QTRY_VERIFY_WITH_TIMEOUT(QMUserCenterManager::getUserSpaceCapability() > 0, 10000);
        const quint64 usedBefore = QMUserCenterManager::getUserSpaceUsedSize();

        auto *page = new FilePreviewController;
        page->launchWithFileItem(food);
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        mApp->nav()->finishTransition();
        // The states are cast to int so that QCOMPARE can print them when they differ.
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        FilePreview *panel = page->filePreview();
        QTRY_VERIFY_WITH_TIMEOUT(panel->saveBtn()->isVisible(), 20000);
        QTest::mousePress(panel->saveBtn(), Qt::LeftButton);
        QTest::mouseRelease(panel->saveBtn(), Qt::LeftButton);
        SaveToZorvViewController *save = panel->saveToZorvViewController();
        QVERIFY(save);
        dismissalsDone();
        QTest::mouseClick(save->saveView()->selectDirBtn(), Qt::LeftButton);
        save->saveNav()->navigation()->finishTransition();
        choose(save->saveNav(), {QStringLiteral("旅行照片"), QStringLiteral("视频")});
        QCOMPARE(save->saveView()->selectDirBtn()->title(), QStringLiteral("/旅行照片/视频"));
        dismissalsDone();
        QTest::mouseClick(save->saveNav()->rightButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(hintTexts(window).contains(QStringLiteral("转存成功")), 20000);
        // The used size must grow by exactly the file's size: 1000 bytes before and a 250 byte
        // file make 1250. Any other upload or save running at the same time would break this
        // equality.
        QTRY_VERIFY_WITH_TIMEOUT(QMUserCenterManager::getUserSpaceUsedSize() == usedBefore + food->mSize, 20000);
        QVERIFY(listed("1001", QStringLiteral("/旅行照片/视频/"), QStringLiteral("面条.jpg")));
        // The next save panel counts it as used.
        auto dumplings = listed("1002", "/美食/", QStringLiteral("饺子.jpg"));
        QVERIFY(dumplings);
        auto *next = new FilePreviewController;
        next->launchWithFileItem(dumplings);
        ZorvUIManager::showViewControllerWithNavigationController(next, false);
        mApp->nav()->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(int(next->state()), int(FilePreviewController::State::Shown), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(next->filePreview()->saveBtn()->isVisible(), 20000);
        QTest::mousePress(next->filePreview()->saveBtn(), Qt::LeftButton);
        QTest::mouseRelease(next->filePreview()->saveBtn(), Qt::LeftButton);
        SaveToZorvViewController *again = next->filePreview()->saveToZorvViewController();
        QVERIFY(again);
        // The expected label is built with the app's own formatter, so it follows the rounding and
        // units used on screen.
        const QString used = QStringLiteral("已使用:")
            + ZorvFileSystemUtility::formattedFileSize(usedBefore + food->mSize);
        // The label is found by its object name, and the null test comes first so that polling can
        // start before it exists.
        QTRY_VERIFY_WITH_TIMEOUT(again->saveView()->findChild<QLabel *>(QStringLiteral("spaceUsed"))
                                     && again->saveView()->findChild<QLabel *>(QStringLiteral("spaceUsed"))->text() == used,
                                 20000);
        dismissalsDone();
        // This panel was opened just to read its label, so it is left by the left button and not
        // by the right one, which did the saving above.
        QTest::mouseClick(again->saveNav()->leftButton(), Qt::LeftButton);
        // The folder's own room lists it.
        UserThemeRoom *room = openOwnTopic(QStringLiteral("旅行照片"));
        QVERIFY(room);
        UserDirRoom *dir = openFolder(room, QStringLiteral("视频"));
        QVERIFY(dir);
        QTRY_VERIFY_WITH_TIMEOUT(tileNames(dir->pagingView()).contains(QStringLiteral("面条.jpg")), 20000);
        saveScreen(dir->view(), QStringLiteral("folderroom-e2e-saved.png"));
        backToStart();
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_UploadEndToEnd)
#include "tst_uploade2e.moc"
