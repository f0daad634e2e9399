/*
 * Drives the upload list pane through its widgets and compares its tiles, buttons and notices with
 * the entries in the upload queue. init launches a new application with an empty, held queue; a
 * test then adds entries in chosen states before it opens the pane, because the pane takes its
 * tiles from the queue when it is built. Statuses changed later reach the tiles through the shared
 * UploadInfo objects, at a refresh or when a tile scrolls into view. A finished entry needs two
 * refreshes: the first shows it as finished, the second removes its tile.
 */
#include "MoreController.h"
#include "QFUploadManager.h"
#include "ScreenShot.h"
#include "TestEnv.h"
#include "UploadListView.h"
#include "UploadingImageView.h"
#include "ViewController.h"
#include "ZorvActionSheet.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvListCell.h"
#include "ZorvNavigationController.h"
#include "ZorvReachability.h"
#include "ZorvScrollView.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QPainter>
#include <QTimer>
#include <QtTest>

namespace {

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

QImage picture(const QColor &colour)
{
    QImage image(282, 186, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(colour.darker(140));
    p.drawEllipse(QRect(90, 40, 100, 100));
    return image;
}

// Reads the labels as they stand and triggers no refresh, so a caller that has changed an entry
// must call refreshTask first. The result follows the order of the tiles, so one comparison checks
// both which tiles exist and their sequence.
QStringList texts(UploadListView *pane)
{
    QStringList out;
    for (UploadingImageView *tile : pane->uploadingTaskViewList())
        out << tile->statusLabel()->text();
    return out;
}

} // namespace

// QtTest runs init and cleanup around every test function and every data row, so no test may count
// on entries left by an earlier one. mEnv and mCount last for the whole run, while the delegate is
// renewed and the queue emptied each time.
class tst_UploadList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gridGeometry_data();
    void gridGeometry();
    void emptyQueueShowsTheNotice_data();
    void emptyQueueShowsTheNotice();
    void statusTable_data();
    void statusTable();
    void progressWidth_data();
    void progressWidth();
    void finishedEntryLeavesAtTheNextRefresh();
    void tapRetriesOnlyFailedEntries();
    void longPressEditsOneTile();
    void editModeButtonsAndBackgroundTap();
    void deleteOne();
    void onlyTilesInViewTakeRepaints();
    void aRefreshUpdatesTheTilesInView();
    void retryAll();
    void deleteAllAfterConfirm();
    void deleteAllCancelled();
    void paneRebuiltWithItsTimer();
    void screenshots();

private:
    std::shared_ptr<UploadInfo> add(qint32 status, const QColor &colour = QColor(120, 160, 200));
    UploadListView *openPane();
    QFUploadManager *queue() const { return mDelegate->viewController()->getGlobalUploadManager(); }

    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
    QPointer<MoreController> mMore;
    // Never reset, so add makes a different file name each time and no two entries of the run
    // share a path.
    int mCount = 0;
};

void tst_UploadList::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    // Shortens the scaled times of the interface, the pane's refresh interval among them, so that
    // waits on the timer end quickly.
    ZorvTimeScale::setFactor(0.02);
    ZorvReachability::setSimulatedStatus(1);
}

void tst_UploadList::init()
{
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    QVERIFY(ZorvApplication::launch(mDelegate.get()));
    queue()->clearAllTask();
    // The hold is a static setting of QFUploadManager and not tied to this delegate, so cleanup
    // has to lift it again.
    QFUploadManager::setHeld(true);
}

void tst_UploadList::cleanup()
{
    QFUploadManager::setHeld(false);
    // Has to come before the delegate goes, since queue() reaches the manager through it.
    queue()->clearAllTask();
    mDelegate.reset();
    ZorvApplication::reset();
    // deleteLater needs an event loop to act, and none is entered here. Sending the pending
    // deletions by hand destroys such objects now, before the next init launches another
    // application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An entry whose file does not exist, in the state given; the held queue leaves it there.
std::shared_ptr<UploadInfo> tst_UploadList::add(qint32 status, const QColor &colour)
{
    const QString path = mEnv->dataFolder() + QStringLiteral("/missing-%1.jpg").arg(++mCount);
    std::shared_ptr<UploadInfo> info = queue()->uploadFileWithLocalPath(path, QStringLiteral("10001"),
                                                                       QStringLiteral("7"), QStringLiteral("7"),
                                                                       QStringLiteral("/相册/"));
    // With no file to read, the picture has to come from here. The status is set last and so
    // replaces whatever the manager gave the entry when it joined the queue.
    info->setOriginalImage(picture(colour));
    info->setStatus(status);
    return info;
}

// Shows a new screen and ends its transition at once, so that geometry and visibility can be
// checked straight away. Entries must be in the queue before this call to get a tile. The cast
// gives null when the current pane is of another class.
UploadListView *tst_UploadList::openPane()
{
    auto *more = new MoreController;
    ZorvUIManager::showViewControllerWithNavigationController(more, false);
    mDelegate->navController()->finishTransition();
    mMore = more;
    return qobject_cast<UploadListView *>(more->currentPane());
}

void tst_UploadList::gridGeometry_data()
{
    // The height is the number of rows, rounded up, times 156: five entries in 4 columns need 2
    // rows and give 312, nine need 3 and give 468. Four entries fill one row exactly and must not
    // open a second.
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("contentHeight");
    QTest::newRow("five entries: 4 columns, 2 rows") << 5 << 312;
    QTest::newRow("four entries: one row") << 4 << 156;
    QTest::newRow("nine entries: 3 rows") << 9 << 468;
}

void tst_UploadList::gridGeometry()
{
    QFETCH(int, entries);
    QFETCH(int, contentHeight);
    for (int i = 0; i < entries; ++i)
        add(UploadInfo::Waiting);
    add(UploadInfo::Done); // already done: not shown
    UploadListView *pane = openPane();
    QVERIFY(pane);
    // With a left margin of 20 and a step of 171, the fourth tile ends at 20 + 3 * 171 + 141 =
    // 674, inside 693; a fifth would start at 704.
    QCOMPARE(UploadListView::columnsForWidth(693), 4);
    QCOMPARE(pane->listView()->geometry(), QRect(0, 70, 693, 651));
    const QList<UploadingImageView *> tiles = pane->uploadingTaskViewList();
    QCOMPARE(tiles.size(), entries);
    // Tiles fill the rows from left to right. Entry 4 has column 0 and row 1, so it sits at (20,
    // 156).
    for (int k = 0; k < entries; ++k)
        QCOMPARE(tiles.at(k)->geometry(), QRect(20 + (k % 4) * 171, (k / 4) * 156, 141, 126));
    QCOMPARE(pane->listView()->contentSize(), QSize(693, contentHeight));
    QVERIFY(pane->actionButton()->isVisible());
    QCOMPARE(pane->actionButton()->geometry(), QRect(580, 15, 92, 34));
    QVERIFY(!pane->emptyView());
}

void tst_UploadList::emptyQueueShowsTheNotice_data()
{
    QTest::addColumn<int>("finished");
    // Finished entries get no tile when the pane opens, so a queue holding two of them must look
    // the same as an empty one.
    QTest::newRow("empty queue") << 0;
    QTest::newRow("only finished entries") << 2;
}

void tst_UploadList::emptyQueueShowsTheNotice()
{
    QFETCH(int, finished);
    for (int i = 0; i < finished; ++i)
        add(UploadInfo::Done);
    UploadListView *pane = openPane();
    QVERIFY(pane->uploadingTaskViewList().isEmpty());
    QVERIFY(pane->emptyView());
    QVERIFY(pane->emptyView()->isVisible());
    QCOMPARE(pane->emptyView()->promotedInfo()->text(), QStringLiteral("您的上传列表为空"));
    QVERIFY(!pane->actionButton()->isVisible());
    if (finished == 0)
        saveScreen(mDelegate->window(), QStringLiteral("more-uploadlist-empty.png"));
}

void tst_UploadList::statusTable_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("failure");
    QTest::newRow("waiting") << 0 << "等待中" << "uploadinglist_status_wait" << int(UploadInfo::NoFailure);
    QTest::newRow("uploading") << 1 << "正在上传" << "uploadinglist_status_uploading" << int(UploadInfo::NoFailure);
    // Status 3 has three texts, picked by the failure reason, but a single icon. Status 9 is a
    // number without a text of its own and must fall back to the one for unknown, with no picture.
    QTest::newRow("failed") << 3 << "上传失败" << "uploadinglist_status_failed" << int(UploadInfo::NoFailure);
    QTest::newRow("failed: picture too large") << 3 << "图片太大" << "uploadinglist_status_failed"
                                               << int(UploadInfo::PictureTooLarge);
    QTest::newRow("failed: picture damaged") << 3 << "图片损坏" << "uploadinglist_status_failed"
                                             << int(UploadInfo::PictureDamaged);
    QTest::newRow("unknown") << 9 << "未知" << "" << int(UploadInfo::NoFailure);
}

void tst_UploadList::statusTable()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(int, failure);
    std::shared_ptr<UploadInfo> info = add(status);
    // Skipped for NoFailure, so that those rows test the status just as add set it.
    if (failure != UploadInfo::NoFailure)
        info->setFailure(UploadInfo::Failure(failure));
    UploadListView *pane = openPane();
    QCOMPARE(pane->uploadingTaskViewList().size(), 1);
    UploadingImageView *tile = pane->uploadingTaskViewList().first();
    QCOMPARE(tile->statusLabel()->text(), text);
    QCOMPARE(tile->currentShowStatus(), status);
    QCOMPARE(tile->statusIcon()->image().name(), icon);
    QCOMPARE(tile->statusIcon()->image().isNull(), icon.isEmpty());
    QVERIFY(!tile->isMaskClear());
}

void tst_UploadList::progressWidth_data()
{
    QTest::addColumn<quint64>("size");
    QTest::addColumn<quint64>("uploaded");
    QTest::addColumn<int>("width");
    // The width is the uploaded share of the 141 pixel tile: 500 of 1000 gives 70.5, cut to 70. A
    // size of 0 must give 0 without a division by it, and 4000 of 1000 is held at 141 so that the
    // bar does not run past its tile.
    QTest::newRow("no size yet") << quint64(0) << quint64(0) << 0;
    QTest::newRow("half") << quint64(1000) << quint64(500) << 70;
    QTest::newRow("all") << quint64(1000) << quint64(1000) << 141;
    QTest::newRow("more than the size") << quint64(1000) << quint64(4000) << 141;
}

void tst_UploadList::progressWidth()
{
    QFETCH(quint64, size);
    QFETCH(quint64, uploaded);
    QFETCH(int, width);
    std::shared_ptr<UploadInfo> info = add(UploadInfo::Uploading);
    UploadListView *pane = openPane();
    UploadingImageView *tile = pane->uploadingTaskViewList().first();
    QCOMPARE(tile->statusProgressView()->width(), 0);
    // The sizes are set after opening, so the width checked below comes from a refresh and not
    // from the building of the tile.
    info->setFileSize(size);
    info->setUploadedSize(uploaded);
    pane->refreshTask();
    QCOMPARE(tile->statusProgressView()->width(), width);
    QCOMPARE(tile->statusProgressView()->height(), 23);
}

void tst_UploadList::finishedEntryLeavesAtTheNextRefresh()
{
    add(UploadInfo::Uploading);
    std::shared_ptr<UploadInfo> second = add(UploadInfo::Uploading);
    add(UploadInfo::Waiting);
    UploadListView *pane = openPane();
    // Guarded, because the tile may be destroyed by the second refresh or some time after it; the
    // check below accepts a destroyed tile as well as a hidden one.
    QPointer<UploadingImageView> finishing = pane->uploadingTaskViewList().at(1);
    second->setStatus(UploadInfo::Done);
    pane->refreshTask();
    QCOMPARE(texts(pane), (QStringList{"正在上传", "上传完成", "等待中"}));
    QVERIFY(finishing->isMaskClear());
    QCOMPARE(finishing->statusIcon()->image().name(), QStringLiteral("uploadinglist_status_succeed"));
    pane->refreshTask();
    QCOMPARE(texts(pane), (QStringList{"正在上传", "等待中"}));
    QVERIFY(!finishing || !finishing->isVisible());
    // The grid closes the gap.
    QCOMPARE(pane->uploadingTaskViewList().at(1)->geometry(), QRect(191, 0, 141, 126));
    // The timer does the same on its own.
    second = add(UploadInfo::Uploading); // entries added later are not shown
    // Nothing calls refreshTask from here on. The tile goes through two ticks of the pane's timer,
    // which fires while QTRY_COMPARE runs the event loop.
    pane->uploadingTaskViewList().first()->uploadingInfo()->setStatus(UploadInfo::Done);
    QTRY_COMPARE(texts(pane), QStringList{"等待中"});
}

void tst_UploadList::tapRetriesOnlyFailedEntries()
{
    std::shared_ptr<UploadInfo> waiting = add(UploadInfo::Waiting);
    std::shared_ptr<UploadInfo> uploading = add(UploadInfo::Uploading);
    std::shared_ptr<UploadInfo> failed = add(UploadInfo::Failed);
    failed->setFileSize(0);
    failed->setUploadedSize(77);
    UploadListView *pane = openPane();
    const QList<UploadingImageView *> tiles = pane->uploadingTaskViewList();
    click(tiles.at(0)->maskView());
    click(tiles.at(1)->maskView());
    QCOMPARE(waiting->status(), 0);
    QCOMPARE(uploading->status(), 1);
    click(tiles.at(2)->maskView());
    QCOMPARE(failed->status(), int(UploadInfo::Waiting));
    // A retry starts from nothing: the 77 counted before the failure is dropped together with the
    // failed status.
    QCOMPARE(failed->uploadedSize(), quint64(0));
    // The tile shows the new status at the next refresh.
    pane->refreshTask();
    QCOMPARE(tiles.at(2)->statusLabel()->text(), QStringLiteral("等待中"));
}

void tst_UploadList::longPressEditsOneTile()
{
    add(UploadInfo::Waiting);
    add(UploadInfo::Failed);
    UploadListView *pane = openPane();
    const QList<UploadingImageView *> tiles = pane->uploadingTaskViewList();
    QWidget *cover = tiles.at(1)->maskView();
    // Press and release are sent apart. The tile enters its edit mode while the button is still
    // down, so the event loop has to run between the two, which QTRY_VERIFY does.
    QTest::mousePress(cover, Qt::LeftButton, Qt::NoModifier, cover->rect().center());
    QTRY_VERIFY(tiles.at(1)->isEditing());
    QTest::mouseRelease(cover, Qt::LeftButton, Qt::NoModifier, cover->rect().center());
    // A long press is no tap: the failed entry is not retried.
    QCOMPARE(tiles.at(1)->uploadingInfo()->status(), int(UploadInfo::Failed));
    QVERIFY(!tiles.at(0)->isEditing());
    QVERIFY(!pane->isEditing());
    QVERIFY(tiles.at(1)->editMask());
    QCOMPARE(tiles.at(1)->editMask()->geometry(), QRect(0, 0, 38, 38));
    QVERIFY(!tiles.at(0)->editMask());
    // A background tap outside the pane's edit mode clears every tile's.
    QTest::mouseClick(pane->listView(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 500));
    QVERIFY(!tiles.at(1)->isEditing());
    QVERIFY(!tiles.at(1)->editMask());
}

void tst_UploadList::editModeButtonsAndBackgroundTap()
{
    add(UploadInfo::Waiting);
    add(UploadInfo::Uploading);
    UploadListView *pane = openPane();
    click(pane->actionButton());
    // The buttons are not swapped at once. The test waits until the edit button no longer exists,
    // then checks the three that take its place.
    QTRY_VERIFY(!pane->actionButton());
    QVERIFY(pane->isEditing());
    // The row grows leftwards from the place of the edit button: with a width of 92 and a gap of
    // 10 the buttons start at 580, 478 and 376.
    QCOMPARE(pane->actionCancelButton()->geometry(), QRect(580, 15, 92, 34));
    QCOMPARE(pane->retryAllButton()->geometry(), QRect(478, 15, 92, 34));
    QCOMPARE(pane->deleteAllButton()->geometry(), QRect(376, 15, 92, 34));
    for (UploadingImageView *tile : pane->uploadingTaskViewList())
        QVERIFY(tile->isEditing());
    // In the pane's edit mode a background tap changes nothing.
    QTest::mouseClick(pane->listView(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 500));
    // This second point lies on the pane itself, above the grid that starts at y = 70 and left of
    // the buttons, so both backgrounds are covered.
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
    for (UploadingImageView *tile : pane->uploadingTaskViewList())
        QVERIFY(tile->isEditing());
    saveScreen(mDelegate->window(), QStringLiteral("more-uploadlist-edit.png"));
    click(pane->actionCancelButton());
    QTRY_VERIFY(!pane->actionCancelButton());
    QVERIFY(!pane->isEditing());
    QVERIFY(pane->actionButton());
    QVERIFY(pane->actionButton()->isVisible());
    QVERIFY(!pane->retryAllButton() && !pane->deleteAllButton());
    for (UploadingImageView *tile : pane->uploadingTaskViewList())
        QVERIFY(!tile->isEditing());
}

void tst_UploadList::deleteOne()
{
    std::shared_ptr<UploadInfo> a = add(UploadInfo::Waiting);
    std::shared_ptr<UploadInfo> b = add(UploadInfo::Failed);
    UploadListView *pane = openPane();
    click(pane->actionButton());
    UploadingImageView *first = pane->uploadingTaskViewList().first();
    // A click on a tile's edit mask deletes its entry: it leaves the queue and the pane within the
    // click, with no confirmation and no refresh.
    click(first->editMask());
    QCOMPARE(queue()->uploadList(), QList<std::shared_ptr<UploadInfo>>{b});
    QCOMPARE(pane->uploadingTaskViewList().size(), 1);
    QCOMPARE(pane->uploadingTaskViewList().first()->geometry(), QRect(20, 0, 141, 126));
    QVERIFY(!pane->emptyView());
    // Deleting the last tile shows the empty notice at once.
    click(pane->uploadingTaskViewList().first()->editMask());
    QVERIFY(queue()->uploadList().isEmpty());
    QVERIFY(pane->emptyView());
    QVERIFY(pane->emptyView()->isVisible());
    QVERIFY(!pane->retryAllButton()->isVisible());
    QVERIFY(!pane->deleteAllButton()->isVisible());
    QVERIFY(!pane->actionCancelButton()->isVisible());
    // Removed tiles can stay children of the grid until the event loop runs, so their end is
    // waited for. A tile dropped from the list but never destroyed would still be found here.
    QTRY_COMPARE(pane->listView()->contentView()->findChildren<UploadingImageView *>().size(), 0);
}

// With a long list only the tiles in view take repaints; a tile that scrolls or moves into view
// takes them again.
void tst_UploadList::onlyTilesInViewTakeRepaints()
{
    QList<std::shared_ptr<UploadInfo>> entries;
    for (int i = 0; i < 32; ++i)
        entries << add(UploadInfo::Waiting);
    UploadListView *pane = openPane();
    // Collects the indices of the tiles that take repaints, so that one comparison fails both for
    // a tile wrongly switched on and for one wrongly switched off.
    const auto repainting = [pane] {
        QList<qsizetype> out;
        const QList<UploadingImageView *> tiles = pane->uploadingTaskViewList();
        for (qsizetype k = 0; k < tiles.size(); ++k)
            if (tiles.at(k)->updatesEnabled())
                out << k;
        return out;
    };
    const auto range = [](qsizetype from, qsizetype to) {
        QList<qsizetype> out;
        for (qsizetype k = from; k < to; ++k)
            out << k;
        return out;
    };
    // 8 rows of 156 in a grid 651 high: rows 0 to 4 are in view.
    QCOMPARE(repainting(), range(0, 20));
    // The content is 8 * 156 = 1248 high, so the largest offset is 1248 - 651 = 597. The tiles of
    // row 3 end at 468 + 126 = 594, just above that line, which makes tile 16 in row 4 the first
    // one in view.
    pane->listView()->setContentOffset(QPoint(0, pane->listView()->maxOffsetY()));
    QCOMPARE(repainting(), range(16, 32));
    pane->listView()->setContentOffset(QPoint(0, 0));
    QCOMPARE(repainting(), range(0, 20));

    // The first row finishes and goes: the tiles of entries 20 to 23 move up into view.
    UploadingImageView *moved = pane->uploadingTaskViewList().at(20);
    QVERIFY(!moved->updatesEnabled());
    for (int i = 0; i < 4; ++i)
        entries[i]->setStatus(UploadInfo::Done);
    // Before this, tile 20 is at y = 5 * 156 = 780, below the view. Once the second refresh has
    // removed four tiles it has index 16 and sits at y = 624, in view, and must be switched on
    // again although nothing has scrolled.
    pane->refreshTask();
    pane->refreshTask();
    QCOMPARE(pane->uploadingTaskViewList().size(), 28);
    QCOMPARE(pane->uploadingTaskViewList().at(16), moved);
    QCOMPARE(moved->geometry(), QRect(20, 4 * 156, 141, 126));
    QVERIFY(moved->updatesEnabled());
    QCOMPARE(repainting(), range(0, 20));
}

// A refresh brings the tiles in view up to date; a tile out of view catches up as it comes into view.
void tst_UploadList::aRefreshUpdatesTheTilesInView()
{
    QList<std::shared_ptr<UploadInfo>> entries;
    for (int i = 0; i < 32; ++i)
        entries << add(UploadInfo::Waiting);
    UploadListView *pane = openPane();
    const QList<UploadingImageView *> tiles = pane->uploadingTaskViewList();
    for (int i = 1; i < entries.size(); ++i) {
        entries[i]->setStatus(UploadInfo::Failed);
        entries[i]->setFileSize(1000);
        entries[i]->setUploadedSize(500);
    }
    pane->refreshTask();
    // Tile 19 is the last one in view and tile 30 lies in row 7, so the same call gives one
    // refreshed tile and one that was passed over.
    QCOMPARE(tiles.at(19)->statusLabel()->text(), QStringLiteral("上传失败"));
    QCOMPARE(tiles.at(19)->statusProgressView()->width(), 70);
    QCOMPARE(tiles.at(30)->statusLabel()->text(), QStringLiteral("等待中"));
    // No refresh follows: the scroll alone has to bring both the text and the bar of tile 30 up to
    // date.
    pane->listView()->setContentOffset(QPoint(0, pane->listView()->maxOffsetY()));
    QCOMPARE(tiles.at(30)->statusLabel()->text(), QStringLiteral("上传失败"));
    QCOMPARE(tiles.at(30)->statusProgressView()->width(), 70);
    // An entry finished out of view leaves all the same.
    entries[31]->setStatus(UploadInfo::Done);
    entries[1]->setStatus(UploadInfo::Done);
    // Scrolled back first, so that entry 31 is out of view and entry 1 in view while the refreshes
    // run. Both must leave, 32 - 2 = 30: a refresh may pass over the drawing of unseen tiles, but
    // not over the check for finished entries.
    pane->listView()->setContentOffset(QPoint(0, 0));
    pane->refreshTask();
    pane->refreshTask();
    QCOMPARE(pane->uploadingTaskViewList().size(), 30);
}

void tst_UploadList::retryAll()
{
    std::shared_ptr<UploadInfo> f1 = add(UploadInfo::Failed);
    std::shared_ptr<UploadInfo> w = add(UploadInfo::Waiting);
    std::shared_ptr<UploadInfo> f2 = add(UploadInfo::Failed);
    f1->setUploadedSize(10);
    UploadListView *pane = openPane();
    click(pane->actionButton());
    click(pane->retryAllButton());
    QCOMPARE(f1->status(), 0);
    QCOMPARE(f2->status(), 0);
    QCOMPARE(f1->uploadedSize(), quint64(0));
    pane->refreshTask();
    // Every entry waits again; the queue may already have started the first one.
    const QStringList shown = texts(pane);
    QCOMPARE(shown.size(), 3);
    for (const QString &t : shown)
        QVERIFY2(t == QStringLiteral("等待中") || t == QStringLiteral("正在上传"), qPrintable(t));
}

void tst_UploadList::deleteAllAfterConfirm()
{
    add(UploadInfo::Uploading);
    add(UploadInfo::Failed);
    UploadListView *pane = openPane();
    click(pane->actionButton());
    click(pane->deleteAllButton());
    // The click opens the sheet and deletes nothing yet. Button 0 confirms, as the titles compared
    // below show.
    ZorvActionSheet *sheet = pane->deleteAllConfirm();
    QVERIFY(sheet);
    QCOMPARE(sheet->buttonTitles(), (QStringList{"确认", "取消"}));
    saveScreen(mDelegate->window(), QStringLiteral("more-uploadlist-deleteall.png"));
    QTest::mouseClick(sheet->buttons().at(0), Qt::LeftButton);
    QVERIFY(queue()->uploadList().isEmpty());
    QVERIFY(pane->uploadingTaskViewList().isEmpty());
    QVERIFY(pane->emptyView() && pane->emptyView()->isVisible());
    // The pane stays in its edit mode, its buttons hidden.
    QVERIFY(pane->isEditing());
    QVERIFY(!pane->deleteAllButton()->isVisible());
    QCOMPARE(pane->listView()->contentSize(), QSize(693, 0));
}

void tst_UploadList::deleteAllCancelled()
{
    add(UploadInfo::Uploading);
    UploadListView *pane = openPane();
    click(pane->actionButton());
    click(pane->deleteAllButton());
    ZorvActionSheet *sheet = pane->deleteAllConfirm();
    QTest::mouseClick(sheet->buttons().at(sheet->cancelButtonIndex()), Qt::LeftButton);
    QCOMPARE(queue()->uploadList().size(), 1);
    QCOMPARE(pane->uploadingTaskViewList().size(), 1);
}

void tst_UploadList::paneRebuiltWithItsTimer()
{
    add(UploadInfo::Waiting);
    UploadListView *pane = openPane();
    // Guarded, so its turning null shows that the timer has been destroyed. As a child of the pane
    // it goes with the pane and cannot fire for one that no longer exists.
    QPointer<QTimer> timer = pane->taskRefreshTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->parent(), pane);
    QCOMPARE(timer->interval(), ZorvTimeScale::scaledMs(1.0));
    // The open pane ignores this entry. The pane built later shows it, which proves that the queue
    // was read again.
    add(UploadInfo::Failed);
    QCOMPARE(pane->uploadingTaskViewList().size(), 1);
    click(mMore->moreTable()->cellForRow(1));
    QVERIFY(timer.isNull());
    click(mMore->moreTable()->cellForRow(0));
    auto *again = qobject_cast<UploadListView *>(mMore->currentPane());
    QVERIFY(again);
    QCOMPARE(again->uploadingTaskViewList().size(), 2);
    // Closing the screen stops the timer too.
    QPointer<QTimer> second = again->taskRefreshTimer();
    // Unlike the change of pane above, closing the screen may destroy the timer with a delay, so
    // this check waits.
    ZorvUIManager::gotoRootViewWithAnimated(false);
    QTRY_VERIFY(second.isNull());
}

void tst_UploadList::screenshots()
{
    add(UploadInfo::Waiting, QColor(200, 120, 90));
    std::shared_ptr<UploadInfo> up = add(UploadInfo::Uploading, QColor(90, 160, 120));
    up->setFileSize(1000);
    up->setUploadedSize(420);
    // Added as uploading, because an entry that is already finished gets no tile at opening. It is
    // finished below, and the single refresh keeps it on screen for the picture.
    std::shared_ptr<UploadInfo> done = add(UploadInfo::Uploading, QColor(110, 110, 190));
    add(UploadInfo::Failed, QColor(180, 170, 80));
    add(UploadInfo::Waiting, QColor(150, 100, 170));
    // setFailure is enough to give a waiting entry the text of its failure, as the comparison
    // below shows.
    add(UploadInfo::Waiting, QColor(90, 140, 200))->setFailure(UploadInfo::PictureTooLarge);
    add(UploadInfo::Waiting, QColor(160, 160, 160))->setFailure(UploadInfo::PictureDamaged);
    UploadListView *pane = openPane();
    done->setStatus(UploadInfo::Done);
    done->setFileSize(10);
    done->setUploadedSize(10);
    pane->refreshTask();
    QCOMPARE(texts(pane), (QStringList{"等待中", "正在上传", "上传完成", "上传失败", "等待中", "图片太大", "图片损坏"}));
    saveScreen(mDelegate->window(), QStringLiteral("more-uploadlist.png"));
}

// The Q_OBJECT class is defined in this source file, so its moc code has to be included after it.
QTEST_MAIN(tst_UploadList)
#include "tst_uploadlist.moc"
