// Local pictures in image views: decoded off the main thread at the size they are drawn.
#include "ZorvImage.h"
#include "ZorvImageDecoder.h"
#include "ZorvImageView.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// The format follows from the suffix of the name. A failed save gives an empty path, which a
// caller can test for.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QSize &size, const QColor &colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir.filePath(name);
    return img.save(path) ? path : QString();
}

// Grabbing paints the view, so this is more than a look: on a view whose picture is not ready it
// can start a decode. The centre is taken in pixels of the grabbed image, which holds at any
// screen scale.
QColor centreOf(ZorvImageView &view)
{
    const QImage shot = view.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}
} // namespace

// Most tests follow one path: a view is given a file, a grab paints it and so queues a decode,
// waitForPendingDecodes lets the answer arrive, and the view is then examined. The decoder's cache
// and its count of pending decodes are shared by all views, so each test has to start and end with
// both settled.
class tst_ImageView : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    // Without this a picture kept from an earlier test or data row could be served at the first
    // paint, and the checks for a pending decode would fail.
    void init() { ZorvImageDecoder::clearCache(); }
    // Runs also after a test that failed half way, so a decode it left behind does not show up in
    // the next test's count.
    void cleanup() { QVERIFY(ZorvImageDecoder::waitForPendingDecodes()); }

    // A palette picture read smaller keeps its colours and its place: left quarter red, the rest blue.
    void palettePicturesReadScaledKeepTheirColours_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("scaled");
        QTest::addColumn<QRect>("clip");
        QTest::newRow("1-bit, a tenth") << int(QImage::Format_Mono) << QSize(80, 60) << QRect();
        // The clip is in coordinates of the scaled picture: of 80 columns it keeps 10 to 69, so
        // the colour edge at 20 lands at 10 in the result.
        QTest::newRow("1-bit, a tenth, clipped") << int(QImage::Format_Mono) << QSize(80, 60) << QRect(10, 0, 60, 60);
        QTest::newRow("1-bit, two thirds") << int(QImage::Format_Mono) << QSize(533, 400) << QRect();
        QTest::newRow("1-bit, larger") << int(QImage::Format_Mono) << QSize(1600, 1200) << QRect();
        QTest::newRow("8-bit palette, a tenth") << int(QImage::Format_Indexed8) << QSize(80, 60) << QRect();
        QTest::newRow("true colour, a tenth") << int(QImage::Format_RGB32) << QSize(80, 60) << QRect();
    }
    void palettePicturesReadScaledKeepTheirColours()
    {
        QFETCH(int, format);
        QFETCH(QSize, scaled);
        QFETCH(QRect, clip);
        QImage picture(800, 600, QImage::Format_Mono);
        // In a 1-bit image setPixel takes an index into this table, so 0 below means red and 1
        // means blue.
        picture.setColorTable({qRgb(220, 20, 30), qRgb(20, 40, 230)});
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                picture.setPixel(x, y, x < 200 ? 0 : 1);
        // All rows start from the same 1-bit picture, so a difference between them comes from the
        // format or the scaling.
        picture = picture.convertToFormat(QImage::Format(format));
        const QString path = dir.filePath(QStringLiteral("palette-%1.png").arg(QTest::currentDataTag()));
        QVERIFY(picture.save(path, "PNG"));
        QImageReader reader(path);
        reader.setScaledSize(scaled);
        // A default QRect is not valid, so rows without a clip leave the reader to return the
        // whole scaled picture.
        if (clip.isValid())
            reader.setScaledClipRect(clip);
        const QImage read = ZorvImageDecoder::read(reader);
        const QRect area = clip.isValid() ? clip : QRect(QPoint(0, 0), scaled);
        QCOMPARE(read.size(), area.size());
        // Away from the edge between the two colours.
        const int edge = scaled.width() / 4 - area.x();
        const int y = read.height() / 2;
        // Each sample is in the middle of its colour. For 80x60 unclipped the edge is 20, giving x
        // = 10 and x = 50; with the clip the edge is 10, giving x = 5 and x = 35. Exact colours
        // can be asked for there, since smoothing affects only pixels near the edge.
        const QColor red = read.pixelColor(edge / 2, y);
        const QColor blue = read.pixelColor((edge + read.width()) / 2, y);
        QVERIFY2(red == QColor(220, 20, 30), qPrintable(red.name()));
        QVERIFY2(blue == QColor(20, 40, 230), qPrintable(blue.name()));
    }

    void decodesAtDrawnSizeOffTheMainThread_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("decoded");
        const QSize wide(300, 100);
        // The view is 100x60 and the wide picture 3:1. Fit is bound by the width, 100 / 3 = 33;
        // aspect fill by the height, 60 * 3 = 180, with the sides overhanging. Centre does not
        // scale, and a picture smaller than the view is not enlarged to fit.
        QTest::newRow("fill") << int(ZorvImageView::ScaleToFill) << wide << QSize(100, 60);
        QTest::newRow("aspect fit") << int(ZorvImageView::ScaleAspectFit) << wide << QSize(100, 33);
        QTest::newRow("aspect fill") << int(ZorvImageView::ScaleAspectFill) << wide << QSize(180, 60);
        QTest::newRow("centre") << int(ZorvImageView::Center) << wide << wide;
        QTest::newRow("small picture, aspect fit") << int(ZorvImageView::ScaleAspectFit) << QSize(50, 20)
                                                   << QSize(50, 20);
    }
    void decodesAtDrawnSizeOffTheMainThread()
    {
        QFETCH(int, mode);
        QFETCH(QSize, picture);
        QFETCH(QSize, decoded);
        const QString path = writePicture(dir, QStringLiteral("p%1.png").arg(QTest::currentDataTag()), picture, Qt::red);
        ZorvImageView view;
        view.resize(100, 60);
        view.setBackgroundColor(Qt::white);
        view.setContentMode(ZorvImageView::ContentMode(mode));
        QVERIFY(view.setImageWithContentsOfFile(path));
        // The picture's own size is known from setting the file, before anything is painted or
        // decoded.
        QCOMPARE(view.pictureSize(), picture);
        // The first paint asks for the picture and shows only the background.
        QCOMPARE(centreOf(view), QColor(Qt::white));
        QVERIFY(!view.isPictureReady());
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 1);
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QVERIFY(view.isPictureReady());
        QCOMPARE(view.decodedSize(), decoded);
        QCOMPARE(centreOf(view), QColor(Qt::red));
        // The grab just above painted the finished picture, which must not queue a further decode.
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 0);
    }

    void answerForAPictureNoLongerShownIsDropped_data()
    {
        QTest::addColumn<int>("next");
        QTest::newRow("another picture") << 0;
        QTest::newRow("a bundle image") << 1;
        QTest::newRow("cleared") << 2;
    }
    // The first picture's decode is made pending before the view moves on, so its answer arrives
    // when the view no longer wants it.
    void answerForAPictureNoLongerShownIsDropped()
    {
        QFETCH(int, next);
        // Both pictures have the same size, so a late answer for the first would fit the view just
        // as well; only path and colour tell them apart.
        const QString first = writePicture(dir, QStringLiteral("first.png"), QSize(400, 400), Qt::red);
        const QString second = writePicture(dir, QStringLiteral("second.png"), QSize(400, 400), Qt::blue);
        ZorvImageView view;
        view.resize(80, 80);
        view.setBackgroundColor(Qt::white);
        QVERIFY(view.setImageWithContentsOfFile(first));
        view.grab();
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 1);
        if (next == 0) {
            QVERIFY(view.setImageWithContentsOfFile(second));
            // Now two decodes are under way for one view, and the second picture must win
            // whichever of them finishes first.
            view.grab();
        } else if (next == 1) {
            view.setImage(ZorvImage::named(QStringLiteral("showMessage")));
        } else {
            view.clear();
        }
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        if (next == 0) {
            QVERIFY(view.isPictureReady());
            QCOMPARE(view.localPath(), second);
            QCOMPARE(centreOf(view), QColor(Qt::blue));
        } else {
            // A picture here means one from a file: a bundle image set with setImage leaves
            // hasPicture false, as clearing does.
            QVERIFY(!view.hasPicture());
            QVERIFY(!view.isPictureReady());
            QCOMPARE(view.decodedSize(), QSize());
        }
    }

    // The view dies at the end of each round with its decode requested. The answers must find no
    // view to touch, and each request must still leave the pending count.
    void viewDestroyedMidDecode()
    {
        const QString path = writePicture(dir, QStringLiteral("gone.png"), QSize(1200, 800), Qt::green);
        for (int i = 0; i < 8; ++i) {
            auto view = std::make_unique<ZorvImageView>();
            view->resize(120, 80);
            QVERIFY(view->setImageWithContentsOfFile(path));
            view->grab();
            // Half of them go before their decode ran, half while it may be running.
            if (i % 2)
                QThread::yieldCurrentThread();
        }
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 0);
    }

    void repeatedPicturesShareOneDecodeUntilTheFileChanges()
    {
        const QString path = writePicture(dir, QStringLiteral("shared.png"), QSize(600, 600), Qt::red);
        ZorvImageView a, b;
        for (ZorvImageView *v : {&a, &b}) {
            v->resize(60, 60);
            QVERIFY(v->setImageWithContentsOfFile(path));
            v->grab();
        }
        // The count is of requests, not of distinct pictures: both views wait for the same file at
        // the same size and are counted separately.
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 2);
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QVERIFY(a.isPictureReady());
        QVERIFY(b.isPictureReady());
        // A third view of the same picture at the same size is served at its first paint.
        ZorvImageView c;
        c.resize(60, 60);
        QVERIFY(c.setImageWithContentsOfFile(path));
        QCOMPARE(centreOf(c), QColor(Qt::red));
        QVERIFY(c.isPictureReady());
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 0);
        // Another size is decoded anew.
        c.resize(30, 30);
        c.grab();
        QVERIFY(!c.isPictureReady());
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QCOMPARE(c.decodedSize(), QSize(30, 30));
        // A file written again is never served from what was kept of it.
        QVERIFY(!writePicture(dir, QStringLiteral("shared.png"), QSize(600, 600), Qt::blue).isEmpty());
        // ReadWrite opens the file for setFileTime without emptying it, which WriteOnly alone
        // would do.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Both writes may fall within one step of the file system's clock. Moving the time 60
        // seconds ahead makes the change visible however fast the test runs.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        f.close();
        ZorvImageView d;
        // The same path and size as the red picture that was kept, so only the changed file can
        // account for a new decode.
        d.resize(60, 60);
        QVERIFY(d.setImageWithContentsOfFile(path));
        d.grab();
        QVERIFY(!d.isPictureReady());
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QCOMPARE(centreOf(d), QColor(Qt::blue));
    }

    void orientationIsApplied()
    {
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("turned.jpg"));
        QImageWriter writer(path);
        // Without the orientation in the file the picture would stay 200x100 and the checks below
        // would fail for a reason that is not the view's.
        if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
            QSKIP("the JPEG writer here keeps no orientation");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(img));
        ZorvImageView view;
        // The view has the 1:2 shape of the turned picture, so the decoded size is 50x100 whether
        // the content mode fits, fills or stretches.
        view.resize(50, 100);
        QVERIFY(view.setImageWithContentsOfFile(path));
        // Shown upright: a quarter turn makes the wide picture tall.
        QCOMPARE(view.pictureSize(), QSize(100, 200));
        view.grab();
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QCOMPARE(view.decodedSize(), QSize(50, 100));
    }

    void pictureUnreadableAtDecodeShowsNothingAndIsNotRetried()
    {
        const QString path = writePicture(dir, QStringLiteral("vanishing.png"), QSize(300, 300), Qt::red);
        ZorvImageView view;
        view.resize(60, 60);
        view.setBackgroundColor(Qt::white);
        QVERIFY(view.setImageWithContentsOfFile(path));
        // Removed after the view has accepted it and before the first paint, so it is the decode
        // that fails and not the setting of the file.
        QVERIFY(QFile::remove(path));
        view.grab();
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QVERIFY(!view.isPictureReady());
        // This paints the view again after the failure; a retry would show up in the pending count
        // checked next.
        QCOMPARE(centreOf(view), QColor(Qt::white));
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 0);
    }

    void headerReadInTheBackground_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("otherImageMeanwhile");
        QTest::addColumn<bool>("taken");
        QTest::newRow("picture") << true << false << true;
        QTest::newRow("no picture") << false << false << false;
        QTest::newRow("another image set meanwhile") << true << true << false;
    }
    // The callback reports whether the view took the picture, not whether the file was readable: a
    // good picture is refused, with false, when another image was set in the meantime.
    void headerReadInTheBackground()
    {
        QFETCH(bool, readable);
        QFETCH(bool, otherImageMeanwhile);
        QFETCH(bool, taken);
        QString path = writePicture(dir, QStringLiteral("header.png"), QSize(300, 200), Qt::red);
        // The file object goes out of scope with this block, which closes it and writes out its
        // text before the view is given the path.
        if (!readable) {
            path = dir.filePath(QStringLiteral("header.txt"));
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a picture");
        }
        const ZorvImage icon = ZorvImage::named(QStringLiteral("compounded_filetype_picture"));
        ZorvImageView view(icon);
        view.resize(60, 40);
        QList<bool> outcomes;
        view.setImageWithContentsOfFileInBackground(path, [&outcomes](bool ok) { outcomes << ok; });
        // Nothing changes before the answer comes back to the main thread.
        QVERIFY(!view.hasPicture());
        QCOMPARE(view.image().name(), icon.name());
        const ZorvImage other = ZorvImage::named(QStringLiteral("play_btn_small_normal"));
        // Set before the event loop runs again, so the answer for the file is still to be
        // delivered when the image changes.
        if (otherImageMeanwhile)
            view.setImage(other);
        // The answer needs the main thread's event loop, which this check keeps running until the
        // callback has been called.
        QTRY_COMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first(), taken);
        QCOMPARE(view.hasPicture(), taken);
        if (taken) {
            QCOMPARE(view.localPath(), path);
            QCOMPARE(view.pictureSize(), QSize(300, 200));
            // A file picture takes the place of the bundle image; the view does not hold both.
            QVERIFY(view.image().isNull());
            view.grab();
            QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
            QCOMPARE(centreOf(view), QColor(Qt::red));
        } else {
            // A refused file leaves the view as it was: with its first icon, or with the image
            // that was set meanwhile.
            QCOMPARE(view.image().name(), otherImageMeanwhile ? other.name() : icon.name());
        }
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 0);
    }

    // No round returns to the event loop before its view is destroyed, so no answer can be
    // delivered in time. The callback belongs to the view's request and must not be called once
    // the view is gone.
    void viewDestroyedBeforeItsHeaderIsRead()
    {
        const QString path = writePicture(dir, QStringLiteral("early.png"), QSize(300, 200), Qt::red);
        int calls = 0;
        for (int i = 0; i < 8; ++i) {
            auto view = std::make_unique<ZorvImageView>();
            view->setImageWithContentsOfFileInBackground(path, [&calls](bool) { ++calls; });
            if (i % 2)
                QThread::yieldCurrentThread();
        }
        QVERIFY(ZorvImageDecoder::waitForPendingDecodes());
        QCOMPARE(calls, 0);
        QCOMPARE(ZorvImageDecoder::pendingDecodes(), 0);
    }
};

// Supplies main with the application object that widgets need before they can be created.
QTEST_MAIN(tst_ImageView)
#include "tst_imageview.moc"
