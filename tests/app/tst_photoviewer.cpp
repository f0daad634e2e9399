#include "Barrier.h"
#include "ClickUnder.h"
#include "FeedZorvThread.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileList.h"
#include "FileManager.h"
#include "FilePreview.h"
#include "FullScreenViewController.h"
#include "ModelFixture.h"
#include "ViewerPage.h"
#include "PhotoConsumer.h"
#include "QFDownloadCenter.h"
#include "QFImageAlbumCell.h"
#include "ScreenShot.h"
#include "ZorvSettings.h"
#include "ZorvApplication.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"
#include "ZorvToolbar.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QLabel>
#include <QtTest>

namespace {

// The picture viewer set up as the file page does it: record, folder listing, host, view.
struct Page : ViewerPage<PhotoConsumer> {
    explicit Page(const std::shared_ptr<File> &file)
        : ViewerPage(file, [](PhotoConsumer &v) { v.getFileList(); })
    {
    }
    QFImageAlbum *album() const { return viewer->imageAlbum(); }
    QFImageAlbumCell *shown() const { return shownCell(album()); }
};

} // namespace

class TestPhotoViewer : public QObject, protected ViewerSession
{
    Q_OBJECT
    const QStringList travel{"海边日落.jpg", "山间小路.jpg", "古镇.jpg", "湖面.png", "雪山.jpg", "田野.jpg"};

    // The names of the viewer's list, in order: the folder's pictures of the file's kind.
    static QStringList names(const Page &page)
    {
        QStringList out;
        if (const auto &list = page.viewer->fileModel()->fileItemList())
            for (const auto &f : *list)
                out << f->mName;
        return out;
    }
    void forgetCopies()
    {
        QDir(FileManager::manager().rootDir() + "/Download").removeRecursively();
    }
    // The files fetched, in the stand-in's order (thumbnails of the strip left out), by name.
    QStringList fetched()
    {
        QHash<QString, QString> byId;
        for (const QString &name : travel)
            byId.insert(fx->nodeId("1001", "/旅行照片/" + name), name);
        QStringList out;
        for (const RecordedRequest &r : fx->server.requests()) {
            if (!r.path.startsWith("/content/") || r.query.value("s") == "96X96")
                continue;
            const QString name = byId.value(r.query.value("node").section(':', 1));
            if (!name.isEmpty() && !out.contains(name))
                out << name;
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() { startViewers(); }
    void init()
    {
        beginViewerCase();
        fx->server.clearRequests();
        // Pictures fetched ahead by an earlier case may still be arriving: let them land before the
        // copies go, so that none is reported done for a file already removed.
        QTRY_VERIFY_WITH_TIMEOUT(FeedZorvThread::instance()->getDownloadTaskList().isEmpty(), 10000);
        forgetCopies();
    }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void cleanupTestCase() { endViewers(); }

    // The picture on show downloads with progress; the next five follow one at a time.
    void showsTheFolderAndFetchesAhead()
    {
        auto file = listed("1001", "/旅行照片/", "古镇.jpg");
        QVERIFY(file);
        fx->server.setFault("/content/thumb", {StandInFault::Delay, 200}, 1);
        Page page(file);
        QCOMPARE(page.viewer->view()->geometry(), QRect(20, 60, 655, 596));
        QTRY_VERIFY(page.album()->imageCount() > 1);
        const QStringList list = names(page);
        QCOMPARE(page.album()->imageCount(), quint32(list.size()));
        QCOMPARE(page.album()->curIndex(), int(list.indexOf("古镇.jpg")));
        const int at = page.album()->curIndex();
        QCOMPARE(page.host.waiting, 0);
        QVERIFY(page.host.panel.isVisible());
        saveScreen(&page.host.area, "PhotoConsumer-loading.png");
        QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
        QTRY_VERIFY(!page.host.panel.isVisible());
        QCOMPARE(page.host.pages.last(), qMakePair(at + 1, int(list.size())));
        // The strip under the album, the current tile active.
        QVERIFY(page.viewer->preview());
        QCOMPARE(page.viewer->preview()->view()->geometry(), QRect(0, 500, 655, 76));
        QCOMPARE(page.viewer->preview()->activeIndex(), at);
        // The picture on show first, then up to five ahead in list order.
        const QStringList expected = list.mid(at, 6);
        QTRY_COMPARE(fetched().size(), int(expected.size()));
        QCOMPARE(fetched(), expected);
        // The picture (1200 x 800) keeps its aspect on the page.
        const QRectF shownRect = page.shown()->imageView()->shownRect();
        QVERIFY2(qAbs(shownRect.width() / shownRect.height() - 1.5) < 0.02, qPrintable(QString::number(shownRect.width() / shownRect.height())));
        saveScreen(&page.host.area, "PhotoConsumer-shown.png");

        // A slide by drag: the next picture is already there.
        ZorvScrollViewDriver::drag(page.album()->pagingScrollView(), QPoint(500, 200), QPoint(100, 200));
        QTRY_COMPARE(page.host.pages.last(), qMakePair(at + 2, int(list.size())));
        QCOMPARE(page.album()->curIndex(), at + 1);
        QCOMPARE(page.viewer->fileModel()->currentFileIndex(), at + 1);
        QTRY_COMPARE(page.viewer->preview()->activeIndex(), at + 1);
        QVERIFY(!page.host.panel.isVisible());
        // A touch on a tile slides the album.
        QTest::mousePress(page.viewer->preview()->imageArray()[0], Qt::LeftButton);
        QCOMPARE(page.album()->curIndex(), 0);
    }

    // A tap opens the album full screen; there a tap only toggles the toolbar; back returns.
    void fullScreenTaps()
    {
        auto file = listed("1001", "/旅行照片/", "古镇.jpg");
        Page page(file);
        QTRY_VERIFY(page.album()->imageCount() > 1);
        const QStringList list = names(page);
        QCOMPARE(page.album()->curIndex(), int(list.indexOf("古镇.jpg")));
        ZorvScrollView *paging = page.album()->pagingScrollView();
        // Once the picture shows, the click goes to the page under the pointer, which full screen drops.
        QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
        QTRY_VERIFY(!page.host.panel.isVisible());
        QWidget *under = widgetUnder(paging, QPoint(300, 200));
        QVERIFY(page.shown() && (under == page.shown() || page.shown()->isAncestorOf(under)));
        clickUnder(paging, QPoint(300, 200));
        QVERIFY(page.album()->isFullScreen());
        QVERIFY(page.viewer->albumContainer());
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page.viewer->albumContainer());
        QCOMPARE(page.album()->titleLabel()->text(),
                 QStringLiteral("%1/%2").arg(page.album()->curIndex() + 1).arg(list.size()));
        QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
        saveScreen(page.album()->view(), "PhotoConsumer-fullscreen.png");
        clickUnder(paging, QPoint(500, 400));
        QVERIFY(page.album()->isToolbarHide());
        clickUnder(paging, QPoint(500, 400));
        QVERIFY(!page.album()->isToolbarHide());
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page.viewer->albumContainer());
        QTest::mouseClick(page.album()->buttonItem()->button(), Qt::LeftButton);
        QVERIFY(!page.album()->isFullScreen());
        QVERIFY(!page.viewer->albumContainer());
        QCOMPARE(page.album()->view()->parentWidget(), page.viewer->view());
        QCOMPARE(page.album()->view()->geometry(), QRect(0, 0, 655, 484));
    }

    void failedDownloadShowsTheErrorLabel()
    {
        auto file = listed("1001", "/旅行照片/", "雪山.jpg");
        // Pictures fetched ahead by earlier cases may still be arriving: let them land, then drop this
        // one's copy, so that the page has to download it.
        QTRY_VERIFY_WITH_TIMEOUT(FeedZorvThread::instance()->getDownloadTaskList().isEmpty(), 10000);
        QFile::remove(QFDownloadCenter::localPathWithFile(file));
        fx->server.setFault("/content/thumb", {StandInFault::Status500, 0});
        fx->server.setFault("/content/file", {StandInFault::Status500, 0});
        Page page(file);
        QTRY_VERIFY(page.viewer->errorLabel() && page.viewer->errorLabel()->isVisible());
        QCOMPARE(page.viewer->errorLabel()->text(), QStringLiteral("文件信息获取失败,请查看其他文件"));
        QCOMPARE(page.shown()->customView(), page.viewer->errorLabel());
        QTRY_VERIFY(!page.host.panel.isVisible());
        saveScreen(&page.host.area, "PhotoConsumer-error.png");
        fx->server.clearFaults();
        // Sliding on to a picture that is there removes it.
        const qint32 next = page.album()->curIndex() == 0 ? 1 : 0;
        const QString nextPath = page.album()->imagePathAtIndex(quint32(next));
        QDir().mkpath(QFileInfo(nextPath).absolutePath());
        QImage(40, 30, QImage::Format_RGB32).save(nextPath, "JPG");
        page.album()->slideToIndex(next, false);
        QVERIFY(!page.viewer->errorLabel()->isVisible());
    }

    // The page's save copies the picture on show into the album folder; another page's does nothing.
    void savesIntoTheAlbumFolder()
    {
        auto file = listed("1001", "/旅行照片/", "湖面.png");
        Page page(file);
        QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
        const QString album = ZorvSettings::albumFolder();
        const auto count = [&] { return QDir(album).entryList(QDir::Files).size(); };
        const qsizetype before = QDir(album).exists() ? count() : 0;
        QObject other;
        ZorvNotificationCenter::defaultCenter().postNotification(FilePreview::kSavePhotoNotification,
                                                                 QVariant::fromValue(&other));
        QVERIFY(quietFor(1)); // nothing is saved within a second of scaled time
        QCOMPARE(QDir(album).exists() ? count() : 0, before);
        ZorvNotificationCenter::defaultCenter().postNotification(FilePreview::kSavePhotoNotification,
                                                                 QVariant::fromValue<QObject *>(&page.host));
        QTRY_VERIFY(windowShows("已保存至系统相册"));
        QCOMPARE(count(), before + 1);
    }

    // A failed listing shows the current picture alone.
    void failedListingShowsThePictureAlone()
    {
        auto file = listed("1001", "/旅行照片/", "田野.jpg");
        fx->server.setFault("/file/getUserFileList", {StandInFault::Status500, 0}, 1);
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 1u);
        QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
    }
};

QTEST_MAIN(TestPhotoViewer)
#include "tst_photoviewer.moc"
