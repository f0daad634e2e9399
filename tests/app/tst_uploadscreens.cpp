/*
 * Runs the screens that put local photos into the upload queue: the destination picker, the photo
 * grid, the batch that queues the ticked photos, and the widths of the space bar. A fixture
 * supplies the window, the signed-in user and a test server, while photos come from temporary
 * folders named in the library/photos setting. The picker is pushed over the upload screen, walks
 * topics and folders by clicks and hands back a destination list, which the batch uses for its
 * entries. Answers, scans and thumbnails arrive through the event loop, so tests wait on state or
 * signals.
 */
#include "DirListUI.h"
#include "FileManager.h"
#include "HintView.h"
#include "LocalPhotoListViewController.h"
#include "QFUploadManager.h"
#include "SaveToZorvView.h"
#include "ScreenShot.h"
#include "SelectDirController.h"
#include "UploadLocalPhotoViewController.h"
#include "UploadScreenFixture.h"
#include "UploadTipView.h"
#include "ViewController.h"
#include "ZorvButton.h"
#include "ZorvNavigationItem.h"
#include "ZorvSettings.h"
#include "ZorvUIManager.h"
#include "ZorvUserDefaults.h"
#include "ZorvView.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {
// A QVERIFY in a helper returns from the helper alone: the failure is recorded, but the caller
// goes on. The hue steps by 37 degrees, so that neighbouring pictures differ: seed 1 gives 37,
// seed 10 gives 370 % 360 = 10.
void writePicture(const QString &path, int seed)
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 150, 230));
    QVERIFY(image.save(path, "JPG"));
}

// The two-digit numbers make name order equal number order for up to 100 pictures. The movies are
// a few bytes of text under a movie's file ending, enough to see whether the grid leaves them out.
QString folderIn(const QTemporaryDir &dir, const QString &name, int pictures, int movies = 0)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    for (int i = 0; i < pictures; ++i)
        writePicture(QStringLiteral("%1/p%2.jpg").arg(path).arg(i, 2, 10, QLatin1Char('0')), i);
    for (int i = 0; i < movies; ++i) {
        QFile f(QStringLiteral("%1/m%2.mov").arg(path).arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("movie");
    }
    return path;
}

// Null whenever the controller on top is not a picker, which makes it usable as a condition to
// wait on before the picker has been pushed.
SelectDirController *topPicker(ZorvBarNavigationController *nav)
{
    return qobject_cast<SelectDirController *>(nav->navigation()->topViewController());
}

// The picker on top has its list (or its tip) from the service.
bool pickerAnswered(ZorvBarNavigationController *nav)
{
    SelectDirController *p = topPicker(nav);
    return p && (p->dirList()->view()->isVisible() || p->tipView());
}

// A text colour's contrast against white.
double contrastOnWhite(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double l = 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    return 1.05 / (l + 0.05);
}

QStringList rowTexts(SelectDirController *picker)
{
    QStringList out;
    for (ZorvListCell *c : UploadScreenFixture::cells(picker->dirList()->tableView()))
        out << UploadScreenFixture::childText(c, "dirName") + "|" + UploadScreenFixture::childText(c, "dirKind");
    return out;
}

// Null when no cell has the name. Callers hand the result straight to click, so they first wait
// until the picker has its rows.
ZorvListCell *rowNamed(SelectDirController *picker, const QString &name)
{
    for (ZorvListCell *c : UploadScreenFixture::cells(picker->dirList()->tableView()))
        if (UploadScreenFixture::childText(c, "dirName") == name)
            return c;
    return nullptr;
}

// A grid that notes, when photos beyond its first batch join, which first-screen tiles lacked
// their thumbnails then.
class WatchedGrid : public LocalPhotoListViewController
{
public:
    WatchedGrid(const QSize &viewSize, int firstBatch, int firstScreen)
        : LocalPhotoListViewController(viewSize, QSize(76, 76))
        , mFirstBatch(firstBatch)
        , mFirstScreen(firstScreen)
    {
    }
    // Serves as a hook: the table asks for its number of rows when photos have joined, and that is
    // the moment to look. The first call with more than mFirstBatch photos is recorded and later
    // ones are not, since thumbnails missing then could have arrived meanwhile.
    int numberOfRows(ZorvListView *list) override
    {
        if (!mLaterSeen && mPhotoItemArray.size() > mFirstBatch) {
            mLaterSeen = true;
            // Needs mFirstScreen to be no larger than mFirstBatch. The array holds more than
            // mFirstBatch items here, so each index is then valid; the test passes 8 and 12.
            for (int i = 0; i < mFirstScreen; ++i)
                if (mPhotoItemArray.at(i)->mImage.isNull())
                    mMissingThen << i;
        }
        return LocalPhotoListViewController::numberOfRows(list);
    }
    bool mLaterSeen = false;
    QList<int> mMissingThen;

private:
    int mFirstBatch;
    int mFirstScreen;
};
} // namespace

// QtTest runs the private slots in the order of their declaration. New tests have to go above the
// last one, which changes the server's answers for good.
class TestUploadScreens : public QObject
{
    Q_OBJECT
    UploadScreenFixture f;
    QTemporaryDir dir;

    // The screen becomes a child of nav, so deleting nav at the end of a test destroys both. The
    // pointer handed out through screen is dead after that.
    ZorvBarNavigationController *openLibraryScreen(const QVariantList &destination,
                                                   UploadLocalPhotoViewController **screen)
    {
        auto *s = new UploadLocalPhotoViewController(QSize(320, 600), destination);
        auto *nav = new ZorvBarNavigationController(s);
        s->setParent(nav);
        UploadScreenFixture::host(nav, f.window());
        *screen = s;
        return nav;
    }
    QList<std::shared_ptr<UploadInfo>> queued()
    {
        return ZorvUIManager::rootViewController()->getGlobalUploadManager()->uploadList();
    }

private Q_SLOTS:
    void initTestCase()
    {
        f.start();
        f.fx->env.setSetting("library/photos", folderIn(dir, "photos", 4));
        f.fx->env.setSetting("library/album", dir.filePath("album"));
    }
    void init()
    {
        // Some tests point the library at folders of their own, and pickerLevels changes the user.
        // Both are set again here, since a test that fails midway never reaches its own restoring
        // lines.
        f.fx->env.setSetting("library/photos", dir.filePath("photos"));
        f.signInAs(f.alice);
        ZorvTimeScale::setFactor(0.05);
    }
    void cleanup()
    {
        f.clearHints();
        // Entries left in the global queue would be counted by the next test that calls queued().
        ZorvUIManager::rootViewController()->getGlobalUploadManager()->clearAllTask();
        UploadScreenFixture::closePanels(f.window());
    }

    void kindLabels_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        QTest::newRow("public") << 1 << "公开主题";
        QTest::newRow("private") << 2 << "私有主题";
        // 3 and 5 share one label. A status without a label of its own, here 7, is shown as
        // private and not as public.
        QTest::newRow("apply 3") << 3 << "申请访问主题";
        QTest::newRow("question") << 4 << "回答问题主题";
        QTest::newRow("apply 5") << 5 << "申请访问主题";
        QTest::newRow("curated") << 100 << "精品主题";
        QTest::newRow("unknown") << 7 << "私有主题";
    }
    void kindLabels()
    {
        QFETCH(int, status);
        QFETCH(QString, kind);
        auto topic = std::make_shared<Folder>();
        topic->mDirStatus = status;
        QCOMPARE(DirListUI::kindText(topic), kind);
        QCOMPARE(DirListUI::kindText(std::make_shared<File>()), QString("文件夹"));
    }

    // The picker opens by itself without a destination, lists the own and collaborated topics, walks
    // down and back, and gives the chain's destination, remembered for the next screen.
    void pickerLevels()
    {
        // A path remembered for this user would serve as the destination, and the picker would
        // then not open by itself.
        ZorvUserDefaults::removeObject(f.alice.userId + "_default_save_path");
        UploadLocalPhotoViewController *screen = nullptr;
        ZorvBarNavigationController *nav = openLibraryScreen({}, &screen);
        // True for a screen opened without a destination: it has to ask for one and remembers the
        // choice. A screen that was given a destination answers false, as the next test checks.
        QVERIFY(screen->needSavePath());
        QCOMPARE(screen->footerBtn()->title(), QString("选择上传路径"));
        QVERIFY(!screen->rightBtn()->isEnabled());
        QTRY_VERIFY(topPicker(nav));
        QTRY_VERIFY(pickerAnswered(nav));
        SelectDirController *level1 = topPicker(nav);
        QCOMPARE(nav->titleLabel()->text(), QString("文件上传至"));
        QCOMPARE(level1->footerBtn()->title(), QString("新建主题"));
        // No topic has been entered at this level, so there is no destination to confirm yet.
        QVERIFY(!level1->rightBtn()->isEnabled());
        const QStringList topics = rowTexts(level1);
        QVERIFY2(topics.contains("旅行照片|公开主题"), qPrintable(topics.join(",")));
        QVERIFY(topics.contains("私人文档|私有主题"));
        QVERIFY(topics.contains("读书笔记|申请访问主题"));
        QVERIFY(topics.contains("猜谜|回答问题主题"));
        // Followed (11) topics are not offered.
        QVERIFY(!topics.join(",").contains("美食"));
        QVERIFY(!topics.join(",").contains("精选壁纸"));
        // The kind line reads on the white row: 4.5 : 1 or more.
        for (ZorvListCell *c : UploadScreenFixture::cells(level1->dirList()->tableView())) {
            auto *kind = c->findChild<QLabel *>("dirKind");
            QVERIFY(kind);
            // Style sheet colours reach a widget's palette when it is polished, so reading the
            // palette earlier could give the default colour.
            kind->ensurePolished();
            const double contrast = contrastOnWhite(kind->palette().color(QPalette::WindowText));
            QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        }
        // Once the push has brought the picker to its place: until then the grid under it shows.
        QVERIFY(saveScreenShowing(level1->view(), "picker-topics.png"));
        {
            // A toast shown while the panel is open lies over it, also when the panel comes up again.
            ZorvUIManager::showHintAtCenter(QStringLiteral("主题创建成功"), 1000, 227);
            auto *hint = f.window()->findChild<HintView *>();
            QVERIFY(hint);
            QWidget *panel = nav->view();
            // raise() moves a widget among its siblings, so the loop climbs from the panel's view
            // to the ancestor that lies directly in the window, beside the toast.
            while (panel->parentWidget() && panel->parentWidget() != f.window())
                panel = panel->parentWidget();
            QVERIFY(panel->parentWidget() == f.window());
            panel->raise();
            // Qt keeps child widgets in stacking order with the topmost last. raise() has just put
            // the panel there, and the toast has to come back above it.
            QTRY_COMPARE(f.window()->children().last(), hint);
            QTRY_COMPARE(ZorvView::alpha(hint), 1.0);
            saveScreen(f.window(), "picker-toast.png");
            // Removed by hand, or it could still lie over the pictures saved next.
            delete hint;
        }

        UploadScreenFixture::click(rowNamed(level1, "旅行照片"));
        // Two waits, in this order: first for another controller on top, then for its answer.
        // Without the first, pickerAnswered could be satisfied by the level that is still there.
        QTRY_VERIFY(topPicker(nav) != level1);
        QTRY_VERIFY(pickerAnswered(nav));
        SelectDirController *level2 = topPicker(nav);
        QCOMPARE(nav->titleLabel()->text(), QString("旅行照片"));
        QCOMPARE(level2->footerBtn()->title(), QString("新建目录"));
        QCOMPARE(rowTexts(level2), (QStringList{"2012 春天|文件夹", "视频|文件夹"}));
        QVERIFY(saveScreenShowing(level2->view(), "picker-folders.png"));

        UploadScreenFixture::click(rowNamed(level2, "2012 春天"));
        QTRY_VERIFY(topPicker(nav) != level2);
        QTRY_VERIFY(pickerAnswered(nav));
        SelectDirController *level3 = topPicker(nav);
        QCOMPARE(UploadTipView::textOf(level3->tipView()), QString("当前目录没有子目录,点击下方按钮新建子目录"));
        QVERIFY(saveScreenShowing(level3->view(), "picker-nosubfolders.png"));

        // Back, then into the other folder: the chain holds the topic and that folder only.
        level3->leftBtn()->trigger();
        // Ends the move back at once. The comparison below then shows that the same level2 object
        // is on top again and not a copy built anew.
        nav->navigation()->finishTransition();
        QTRY_VERIFY(pickerAnswered(nav));
        QCOMPARE(topPicker(nav), level2);
        UploadScreenFixture::click(rowNamed(level2, "视频"));
        QTRY_VERIFY(topPicker(nav) != level2);
        SelectDirController *video = topPicker(nav);
        // The chain would hold three entries if going back had left 2012 春天 on it.
        QCOMPARE(video->chain()->size(), 2);
        QTRY_VERIFY(pickerAnswered(nav));
        video->rightBtn()->trigger();
        nav->navigation()->finishTransition();
        QCOMPARE(nav->navigation()->topViewController(), screen);
        const QString topicId = f.fx->nodeId("1001", "/旅行照片");
        const QString videoId = f.fx->nodeId("1001", "/旅行照片/视频");
        // The list holds the path, topic id, folder id, user id and the topic's status, 1 being
        // public as in kindLabels. The remembered list checked below has the first four and leaves
        // the status out.
        QCOMPARE(screen->mSavePathInfoArray,
                 (QVariantList{"/旅行照片/视频", topicId, videoId, "1001", 1}));
        QCOMPARE(screen->footerBtn()->title(), QString("/旅行照片/视频"));
        QVERIFY(screen->rightBtn()->isEnabled());
        QCOMPARE(UploadViewController::getLastSavePath(), (QVariantList{"/旅行照片/视频", topicId, videoId, "1001"}));

        // Another user remembers nothing of it.
        f.signInAs(f.bob);
        // The setting's key starts with the user id, so a path chosen by one user is not offered
        // to another.
        QVERIFY(UploadViewController::getLastSavePath().isEmpty());
        f.signInAs(f.alice);
        delete nav;
    }

    void pickerTopicOnlyResultAndNoTopics()
    {
        auto *root = new UploadLocalPhotoViewController(QSize(320, 600), {"/x", "1", "1", "1001"});
        ZorvBarNavigationController nav(root);
        UploadScreenFixture::host(&nav, f.window());
        QCOMPARE(root->footerBtn()->title(), QString("/x"));
        UploadScreenFixture::click(root->footerBtn());
        QTRY_VERIFY(pickerAnswered(&nav));
        UploadScreenFixture::click(rowNamed(topPicker(&nav), "猜谜"));
        // pickerAnswered may already be true for the first level, so the length of the chain is
        // asked as well: it is 1 once a topic has been entered.
        QTRY_VERIFY(pickerAnswered(&nav) && topPicker(&nav)->chain()->size() == 1);
        topPicker(&nav)->rightBtn()->trigger();
        const QString topicId = f.fx->nodeId("1001", "/猜谜");
        // With no folder chosen below the topic, the topic's id fills the place of the folder id
        // too. The 4 is the status of a question topic.
        QCOMPARE(root->mSavePathInfoArray, (QVariantList{"/猜谜", topicId, topicId, "1001", 4}));
        // A room's destination is never remembered.
        QVERIFY(!root->needSavePath());
        QVERIFY(UploadViewController::getLastSavePath().value(0) != QVariant("/猜谜"));

    }

    void gridRowsAndTips()
    {
        QTemporaryDir local;
        f.fx->env.setSetting("library/photos", folderIn(local, "mixed", 9, 3));
        LocalPhotoListViewController grid(QSize(320, 600), QSize(76, 76));
        // Connected before show(), so that a signal sent by a load that showing the view sets off
        // cannot be missed.
        QSignalSpy loaded(&grid, &LocalPhotoListViewController::libraryLoaded);
        grid.view()->show();
        QTRY_COMPARE(loaded.size(), 1);
        // The three movies are left out. A line is 76 + 4 = 80 high and 320 / 80 gives 4 photos
        // per line, so 9 photos need 3 rows with one tile in the last. Tile 1 starts at 80 + 2 =
        // 82.
        QCOMPARE(grid.mPhotoItemArray.size(), 9);
        QCOMPARE(grid.photoNumberPreLine(), 4);
        QCOMPARE(grid.lineHeight(), 80);
        QCOMPARE(grid.tableView()->numberOfRows(), 3);
        QCOMPARE(grid.tableView()->rectForRow(2), QRect(0, 160, 320, 80));
        QCOMPARE(grid.tableView()->cellForRow(2)->findChildren<PhotoItemView *>().size(), 1);
        QCOMPARE(grid.tableView()->cellForRow(0)->findChildren<PhotoItemView *>().size(), 4);
        QCOMPARE(grid.tileFor(grid.mPhotoItemArray.at(1))->geometry(), QRect(82, 2, 76, 76));
        QTRY_COMPARE(grid.thumbnailsHeld(), 9);

        // Twice is unselected.
        PhotoItemView *tile = grid.tileFor(grid.mPhotoItemArray.at(0));
        UploadScreenFixture::click(tile);
        QVERIFY(tile->isSelected() && tile->selectTag()->isVisible());
        UploadScreenFixture::click(tile);
        QVERIFY(!tile->isSelected() && !tile->selectTag()->isVisible());

        // A folder that is empty and one that does not exist have different tips. Both still end
        // the load with libraryLoaded and leave the table without rows.
        const struct {
            QString folder;
            QString tip;
        } cases[] = {
            {folderIn(local, "empty", 0), "您的相册库没有照片"},
            {local.filePath("missing"), "无法查看本地相册"},
        };
        for (const auto &c : cases) {
            f.fx->env.setSetting("library/photos", c.folder);
            LocalPhotoListViewController g(QSize(320, 600), QSize(76, 76));
            QSignalSpy done(&g, &LocalPhotoListViewController::libraryLoaded);
            g.view()->show();
            QTRY_COMPARE(done.size(), 1);
            QCOMPARE(UploadTipView::textOf(g.tipView()), c.tip);
            QCOMPARE(g.tableView()->numberOfRows(), 0);
        }
        f.fx->env.setSetting("library/photos", dir.filePath("photos"));
    }

    // A palette picture's tile shows the picture's own colours, at every depth of palette.
    void paletteTileKeepsItsColours_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        // With a tile of 76 by 76 the three sizes cover strong shrinking, slight shrinking and
        // enlarging.
        QTest::newRow("1-bit, much larger than the tile") << int(QImage::Format_Mono) << QSize(640, 480);
        QTest::newRow("1-bit, a little larger") << int(QImage::Format_Mono) << QSize(100, 80);
        QTest::newRow("1-bit, smaller than the tile") << int(QImage::Format_Mono) << QSize(40, 30);
        QTest::newRow("8-bit palette") << int(QImage::Format_Indexed8) << QSize(640, 480);
    }
    void paletteTileKeepsItsColours()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QTemporaryDir local;
        QDir().mkpath(local.filePath("palette"));
        // Left half red, right half blue, as palette entries 0 and 1.
        QImage picture(size, QImage::Format(format));
        picture.setColorTable({qRgb(220, 20, 30), qRgb(20, 40, 230)});
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, x < size.width() / 2 ? 0 : 1);
        QVERIFY(picture.save(local.filePath("palette/p.png"), "PNG"));
        f.fx->env.setSetting("library/photos", local.filePath("palette"));
        LocalPhotoListViewController grid(QSize(320, 600), QSize(76, 76));
        QSignalSpy loaded(&grid, &LocalPhotoListViewController::libraryLoaded);
        grid.view()->show();
        QTRY_COMPARE(loaded.size(), 1);
        QTRY_COMPARE(grid.thumbnailsHeld(), 1);
        PhotoItemView *tile = grid.tileFor(grid.mPhotoItemArray.at(0));
        QVERIFY(tile);
        const QImage shown = tile->grab().toImage();
        // Leaves a difference below 12 per channel for scaling. Exchanged palette entries miss by
        // far more: red would be 20 where 220 is expected.
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
        };
        // x = 10 and x = 66 lie well inside the two halves of a tile 76 wide, away from the seam
        // at 38. The 40 by 30 picture passes only if it is enlarged, since x = 66 is beyond its
        // own width.
        for (int y : {10, 38, 66}) {
            QVERIFY2(near(shown.pixelColor(10, y), QColor(220, 20, 30)), qPrintable(shown.pixelColor(10, y).name()));
            QVERIFY2(near(shown.pixelColor(66, y), QColor(20, 40, 230)), qPrintable(shown.pixelColor(66, y).name()));
        }
        if (QTest::currentDataTag() == QByteArray("1-bit, much larger than the tile"))
            saveScreen(grid.view(), QStringLiteral("upload-picker-palette-tile.png"));
    }

    void gridReadsTheRestAfterTheFirstScreensThumbnails()
    {
        // One row on screen: the first batch is 3 rows of 4, and the row on screen and the next
        // read their thumbnails before the rest of the library joins.
        QTemporaryDir local;
        f.fx->env.setSetting("library/photos", folderIn(local, "behind", 30));
        WatchedGrid grid(QSize(320, 80), 12, 8);
        QSignalSpy loaded(&grid, &LocalPhotoListViewController::libraryLoaded);
        grid.view()->show();
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(grid.mPhotoItemArray.size(), 30);
        // Without this check an empty mMissingThen could also come from a hook that never saw the
        // later photos.
        QVERIFY(grid.mLaterSeen);
        QCOMPARE(grid.mMissingThen, QList<int>());

        // A grid that goes while its scan waits behind the first screen's reads (some cleared
        // unread): the scan ends.
        {
            LocalPhotoListViewController gone(QSize(320, 80), QSize(76, 76));
            gone.view()->show();
            // The scope ends as soon as the first photos are there, which destroys the grid while
            // the rest may still be unread.
            QTRY_VERIFY(!gone.mPhotoItemArray.isEmpty());
        }
        // A scan still waiting for the destroyed grid would keep its pool thread busy, and this
        // would return false after ten seconds. The events processed next deliver what finished
        // jobs have posted, now that the grid is gone.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();
        f.fx->env.setSetting("library/photos", dir.filePath("photos"));
    }

    void gridTakesLaterBatchesBehindTheFirstScreen()
    {
        // One row on screen: the first batch is that row and the two kept beside it.
        QTemporaryDir local;
        const QString folder = folderIn(local, "many", 30);
        // The name sorts between p05.jpg and p06.jpg, so the unreadable file falls within the
        // first batch and has to be dropped there without a gap or a shift in order.
        QFile broken(folder + "/p05x.jpg");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        f.fx->env.setSetting("library/photos", folder);
        LocalPhotoListViewController grid(QSize(320, 80), QSize(76, 76));
        QSignalSpy loaded(&grid, &LocalPhotoListViewController::libraryLoaded);
        grid.view()->show();
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(grid.mPhotoItemArray.size(), 30);
        QStringList names;
        for (const auto &item : grid.mPhotoItemArray)
            names << QFileInfo(item->mPath).fileName();
        // Sorted names show that later batches join behind the first one. The 30 photos make 8
        // rows, the last with 30 - 28 = 2 tiles.
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
        QVERIFY(!names.contains("p05x.jpg"));
        QCOMPARE(grid.tableView()->numberOfRows(), 8);
        QCOMPARE(grid.tableView()->cellForRow(0)->findChildren<PhotoItemView *>().size(), 4);
        grid.tableView()->scrollToRow(7);
        QTRY_VERIFY(grid.tableView()->cellForRow(7));
        QCOMPARE(grid.tableView()->cellForRow(7)->findChildren<PhotoItemView *>().size(), 2);
        // Photo 29 lies far below the one row first on screen, so its thumbnail is checked after
        // the scroll has brought its row in.
        QTRY_VERIFY(!grid.mPhotoItemArray.at(29)->mImage.isNull());
        f.fx->env.setSetting("library/photos", dir.filePath("photos"));
    }

    void uploadTwoOfFourAndTrailingSlash()
    {
        const QString topicId = f.fx->nodeId("1001", "/旅行照片");
        const QString dirId = f.fx->nodeId("1001", "/旅行照片/2012 春天");
        UploadLocalPhotoViewController *screen = nullptr;
        // The destination ends in a slash, yet the remote paths checked below must join folder and
        // name with a single one.
        ZorvBarNavigationController *nav =
            openLibraryScreen({"/旅行照片/2012 春天/", topicId, dirId, "1001"}, &screen);
        QTRY_COMPARE(screen->photoList()->mPhotoItemArray.size(), 4);
        LocalPhotoListViewController *grid = screen->photoList();

        screen->rightBtn()->trigger();
        QVERIFY(f.hintTexts().contains("您还没有选择文件"));
        UploadScreenFixture::click(grid->tileFor(grid->mPhotoItemArray.at(1)));
        UploadScreenFixture::click(grid->tileFor(grid->mPhotoItemArray.at(3)));
        QTRY_COMPARE(grid->thumbnailsHeld(), 4);
        // The toast of the first press, with nothing ticked yet, has gone: two are ticked now.
        QTRY_VERIFY(f.window()->findChildren<HintView *>().isEmpty());
        saveScreen(f.window(), "upload-grid-selected.png");
        // A long destination is elided in the footer button.
        const QVariantList kept = screen->mSavePathInfoArray;
        screen->mSavePathInfoArray = {"/旅行照片/二零一二年春天去江南水乡古镇拍的照片和视频/第一天上午", topicId, dirId, "1001"};
        screen->updateSelectSavePath();
        saveScreen(f.window(), "upload-grid-long-destination.png");
        screen->mSavePathInfoArray = kept;
        screen->updateSelectSavePath();

        QSignalSpy done(screen, &UploadViewController::batchDone);
        UploadScreenFixture::click(nav->rightButton());
        // A second press while the batch runs is ignored.
        screen->rightBtn()->trigger();
        // The signal carries the number of entries queued. Had the second press counted, there
        // would be more than the two entries checked below, or a second signal.
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), 2);
        QVERIFY(f.hintTexts().contains("文件已加入上传列表"));
        const auto entries = queued();
        QCOMPARE(entries.size(), 2);
        for (const auto &e : entries) {
            QVERIFY2(e->remotePath.startsWith("/旅行照片/2012 春天/") && !e->remotePath.contains("//"),
                     qPrintable(e->remotePath));
            // The queued names end in .png although the files in the library are .jpg, so the
            // ending is not taken from the file on disk.
            QVERIFY(e->remotePath.endsWith(".png"));
            QVERIFY(!e->thumbnail().isNull());
            QCOMPARE(e->userID, QString("1001"));
            QCOMPARE(e->folderNodeID, dirId);
            QCOMPARE(e->topicNodeID, topicId);
        }
        QCOMPARE(entries.at(0)->assetUrl, grid->mPhotoItemArray.at(1)->mAssetUrl);
        QCOMPARE(entries.at(1)->assetUrl, grid->mPhotoItemArray.at(3)->mAssetUrl);
        delete nav;
    }

    void hostileDestinationWritesNothing()
    {
        UploadLocalPhotoViewController *screen = nullptr;
        ZorvBarNavigationController *nav = openLibraryScreen({"/../../outside", "1", "1", "1001"}, &screen);
        QTRY_COMPARE(screen->photoList()->mPhotoItemArray.size(), 4);
        UploadScreenFixture::click(screen->photoList()->tileFor(screen->photoList()->mPhotoItemArray.at(0)));
        QSignalSpy done(screen, &UploadViewController::batchDone);
        screen->rightBtn()->trigger();
        // A refused destination still ends the batch with its signal, with a count of 0, so
        // whoever waits for batchDone is not left waiting.
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), 0);
        QVERIFY(f.hintTexts().contains("上传失败"));
        QVERIFY(queued().isEmpty());
        const QDir root(FileManager::manager().rootDir());
        // Three places are looked at: one and two levels above the root, where the path could lead
        // if followed as written, and inside Download, where it could land with its .. parts
        // dropped.
        QVERIFY(!QFileInfo::exists(root.absoluteFilePath("../outside")));
        QVERIFY(!QFileInfo::exists(root.absoluteFilePath("../../outside")));
        QVERIFY(!QFileInfo::exists(root.absoluteFilePath("Download/outside")));
        delete nav;
    }

    void spaceBarWidths_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("used");
        QTest::addColumn<quint64>("save");
        QTest::addColumn<int>("usedWidth");
        QTest::addColumn<int>("saveWidth");
        const quint64 mb = 1024 * 1024;
        // The bar is 300 wide: 25 of 100 MB gives 75 and 10 of 100 MB gives 30. A share above zero
        // that would round to nothing is drawn 2 wide.
        QTest::newRow("quarter and tenth") << 100 * mb << 25 * mb << 10 * mb << 75 << 30;
        QTest::newRow("tiny save gets its mark") << 100 * mb << 50 * mb << quint64(1) << 150 << 2;
        QTest::newRow("tiny used gets its mark") << 100 * mb << quint64(1) << quint64(0) << 2 << 0;
        QTest::newRow("nothing used") << 100 * mb << quint64(0) << quint64(0) << 0 << 0;
        // The save part overlaps the used part by one pixel. A full bar therefore leaves 300 - 299
        // = 1 for it, and a used part of 270 leaves 300 - 269 = 31 for a save that would need 60.
        QTest::newRow("used above quota") << 100 * mb << 120 * mb << 10 * mb << 300 << 1;
        QTest::newRow("save cut at the end") << 100 * mb << 90 * mb << 20 * mb << 270 << 31;
        // A quota of 0 cannot be divided by. Anything used then fills the whole bar, and with
        // nothing used a save does.
        QTest::newRow("quota 0, some used") << quint64(0) << quint64(5) << quint64(0) << 300 << 0;
        QTest::newRow("quota 0, nothing") << quint64(0) << quint64(0) << quint64(0) << 0 << 0;
        QTest::newRow("quota 0, a save") << quint64(0) << quint64(0) << quint64(7) << 0 << 300;
    }
    void spaceBarWidths()
    {
        QFETCH(quint64, total);
        QFETCH(quint64, used);
        QFETCH(quint64, save);
        // No width is negative, so starting from -1 exposes an output that was never written.
        int u = -1, s = -1;
        SaveToZorvView::spaceWidths(300, total, used, save, &u, &s);
        QTEST(u, "usedWidth");
        QTEST(s, "saveWidth");
        // The parts may share one pixel and must end inside the bar. The exception is the 2 wide
        // mark of a small save, which may pass the end of a full bar.
        QVERIFY(u - 1 + s <= 300 || (s == 2 && save != 0));
    }

    // Last: it replaces the stand-in's topic list with canned answers.
    void pickerCannedTopicsAndFailure()
    {
        auto topic = [](const QString &name, int status, int follow, const QString &node, const QString &user) {
            return QVariantMap{{"nodeName", name}, {"dirStatus", status}, {"viewerFollowStatus", follow},
                               {"nodeId", node}, {"userId", user}};
        };
        // Each topic drops out for a reason of its own: viewer status 11, viewer status 21, no
        // node id, no user id. With all four gone the picker shows its tip, although the server
        // did send topics.
        QVariantList nodes{topic("关注的", 1, 11, "71", "1002"), topic("只能看", 1, 21, "72", "1002"),
                           topic("无编号", 1, 1, "", "1001"), topic("无主人", 1, 1, "74", "")};
        f.fx->server.route("/folder/getUserFolderList", [&nodes](const RecordedRequest &) {
            return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"nodes", nodes}, {"shareCount", 0}}}});
        });
        auto *root = new UploadLocalPhotoViewController(QSize(320, 600), {"/x", "1", "1", "1001"});
        ZorvBarNavigationController nav(root);
        UploadScreenFixture::host(&nav, f.window());
        UploadScreenFixture::click(root->footerBtn());
        nav.navigation()->finishTransition();
        QTRY_VERIFY(pickerAnswered(&nav));
        SelectDirController *picker = topPicker(&nav);
        QCOMPARE(UploadTipView::textOf(picker->tipView()), QString("暂无主题,点击下方按钮新建主题"));
        QVERIFY(!picker->dirList()->view()->isVisible());
        QVERIFY(!picker->rightBtn()->isEnabled());
        saveScreen(f.window(), "picker-notopics.png");

        // A failing list: its toast, the table stays hidden, "返回" still works.
        StandInFault fault;
        fault.kind = StandInFault::Status500;
        f.fx->server.setFault("/folder/getUserFolderList", fault, 1);
        // The list is asked for when a picker opens, so this one is closed and a new one opened to
        // meet the fault.
        picker->leftBtn()->trigger();
        nav.navigation()->finishTransition();
        QCOMPARE(nav.navigation()->topViewController(), root);
        UploadScreenFixture::click(root->footerBtn());
        nav.navigation()->finishTransition();
        QTRY_VERIFY(f.hintTexts().contains("获取主题列表失败"));
        QVERIFY(!topPicker(&nav)->dirList()->view()->isVisible());
        saveScreen(f.window(), "picker-failure.png");
        topPicker(&nav)->leftBtn()->trigger();
        QCOMPARE(nav.navigation()->topViewController(), root);
    }
};

QTEST_MAIN(TestUploadScreens)
#include "tst_uploadscreens.moc"
