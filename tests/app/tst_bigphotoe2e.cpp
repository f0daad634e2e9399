/*
 * Uploads one very large photo through the app's own upload screens, empties the local cache and
 * then opens the photo's file page, which has to fetch it again. The cases share one running
 * service and one signed-in app, set up in initTestCase. Most steps finish asynchronously, so the
 * test waits for each result with a generous limit before the next tap. The end check is that the
 * album shows a reduced picture of the right colour and no error label.
 */
#include "DismissalsDone.h"
#include "ZorvActivityIndicatorView.h"
#include "E2eApp.h"
#include "UploadPicker.h"
#include "TestPictures.h"

#include "File.h"
#include "FileInfoView.h"
#include "FileManager.h"
#include "FilePreview.h"
#include "FilePreviewController.h"
#include "LocalPhotoListViewController.h"
#include "PhotoConsumer.h"
#include "QFDownloadCenter.h"
#include "QFImageAlbum.h"
#include "QFImageAlbumCell.h"
#include "QFUploadManager.h"
#include "UploadLocalPhotoViewController.h"
#include "UploadManager.h"
#include "UploadPopover.h"
#include "ViewController.h"
#include "ZorvBarNavigationController.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>

using namespace SignInTest;

// A phone's 48 MP photo uploaded from the library against the zorv-service executable, then seen from
// an empty cache, as on any other client.
class tst_BigPhotoEndToEnd : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    // A reference, so it follows mE2e.app when launch() fills it later. It must stay declared
    // after mE2e, from which it is initialised.
    std::unique_ptr<App> &mApp = mE2e.app;
    QTemporaryDir mDir;

    ZorvViewController *top() const { return ZorvUIManager::getNavigationControllerTopViewController(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The launch is held back so that the photo is already in the library folder when the app
        // starts.
        const QString failed = mE2e.start({.uploadHost = true, .filePageGuideSeen = true, .launch = false});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString photos = mE2e.useLibraryIn(mDir);
        // 8000 x 6000 is 48 million pixels. One solid colour lets a single centre pixel prove the
        // content later.
        QVERIFY(TestPictures::writeSolidJpeg(photos + "/IMG_0048.jpg", QSize(8000, 6000), QColor(200, 90, 40)));
        QVERIFY(mE2e.launch());
        QVERIFY(mE2e.signIn(QStringLiteral("alice@zorv.test"), QStringLiteral("alice-1001")));
    }
    void cleanupTestCase() { mE2e.stop(); }

    void uploadedThenSeenFromAnEmptyCache()
    {
        // The start page's upload into 旅行照片.
        std::unique_ptr<UploadManager> manager(UploadManager::create(mApp->startPage()->view(), {}));
        manager->popoverRect = QRect(920, 500, 20, 20);
        manager->popoverArrowDirection = 8;
        manager->beginUploadLocalPhoto();
        UploadLocalPhotoViewController *screen = manager->localUpload();
        LocalPhotoListViewController *grid = screen->photoList();
        QTRY_COMPARE_WITH_TIMEOUT(grid->mPhotoItemArray.size(), 1, 10000);
        ZorvBarNavigationController *nav = manager->uploadNav();
        // The picker opens over the grid by itself.
        QTRY_VERIFY(UploadPicker::topPicker(nav));
        // Ends the picker's opening transition, so the folder is chosen on a settled screen.
        nav->navigation()->finishTransition();
        UploadPicker::choose(nav, {QStringLiteral("旅行照片")});
        QCOMPARE(screen->footerBtn()->title(), QStringLiteral("/旅行照片"));
        dismissalsDone();
        QTest::mouseClick(grid->tileFor(grid->mPhotoItemArray.at(0)), Qt::LeftButton);
        QFUploadManager *queue = mApp->delegate->viewController()->getGlobalUploadManager();
        dismissalsDone();
        QTest::mouseClick(nav->rightButton(), Qt::LeftButton); // 上传
        // First the entry has to appear in the queue, then reach Done; the second wait is longest
        // because the whole file is sent in it.
        QTRY_COMPARE_WITH_TIMEOUT(queue->uploadList().size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(int(queue->uploadList().at(0)->status()), int(UploadInfo::Done), 90000);
        // The name comes from the queue's remote path, so the test does not assume that
        // IMG_0048.jpg was kept.
        const QString remote = queue->uploadList().at(0)->remotePath;
        const QString name = remote.mid(remote.lastIndexOf('/') + 1);
        // The upload popover must be gone or hidden before the manager is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!manager->uploadPopover() || !manager->uploadPopover()->isVisible(), 10000);
        manager.reset();

        // The cache emptied, as 清空全部缓存 does: no local copy and no thumbnail.
        std::shared_ptr<File> photo = E2eApp::listed("1001", "/旅行照片/", name);
        QVERIFY2(photo, qPrintable(name));
        // The upload leaves a local copy. Without the removal below, the page could show that copy
        // and prove nothing about fetching.
        QVERIFY(QFile::exists(QFDownloadCenter::localPathWithFile(photo)));
        QVERIFY(QDir(FileManager::manager().rootDir() + "/Download").removeRecursively());
        QVERIFY(QDir(FileManager::manager().rootDir() + "/Thumb").removeRecursively());

        // The file page: its detail, and the album's page shows the photo read at the page's size.
        FilePreviewController *page = mE2e.openAsATile(photo);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        FileInfoView *info = page->filePreview()->infoView();
        QTRY_COMPARE_WITH_TIMEOUT(info->userNameLabel()->text(), QStringLiteral("爱丽丝"), 20000);
        auto *photos = dynamic_cast<PhotoConsumer *>(page->consumer());
        QVERIFY(photos);
        QFImageAlbum *album = photos->imageAlbum();
        // Gives the page at the album's current index once its image has loaded, or null until
        // then; neighbouring pages do not count.
        const auto shown = [album]() -> QFImageAlbumCell * {
            for (QFImageAlbumCell *c : album->visiblePages())
                if (int(c->index()) == album->curIndex() && c->isSuccessLoadImage())
                    return c;
            return nullptr;
        };
        const auto failedLabel = [photos] { return photos->errorLabel() && photos->errorLabel()->isVisible(); };
        // Waits for either outcome, so a failure is reported as soon as the label appears and not
        // after the full 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(shown() || failedLabel(), 30000);
        QVERIFY2(!failedLabel(), "文件信息获取失败,请查看其他文件 over the page");
        QCOMPARE(album->currentImagePath(), QFDownloadCenter::localPathWithFile(photo));
        const QImage image = shown()->imageView()->image();
        // At most 1290 x 948, twice the page's size. An 8000 x 6000 picture fitted into that is
        // 1264 x 948, so a full-size decode fails here.
        QVERIFY(image.width() <= 2 * 645 && image.height() <= 2 * 474);
        // Red was written as 200; the margin of 20 allows for JPEG loss and scaling.
        QVERIFY(qAbs(image.pixelColor(image.width() / 2, image.height() / 2).red() - 200) < 20);
        saveScreen(mApp->delegate->window(), QStringLiteral("filepage-e2e-bigphoto-emptycache.png"));
        dismissalsDone();
        QTest::mouseClick(page->filePreview()->backButton(), Qt::LeftButton);
        mApp->nav()->finishTransition();
    }
};

QTEST_MAIN(tst_BigPhotoEndToEnd)
#include "tst_bigphotoe2e.moc"
