/*
 * Drives the upload and save flows through Qt Test by clicking real widgets and then checking what
 * the user sees, what is queued and what the server model holds. One fixture is started for the
 * whole run and supplies the window, the two accounts and the server, while init and cleanup bring
 * sign-in, space figures, queue and screens back to a known state around each test. Most tests
 * walk the same path: a starter opens a popover, a picker or camera feeds it, and a confirm button
 * sends the batch. Animations run on a shortened time scale, so steps either poll with QTRY macros
 * or finish a transition by hand before the next tap. Server-side changes outlive a test, so a
 * test that alters the model has to undo it.
 */
#include "ZorvActivityIndicatorView.h"
#include "FileList.h"
#include "FileInfoView.h"
#include "FilePreview.h"
#include "FilePreviewController.h"
#include "QFUploadManager.h"
#include "SaveToZorvViewController.h"
#include "StartPageEntries.h"
#include "UserDirRoom.h"
#include "UserThemeRoom.h"
#include "ZorvActionSheet.h"
#include "ZorvCamera.h"
#include "ZorvModalViewManager.h"
#include "ModalViewController.h"
#include "ZorvPopover.h"
#include "ScreenShot.h"
#include "TakePhotoController.h"
#include "TakedPhotoListViewController.h"
#include "UploadLocalPhotoViewController.h"
#include "UploadManager.h"
#include "UploadPopover.h"
#include "UploadScreenFixture.h"
#include "UploadTakePhotoViewController.h"
#include "UploadTipView.h"
#include "ViewController.h"
#include "ZorvButton.h"
#include "ZorvCameraPage.h"
#include "ZorvCaptureSource.h"
#include "ZorvDismissal.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvUIManager.h"

#include <QTemporaryDir>

namespace {
// Typed quint64 so that products such as 100 * kMB keep that type: a QTest data row accepts a
// value only if its type is exactly that of the column.
constexpr quint64 kMB = 1024 * 1024;

// Keeps the panel's answers so that a test can compare them afterwards. It is handed over as a raw
// pointer, so it is declared before the panel and outlives it.
struct SaveRecorder : SaveToZorvViewControllerDelegate {
    QList<qint32> finished;
    int cancelled = 0;
    void cancelSaveToZorvViewController(SaveToZorvViewController *) override { ++cancelled; }
    // Collects codes in a list instead of keeping the last one, so a panel that answered twice
    // would fail the comparison.
    void finishedSave(SaveToZorvViewController *, qint32 code) override { finished << code; }
};

QString labelText(QWidget *w, const QString &name)
{
    return UploadScreenFixture::childText(w, name);
}
} // namespace

// Holds the state the tests share and the helpers that walk the picker. Helpers that return a
// value use plain waits, since the QTest check macros contain a bare return and compile only in
// void functions.
class TestUploadFlows : public QObject
{
    Q_OBJECT
    UploadScreenFixture f;
    // Root for the library photos, the album and the movie files of the tests; QTemporaryDir
    // removes it with the test object.
    QTemporaryDir dir;
    // Parent of the managers and panels under test. The fixture's window owns it, so it is not
    // deleted here.
    QWidget *host = nullptr;
    // Non-owning: ZorvCaptureSource owns the object after setCurrent, so the pointer has to be
    // renewed whenever another source is installed, as noCamera does.
    ZorvTestCaptureSource *camera = nullptr;

    // Finds one of bob's files by asking the server for the folder list of user 1002 and parsing
    // the answer. Returns null when the list can't be built or holds no such name.
    std::shared_ptr<File> bobFile(const QString &name)
    {
        ModelFixture::use(f.bob);
        // The list is built with bob's model in use, and alice's is put back before the result is
        // looked at, so both the hit and the miss leave the test as alice.
        const auto list = FileList::createFileListFromDictionary(
            f.fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1002"}, {"path", "/美食/"}}));
        ModelFixture::use(f.alice);
        if (list)
            for (const auto &file : list->mList)
                if (file->mName == name) {
                    // The owner is filled in with the same id the request asked for, so the file
                    // counts as another user's when alice opens it.
                    file->mUserId = "1002";
                    return file;
                }
        return nullptr;
    }
    // Reads the queue of the root controller's global manager, which cleanup empties after each
    // test. That is why tests may compare its exact size and index it from 0.
    QList<std::shared_ptr<UploadInfo>> queued()
    {
        return ZorvUIManager::rootViewController()->getGlobalUploadManager()->uploadList();
    }
    // The cast yields null while another kind of screen is on top, so callers can poll this
    // through a transition, testing for null before they go on.
    SelectDirController *topPicker(ZorvBarNavigationController *nav)
    {
        return qobject_cast<SelectDirController *>(nav->navigation()->topViewController());
    }
    // The library screen's grid shows the library's three photos, each tile with its thumbnail.
    static bool libraryShown(UploadLocalPhotoViewController *screen)
    {
        LocalPhotoListViewController *grid = screen ? screen->photoList() : nullptr;
        // Three is the number of pictures initTestCase writes; the grid counts as loaded only when
        // both the items and their thumbnails have reached it.
        if (!grid || grid->mPhotoItemArray.size() != 3 || grid->thumbnailsHeld() != 3)
            return false;
        // A loaded item may still lack a tile or have a hidden one, so the tiles are checked one
        // by one and a single miss makes the result false.
        for (const PhotoItemRef &item : grid->mPhotoItemArray)
            if (PhotoItemView *tile = grid->tileFor(item); !tile || !tile->isVisible())
                return false;
        return true;
    }
    // The picker at rest in the popover, then its footer: the dialog it shows (null when none came).
    ModalViewController *openFooterDialog(ZorvBarNavigationController *nav)
    {
        // qWaitFor is used because a QTRY macro would return without a value here; a timeout
        // becomes a null result for the caller to check.
        if (!QTest::qWaitFor([&] { return topPicker(nav) && topPicker(nav)->dirList()->view()->isVisible(); }))
            return nullptr;
        nav->navigation()->finishTransition();
        // Counted before the click, so a dialog that was already up is not taken for the new one.
        // With 1 before, the wait ends at 2 and the last entry is returned.
        const qsizetype before = ZorvModalViewManager::instance()->presentedDialogs().size();
        UploadScreenFixture::click(topPicker(nav)->footerBtn());
        const auto shown = [&] { return ZorvModalViewManager::instance()->presentedDialogs(); };
        if (!QTest::qWaitFor([&] { return shown().size() > before; }))
            return nullptr;
        return shown().last();
    }
    // Walks the picker from topic list to confirmation: taps the row with the given name, waits
    // for the next level and triggers its right button. A failed check leaves only this helper,
    // and the caller carries on, so callers verify the chosen title themselves.
    void choose(ZorvBarNavigationController *nav, const QString &topic)
    {
        QTRY_VERIFY(topPicker(nav) && topPicker(nav)->dirList()->view()->isVisible());
        // The picker slides in first: a tap before it has come to rest reaches no screen.
        nav->navigation()->finishTransition();
        // Kept for comparison: the tap has worked once the controller on top is no longer this
        // one.
        SelectDirController *level1 = topPicker(nav);
        ZorvListCell *row = nullptr;
        // Matches on the text of the child called dirName. The loop runs to the end, so with equal
        // names the last row would be taken.
        for (ZorvListCell *c : UploadScreenFixture::cells(level1->dirList()->tableView()))
            if (UploadScreenFixture::childText(c, "dirName") == topic)
                row = c;
        UploadScreenFixture::click(row);
        QTRY_VERIFY(topPicker(nav) != level1);
        // The second level slides in as well and has to rest before its button is used.
        nav->navigation()->finishTransition();
        topPicker(nav)->rightBtn()->trigger();
        // Lets the picker finish leaving, so that the caller finds the screen beneath it on top of
        // the navigation at once.
        nav->navigation()->finishTransition();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come first: the settings, the window and the server used below all belong to the
        // started fixture.
        f.start();
        const QString photos = dir.filePath("photos");
        QDir().mkpath(photos);
        // Writes p0.jpg to p2.jpg with hues 0, 90 and 180, so the thumbnails can be told apart in
        // the screenshots. The library tests and libraryShown count on exactly three.
        for (int i = 0; i < 3; ++i) {
            QImage image(120, 90, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 90, 200, 200));
            QVERIFY(image.save(QStringLiteral("%1/p%2.jpg").arg(photos).arg(i)));
        }
        // Both library folders are set to paths inside the temporary directory, so the photo count
        // does not depend on the machine's own pictures.
        f.fx->env.setSetting("library/photos", photos);
        f.fx->env.setSetting("library/album", dir.filePath("album"));
        auto source = std::make_unique<ZorvTestCaptureSource>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty.
        camera = source.get();
        ZorvCaptureSource::setCurrent(std::move(source));
        // Where the start page lies: below the status strip.
        host = new QWidget(f.window());
        host->setGeometry(ZorvWindow::kScreenArea);
        host->show();
    }
    void init()
    {
        // Sign-in comes before the figures, so the tests start from the values set here: 100 MB of
        // quota with 10 MB used leaves 90 MB. They hold until a test sets its own or has them
        // reloaded.
        f.signInAs(f.alice);
        QMUserCenterManager::setUserSpaceCapability(100 * kMB);
        QMUserCenterManager::setUserSpaceUsedSize(10 * kMB);
        // Set again for each test because the scale is global. Waits that have to match an
        // animation or a press time should go through ZorvTimeScale, so that they shrink with it.
        ZorvTimeScale::setFactor(0.05);
    }
    void cleanup()
    {
        f.clearHints();
        // Drops tasks before the screens go, so neither queue nor navigation carries over into the
        // next test.
        ZorvUIManager::rootViewController()->getGlobalUploadManager()->clearAllTask();
        ZorvUIManager::gotoRootViewWithAnimated(false);
        // Deferred deletions are normally carried out only back in the event loop; delivering them
        // here makes sure that closed screens are gone before the next init.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Releases the installed source while the application object still exists.
    void cleanupTestCase() { ZorvCaptureSource::setCurrent(nullptr); }

    // The space rule over the figures of the session store.
    void spaceRule_data()
    {
        // The stream order of each row has to follow these columns. The status is the last value
        // passed to didSelectDir; the three texts are what the panel must show for that choice.
        QTest::addColumn<quint64>("quota");
        QTest::addColumn<quint64>("used");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("thisSave");
        QTest::addColumn<QString>("left");
        const QString curated = "转存到精品主题中的内容不会占据您的空间";
        const QString full = "您的空间不足，转存到精品主题中的内容不会占据您的空间";
        // 99 of 100 MB are used, so 1 MB is free and 2 MB don't fit: the button is off, and the
        // space left reads 0 instead of a negative amount.
        QTest::newRow("too big for a public topic") << 100 * kMB << 99 * kMB << 2 * kMB << 1 << false << full
                                                    << ZorvFileSystemUtility::formattedFileSize(2 * kMB)
                                                    << ZorvFileSystemUtility::formattedFileSize(0);
        // Same figures as the row above, but with status 100 the save costs nothing: this save
        // shows 0, the free 1 MB stays as it is and the button is on.
        QTest::newRow("curated takes nothing") << 100 * kMB << 99 * kMB << 2 * kMB << 100 << true << curated
                                               << ZorvFileSystemUtility::formattedFileSize(0)
                                               << ZorvFileSystemUtility::formattedFileSize(1 * kMB);
        // The boundary counts as fitting: 98 + 2 = 100 MB, so the save is allowed, nothing is left
        // and no tip is shown.
        QTest::newRow("exactly the space left") << 100 * kMB << 98 * kMB << 2 * kMB << 2 << true << QString()
                                                << ZorvFileSystemUtility::formattedFileSize(2 * kMB)
                                                << ZorvFileSystemUtility::formattedFileSize(0);
        // With unsigned figures 100 - 120 would wrap to a huge free space; this row pins that it
        // counts as none.
        QTest::newRow("used above quota") << 100 * kMB << 120 * kMB << 1 * kMB << 1 << false << full
                                          << ZorvFileSystemUtility::formattedFileSize(1 * kMB)
                                          << ZorvFileSystemUtility::formattedFileSize(0);
        // With no quota at all even a single byte is refused. The casts are needed because plain
        // literals would be int and not match the columns.
        QTest::newRow("quota 0") << quint64(0) << quint64(0) << quint64(1) << 1 << false << full
                                 << ZorvFileSystemUtility::formattedFileSize(1)
                                 << ZorvFileSystemUtility::formattedFileSize(0);
    }
    void spaceRule()
    {
        QFETCH(quint64, quota);
        QFETCH(quint64, used);
        QFETCH(quint64, size);
        QFETCH(int, status);
        // Set before the panel is created, so it works with this row's figures from the start.
        QMUserCenterManager::setUserSpaceCapability(quota);
        QMUserCenterManager::setUserSpaceUsedSize(used);
        auto file = std::make_shared<File>();
        file->mSize = size;
        file->mName = "x.jpg";
        auto *save = SaveToZorvViewController::create(QSize(320, 500), file, host, host);
        QVERIFY(save);
        save->begin();
        QVERIFY(save->savePopover()->isVisible());
        // No destination yet.
        QCOMPARE(save->saveView()->selectDirBtn()->title(), QString("选择转存路径"));
        QCOMPARE(UploadTipView::textOf(save->saveView()->tipView()), QString("转存到精品主题中的内容不会占据您的空间"));
        // The neutral tip alone doesn't enable saving; without a destination the button stays off
        // whatever the figures say.
        QVERIFY(!save->rightBtn()->isEnabled());

        // Answers in the picker's place, so the row's status can be set freely. The values are
        // path, topic node, folder node, owner and status, and both titles and figures are read
        // right after this call.
        save->didSelectDir({"/旅行照片", "1", "1", "1001", status});
        QCOMPARE(save->saveView()->selectDirBtn()->title(), QString("/旅行照片"));
        QTEST(save->rightBtn()->isEnabled(), "enabled");
        QTEST(UploadTipView::textOf(save->saveView()->tipView()), "tip");
        QWidget *footer = save->saveView()->footerView();
        QFETCH(QString, thisSave);
        QFETCH(QString, left);
        QCOMPARE(labelText(footer, "spaceThisSave"), "本次使用:" + thisSave);
        QCOMPARE(labelText(footer, "spaceLeft"), "剩余:" + left);
        // The legend fits the panel.
        for (const char *name : {"spaceUsed", "spaceThisSave", "spaceLeft"})
            QVERIFY2(footer->findChild<QLabel *>(name)->geometry().right() < footer->width(), name);
        // Gives each row its own picture: the tag "quota 0" becomes save-panel-quota-0.png.
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '-');
        saveScreen(f.window(), "save-panel-" + tag + ".png");
        delete save;
    }

    // Codes 0 and 6 have texts of their own; 13 stands for the remaining codes, which share the
    // general failure text.
    void saveAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hint");
        QTest::newRow("saved") << 0 << "转存成功";
        QTest::newRow("no space") << 6 << "转存失败，空间不足";
        QTest::newRow("other") << 13 << "转存失败";
    }
    // Hands the answer code straight to the panel without sending a request. The hint and the
    // delegate are both checked, as a failed save is also reported through finishedSave, with its
    // code.
    void saveAnswers()
    {
        QFETCH(int, code);
        SaveRecorder recorder;
        auto file = std::make_shared<File>();
        auto *save = SaveToZorvViewController::create(QSize(320, 500), file, host, host);
        save->setMDelegate(&recorder);
        save->saveFileRet(code, nullptr);
        // value(0) gives an empty string when no hint came, so the comparison fails cleanly
        // instead of reading past the end of the list.
        QTEST(f.hintTexts().value(0), "hint");
        QCOMPARE(recorder.finished, QList<qint32>{code});
        delete save;
    }

    // Covers the refusals of create, confirming without a destination, and cancelling. The panel
    // stays open after the first confirm and loses its popover only on cancel.
    void noDestinationAndCancel()
    {
        SaveRecorder recorder;
        auto *save = SaveToZorvViewController::create(QSize(320, 500), std::make_shared<File>(), host, host);
        // create gives null for a missing file and, in the next line, for a missing first parent,
        // so callers have to check its result.
        QVERIFY(!SaveToZorvViewController::create(QSize(320, 500), nullptr, host, host));
        QVERIFY(!SaveToZorvViewController::create(QSize(320, 500), std::make_shared<File>(), nullptr, host));
        save->setMDelegate(&recorder);
        save->begin();
        // Called directly because the button is disabled until a destination is chosen, and a
        // click would not reach the handler.
        save->onRightBtn();
        QCOMPARE(f.hintTexts().value(0), QString("请先选择目录"));
        QVERIFY(save->savePopover()->isVisible());
        UploadScreenFixture::click(save->saveNav()->leftButton());
        QCOMPARE(recorder.cancelled, 1);
        // The popover is gone as soon as the cancel is handled, while the panel object lives on
        // until the delete below.
        QVERIFY(!save->savePopover());
        delete save;
    }


    // Shots across "继续拍照", cancel before and after, the list, a recording, "取消" ends the route.
    void cameraRoute()
    {
        // The destination is the topic's own root, so the same node serves as topic and as folder
        // in the list that follows.
        const QString topicId = f.fx->nodeId("1001", "/旅行照片");
        std::unique_ptr<UploadManager> manager(
            UploadManager::create(host, {"/旅行照片", topicId, topicId, "1001"}));
        QVERIFY(manager);
        QVERIFY(!UploadManager::create(nullptr, {}));

        // Cancel before anything was taken: no popover.
        manager->beginTakePhotoAndUpload();
        // The controller is kept through the rounds below, but its page is fetched anew and waited
        // for each time, because it comes and goes with each visit to the camera.
        TakePhotoController *cam = manager->takePhotoController();
        QVERIFY(cam && cam->cameraPage() && cam->cameraPage()->isVisible());
        // The camera takes over the main navigation instead of living inside the popover, which is
        // why the popover has to be absent or hidden meanwhile.
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), cam);
        saveScreen(f.window(), "camera-page.png");
        UploadScreenFixture::click(cam->cameraPage()->cancelButton());
        QVERIFY(!manager->uploadPopover());

        // The first shot enters through the manager, the second through the list's continue
        // button. Both have to end in the same list, which holds 1 item after the first round and
        // 2 after the second.
        for (int shot = 1; shot <= 2; ++shot) {
            if (shot == 1)
                manager->beginTakePhotoAndUpload();
            else
                UploadScreenFixture::click(manager->takeAndUploadPhoto()->takedPhotoList()->continueButton());
            // In round 1 no popover exists yet; in round 2 it exists but has to be hidden while
            // the camera is open.
            QVERIFY(!manager->uploadPopover() || !manager->uploadPopover()->isVisible());
            QTRY_VERIFY(cam->cameraPage());
            UploadScreenFixture::click(cam->cameraPage()->shutterButton());
            QTRY_VERIFY(manager->uploadPopover() && manager->uploadPopover()->isVisible());
            QCOMPARE(manager->takeAndUploadPhoto()->mTakePhotoInfoArray->size(), shot);
        }
        // A recording: video mode, start, stop.
        UploadScreenFixture::click(manager->takeAndUploadPhoto()->takedPhotoList()->continueButton());
        QTRY_VERIFY(cam->cameraPage());
        UploadScreenFixture::click(cam->cameraPage()->videoModeButton());
        // In video mode the shutter is a toggle: this click starts the recording and the next one
        // ends it, which adds one item and brings the count to 3.
        UploadScreenFixture::click(cam->cameraPage()->shutterButton());
        UploadScreenFixture::click(cam->cameraPage()->shutterButton());
        QTRY_COMPARE(manager->takeAndUploadPhoto()->mTakePhotoInfoArray->size(), 3);
        // Cancel after shots: the list comes back with all of them.
        UploadScreenFixture::click(manager->takeAndUploadPhoto()->takedPhotoList()->continueButton());
        QTRY_VERIFY(cam->cameraPage());
        UploadScreenFixture::click(cam->cameraPage()->cancelButton());
        QVERIFY(manager->uploadPopover()->isVisible());
        TakedPhotoListViewController *list = manager->takeAndUploadPhoto()->takedPhotoList();
        QCOMPARE(list->tableView()->numberOfRows(), 3);
        // Three rows of 240 make 720, so the footer has to start at y = 720, directly below the
        // last row.
        QCOMPARE(list->tableView()->rectForRow(0).height(), 240);
        QCOMPARE(list->tableView()->footerView()->geometry(), QRect(0, 720, 320, 60));
        saveScreen(f.window(), "upload-camera-list.png");

        // "取消": the route closes; the next one starts empty.
        UploadScreenFixture::click(manager->uploadNav()->leftButton());
        // The route's objects are deleted later, so the events are delivered here before the next
        // line expects the manager's pointers to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!manager->takeAndUploadPhoto() && !manager->takePhotoController() && !manager->uploadPopover());
        // Cancelling at once shows that the new route is empty: had the three old items survived,
        // the list would come back as it did above.
        manager->beginTakePhotoAndUpload();
        UploadScreenFixture::click(manager->takePhotoController()->cameraPage()->cancelButton());
        QVERIFY(!manager->uploadPopover());
    }

    // The long press toggles the delete button by the parity of touches; deleting drops the item.
    void takenListEditAndDelete()
    {
        auto *screen = new UploadTakePhotoViewController(QSize(320, 600), {"/旅行照片", "1", "1", "1001"});
        ZorvBarNavigationController nav(screen);
        QList<ZorvMediaInfoRef> infos;
        for (int i = 0; i < 2; ++i) {
            auto info = std::make_shared<ZorvMediaInfo>();
            info->mediaType = ZorvMediaInfo::MediaType::Image;
            info->originalImage = QImage(64, 48, QImage::Format_RGB32);
            info->originalImage.fill(i ? Qt::blue : Qt::darkCyan);
            infos << info;
        }
        // Filled before the screen is shown, so the table has both rows from its first layout.
        screen->addPhotoInfo(infos);
        UploadScreenFixture::host(&nav, f.window());
        TakedPhotoListViewController *list = screen->takedPhotoList();
        QCOMPARE(list->tableView()->numberOfRows(), 2);
        TakedPhotoItemView *tile = list->tileForRow(0);
        QVERIFY(tile);
        const QPoint at = tile->rect().center();
        auto longPress = [&] {
            QTest::mousePress(tile, Qt::LeftButton, {}, at);
            // The wait runs the event loop, so the press timer can fire between press and release.
            // It is scaled like the timer and must stay so if the factor changes.
            QTest::qWait(ZorvTimeScale::scaledMs(4.0));
            QTest::mouseRelease(tile, Qt::LeftButton, {}, at);
        };
        longPress();
        QVERIFY(tile->isEditing());
        // The delete button is a 38 by 38 square in the tile's top right corner; on a tile 320
        // wide it would begin at x = 282.
        QCOMPARE(tile->editMask()->geometry(), QRect(tile->width() - 38, 0, 38, 38));
        saveScreen(f.window(), "upload-camera-list-edit.png");
        // A short tap, then a long press: three touches, parity 1, edit stays on.
        QTest::mouseClick(tile, Qt::LeftButton, {}, at);
        longPress();
        QVERIFY(tile->isEditing());
        // Touch 4 is even and ends editing; the long press after it is touch 5, odd, and turns it
        // on again so that the delete button can be clicked.
        longPress();
        QVERIFY(!tile->isEditing());
        longPress();
        QVERIFY(tile->isEditing());
        UploadScreenFixture::click(tile->editMask());
        QTRY_COMPARE(list->tableView()->numberOfRows(), 1);
        // Table, media array and upload items have to shrink together; if one kept the deleted
        // picture, it would still be uploaded or shown. The survivor is the second picture.
        QCOMPARE(screen->mTakePhotoInfoArray->size(), 1);
        QCOMPARE(screen->getUploadItemArray().size(), 1);
        QCOMPARE(screen->getUploadItemArray().first().media, infos.at(1));
    }

    // A recorded movie is renamed in its own folder and queued under the destination; a second
    // picture fails nothing.
    void movieRenameAndUpload()
    {
        const QString topicId = f.fx->nodeId("1001", "/旅行照片");
        const QString dirId = f.fx->nodeId("1001", "/旅行照片/视频");
        // The path ends in a slash and names a folder below the topic, so topic and folder nodes
        // differ here and the remote name has to be joined without doubling the slash.
        auto *screen = new UploadTakePhotoViewController(QSize(320, 600), {"/旅行照片/视频/", topicId, dirId, "1001"});
        ZorvBarNavigationController nav(screen);
        // The recording gets a folder of its own, since the rename is expected to stay within the
        // folder where the file lies.
        const QString folder = ZorvCameraPage::uniqueAlbumPath("VID_", QString());
        QDir().mkpath(folder);
        const QString recorded = QDir(folder).filePath("capturedvideo.MOV");
        QFile movieFile(recorded);
        QVERIFY(movieFile.open(QIODevice::WriteOnly));
        movieFile.write(QByteArray(1000, 'v'));
        // Closed before the upload starts, so the bytes are on disk and the file can be renamed.
        movieFile.close();
        const QString other = dir.filePath("holiday.mp4");
        QFile otherFile(other);
        QVERIFY(otherFile.open(QIODevice::WriteOnly));
        otherFile.write("mp4");
        otherFile.close();
        auto movie = std::make_shared<ZorvMediaInfo>();
        movie->mediaType = ZorvMediaInfo::MediaType::Movie;
        movie->mediaURL = QUrl::fromLocalFile(recorded);
        auto named = std::make_shared<ZorvMediaInfo>();
        named->mediaType = ZorvMediaInfo::MediaType::Movie;
        named->mediaURL = QUrl::fromLocalFile(other);
        // Its folder is never created, so there is nothing to rename and this item has to fail
        // without stopping the one after it.
        auto missing = std::make_shared<ZorvMediaInfo>();
        missing->mediaType = ZorvMediaInfo::MediaType::Movie;
        missing->mediaURL = QUrl::fromLocalFile(dir.filePath("gone/capturedvideo.MOV"));
        auto photo = std::make_shared<ZorvMediaInfo>();
        photo->mediaType = ZorvMediaInfo::MediaType::Image;
        photo->originalImage = QImage(40, 30, QImage::Format_RGB32);
        screen->addPhotoInfo({movie, named, missing, photo});
        UploadScreenFixture::host(&nav, f.window());

        // The spy has to exist before the trigger, or a batch that ends at once would go unseen.
        QSignalSpy done(screen, &UploadViewController::batchDone);
        screen->rightBtn()->trigger();
        QTRY_COMPARE(done.size(), 1);
        // The signal carries the number queued and the size of the batch: movie, named file and
        // photo make 3 of 4, the missing movie being the one left out.
        QCOMPARE(done.at(0).at(0).toInt(), 3);
        QCOMPARE(done.at(0).at(1).toInt(), 4);
        QVERIFY(f.hintTexts().contains("上传失败"));
        QVERIFY(f.hintTexts().contains("上传任务创建失败"));
        const auto entries = queued();
        // Entries keep the order of the batch without the failed item: 0 is the recording, 1 is
        // holiday.mp4 and 2 is the photo.
        QCOMPARE(entries.size(), 3);
        const QString remote = entries.at(0)->remotePath;
        QVERIFY2(remote.startsWith("/旅行照片/视频/") && remote.endsWith(".MOV") && !remote.contains("//"),
                 qPrintable(remote));
        // Takes the last part of the remote path and looks for it in the recording's folder, so
        // the local and the remote name have to be the same.
        const QString renamed = QDir(folder).filePath(remote.mid(remote.lastIndexOf('/') + 1));
        QCOMPARE(entries.at(0)->localPath, renamed);
        QVERIFY(QFileInfo::exists(renamed));
        // The recording was moved to its new name, not copied.
        QVERIFY(!QFileInfo::exists(recorded));
        QCOMPARE(entries.at(1)->remotePath, QString("/旅行照片/视频/holiday.mp4"));
        QCOMPARE(entries.at(1)->localPath, other);
        // A picture held only in memory has no file name to keep, so just its ending is checked.
        QVERIFY(entries.at(2)->remotePath.endsWith(".png"));
    }

    void noCamera()
    {
        // A source built with false reports no camera; the route then shows a hint and creates no
        // controller.
        ZorvCaptureSource::setCurrent(std::make_unique<ZorvTestCaptureSource>(false));
        std::unique_ptr<UploadManager> manager(UploadManager::create(host, {}));
        manager->beginTakePhotoAndUpload();
        QVERIFY(!manager->takePhotoController());
        QVERIFY(f.hintTexts().contains("你的设备不支持拍照"));
        // Puts a working source back, since the remaining tests share the installed one and the
        // earlier object has been replaced.
        auto source = std::make_unique<ZorvTestCaptureSource>();
        camera = source.get();
        ZorvCaptureSource::setCurrent(std::move(source));
    }

    // A tap outside keeps the library screen with its selections; after an upload the grid is fresh.
    void libraryRoute()
    {
        const QString topicId = f.fx->nodeId("1001", "/旅行照片");
        std::unique_ptr<UploadManager> manager(UploadManager::create(host, {"/旅行照片", topicId, topicId, "1001"}));
        manager->beginUploadLocalPhoto();
        UploadLocalPhotoViewController *screen = manager->localUpload();
        QVERIFY(manager->uploadPopover()->isVisible());
        QTRY_COMPARE(screen->photoList()->mPhotoItemArray.size(), 3);
        // Selects the last of the three photos; index 2 is checked again after each change of
        // screen to show that the selection survived.
        UploadScreenFixture::click(screen->photoList()->tileFor(screen->photoList()->mPhotoItemArray.at(2)));
        // The point (5, 700) lies on the popover's layer but outside its panel, so it counts as a
        // tap outside.
        UploadScreenFixture::click(manager->uploadPopover()->layer(), QPoint(5, 700));
        QVERIFY(!manager->uploadPopover()->isVisible());
        manager->beginUploadLocalPhoto();
        QVERIFY(manager->uploadPopover()->isVisible());
        QCOMPARE(manager->localUpload(), screen);
        QVERIFY(screen->photoList()->mPhotoItemArray.at(2)->mIsSelect);
        QVERIFY(screen->photoList()->tileFor(screen->photoList()->mPhotoItemArray.at(2))->isVisible());

        // A photo taken while the library screen was last: the camera screen in a new popover.
        manager->beginTakePhotoAndUpload();
        QVERIFY(!manager->uploadPopover()->isVisible());
        UploadScreenFixture::click(manager->takePhotoController()->cameraPage()->shutterButton());
        QTRY_VERIFY(manager->takeAndUploadPhoto());
        QCOMPARE(manager->uploadNav()->navigation()->rootViewController(), manager->takeAndUploadPhoto());
        // The manager holds both screens at once and swaps the one shown, so taking a photo must
        // not discard the library selection.
        QCOMPARE(manager->localUpload(), screen);
        manager->beginUploadLocalPhoto();
        QCOMPARE(manager->uploadNav()->navigation()->rootViewController(), screen);
        QCOMPARE(screen->photoList()->mPhotoItemArray.size(), 3);
        QVERIFY(screen->photoList()->mPhotoItemArray.at(2)->mIsSelect);

        // Becomes null when the screen is destroyed, so it can be tested later, when the raw
        // pointer may no longer be used.
        QPointer<UploadLocalPhotoViewController> oldScreen(screen);
        QSignalSpy done(screen, &UploadViewController::batchDone);
        UploadScreenFixture::click(manager->uploadNav()->rightButton());
        QTRY_COMPARE(done.size(), 1);
        // The finished screen is deleted later; only after these events are both the manager's
        // pointer and the guarded one null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!manager->localUpload());
        QVERIFY(!oldScreen);
        manager->beginUploadLocalPhoto();
        QVERIFY(manager->localUpload());
        // The new screen may not have built its grid yet; either way no selection may be left from
        // the uploaded batch.
        QVERIFY(!manager->localUpload()->photoList() || manager->localUpload()->photoList()->selectedItems().isEmpty());
    }

    // The picker's footer opens the topic dialog, then the folder dialog: no popover while one is
    // up; it comes back after, with the picker on top.
    void dialogsTakeThePopoverAway()
    {
        // An empty destination makes the library screen bring up the picker, which both dialogs
        // are opened from.
        std::unique_ptr<UploadManager> manager(UploadManager::create(host, {}));
        manager->beginUploadLocalPhoto();
        ZorvBarNavigationController *nav = manager->uploadNav();
        auto dialogs = [] { return ZorvModalViewManager::instance()->presentedDialogs(); };
        // The dialog count to return to; the second dialog has to raise it by one, and closing
        // that dialog has to bring it back.
        const int before = int(dialogs().size());
        ModalViewController *dialog = openFooterDialog(nav);
        QVERIFY(dialog);
        QVERIFY(!manager->uploadPopover()->isVisible());
        ZorvUIManager::hideModelViewController(dialog, false);
        QTRY_VERIFY(manager->uploadPopover()->isVisible());
        QVERIFY(topPicker(nav));

        // The list is asked again; then into a topic: the footer now makes a folder there.
        QTRY_VERIFY(topPicker(nav)->dirList()->view()->isVisible());
        ZorvListCell *row = UploadScreenFixture::cells(topPicker(nav)->dirList()->tableView()).value(0);
        UploadScreenFixture::click(row);
        nav->navigation()->finishTransition();
        // One entry in the chain means the picker is inside a topic, where its footer creates
        // folders instead of topics.
        QTRY_VERIFY(topPicker(nav)->chain()->size() == 1);
        UploadScreenFixture::click(topPicker(nav)->footerBtn());
        QTRY_COMPARE(int(dialogs().size()), before + 1);
        QVERIFY(!manager->uploadPopover()->isVisible());
        ZorvUIManager::hideModelViewController(dialogs().last(), false);
        QTRY_VERIFY(manager->uploadPopover()->isVisible());
        QTRY_COMPARE(int(dialogs().size()), before);
    }

    // The dialog's button closes it as the popover comes back: the second tap of a double tap, on the
    // picker's first row, goes nowhere while the dialog leaves. Once it has gone, the row opens.
    void aTapWhileADialogClosesGoesNowhere()
    {
        std::unique_ptr<UploadManager> manager(UploadManager::create(host, {}));
        manager->beginUploadLocalPhoto();
        ZorvBarNavigationController *nav = manager->uploadNav();
        ModalViewController *dialog = openFooterDialog(nav);
        QVERIFY(dialog);
        // The dialog leaves slowly, so that the picker's rows are back while it fades.
        ZorvTimeScale::setFactor(10);
        // The scale is 10 only for this call, so the dialog's fade is slow while the popover and
        // the picker keep the fast scale.
        ZorvUIManager::hideModelViewController(dialog, true);
        ZorvTimeScale::setFactor(0.05);
        QTRY_VERIFY(manager->uploadPopover()->isVisible());
        SelectDirController *level1 = topPicker(nav);
        ZorvListCell *row = nullptr;
        // The row is looked up again at each poll, because the list is refilled when the popover
        // returns and an earlier cell might be gone.
        QTRY_VERIFY((row = UploadScreenFixture::cells(level1->dirList()->tableView()).value(0)) && row->isVisible());
        const QPoint at = row->mapTo(f.window(), row->rect().center());
        // Makes sure the dialog is still leaving at the moment of the tap; without this the
        // unchanged picker below would prove nothing.
        QVERIFY(ZorvDismissal::isHoldingInput());
        // Clicks the native window instead of the row, so the event takes the normal route through
        // the window and can be held back. Sent to the row itself, it would bypass that route.
        QTest::mouseClick(f.window()->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QCOMPARE(topPicker(nav), level1);
        // The fade runs 200 times slower than the other animations here (10 against 0.05), so the
        // default timeout of five seconds might not be enough.
        QTRY_VERIFY_WITH_TIMEOUT(!ZorvDismissal::isHoldingInput(), 15000);
        QTest::mouseClick(f.window()->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(topPicker(nav) != level1);
    }

    // The rooms' upload menus: the sheet by camera, the starter with the room's destination, made
    // again when that changes.
    void roomsUpload()
    {
        // Finds the last visible sheet among the window's descendants; a dismissed sheet may still
        // exist as a hidden child and has to be skipped.
        auto shownSheet = [this] {
            ZorvActionSheet *last = nullptr;
            for (ZorvActionSheet *s : f.window()->findChildren<ZorvActionSheet *>())
                if (s->isVisible())
                    last = s;
            return last;
        };
        // Hides the member function of the same name in this test. A failed check returns from the
        // lambda only, so the lines after a call check the outcome again.
        auto choose = [&](const QString &title) {
            QVERIFY(dismissalsDone());
            ZorvActionSheet *sheet = shownSheet();
            QVERIFY(sheet);
            const int i = int(sheet->buttonTitles().indexOf(title));
            // indexOf gives -1 for a missing title, and the message then lists the titles that
            // were offered.
            QVERIFY2(i >= 0, qPrintable(sheet->buttonTitles().join(',')));
            QTest::mouseClick(sheet->buttons().at(i), Qt::LeftButton);
        };
        const QString topicId = f.fx->nodeId("1001", "/旅行照片");
        auto *room = new UserThemeRoom("1001", {}, "1001", topicId, "旅行照片");
        ZorvUIManager::showViewControllerWithNavigationController(room, false);
        QTRY_VERIFY(room->mCurFolder);
        QTRY_VERIFY(room->uploadButton() && room->uploadButton()->isVisible());

        // With 0 the sheet must leave out the camera entry; with -1, set further down, it is
        // offered again.
        ZorvCamera::setSimulatedAvailability(0);
        QVERIFY(dismissalsDone());
        QTest::mouseClick(room->uploadButton(), Qt::LeftButton);
        QTRY_VERIFY(shownSheet());
        QCOMPARE(shownSheet()->buttonTitles().join(','), QString("系统相册,取消"));
        shownSheet()->dismissWithClickedButtonIndex(-1);
        ZorvCamera::setSimulatedAvailability(-1);
        QVERIFY(dismissalsDone());
        QTest::mouseClick(room->uploadButton(), Qt::LeftButton);
        QTRY_VERIFY(shownSheet());
        QVERIFY(shownSheet()->buttonTitles().contains("相机拍摄"));
        choose("系统相册");
        UploadManager *manager = room->uploadManager();
        QVERIFY(manager);
        // At the top of a topic the folder is the topic itself, so its node appears twice.
        QCOMPARE(manager->uploadPathInfoArray(), (QVariantList{"/旅行照片", topicId, topicId, "1001"}));
        QCOMPARE(manager->popoverRect, QRect(884, 10, 66, 33));
        QVERIFY(manager->uploadPopover()->isVisible());
        QCOMPARE(manager->localUpload()->footerBtn()->title(), QString("/旅行照片"));
        QTRY_VERIFY(libraryShown(manager->localUpload()));
        saveScreen(f.window(), "upload-from-topicroom.png");
        manager->uploadPopover()->dismiss(false);
        // Same destination: the same starter.
        QVERIFY(dismissalsDone());
        QTest::mouseClick(room->uploadButton(), Qt::LeftButton);
        choose("系统相册");
        QCOMPARE(room->uploadManager(), manager);
        // Renamed: a new one.
        room->mCurRemotePath = "旅行照片2";
        manager->uploadPopover()->dismiss(false);
        QVERIFY(dismissalsDone());
        QTest::mouseClick(room->uploadButton(), Qt::LeftButton);
        choose("系统相册");
        // Asked of the room again: the manager seen before has been replaced and its pointer must
        // not be used from here on.
        QVERIFY(room->uploadManager() && room->uploadManager()->uploadPathInfoArray().value(0) == QVariant("/旅行照片2"));
        room->uploadManager()->uploadPopover()->dismiss(false);

        // The folder room: the folder's path with its slash, the folder's node.
        auto folder = std::make_shared<File>();
        // The destination is joined from path and name with a closing slash: "/旅行照片/" and "2012
        // 春天" give "/旅行照片/2012 春天/".
        folder->mIsDir = true;
        folder->mName = "2012 春天";
        folder->mPath = "/旅行照片/";
        folder->mNodeId = f.fx->nodeId("1001", "/旅行照片/2012 春天");
        folder->mTopicNodeId = topicId;
        folder->mUserId = "1001";
        UserDirRoom *dirRoom = UserDirRoom::create(folder, "1001", {});
        QVERIFY(dirRoom);
        ZorvUIManager::showViewControllerWithNavigationController(dirRoom, false);
        QTRY_VERIFY(dirRoom->uploadButton() && dirRoom->uploadButton()->isVisible());
        QVERIFY(dismissalsDone());
        QTest::mouseClick(dirRoom->uploadButton(), Qt::LeftButton);
        choose("系统相册");
        QVERIFY(dirRoom->uploadManager());
        QCOMPARE(dirRoom->uploadManager()->uploadPathInfoArray(),
                 (QVariantList{"/旅行照片/2012 春天/", topicId, folder->mNodeId, "1001"}));
        QCOMPARE(dirRoom->uploadManager()->popoverRect, QRect(880, 10, 20, 20));
        QVERIFY(dirRoom->uploadManager()->uploadPopover()->isVisible());
        dirRoom->uploadManager()->uploadPopover()->dismiss(false);
    }

    // The start page's upload menu reaches the manager through its opener: no destination, the
    // start page's rectangle and arrow.
    void startPageOpener()
    {
        const StartPageEntries::UploadOpener open = StartPageEntries::uploadOpener();
        QVERIFY(open);
        StartPageEntries::UploadStarter starter = open(host, QRect(920, 500, 20, 20), 8);
        // The starter carries its manager as a general object, so the cast is needed to look at
        // the upload side of it.
        auto *manager = qobject_cast<UploadManager *>(starter.manager.data());
        QVERIFY(manager);
        QCOMPARE(manager->parent(), host);
        QCOMPARE(manager->popoverRect, QRect(920, 500, 20, 20));
        // The arrow is passed on as a plain number; 8 has to arrive unchanged and come out as the
        // right-hand direction on the popover.
        QCOMPARE(manager->popoverArrowDirection, 8u);
        QVERIFY(manager->uploadPathInfoArray().isEmpty());
        starter.beginUploadLocalPhoto();
        QVERIFY(manager->uploadPopover()->isVisible());
        QCOMPARE(manager->uploadPopover()->popover()->popoverArrowDirection(), ZorvPopoverArrowDirectionRight);
        QVERIFY(manager->localUpload()->needSavePath());
        // Without a destination the screen soon brings its picker over the grid: the panel rests on it.
        ZorvBarNavigationController *nav = manager->uploadNav();
        QTRY_VERIFY(topPicker(nav) && topPicker(nav)->dirList()->view()->isVisible());
        QVERIFY(saveScreenShowing(topPicker(nav)->view(), "upload-from-startpage.png"));
        // The host would delete its child only at the end of the run, so the manager is removed
        // here to keep it from the later tests.
        delete manager;
        // Without a host the opener gives a starter with no manager, which callers can test for.
        QVERIFY(!open(nullptr, QRect(), 1).manager);
    }

    // From the file page: the save button, the picker, a destination kept across a tap outside,
    // "转存" against the stand-in; over quota (stale figures here) the stand-in refuses.
    void fromTheFilePage()
    {
        auto file = bobFile("饺子.jpg");
        QVERIFY(file);
        // The first visit's guide has been seen: the panel opens over the page alone.
        const QString guideKey = QString::fromLatin1(FilePreviewController::kGuideKey);
        // Marks the guide as seen, which has to happen before the page is shown, or the guide
        // would lie over it.
        ZorvFileSystemUtility::persistString(guideKey, guideKey);
        auto *page = new FilePreviewController;
        page->launchWithFileItem(file);
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        FilePreview *panel = page->filePreview();
        QTRY_VERIFY(panel->saveBtn()->isVisible());
        // The label ends in this word once the count has been filled in, so the number read next
        // is the real one to compare with.
        QTRY_VERIFY(panel->infoView()->saveLabel()->text().endsWith("次"));
        const qint32 savesBefore = panel->infoView()->saveNo();
        QTest::mousePress(panel->saveBtn(), Qt::LeftButton);
        QTest::mouseRelease(panel->saveBtn(), Qt::LeftButton);
        SaveToZorvViewController *save = panel->saveToZorvViewController();
        QVERIFY(save && save->savePopover()->isVisible());
        QCOMPARE(save->mPopoverRect, panel->saveBtn()->geometry());
        ZorvBarNavigationController *nav = save->saveNav();
        UploadScreenFixture::click(save->saveView()->selectDirBtn());
        choose(nav, "旅行照片");
        // After the choice the picker has left and the save panel is on top again, in the same
        // popover.
        QCOMPARE(nav->navigation()->topViewController(), save);
        QCOMPARE(save->saveView()->selectDirBtn()->title(), QString("/旅行照片"));
        QVERIFY(save->rightBtn()->isEnabled());
        saveScreen(f.window(), "save-panel-chosen.png");

        // A tap outside keeps the flow and its destination; the save button shows it again.
        UploadScreenFixture::click(save->savePopover()->layer(), QPoint(5, 700));
        QVERIFY(!save->savePopover()->isVisible());
        QVERIFY(dismissalsDone());
        QTest::mousePress(panel->saveBtn(), Qt::LeftButton);
        QTest::mouseRelease(panel->saveBtn(), Qt::LeftButton);
        QCOMPARE(panel->saveToZorvViewController(), save);
        QVERIFY(save->savePopover()->isVisible());
        QCOMPARE(save->saveView()->selectDirBtn()->title(), QString("/旅行照片"));

        // Stale figures: the stand-in has less room than the client thinks.
        {
            QMutexLocker lock(&f.fx->model.mutex());
            // Adds 10 GB (10 * 1024 * 1024 * 1024) on the server only. The client still counts 10
            // of 100 MB used, so it lets the save through and the refusal has to come from the
            // server. The lock covers just this change and is released before the next request.
            f.fx->model.chargeStorage("1001", 10737418240LL);
        }
        // Read after the charge, so the later comparison shows that the refused save itself
        // changed no figure.
        const QVariantMap storageBefore = f.fx->get("/userInfo/getUserStorage?onlyjson=1", {{"userid", "1001"}});
        UploadScreenFixture::click(nav->rightButton());
        QTRY_VERIFY(!panel->saveToZorvViewController());
        QTRY_VERIFY(f.hintTexts().contains("转存失败，空间不足"));
        saveScreen(f.window(), "save-failure-nospace.png");
        QCOMPARE(panel->infoView()->saveNo(), savesBefore);
        QVERIFY(f.fx->nodeId("1001", "/旅行照片/饺子.jpg").isEmpty());
        QCOMPARE(f.fx->get("/userInfo/getUserStorage?onlyjson=1", {{"userid", "1001"}}), storageBefore);
        {
            QMutexLocker lock(&f.fx->model.mutex());
            // Takes the same amount off again; the model is shared with the other tests and must
            // not stay full.
            f.fx->model.chargeStorage("1001", -10737418240LL);
        }

        // Again with room (the refusal reloaded the figures while the stand-in was full): saved, the
        // count rises.
        QTRY_VERIFY(QMUserCenterManager::getUserSpaceUsedSize() > 10737418240ULL);
        // Asked for only after the refusal's own reload has arrived, as checked above; otherwise
        // that late answer could overwrite the fresh figures with the full ones.
        QMUserCenterManager::instance()->refreshUserSpace();
        QTRY_VERIFY(QMUserCenterManager::getUserSpaceUsedSize() < 10737418240ULL);
        f.clearHints();
        QTest::mousePress(panel->saveBtn(), Qt::LeftButton);
        QTest::mouseRelease(panel->saveBtn(), Qt::LeftButton);
        // The refused flow has been dropped by the page, so the panel has to be fetched anew and
        // its destination chosen again.
        save = panel->saveToZorvViewController();
        QVERIFY(save && save != nullptr);
        UploadScreenFixture::click(save->saveView()->selectDirBtn());
        choose(save->saveNav(), "旅行照片");
        UploadScreenFixture::click(save->saveNav()->rightButton());
        QTRY_VERIFY(f.hintTexts().contains("转存成功"));
        // Compared with the count from before the refusal, so exactly one of the two attempts may
        // have been counted.
        QTRY_COMPARE(panel->infoView()->saveNo(), savesBefore + 1);
        QVERIFY(!f.fx->nodeId("1001", "/旅行照片/饺子.jpg").isEmpty());
    }
};

// Creates a QApplication, which the widgets need, and runs the slots in order. The moc include
// below is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestUploadFlows)
#include "tst_uploadflows.moc"
