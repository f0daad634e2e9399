/*
 * Drives the photo library, the navigation bar, the list view, the long-press recogniser and the
 * camera page through their public calls and checks what comes out. Picture files are made on the
 * spot in one temporary folder, to which the settings library/photos and library/album point. Qt
 * Test runs the slots in the order they are declared, with a data slot supplying the rows for the
 * test of the same name. That order matters, since the asynchronous scan counts the pictures which
 * the first scan test left behind. Scans and captures that report later are awaited by turning the
 * event loop until a deadline.
 */
#include "ScreenShot.h"
#include "TestEnv.h"
#include "TestPictures.h"
#include "ZorvBarNavigationController.h"
#include "ZorvCameraPage.h"
#include "ZorvCaptureSource.h"
#include "ZorvHeifPicture.h"
#include "ZorvListCell.h"
#include "ZorvListView.h"
#include "ZorvLongPressGestureRecognizer.h"
#include "ZorvNavigationItem.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvSettings.h"
#include "ZorvTimeScale.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace {
// Writes a dark green picture with a red middle third in each direction. At 40 x 30 the red covers
// x 13 to 25 and y 10 to 19. A folder must exist already, since saving does not create one.
// QVERIFY returns from this helper only: the test is marked as failed but its body goes on.
void writePicture(const QString &path, const QSize &size, const char *format = "JPG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // A red middle, so the square thumbnail's content can be told from its edges.
    for (int y = size.height() / 3; y < 2 * size.height() / 3; ++y)
        for (int x = size.width() / 3; x < 2 * size.width() / 3; ++x)
            image.setPixelColor(x, y, Qt::red);
    // The format is passed explicitly, so the content does not depend on the file name: "noext"
    // can hold a PNG without having a suffix.
    QVERIFY(image.save(path, format));
}

// Puts raw bytes into a file, for contents that no picture reader should accept whatever the
// suffix promises. The file is closed, and so flushed, when f goes out of scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A minimal screen for the navigation tests: a title and a wanted size kept in its navigation
// item, and a plain widget of that size as its view.
class Screen : public ZorvViewController
{
public:
    explicit Screen(const QString &title, const QSize &size)
    {
        ZorvNavigationItem::of(this)->setTitle(title);
        ZorvNavigationItem::of(this)->setContentSizeForViewInPopover(size);
    }
    // Reads the size back from the navigation item, so it has to be set before the view is loaded;
    // the constructor sees to that.
    void loadView() override
    {
        auto *v = new QWidget;
        v->resize(ZorvNavigationItem::of(this)->contentSizeForViewInPopover());
        setView(v);
    }
};
} // namespace

// State carries over between the tests through the photos and album folders and the settings.
// Tests that point library/photos elsewhere set it back to photos() for those that follow, and
// tests that add a picture to photos() remove it again.
class TestUploadPlatform : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Removed with its whole content when the test object goes, so the tests need not delete the
    // folders they create in it.
    QTemporaryDir dir;

    // Only a path: the folder comes into being with the first test, and tests that write to it
    // call mkpath again so that they can also be run alone.
    QString photos() const { return dir.filePath("photos"); }
    QString album() const { return dir.filePath("album"); }

private Q_SLOTS:
    // Runs once before the other slots. The settings have to be in place before the first scan,
    // and the time factor before the first gesture or wait that is measured with it.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        env->setSetting("library/photos", photos());
        env->setSetting("library/album", album());
        // Shortens scaled times to a twentieth, so that the long-press test waits briefly; the
        // recogniser and the test's own waits have to follow the same scale to stay in step.
        ZorvTimeScale::setFactor(0.05);
    }

    // Six files and a subfolder go in, three pictures come out. Being readable decides, not the
    // suffix: "noext" is kept, while "broken.jpg" is dropped although its name says JPEG.
    void scanKeepsReadablePicturesOnly()
    {
        QDir().mkpath(photos());
        writePicture(photos() + "/b.jpg", QSize(40, 30));
        writePicture(photos() + "/a.png", QSize(20, 50), "PNG");
        writePicture(photos() + "/noext", QSize(10, 10), "PNG");
        writeBytes(photos() + "/broken.jpg", "not a picture at all");
        writeBytes(photos() + "/clip.mov", "movie bytes");
        QDir().mkpath(photos() + "/sub");
        // A valid picture one level down, so its absence from the result shows that the scan does
        // not descend into subfolders.
        writePicture(photos() + "/sub/deep.jpg", QSize(10, 10));

        const ZorvPhotoLibrary::PhotoScan scan = ZorvPhotoLibrary::scanPhotos();
        QCOMPARE(scan.error, 0);
        QStringList names;
        for (const auto &p : scan.photos)
            names << QFileInfo(p.path).fileName();
        // The files were written as b, a, noext; the expected list is in name order, which the
        // index checks below rely on.
        QCOMPARE(names, (QStringList{"a.png", "b.jpg", "noext"}));
        QCOMPARE(scan.photos.at(1).size, QSize(40, 30));
        QCOMPARE(scan.photos.at(0).url, QUrl::fromLocalFile(photos() + "/a.png"));
    }

    // Tells the two failures apart: a folder that does not exist gives kDataUnavailable, one that
    // exists but may not be read gives kAccessDenied.
    void scanFailures()
    {
        env->setSetting("library/photos", dir.filePath("missing"));
        QCOMPARE(ZorvPhotoLibrary::scanPhotos().error, ZorvPhotoLibrary::kDataUnavailable);
        const QString locked = dir.filePath("locked");
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        // Some users, such as root on Unix, read a folder whatever its permissions say. Asking Qt
        // after the change shows whether the lock has any effect here.
        const bool enforced = !QFileInfo(locked).isReadable();
        env->setSetting("library/photos", locked);
        if (enforced)
            QCOMPARE(ZorvPhotoLibrary::scanPhotos().error, ZorvPhotoLibrary::kAccessDenied);
        // The owner's rights come back so that the temporary folder can be cleared away at the
        // end.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env->setSetting("library/photos", photos());
        // QSKIP leaves the function at once, so it has to come after the permissions and the
        // setting have been restored.
        if (!enforced)
            QSKIP("running as a user that reads every folder");
    }

    // The callback must run on the thread that asked, here the main one, and must not run at all
    // once its context object has been deleted.
    void asyncScanReportsOnMainThreadUnlessContextWent()
    {
        QObject context;
        bool called = false;
        QThread *thread = nullptr;
        ZorvPhotoLibrary::scanPhotosAsync(&context, [&](const ZorvPhotoLibrary::PhotoScan &scan) {
            called = true;
            thread = QThread::currentThread();
            // The three pictures are those the first test left in photos(). Within the lambda a
            // failed QCOMPARE returns from the lambda, not from the test.
            QCOMPARE(scan.photos.size(), 3);
        });
        QTRY_VERIFY(called);
        QCOMPARE(thread, QThread::currentThread());

        auto *gone = new QObject;
        bool late = false;
        ZorvPhotoLibrary::scanPhotosAsync(gone, [&](const ZorvPhotoLibrary::PhotoScan &) { late = true; });
        // The event loop does not turn between the request and this delete, so a callback meant
        // for the main thread cannot have run before its context went.
        delete gone;
        // A barrier scan behind it: once it reports, the first has been handed over too.
        bool barrier = false;
        ZorvPhotoLibrary::scanPhotosAsync(&context, [&](const ZorvPhotoLibrary::PhotoScan &) { barrier = true; });
        QTRY_VERIFY(barrier);
        // Should the two scans run on different pool threads, the barrier could overtake the
        // first. Waiting for the pool and then handling the queued events gives a late callback
        // every chance to show itself before the check.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!late);
    }

    // With a first batch of 2 and later ones of 3, eight pictures arrive as 2 + 3 + 3. They fill
    // the batches exactly, so the end is announced by a fourth, empty batch whose last flag is
    // true.
    void batchedScanHandsOverEveryPhotoInOrder()
    {
        const QString folder = dir.filePath("batched");
        QDir().mkpath(folder);
        for (int i = 0; i < 8; ++i)
            writePicture(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i), QSize(12, 9));
        // Skipped files do not count towards a batch.
        writeBytes(folder + "/p1x.jpg", "not a picture");
        // By name p1x.jpg falls between p1 and p2, and p5x.mov between p5 and p6. Were they
        // counted, p5x.mov would take a place in the third batch and p7 would slip into the
        // fourth.
        writeBytes(folder + "/p5x.mov", "movie bytes");
        env->setSetting("library/photos", folder);

        QObject context;
        QList<QStringList> batches;
        QList<bool> lasts;
        ZorvPhotoLibrary::scanPhotosInBatches(&context, 2, 3, [&](const ZorvPhotoLibrary::PhotoScan &scan, bool last) {
            QCOMPARE(scan.error, 0);
            QStringList names;
            for (const auto &p : scan.photos)
                names << QFileInfo(p.path).fileName();
            batches << names;
            lasts << last;
        });
        // The flag of the newest batch decides, not the number of batches, so a wrong split is
        // reported by the comparison below instead of by a timeout.
        QTRY_VERIFY(!lasts.isEmpty() && lasts.last());
        QCOMPARE(lasts, (QList<bool>{false, false, false, true}));
        QCOMPARE(batches, (QList<QStringList>{{"p0.jpg", "p1.jpg"},
                                              {"p2.jpg", "p3.jpg", "p4.jpg"},
                                              {"p5.jpg", "p6.jpg", "p7.jpg"},
                                              {}}));

        // A failure comes as the one, last batch.
        env->setSetting("library/photos", dir.filePath("missing"));
        // Starts at 0, the value of a successful scan, so the comparison below can hold only if
        // the callback has stored the error.
        int error = 0;
        bool last = false;
        ZorvPhotoLibrary::scanPhotosInBatches(&context, 2, 3, [&](const ZorvPhotoLibrary::PhotoScan &scan, bool l) {
            error = scan.error;
            last = l;
        });
        QTRY_VERIFY(last);
        QCOMPARE(error, ZorvPhotoLibrary::kDataUnavailable);
        env->setSetting("library/photos", photos());
    }

    // A scan given a ScanYield delivers its first batch even while held, then stops until as many
    // releases as holds have come, or until it is cancelled.
    void heldScanWaitsBehindItsFirstBatch()
    {
        const QString folder = dir.filePath("yielding");
        QDir().mkpath(folder);
        for (int i = 0; i < 8; ++i)
            writePicture(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i), QSize(12, 9));
        env->setSetting("library/photos", folder);
        auto names = [](const ZorvPhotoLibrary::PhotoScan &scan) {
            QStringList out;
            for (const auto &p : scan.photos)
                out << QFileInfo(p.path).fileName();
            return out;
        };

        QObject context;
        // Shared ownership, because the test and the scan on its worker thread both use the object
        // and either may finish with it first.
        auto yield = std::make_shared<ZorvPhotoLibrary::ScanYield>();
        // Held before the scan starts; a hold set afterwards could come too late, with further
        // batches already read.
        yield->hold();
        QList<QStringList> batches;
        QList<bool> lasts;
        ZorvPhotoLibrary::scanPhotosInBatches(
            &context, 2, 3,
            [&](const ZorvPhotoLibrary::PhotoScan &scan, bool last) {
                batches << names(scan);
                lasts << last;
            },
            yield);
        // The first batch is handed over; the scan then waits before its next header.
        QTRY_COMPARE(batches.size(), 1);
        // A waiting scan is what makes the next check meaningful: nothing more can be on its way,
        // so handling the pending events must leave the one batch alone.
        QTRY_VERIFY(yield->isWaiting());
        QCoreApplication::processEvents();
        QCOMPARE(batches, (QList<QStringList>{{"p0.jpg", "p1.jpg"}}));
        // Two holds need two releases.
        yield->hold();
        // The count goes from 2 to 1, so the scan still waits; the second release brings it to 0
        // and lets the remaining batches through.
        yield->release();
        QVERIFY(yield->isWaiting());
        yield->release();
        QTRY_VERIFY(!lasts.isEmpty() && lasts.last());
        QCOMPARE(lasts, (QList<bool>{false, false, false, true}));
        QCOMPARE(batches, (QList<QStringList>{{"p0.jpg", "p1.jpg"},
                                              {"p2.jpg", "p3.jpg", "p4.jpg"},
                                              {"p5.jpg", "p6.jpg", "p7.jpg"},
                                              {}}));

        // Cancelled where it waits, the scan ends without handing over anything more.
        auto cancelled = std::make_shared<ZorvPhotoLibrary::ScanYield>();
        cancelled->hold();
        QList<bool> cancelledLasts;
        ZorvPhotoLibrary::scanPhotosInBatches(
            &context, 2, 3, [&](const ZorvPhotoLibrary::PhotoScan &, bool last) { cancelledLasts << last; },
            cancelled);
        QTRY_VERIFY(cancelled->isWaiting());
        cancelled->cancel();
        // Waiting here blocks the main thread for up to ten seconds. A scan that cancel() failed
        // to wake would keep its pool thread busy, and the wait would return false.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();
        // One entry, the first batch's false. A cancelled scan does not send a closing batch with
        // last set, so a receiver must not wait for one after cancelling.
        QCOMPARE(cancelledLasts, (QList<bool>{false}));
        // The hold was never released, yet the call returns at once with false: cancelling
        // outranks holding, and false tells the caller to stop.
        QVERIFY(!cancelled->waitWhileHeld());
        env->setSetting("library/photos", photos());
    }

    void squareThumbnailTakesTheMiddle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(300, 150);
        QTest::newRow("portrait") << QSize(150, 300);
        QTest::newRow("square") << QSize(90, 90);
    }
    // At 300 x 150 the red spans x 100 to 199. The middle square starts at x 75, so the
    // thumbnail's centre comes from about x 150, which is red. A square cut from the left edge
    // would show x 75 there, which is green.
    void squareThumbnailTakesTheMiddle()
    {
        QFETCH(QSize, size);
        const QString path = dir.filePath("thumb.png");
        writePicture(path, size, "PNG");
        const QImage t = ZorvPhotoLibrary::squareThumbnail(path, 60);
        QCOMPARE(t.size(), QSize(60, 60));
        QCOMPARE(QColor(t.pixel(30, 30)), QColor(Qt::red));
        // A file that is not there gives a null image, which callers have to check for.
        QVERIFY(ZorvPhotoLibrary::squareThumbnail(dir.filePath("none.png"), 60).isNull());
    }

    // The JPEG needs 8000 x 6000 x 4 = 192 million bytes, more than Qt's default limit, and must
    // still be read. The PNG has 200,020,000 pixels, just past 200 million, and must be refused.
    void fullResolutionReadsEveryCameraSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("read");
        // Qt alone refuses every picture above 5792 x 5792 (128 MiB).
        QTest::newRow("48 MP JPEG") << "IMG_48.jpg" << QSize(8000, 6000) << true;
        QTest::newRow("HEIC") << "IMG_H.heic" << QSize(1200, 900) << true;
        QTest::newRow("above 200 MP") << "IMG_BOMB.png" << QSize(20000, 10001) << false;
    }
    // Writes the row's file, fetches it as an asset through its URL and compares size, image and
    // verdict. The size is reported for a refused picture too, while its image stays null.
    void fullResolutionReadsEveryCameraSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, read);
        QDir().mkpath(photos());
        const QString path = photos() + "/" + name;
        // The suffix picks the writer. For the PNG a header is enough, since the refusal rests on
        // the size it states and no pixels of that huge picture have to be made.
        if (name.endsWith(".jpg"))
            QVERIFY(TestPictures::writeSolidJpeg(path, size));
        else if (name.endsWith(".heic"))
            QVERIFY(TestPictures::writeHeic(path, size));
        else
            QVERIFY(TestPictures::writePngHeaderOnly(path, size));
        const auto asset = ZorvPhotoLibrary::assetForURL(ZorvPhotoLibrary::urlForFile(name));
        QVERIFY(asset);
        const ZorvPictureBound::Picture picture = asset->fullResolutionImage();
        // Removed ahead of the checks, because a failing check returns from the test at once and
        // would leave the file in the shared folder.
        QFile::remove(path);
        QCOMPARE(picture.size, size);
        QCOMPARE(picture.image.isNull(), !read);
        if (read)
            QCOMPARE(picture.image.size(), size);
        QCOMPARE(picture.verdict, read ? ZorvPictureBound::Verdict::Read : ZorvPictureBound::Verdict::TooLarge);
    }

    void fullResolutionTurnsAsTheOrientationTagSays_data()
    {
        // The picture is stored 96 x 67 in four quadrants: red, green above; blue, yellow below. The columns
        // name what each corner shows once the picture is turned as the tag says.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QColor>>("corners"); // top left, top right, bottom left, bottom right
        QTest::addColumn<bool>("progressive");
        const QColor r(Qt::red), g(Qt::green), b(Qt::blue), y(Qt::yellow);
        QTest::newRow("1 as stored") << 1 << QSize(96, 67) << QList<QColor>{r, g, b, y} << false;
        QTest::newRow("2 mirrored") << 2 << QSize(96, 67) << QList<QColor>{g, r, y, b} << false;
        QTest::newRow("3 half turn") << 3 << QSize(96, 67) << QList<QColor>{y, b, g, r} << false;
        QTest::newRow("4 flipped") << 4 << QSize(96, 67) << QList<QColor>{b, y, r, g} << false;
        QTest::newRow("5 transposed") << 5 << QSize(67, 96) << QList<QColor>{r, b, g, y} << false;
        // The stored corners are r, g over b, y. Turned a quarter to the right, the bottom left
        // blue comes to the top left and the top left red to the top right, giving b, r over y, g.
        // Width and height change places for tags 5 to 8.
        QTest::newRow("6 quarter turn right") << 6 << QSize(67, 96) << QList<QColor>{b, r, y, g} << false;
        QTest::newRow("7 transversed") << 7 << QSize(67, 96) << QList<QColor>{y, g, b, r} << false;
        QTest::newRow("8 quarter turn left") << 8 << QSize(67, 96) << QList<QColor>{g, y, r, b} << false;
        QTest::newRow("progressive, 1 as stored") << 1 << QSize(96, 67) << QList<QColor>{r, g, b, y} << true;
        QTest::newRow("progressive, 3 half turn") << 3 << QSize(96, 67) << QList<QColor>{y, b, g, r} << true;
        QTest::newRow("progressive, 6 quarter turn right") << 6 << QSize(67, 96) << QList<QColor>{b, r, y, g} << true;
        QTest::newRow("progressive, 7 transversed") << 7 << QSize(67, 96) << QList<QColor>{y, g, b, r} << true;
    }
    // Checks the turned picture twice: roughly at its corners against colours worked out by hand,
    // then pixel for pixel against Qt's own turning of the same file. The first catches a wrong
    // turn, the second a shift or a difference in decoding.
    void fullResolutionTurnsAsTheOrientationTagSays()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QList<QColor>, corners);
        QFETCH(bool, progressive);
        // A height of 67 is no multiple of 8 or 16, so JPEG's last row of blocks is only partly
        // filled. Turning moves that partial row to another edge, where a slip in the arithmetic
        // would shift the picture.
        QImage stored(96, 67, QImage::Format_RGB32);
        for (int y = 0; y < stored.height(); ++y) {
            for (int x = 0; x < stored.width(); ++x) {
                const bool right = x >= 48, below = y >= 34;
                const QColor quadrant = below ? (right ? QColor(Qt::yellow) : QColor(Qt::blue))
                                              : (right ? QColor(Qt::green) : QColor(Qt::red));
                // A fine grain, so that a picture shifted by a pixel differs from the true one.
                const int grain = (x * 7 + y * 13) % 9;
                // The grain less 4 runs from -4 to 4. At x 1, y 0 it is 7 - 4 = 3, so red 255
                // would become 258 and is held at 255, while green and blue go from 0 to 3.
                // Without the clamp QColor would get values outside its range.
                stored.setPixelColor(x, y, QColor(qBound(0, quadrant.red() + grain - 4, 255),
                                                  qBound(0, quadrant.green() + grain - 4, 255),
                                                  qBound(0, quadrant.blue() + grain - 4, 255)));
            }
        }
        // A profile other than sRGB, so that the later check can tell whether the picture's colour
        // space survives both the decoding and the turn.
        stored.setColorSpace(QColorSpace::DisplayP3);
        QDir().mkpath(photos());
        const QString name = QStringLiteral("IMG_ORIENT_%1.jpg").arg(orientation);
        const QString path = photos() + "/" + name;
        QVERIFY(TestPictures::writeOrientedJpeg(path, stored, orientation, 90, progressive));
        const auto asset = ZorvPhotoLibrary::assetForURL(ZorvPhotoLibrary::urlForFile(name));
        QVERIFY(asset);
        const ZorvPictureBound::Picture picture = asset->fullResolutionImage();
        QImageReader shown(path);
        // Without this the reader returns the pixels as stored and ignores the tag. The file also
        // has to be read before it is removed below.
        shown.setAutoTransform(true);
        const QImage reference = shown.read();
        QFile::remove(path);
        QCOMPARE(picture.verdict, ZorvPictureBound::Verdict::Read);
        QCOMPARE(picture.image.size(), size);
        QCOMPARE(picture.image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        const int w = size.width() - 1, h = size.height() - 1;
        // Two pixels in from each edge, in the order of the corners column. For 96 x 67, w is 95
        // and h is 66, so the last point is (93, 64).
        const QList<QPoint> at{{2, 2}, {w - 2, 2}, {2, h - 2}, {w - 2, h - 2}};
        for (int k = 0; k < at.size(); ++k) {
            const QColor seen = picture.image.pixelColor(at[k]);
            const QColor &want = corners[k];
            // JPEG is lossy; the grain adds four either way.
            QVERIFY2(qAbs(seen.red() - want.red()) < 40 && qAbs(seen.green() - want.green()) < 40
                         && qAbs(seen.blue() - want.blue()) < 40,
                     qPrintable(QStringLiteral("corner %1: %2").arg(k).arg(seen.name())));
        }
        // Every pixel as Qt's reader turns the whole picture (its colour space lost in the turn).
        QImage turnedByQt = reference.convertToFormat(QImage::Format_RGB32);
        turnedByQt.setColorSpace(QColorSpace::DisplayP3);
        QCOMPARE(picture.image.convertToFormat(QImage::Format_RGB32), turnedByQt);
    }

    void heicPhotosAreOfferedWithThumbnails_data()
    {
        QTest::addColumn<int>("embedded");
        QTest::newRow("from the picture") << 0;
        QTest::newRow("from the embedded thumbnail") << 320;
    }
    // A HEIC file must be listed beside a JPEG with its full size, whether or not it carries a
    // thumbnail, and its square thumbnail must look the same from either source.
    void heicPhotosAreOfferedWithThumbnails()
    {
        QFETCH(int, embedded);
        const QString folder = dir.filePath("heic");
        QDir().mkpath(folder);
        env->setSetting("library/photos", folder);
        QVERIFY(TestPictures::writeHeic(folder + "/IMG_0001.heic", QSize(640, 480), embedded));
        writePicture(folder + "/IMG_0002.jpg", QSize(40, 30));
        const ZorvPhotoLibrary::PhotoScan scan = ZorvPhotoLibrary::scanPhotos();
        // The setting goes back before the first check, since a failing one would return early and
        // leave later tests with the wrong folder. The thumbnail below is asked for by path and
        // does not need it.
        env->setSetting("library/photos", photos());
        QCOMPARE(scan.photos.size(), 2);
        QCOMPARE(scan.photos.at(0).size, QSize(640, 480));
        QCOMPARE(QFileInfo(scan.photos.at(0).path).fileName(), QStringLiteral("IMG_0001.heic"));
        const QImage t = ZorvPhotoLibrary::squareThumbnail(folder + "/IMG_0001.heic", 60);
        QCOMPARE(t.size(), QSize(60, 60));
        // The ramp's middle: red 200, green half way, blue 40 (HEVC is lossy).
        const QColor middle = t.pixelColor(30, 30);
        QVERIFY2(qAbs(middle.red() - 200) < 24 && qAbs(middle.green() - 127) < 24 && qAbs(middle.blue() - 40) < 24,
                 qPrintable(middle.name()));
    }

    // The bound applies to the coded size as well as the visible one: a 64 x 48 crop is refused if
    // the picture behind it claims 20000 x 10001. An oversized thumbnail, in contrast, costs only
    // the thumbnail, as the main picture is still within the bound.
    void heicPicturesAreHeldToTheBoundByEveryHeader_data()
    {
        // A crafted file's boxes claim what its stream does not hold, so that none of it is costly to make.
        QTest::addColumn<QString>("crafted");
        QTest::addColumn<QSize>("coded"); // the coded size the boxes claim
        QTest::addColumn<QSize>("shown"); // the primary picture's size once cropped
        QTest::addColumn<bool>("read");
        QTest::addColumn<QSize>("atLeast60"); // the picture readAtLeast(60 x 60) gives; invalid when none
        QTest::newRow("small crop of a coded picture within the bound")
            << "crop" << QSize(65, 49) << QSize(64, 48) << true << QSize(64, 48);
        // An empty QSize is -1 x -1 and therefore invalid, which the test takes to mean that
        // readAtLeast gives no image.
        QTest::newRow("small crop of a coded picture above the bound")
            << "crop" << QSize(20000, 10001) << QSize(64, 48) << false << QSize();
        // A 640 x 480 picture with a 320 x 240 thumbnail.
        QTest::newRow("thumbnail within the bound")
            << "thumbnail" << QSize(320, 240) << QSize(640, 480) << true << QSize(320, 240);
        QTest::newRow("thumbnail above the bound: the picture is read instead")
            << "thumbnail" << QSize(20000, 10001) << QSize(640, 480) << true << QSize(640, 480);
    }
    // Two readers face the same file: the asset's full-resolution read and readAtLeast, which may
    // settle for a smaller picture. Both must respect the bound, but they can end differently.
    void heicPicturesAreHeldToTheBoundByEveryHeader()
    {
        QFETCH(QString, crafted);
        QFETCH(QSize, coded);
        QFETCH(QSize, shown);
        QFETCH(bool, read);
        QFETCH(QSize, atLeast60);
        QDir().mkpath(photos());
        const QString name = QStringLiteral("IMG_CRAFTED.heic");
        const QString path = photos() + "/" + name;
        if (crafted == "crop") {
            QVERIFY(TestPictures::writeCroppedHeic(path, coded, shown));
        } else {
            QVERIFY(TestPictures::writeHeic(path, shown, 320));
            // The file is written with a true 320 x 240 thumbnail; only a row claiming another
            // size has that claim altered. The main picture's own size is left as it is.
            if (coded != QSize(320, 240))
                QVERIFY(TestPictures::setHeicCodedSize(path, QSize(320, 240), coded));
        }
        // The size told is the visible one even where the coded size is beyond the bound, so this
        // value alone does not say whether the picture can be read.
        QCOMPARE(ZorvHeifPicture::size(path), shown);
        const auto asset = ZorvPhotoLibrary::assetForURL(ZorvPhotoLibrary::urlForFile(name));
        QVERIFY(asset);
        const ZorvPictureBound::Picture picture = asset->fullResolutionImage();
        const QImage small = ZorvHeifPicture::readAtLeast(path, QSize(60, 60));
        QFile::remove(path);
        QCOMPARE(picture.size, shown);
        QCOMPARE(picture.verdict, read ? ZorvPictureBound::Verdict::Read : ZorvPictureBound::Verdict::TooLarge);
        QCOMPARE(picture.image.isNull(), !read);
        if (read)
            QCOMPARE(picture.image.size(), shown);
        QCOMPARE(small.isNull(), !atLeast60.isValid());
        // In the crop row 64 x 48 is returned although 48 is less than the 60 asked for: the
        // picture has nothing larger to give. In the thumbnail row 320 x 240 is enough, and 640 x
        // 480 is not needed.
        if (atLeast60.isValid())
            QCOMPARE(small.size(), atLeast60);
    }

    // The recogniser watches the button without swallowing its events: the button reports a press
    // at once, and the long press follows while the mouse is still down.
    void longPressKeepsThePressOfTheView()
    {
        QPushButton button;
        button.resize(100, 100);
        int pressed = 0, longPresses = 0;
        connect(&button, &QPushButton::pressed, [&] { ++pressed; });
        new ZorvLongPressGestureRecognizer(&button, [&](ZorvLongPressGestureRecognizer *) { ++longPresses; });
        button.show();

        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(pressed, 1);
        QTRY_COMPARE(longPresses, 1);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 50));

        // A short tap is no long press.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 50));
        // Gives a long press wrongly left pending by the tap time to fire; checking straight after
        // the click would pass too early.
        QTest::qWait(ZorvTimeScale::scaledMs(1.0));
        QCOMPARE(longPresses, 1);
        QCOMPARE(pressed, 2);

        // Moving away stops it.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
        // The pointer goes 50 pixels each way but stays inside the 100 x 100 button, so it is the
        // movement that ends the gesture, not leaving the view.
        QTest::mouseMove(&button, QPoint(60, 60));
        QTest::qWait(ZorvTimeScale::scaledMs(1.0));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(longPresses, 1);
    }

    // Title, buttons and height come from the screen on top, while the toolbar and its items
    // belong to the navigation. The view is as high as the screen asks plus 44 for the bar and 44
    // for the toolbar.
    void barNavigationFollowsTheTopScreen()
    {
        auto *root = new Screen("根", QSize(320, 500));
        ZorvBarNavigationController nav(root);
        auto *ok = new ZorvBarButtonItem;
        ok->setTitle("选择");
        ok->setStyle(ZorvBarButtonItem::Done);
        int okPresses = 0;
        ok->setAction([&] { ++okPresses; });
        ZorvNavigationItem::of(root)->setRightBarButtonItem(ok);
        nav.setToolbarHidden(false);
        auto *footer = new QPushButton("footer");
        footer->setGeometry(8, 2, 304, 39);
        nav.setToolbarItems({footer});
        // Listens from before the view is shown, so a size change from showing, pushing or popping
        // is counted.
        QSignalSpy sizes(&nav, &ZorvBarNavigationController::preferredSizeChanged);
        nav.view()->show();

        QCOMPARE(nav.titleLabel()->text(), QString("根"));
        QVERIFY(nav.rightButton()->isVisible());
        QVERIFY(!nav.leftButton()->isVisible());
        QCOMPARE(nav.preferredSize(), QSize(320, 500 + 44 + 44));
        QCOMPARE(nav.view()->size(), QSize(320, 588));
        // The toolbar takes the last 44 rows: 588 - 44 = 544.
        QCOMPARE(nav.toolbar()->geometry(), QRect(0, 544, 320, 44));

        QTest::mouseClick(nav.rightButton(), Qt::LeftButton);
        QCOMPARE(okPresses, 1);
        // Changing the item after it was handed over must reach the button already on the bar; the
        // click that follows then leaves the count at 1.
        ok->setEnabled(false);
        QVERIFY(!nav.rightButton()->isEnabled());
        QTest::mouseClick(nav.rightButton(), Qt::LeftButton);
        QCOMPARE(okPresses, 1);

        auto *second = new Screen("第二层", QSize(320, 400));
        // Not animated, so title, buttons and size can be checked straight after the call. This
        // screen has no right item, and the height falls to 400 + 88 = 488.
        nav.navigation()->pushViewController(second, false);
        QCOMPARE(ZorvBarNavigationController::of(second), &nav);
        QCOMPARE(nav.titleLabel()->text(), QString("第二层"));
        QVERIFY(!nav.rightButton()->isVisible());
        QCOMPARE(nav.view()->size(), QSize(320, 488));
        QVERIFY(!sizes.isEmpty());
        // The toolbar's items stay with the navigation, whatever screen is on top.
        QCOMPARE(nav.toolbarItems(), QList<QWidget *>{footer});
        QCOMPARE(footer->parentWidget(), nav.toolbar());

        nav.navigation()->popViewControllerAnimated(false);
        QCOMPARE(nav.titleLabel()->text(), QString("根"));
        QCOMPARE(nav.view()->size(), QSize(320, 588));
    }

    // A host that gives the view less height than it asks for (a popover cut to the room beside its
    // button) shortens the screens' area: the toolbar stays whole at the bottom, and the view keeps the
    // host's height as screens come and go until the host gives it room again.
    void barNavigationCutByItsHost()
    {
        auto *root = new Screen("根", QSize(320, 600));
        ZorvBarNavigationController nav(root);
        nav.setToolbarHidden(false);
        nav.view()->show();
        QCOMPARE(nav.view()->size(), QSize(320, 688));

        // 13 less than the 688 asked for. The bar and the toolbar keep their 44 each, so the
        // screens get 675 - 88 = 587 and the toolbar starts at 44 + 587 = 631.
        nav.view()->setGeometry(0, 0, 320, 675);
        QCOMPARE(nav.view()->size(), QSize(320, 675));
        QCOMPARE(nav.navigation()->view()->geometry(), QRect(0, 44, 320, 587));
        QCOMPARE(nav.toolbar()->geometry(), QRect(0, 631, 320, 44));

        // This screen would ask for 620 + 88 = 708, but the host's 675 holds through both the push
        // and the pop.
        nav.navigation()->pushViewController(new Screen("第二层", QSize(320, 620)), false);
        QCOMPARE(nav.view()->size(), QSize(320, 675));
        QCOMPARE(nav.toolbar()->geometry(), QRect(0, 631, 320, 44));
        nav.navigation()->popViewControllerAnimated(false);
        QCOMPARE(nav.toolbar()->geometry(), QRect(0, 631, 320, 44));

        // More room than needed: the view takes only its 688 of the 700 offered, and the toolbar
        // moves to 688 - 44 = 644.
        nav.view()->setGeometry(0, 0, 320, 700);
        QCOMPARE(nav.view()->size(), QSize(320, 688));
        QCOMPARE(nav.toolbar()->geometry(), QRect(0, 644, 320, 44));
    }

    // A title longer than the room between the bar's buttons is shortened to it, whatever its script
    // and before the bar is first shown: nothing of it lies under a button.
    void barTitleKeepsClearOfTheButtons_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("right to left") << QString::fromUtf8("مجلد الصور القديمة من رحلة الصيف الماضي إلى البحر");
        QTest::newRow("left to right") << QString("旅行照片旅行照片旅行照片旅行照片旅行照片旅行照片");
        QTest::newRow("mixed") << QString::fromUtf8("صور 2012 春天 من رحلة الصيف الماضي إلى البحر الأحمر");
    }
    // Both buttons are present, so the title has the least room. The label must lie strictly
    // between them, and its text must have been cut to fit the label's width.
    void barTitleKeepsClearOfTheButtons()
    {
        QFETCH(QString, title);
        auto *root = new Screen(title, QSize(320, 500));
        auto *back = new ZorvBarButtonItem;
        back->setTitle("返回");
        ZorvNavigationItem::of(root)->setLeftBarButtonItem(back);
        auto *ok = new ZorvBarButtonItem;
        ok->setTitle("选择");
        ok->setStyle(ZorvBarButtonItem::Done);
        ZorvNavigationItem::of(root)->setRightBarButtonItem(ok);
        // Laid out before it shows, as a popover's bar is when it is presented (again).
        ZorvBarNavigationController nav(root);
        nav.view()->show();
        QLabel *label = nav.titleLabel();
        QVERIFY(nav.rightButton()->isVisible() && nav.leftButton()->isVisible());
        QVERIFY(label->geometry().right() < nav.rightButton()->geometry().left());
        QVERIFY(label->geometry().left() > nav.leftButton()->geometry().right());
        // As drawn: the bar's title font, the shortened text within the label.
        QCOMPARE(label->font().pixelSize(), 18);
        QVERIFY(label->font().bold());
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
        // The label holds the shortened text itself, not the full title clipped when painted. This
        // also proves that the title was long enough to need cutting.
        QVERIFY(label->text() != title);
        // Spaces in the row's name become hyphens, so "right to left" ends up in the picture's
        // name as right-to-left and the rows do not overwrite one another.
        saveScreen(nav.view(), QStringLiteral("navigation-bar-long-title-%1.png")
                                   .arg(QString(QTest::currentDataTag()).replace(' ', '-')));
    }

    // Three rows of 100 put the footer at y 300 and make the content 300 + 60 = 360 high, though
    // the list itself is 600. Without rows the footer moves up to 0.
    void listFooterSitsUnderTheRows()
    {
        // No QObject, so its end cannot be announced to the list. It is declared before the list
        // and therefore destroyed after it.
        struct Rows : ZorvListDataSource {
            int count = 3;
            int numberOfRows(ZorvListView *) override { return count; }
            ZorvListCell *cellForRow(ZorvListView *, int) override { return new ZorvListCell; }
        } rows;
        ZorvListView list;
        list.resize(320, 600);
        list.setRowHeight(100);
        list.setDataSource(&rows);
        auto *footer = new QWidget;
        footer->resize(320, 60);
        list.setFooterView(footer);
        list.reloadData();
        QCOMPARE(footer->geometry(), QRect(0, 300, 320, 60));
        QCOMPARE(list.contentSize().height(), 360);
        rows.count = 0;
        list.reloadData();
        QCOMPARE(footer->y(), 0);
    }

    // A list outliving its QObject data source and delegate lays out without reaching them.
    void listOutlivesItsSource()
    {
        // One object in both roles, and a QObject, so its deletion can be noticed; the list must
        // then drop both pointers.
        struct Source : QObject, ZorvListDataSource, ZorvListDelegate {
            int numberOfRows(ZorvListView *) override { return 4; }
            ZorvListCell *cellForRow(ZorvListView *, int) override { return new ZorvListCell; }
        };
        ZorvListView list;
        list.resize(320, 200);
        auto *source = new Source;
        list.setDataSource(source);
        list.setDelegate(source);
        list.reloadData();
        list.show();
        delete source;
        QVERIFY(!list.dataSource());
        QVERIFY(!list.delegate());
        // Resizing a shown list and reloading it both lead to layout, where a stale pointer would
        // be used. The row count then reads 0, no longer the source's 4.
        list.resize(300, 240);
        list.reloadData();
        QCOMPARE(list.numberOfRows(), 0);
    }

    // Showing the page starts the source, and taking a photo stops it again, stores a PNG in the
    // album and reports the image at 640 x 480.
    void cameraPagePhotoGoesIntoTheAlbum()
    {
        ZorvTestCaptureSource source;
        ZorvCameraPage page(&source);
        page.show();
        QVERIFY(source.isRunning());
        QVERIFY(page.videoModeButton()->isVisible());
        QSignalSpy picked(&page, &ZorvCameraPage::finishedPicking);
        QTest::mouseClick(page.shutterButton(), Qt::LeftButton);
        QTRY_COMPARE(picked.size(), 1);
        // The first argument of the first signal. The counts of stored files below hold because no
        // earlier test writes to the album.
        const auto info = picked.at(0).at(0).value<ZorvMediaInfoRef>();
        QCOMPARE(info->mediaType, ZorvMediaInfo::MediaType::Image);
        QCOMPARE(info->originalImage.size(), QSize(640, 480));
        QVERIFY(!source.isRunning());
        const QStringList stored = QDir(album()).entryList({"IMG_*.png"}, QDir::Files);
        QCOMPARE(stored.size(), 1);

        // A second shot in the same second gets a name of its own.
        ZorvCameraPage again(&source);
        QSignalSpy pickedAgain(&again, &ZorvCameraPage::finishedPicking);
        QTest::mouseClick(again.shutterButton(), Qt::LeftButton);
        QTRY_COMPARE(pickedAgain.size(), 1);
        QCOMPARE(QDir(album()).entryList({"IMG_*.png"}, QDir::Files).size(), 2);
    }

    // In video mode the shutter starts a recording and, clicked again, ends it. Each recording has
    // the same file name, so only separate folders keep the second from replacing the first.
    void cameraPageRecordingsNeverShareAFolder()
    {
        ZorvTestCaptureSource source;
        QStringList paths;
        for (int i = 0; i < 2; ++i) {
            ZorvCameraPage page(&source);
            QSignalSpy picked(&page, &ZorvCameraPage::finishedPicking);
            QTest::mouseClick(page.videoModeButton(), Qt::LeftButton);
            QVERIFY(page.isVideoMode());
            QTest::mouseClick(page.shutterButton(), Qt::LeftButton);
            QVERIFY(source.isRecording());
            // The mode cannot be changed while a recording runs.
            QVERIFY(!page.photoModeButton()->isEnabled());
            QTest::mouseClick(page.shutterButton(), Qt::LeftButton);
            QTRY_COMPARE(picked.size(), 1);
            const auto info = picked.at(0).at(0).value<ZorvMediaInfoRef>();
            QCOMPARE(info->mediaType, ZorvMediaInfo::MediaType::Movie);
            paths << info->mediaURL.toLocalFile();
        }
        QCOMPARE(QFileInfo(paths[0]).fileName(), QString("capturedvideo.MOV"));
        QCOMPARE(QFileInfo(paths[1]).fileName(), QString("capturedvideo.MOV"));
        QVERIFY(QFileInfo(paths[0]).absolutePath() != QFileInfo(paths[1]).absolutePath());
        // Both pages were destroyed at the end of their pass, so this also shows that a recording
        // outlives the page that made it.
        QVERIFY(QFileInfo::exists(paths[0]) && QFileInfo::exists(paths[1]));
    }

    // Both endings send cancelled, and its argument tells them apart: false when the user pressed
    // cancel, true when the shot failed. A failed shot must not send finishedPicking as well.
    void cameraPageCancelAndError()
    {
        ZorvTestCaptureSource source;
        {
            ZorvCameraPage page(&source);
            QSignalSpy cancelled(&page, &ZorvCameraPage::cancelled);
            QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
            QCOMPARE(cancelled.size(), 1);
            QCOMPARE(cancelled.at(0).at(0).toBool(), false);
        }
        {
            ZorvCameraPage page(&source);
            QSignalSpy cancelled(&page, &ZorvCameraPage::cancelled);
            QSignalSpy picked(&page, &ZorvCameraPage::finishedPicking);
            // Has to be set before the click, as it applies to the next shot only. The failure may
            // be reported later, hence the wait below.
            source.failNextShot();
            QTest::mouseClick(page.shutterButton(), Qt::LeftButton);
            QTRY_COMPARE(cancelled.size(), 1);
            QCOMPARE(cancelled.at(0).at(0).toBool(), true);
            QVERIFY(picked.isEmpty());
        }
        // Without recording there is no switch.
        ZorvTestCaptureSource still(true, false);
        ZorvCameraPage page(&still);
        page.show();
        QVERIFY(!page.videoModeButton()->isVisible());
        // Asking for video in code is ignored as well, so the page cannot enter the mode by a way
        // round the hidden button.
        page.setVideoMode(true);
        QVERIFY(!page.isVideoMode());
    }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestUploadPlatform)
#include "tst_uploadplatform.moc"
