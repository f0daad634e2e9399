#include "ClickUnder.h"
#include "File.h"
#include "FileManager.h"
#include "GifWriter.h"
#include "QFAlbumImageView.h"
#include "QFDownloadCenter.h"
#include "QFImageAlbum.h"
#include "QFImageAlbumCell.h"
#include "QFThumbnailPreview.h"
#include "TestEnv.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"
#include "ZorvToolbar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QtTest>

namespace {

// What the album told its delegate, in order.
struct Recorder : QFImageAlbumDelegate {
    QStringList calls;
    void imageDidLoad(QFImageAlbum *, const QString &, qint32 code) override { calls << QStringLiteral("load %1").arg(code); }
    void imageWillSlide(QFImageAlbum *, const QString &, quint32 i) override { calls << QStringLiteral("will %1").arg(i); }
    void imageDidSlide(QFImageAlbum *, const QString &, quint32 i) override { calls << QStringLiteral("slide %1").arg(i); }
    void albumEnterToFullScreen(QFImageAlbum *) override { calls << QStringLiteral("enter"); }
    void albumWillExitFromeFullScreen(QFImageAlbum *) override { calls << QStringLiteral("will exit"); }
    void albumDidExitFromeFullScreen(QFImageAlbum *) override { calls << QStringLiteral("did exit"); }
    void tapImageAlbum(QFImageAlbum *) override { calls << QStringLiteral("tap"); }
    void albumSwitchDocMode(QFImageAlbum *) override { calls << QStringLiteral("switch"); }
    int count(const QString &call) const { return int(calls.count(call)); }
};

QString writePicture(const QString &path, int w, int h, const char *format = "PNG")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    return img.save(path, format) ? path : QString();
}

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

void tap(QWidget *w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

} // namespace

class TestImageAlbum : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QTemporaryDir dir;
    QStringList paths;

    std::unique_ptr<QFImageAlbum> album(Recorder *rec, int count = 3)
    {
        auto a = std::make_unique<QFImageAlbum>(QRect(0, 0, 655, 484));
        a->setImageSize(QSize(645, 474));
        a->setDelegate(rec);
        a->view()->show();
        if (count > 0)
            a->setImageList(paths.mid(0, count), 0);
        return a;
    }

    // An album of `count` pictures and its strip, linked and both at `start`, the strip placed as the
    // picture viewer places it: the current tile at the left, within the strip's range.
    struct Linked {
        Recorder rec;
        std::unique_ptr<QFImageAlbum> album;
        QFThumbnailPreview strip;
        QStringList pictures;
    };
    std::unique_ptr<Linked> linked(int count, int start, bool vertical = false)
    {
        auto l = std::make_unique<Linked>();
        QList<std::shared_ptr<File>> files;
        for (int i = 0; i < count; ++i) {
            l->pictures << paths[i % paths.size()];
            files << std::make_shared<File>();
        }
        l->album = album(&l->rec, 0);
        if (vertical)
            l->album->setSlideOrientation(QFImageAlbum::kVertical);
        l->album->setImageList(l->pictures, quint32(start));
        l->strip.setScrollSize(QSize(655, 83));
        l->strip.setFileItemList(files);
        l->strip.setOffsetTo(QPoint(std::clamp(94 * start, 0, 96 * count - 655), 0), false);
        l->strip.setActiveIndex(start, false);
        l->album->setPreview(&l->strip);
        l->strip.setAlbum(l->album.get());
        l->rec.calls.clear();
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        ZorvTimeScale::setFactor(0.02);
        for (int i = 0; i < 5; ++i)
            paths << writePicture(dir.filePath(QStringLiteral("p%1.png").arg(i)), 100 + i, 80);
    }

    void listAtItsCountIsIgnored()
    {
        Recorder rec;
        auto a = album(&rec, 0);
        a->setImageList(paths.mid(0, 3), 3);
        QCOMPARE(a->imageCount(), 0u);
        QVERIFY(rec.calls.isEmpty());
        a->setImageList(paths.mid(0, 1), 0);
        QCOMPARE(a->imageCount(), 1u);
        QCOMPARE(a->visiblePages().size(), 1);
        // The slide is reported by the slide itself, then by the end-of-slide step.
        QCOMPARE(rec.count("slide 0"), 2);
        QCOMPARE(rec.count("load 0"), 1);
    }

    void pageAtRestIsTheOnlyOne()
    {
        Recorder rec;
        auto a = album(&rec, 5);
        a->slideToIndex(3, false);
        QCOMPARE(a->visiblePages().size(), 1);
        QCOMPARE(a->visiblePages().first()->index(), 3u);
        QCOMPARE(a->visiblePages().first()->geometry(), QRect(655 * 3, 0, 655, 484));
        QCOMPARE(a->curIndex(), 3);
        QCOMPARE(a->contentSize(), QSize(655 * 5, 0));
        // While held between two pages, both exist; at most three page objects ever.
        ZorvScrollViewDriver::Touch finger(a->pagingScrollView(), QPoint(400, 200));
        finger.moveTo(QPoint(100, 200));
        QCOMPARE(a->visiblePages().size(), 2);
        finger.release();
        QTRY_COMPARE(a->visiblePages().size(), 1);
        QCOMPARE(a->curIndex(), 4);
        QVERIFY(a->visiblePages().size() + a->recycledPages().size() <= 3);
        // The slide starts from the last page of the range that was showing.
        QVERIFY(rec.calls.contains("will 4"));
        QCOMPARE(rec.calls.last(), QStringLiteral("slide 4"));
    }

    void slidesAtTheEndsDoNothing()
    {
        Recorder rec;
        auto a = album(&rec, 3);
        rec.calls.clear();
        a->slideToPrevWithAnimation(false);
        QVERIFY(rec.calls.isEmpty());
        a->slideToIndex(2, false);
        rec.calls.clear();
        a->slideToNextWithAnimation(false);
        a->slideToIndex(-1, false);
        a->slideToIndex(3, false);
        QVERIFY(rec.calls.isEmpty());
        QCOMPARE(a->curIndex(), 2);
    }

    void overlaysStayWithTheirPage()
    {
        Recorder rec;
        auto a = album(&rec, 5);
        auto *label = new QLabel(QStringLiteral("失败"));
        a->addView(label, 0);
        QCOMPARE(label->parentWidget(), a->visiblePages().first());
        QFImageAlbumCell *page0 = a->visiblePages().first();
        // Between pages 0 and 1, then at rest on 1: page 0 is recycled, not yet reused; a reload
        // there keeps the overlay.
        a->pagingScrollView()->setContentOffset(QPoint(300, 0));
        QCOMPARE(a->visiblePages().size(), 2);
        a->slideToIndex(1, false);
        QVERIFY(a->recycledPages().contains(page0));
        a->updateImageAtIndex(0);
        QCOMPARE(page0->customView(), label);
        // Reused for another index: no overlay there.
        a->slideToIndex(3, false);
        QFImageAlbumCell *page3 = a->visiblePages().first();
        QCOMPARE(page3->index(), 3u);
        QVERIFY(!page3->customView());
        delete label;
    }

    void titleAndToolbar()
    {
        Recorder rec;
        auto a = album(&rec, 3);
        a->setTitle(QStringLiteral("1/3"));
        QVERIFY(!a->titleLabel());
        a->setToolbarMode(QFImageAlbum::kToolbarModeSwitch);
        a->enterFullScreen();
        a->enterFullScreen();
        QCOMPARE(rec.count("enter"), 1);
        QCOMPARE(a->view()->geometry(), QRect(0, 0, 1024, 748));
        QCOMPARE(a->visiblePages().first()->geometry(), QRect(0, 0, 1024, 748));
        QVERIFY(a->toolbar() && a->toolbar()->isVisible());
        QCOMPARE(a->toolbar()->geometry(), QRect(0, 0, 1024, 40));
        QCOMPARE(a->buttonItem()->title(), QStringLiteral("返回"));
        QCOMPARE(a->modeSwitchItem()->title(), QStringLiteral("高质预览"));
        a->setTitle(QStringLiteral("1/3"));
        QCOMPARE(a->titleLabel()->geometry(), QRect(100, 0, 824, 40));
        QCOMPARE(a->titleLabel()->text(), QStringLiteral("1/3"));
        // In full screen the toolbar's band and its buttons keep their touches.
        rec.calls.clear();
        tap(a->pagingScrollView(), QPoint(500, 20));
        QTest::mouseClick(a->modeSwitchItem()->button(), Qt::LeftButton);
        QCOMPARE(rec.calls, QStringList{"switch"});
        tap(a->pagingScrollView(), QPoint(500, 300));
        QCOMPARE(rec.count("tap"), 1);
        // Back: one press leaves full screen once.
        rec.calls.clear();
        QTest::mouseClick(a->buttonItem()->button(), Qt::LeftButton);
        QCOMPARE(rec.count("will exit"), 1);
        QCOMPARE(rec.count("did exit"), 1);
        QVERIFY(!a->isFullScreen());
        QVERIFY(a->isToolbarHide());
        QCOMPARE(a->view()->size(), QSize(655, 484));
        a->exitFullScreen();
        QCOMPARE(rec.count("will exit"), 1);
        // Windowed, every tap counts, the top band too.
        tap(a->pagingScrollView(), QPoint(300, 10));
        QCOMPARE(rec.count("tap"), 1);
    }

    // A tap that switches the mode or gives a new list drops the page under the pointer, the widget
    // the tap is still being delivered to: the page goes after the tap, never under it.
    void tapThatDropsItsPage_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("reaction");
        QTest::newRow("enters full screen") << false << 0;
        QTest::newRow("leaves full screen") << true << 1;
        QTest::newRow("sets a new list") << false << 2;
    }
    void tapThatDropsItsPage()
    {
        QFETCH(bool, fullScreen);
        QFETCH(int, reaction);
        struct Reacting : Recorder {
            QFImageAlbum *album = nullptr;
            QStringList list;
            int reaction = 0;
            void tapImageAlbum(QFImageAlbum *a) override
            {
                Recorder::tapImageAlbum(a);
                if (reaction == 0)
                    album->enterFullScreen();
                else if (reaction == 1)
                    album->exitFullScreen();
                else
                    album->setImageList(list, 1);
            }
        } rec;
        auto a = album(&rec, 3);
        rec.album = a.get();
        rec.list = paths.mid(2, 3);
        rec.reaction = reaction;
        if (fullScreen)
            a->enterFullScreen();
        QPointer<QFImageAlbumCell> tapped = a->visiblePages().first();
        QWidget *under = widgetUnder(a->pagingScrollView(), QPoint(300, 200));
        QVERIFY(under == tapped || tapped->isAncestorOf(under));
        clickUnder(a->pagingScrollView(), QPoint(300, 200));
        QCOMPARE(rec.count("tap"), 1);
        QVERIFY(!a->visiblePages().contains(tapped));
        QVERIFY(!tapped || !a->pagingScrollView()->isAncestorOf(tapped));
        QTRY_VERIFY(!tapped);
        QCOMPARE(a->visiblePages().size(), 1);
        QCOMPARE(a->isFullScreen(), reaction == 0);
    }

    void verticalPagesStackDownwards()
    {
        Recorder rec;
        auto a = album(&rec, 0);
        a->setSlideOrientation(QFImageAlbum::kVertical);
        a->setImageList(paths, 0);
        QCOMPARE(a->contentSize(), QSize(0, 484 * 5));
        a->slideToIndex(2, false);
        QCOMPARE(a->visiblePages().first()->geometry(), QRect(0, 484 * 2, 655, 484));
        ZorvScrollViewDriver::dragVertically(a->pagingScrollView(), QPoint(300, 400), -300);
        QTRY_COMPARE(a->curIndex(), 3);
        QTRY_COMPARE(a->visiblePages().size(), 1);
    }

    // Flicks in a burst, each one starting while the last one settles, the last pushed into an end:
    // at rest the album names the page on show, its last report is that page, and the linked
    // strip's active tile is that page, in view.
    void burstOfFlicksIntoAnEnd_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("flicks");
        QTest::addColumn<int>("travel"); // finger travel of each flick; positive: back towards the first page
        QTest::addColumn<int>("shown");
        QTest::newRow("two into the first") << false << 1 << 2 << 400 << 0;
        QTest::newRow("two into the last") << false << 10 << 2 << -400 << 11;
        QTest::newRow("one page a flick, then into the first") << false << 3 << 5 << 400 << 0;
        QTest::newRow("twelve from the last into the first") << false << 11 << 12 << 400 << 0;
        QTest::newRow("vertical, two into the first") << true << 1 << 2 << 400 << 0;
    }
    void burstOfFlicksIntoAnEnd()
    {
        QFETCH(bool, vertical);
        QFETCH(int, start);
        QFETCH(int, flicks);
        QFETCH(int, travel);
        QFETCH(int, shown);
        const auto l = linked(12, start, vertical);
        QFImageAlbum *a = l->album.get();
        QFThumbnailPreview &strip = l->strip;
        const Recorder &rec = l->rec;
        const QStringList &twelve = l->pictures;
        ZorvScrollView *paging = a->pagingScrollView();

        const QPoint from = vertical ? QPoint(300, travel > 0 ? 40 : 440) : QPoint(travel > 0 ? 100 : 550, 200);
        const QPoint step = vertical ? QPoint(0, travel) : QPoint(travel, 0);
        for (int i = 0; i < flicks; ++i)
            ZorvScrollViewDriver::swipe(paging, from, from + step);
        QTRY_VERIFY(!paging->isDecelerating());
        const QPoint rest = vertical ? QPoint(0, 484 * shown) : QPoint(655 * shown, 0);
        QCOMPARE(paging->contentOffset(), rest);
        QCOMPARE(a->visiblePages().size(), 1);
        QCOMPARE(a->visiblePages().first()->index(), quint32(shown));
        QCOMPARE(a->curIndex(), shown);
        QCOMPARE(a->currentImagePath(), twelve[shown]);
        QVERIFY(!rec.calls.filter("slide ").isEmpty());
        QCOMPARE(rec.calls.filter("slide ").last(), QStringLiteral("slide %1").arg(shown));
        QCOMPARE(strip.activeIndex(), shown);
        QTRY_VERIFY(!strip.thumbnailScrollView()->isDecelerating());
        const QRect tile = strip.imageArray()[shown]->geometry();
        const int x0 = strip.thumbnailScrollView()->contentOffset().x();
        QTRY_VERIFY2(tile.x() >= strip.thumbnailScrollView()->contentOffset().x()
                         && tile.right() < strip.thumbnailScrollView()->contentOffset().x() + 655,
                     qPrintable(QStringLiteral("tile at %1, strip at %2").arg(tile.x()).arg(x0)));
    }

    // Stills are fitted or centred at their size; a GIF gets the page's frame and no zoom.
    void pageLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<bool>("still");
        QTest::newRow("small still") << "small.png" << QSize(100, 80) << QRect(272, 197, 100, 80) << true;
        QTest::newRow("large still") << "large.jpg" << QSize(3000, 2000) << QRect(0, 22, 645, 430) << true;
        QTest::newRow("wide gif") << "wide.gif" << QSize(2000, 300) << QRect(0, 92, 655, 300) << false;
    }
    void pageLayouts()
    {
        QFETCH(QString, file);
        QFETCH(QSize, pictureSize);
        QFETCH(QRect, shown);
        QFETCH(bool, still);
        const QString path = dir.filePath(file);
        if (file.endsWith(".gif"))
            writeBytes(path, GifWriter::encode(GifWriter::sampleFrames(pictureSize.width(), pictureSize.height(), 3, 2), 10));
        else
            writePicture(path, pictureSize.width(), pictureSize.height(), file.endsWith(".jpg") ? "JPG" : "PNG");
        QFImageAlbumCell page(QRect(0, 0, 655, 484));
        page.show();
        page.displayImagePath(path, QSize(645, 474));
        QCOMPARE(page.isSuccessLoadImage(), still);
        if (still) {
            QCOMPARE(page.imageView()->geometry(), QRect(5, 5, 645, 474));
            const QRectF r = page.imageView()->shownRect();
            QCOMPARE(r.size().toSize(), shown.size());
            QCOMPARE(r.center(), QPointF(645 / 2.0, 474 / 2.0));
            // Never decoded above what full zoom shows, nor above its own size.
            QVERIFY(page.imageView()->image().width() <= std::min(pictureSize.width(), 2 * shown.width()));
            QCOMPARE(page.zoomView(), page.imageView());
        } else {
            QVERIFY(page.webView());
            QCOMPARE(page.webView()->geometry(), shown);
            QVERIFY(page.webView()->movie());
            QVERIFY(!page.zoomView());
        }
    }

    void pinchEnds_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("springsBack");
        QTest::newRow("2.0 stays") << 2.0 << false;
        QTest::newRow("1.5 springs back") << 1.5 << true;
    }
    void pinchEnds()
    {
        QFETCH(double, scale);
        QFETCH(bool, springsBack);
        QFImageAlbumCell page(QRect(0, 0, 655, 484));
        page.show();
        page.displayImagePath(writePicture(dir.filePath("zoom.png"), 1300, 950), QSize(645, 474));
        QSignalSpy ended(&page, &ZorvScrollView::didEndZooming);
        ZorvScrollViewDriver::pinch(&page, QPointF(327, 242), {1.2, scale});
        QCOMPARE(ended.count(), 1);
        const QRect f = page.imageView()->geometry();
        QVERIFY(std::abs(f.width() - 645 * scale) <= 1.5);
        QVERIFY(std::abs(f.height() - 474 * scale) <= 1.5);
        if (springsBack)
            QTRY_VERIFY2((QPointF(page.imageView()->geometry().center()) - page.originCenter()).manhattanLength() <= 3,
                         qPrintable(QStringLiteral("%1 %2 %3").arg(page.imageView()->geometry().x()).arg(page.imageView()->geometry().y()).arg(page.imageView()->geometry().width())));
        else
            QCOMPARE(page.imageView()->geometry().topLeft(), f.topLeft());
    }

    // A page given a new picture while the last one springs back from a pinch: that zoom ends
    // once, and the new picture shows at rest in the middle of the page.
    void newImageDuringTheSpringBackShowsAtRest()
    {
        QFImageAlbumCell page(QRect(0, 0, 655, 484));
        page.show();
        page.displayImagePath(writePicture(dir.filePath("zoomed.png"), 1300, 950), QSize(645, 474));
        QList<double> ended;
        connect(&page, &ZorvScrollView::didEndZooming, &page, [&](double scale) { ended << scale; });
        ZorvScrollViewDriver::pinch(&page, QPointF(327, 242), {1.5, 3.0});
        QVERIFY(ended.isEmpty()); // springing back to 2.0
        page.displayImagePath(writePicture(dir.filePath("next.png"), 800, 600), QSize(645, 474));
        QTRY_VERIFY(page.findChildren<QVariantAnimation *>().isEmpty());
        QCOMPARE(ended, QList<double>{2.0});
        QCOMPARE(page.zoomScale(), 1.0);
        QCOMPARE(page.imageView()->geometry(), QRect(5, 5, 645, 474));
        QCOMPARE(page.contentSize(), QSize(655, 484));
    }

    void newImageDropsTheOverlay()
    {
        QFImageAlbumCell page(QRect(0, 0, 655, 484));
        page.displayImagePath(paths[0], QSize(645, 474));
        auto *overlay = new QLabel;
        page.addCustomView(overlay);
        page.updateImage();
        QCOMPARE(page.customView(), overlay);
        page.displayImagePath(paths[1], QSize(645, 474));
        QVERIFY(!page.customView());
        delete overlay;
    }

    // A picture that does not decode shows the broken image; only a copy in the store is deleted.
    void brokenPicture_data()
    {
        QTest::addColumn<bool>("inStore");
        QTest::newRow("in the download store") << true;
        QTest::newRow("elsewhere") << false;
    }
    void brokenPicture()
    {
        QFETCH(bool, inStore);
        const QString path = inStore ? FileManager::manager().rootDir() + "/Download/1002/相册/坏.jpg"
                                     : dir.filePath("坏.jpg");
        QVERIFY(!writeBytes(path, "not a picture at all").isEmpty());
        Recorder rec;
        auto a = album(&rec, 0);
        a->setImageList({path}, 0);
        QVERIFY(rec.calls.contains("load -1"));
        QFImageAlbumCell *page = a->visiblePages().first();
        QVERIFY(page->brokenView());
        QVERIFY(page->brokenView()->pixmap().isNull() == false);
        QCOMPARE(QFile::exists(path), !inStore);
        // A GIF that does not decode shows it in the 100 x 100 frame.
        const QString gif = dir.filePath("坏.gif");
        writeBytes(gif, "GIF89a broken");
        QFImageAlbumCell gifPage(QRect(0, 0, 655, 484));
        gifPage.displayImagePath(gif, QSize(645, 474));
        QVERIFY(gifPage.webView());
        QCOMPARE(gifPage.webView()->geometry(), QRect(400, 200, 100, 100));
        QVERIFY(!gifPage.isSuccessLoadImage());
    }

    // The strip: exact geometry, the visible range, the thumbnails asked for.
    void stripGeometryAndRange()
    {
        QList<std::shared_ptr<File>> files;
        for (int i = 0; i < 20; ++i) {
            auto f = std::make_shared<File>();
            f->mName = QStringLiteral("p%1.jpg").arg(i);
            f->mThumb = QStringLiteral("http://127.0.0.1:9/thumb?n=%1").arg(i);
            files << f;
        }
        QFThumbnailPreview strip;
        strip.setScrollSize(QSize(655, 83));
        strip.setThumbnailbackgroundPath("thumbnail_bg");
        strip.setThumbnailbackgroundPathActive("thumbnail_bg_active");
        strip.setFileItemList(files);
        QCOMPARE(strip.thumbnailScrollView()->contentSize().width(), 1920);
        QCOMPARE(strip.imageArray().last()->geometry().right() + 1, 1882);
        QCOMPARE(strip.imageArray()[1]->geometry(), QRect(94, 0, 96, 68));
        QCOMPARE(strip.imageArray()[1]->imageView()->geometry(), QRect(14, 14, 68, 40));
        // The backgrounds, in tile coordinates.
        const auto inTile = [&](const QWidget *view) { return view->geometry().translated(-QPoint(94, 0)); };
        QCOMPARE(inTile(strip.imageArray()[1]->bGView()), QRect(7, 7, 82, 54));
        QCOMPARE(inTile(strip.imageArray()[1]->bgActiveView()), QRect(-7, -7, 110, 83));
        QVERIFY(strip.imageArray()[1]->bgActiveView()->isHidden());
        // No active tile: the long range; the comparison is unsigned.
        QCOMPARE(strip.visibleRange(0), qMakePair(0u, 15u));
        strip.setActiveIndexValue(3);
        QCOMPARE(strip.visibleRange(0), qMakePair(0u, 7u));
        strip.setActiveIndexValue(-1);

        const auto asked = [&] {
            QList<int> out;
            for (int i = 0; i < files.size(); ++i)
                if (files[i]->mThumb.contains("s=96X96"))
                    out << i;
            return out;
        };
        strip.setActiveIndex(3, false);
        QCOMPARE(asked(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QVERIFY(!strip.imageArray()[3]->bgActiveView()->isHidden());
        QCOMPARE(strip.imageArray()[3]->imageView()->geometry(), QRect(0, 0, 96, 68));
        // Touching the active tile again does nothing.
        QFImageAlbum linked(QRect(0, 0, 655, 484));
        linked.setImageList(paths, 0);
        strip.setAlbum(&linked);
        strip.touchThumbnailWithIndex(3);
        QCOMPARE(linked.curIndex(), 0);
        // Tile 10 made active at offset 0: 10 to 16 are asked for and the strip moves to 559.
        strip.setAlbum(nullptr);
        strip.setActiveIndex(10, true);
        QTRY_COMPARE(strip.thumbnailScrollView()->contentOffset().x(), 559);
        for (int i = 10; i <= 16; ++i)
            QVERIFY(asked().contains(i));
        // Tile 2 made active at offset 900: 0 to 6 asked, one page back (245) would still leave it
        // out of view; the strip goes on until tile 2 and its frame (x 181 to 290) stand whole, at 181.
        strip.setOffsetTo(QPoint(900, 0), false);
        strip.setActiveIndex(2, true);
        QTRY_COMPARE(strip.thumbnailScrollView()->contentOffset().x(), 181);
        for (int i = 0; i <= 6; ++i)
            QVERIFY(asked().contains(i));
    }

    // The active background reaches 7 points past its tile on every side that the strip shows, and
    // what lies over a neighbour does not take the neighbour's touches.
    void activeBackgroundReachesPastItsTile()
    {
        QList<std::shared_ptr<File>> files;
        for (int i = 0; i < 8; ++i)
            files << std::make_shared<File>();
        QFThumbnailPreview strip;
        strip.setScrollSize(QSize(655, 83));
        strip.setThumbnailbackgroundPath("thumbnail_bg");
        strip.setThumbnailbackgroundPathActive("thumbnail_bg_active");
        strip.setFileItemList(files);
        strip.view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(strip.view()));
        strip.setActiveIndex(3, false);
        strip.setActiveIndex(2, false);
        QFThumbnailPreviewCell *tile = strip.imageArray()[2];
        ZorvImageView *ring = tile->bgActiveView();
        QVERIFY(ring->isVisible());
        QVERIFY(strip.imageArray()[3]->bgActiveView()->isHidden());
        // Left, right and bottom bands of the 110 x 83 background are on show; the strip's top cuts its top.
        const QRegion shown = ring->visibleRegion();
        for (const QPoint p : {QPoint(2, 40), QPoint(107, 40), QPoint(55, 80)})
            QVERIFY2(shown.contains(p), qPrintable(QStringLiteral("(%1, %2) hidden").arg(p.x()).arg(p.y())));
        QVERIFY(!shown.contains(QPoint(55, 2)));
        // It lies under its own tile, over its neighbours.
        QWidget *content = strip.thumbnailScrollView()->contentView();
        const QList<QObject *> order = content->children();
        QVERIFY(order.indexOf(ring) < order.indexOf(tile));
        QVERIFY(order.indexOf(ring) > order.indexOf(strip.imageArray()[3]));
        // A click on the band over tile 3 (x 282 to 291 in the strip) makes tile 3 active.
        clickUnder(content, QPoint(286, 40));
        QCOMPARE(strip.activeIndex(), 3);
        QVERIFY(ring->isHidden());
    }

    // Flicks on the album, each while the last one settles (or one at leisure): at rest the strip's
    // active tile stands whole in view with its frame, 7 points past it on each side, however the
    // page steps fell.
    void stripKeepsTheActiveTileInViewAfterFlicks_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("flicks");
        QTest::addColumn<int>("travel"); // finger travel of each flick; positive: back towards the first
        QTest::addColumn<bool>("burst");
        QTest::newRow("five back from 48/48, in a burst") << 47 << 5 << 400 << true;
        QTest::newRow("five back from 48/48, one by one") << 47 << 5 << 400 << false;
        QTest::newRow("one back from 44/48") << 43 << 1 << 400 << false;
        QTest::newRow("twelve back from 48/48, in a burst") << 47 << 12 << 400 << true;
        QTest::newRow("seven on from 1/48, in a burst") << 0 << 7 << -400 << true;
    }
    void stripKeepsTheActiveTileInViewAfterFlicks()
    {
        QFETCH(int, start);
        QFETCH(int, flicks);
        QFETCH(int, travel);
        QFETCH(bool, burst);
        const auto l = linked(48, start);
        QFImageAlbum *a = l->album.get();
        QFThumbnailPreview &strip = l->strip;
        ZorvScrollView *paging = a->pagingScrollView();
        ZorvScrollView *scroll = strip.thumbnailScrollView();
        const QPoint from(travel > 0 ? 100 : 550, 200);
        for (int i = 0; i < flicks; ++i) {
            ZorvScrollViewDriver::swipe(paging, from, from + QPoint(travel, 0));
            if (!burst)
                QTRY_VERIFY(!paging->isDecelerating() && scroll->contentOffset() == scroll->destinationOffset());
        }
        const int shown = start + (travel > 0 ? -flicks : flicks);
        QTRY_VERIFY(!paging->isDecelerating());
        QTRY_COMPARE(a->curIndex(), shown);
        QCOMPARE(strip.activeIndex(), shown);
        QTRY_COMPARE(scroll->contentOffset(), scroll->destinationOffset());
        const int x0 = scroll->contentOffset().x();
        const int left = std::max(0, 94 * shown - 7);
        const int right = std::min(96 * 48, 94 * shown + 96 + 7);
        QVERIFY2(left >= x0 && right <= x0 + 655,
                 qPrintable(QStringLiteral("tile %1's frame at %2 to %3, the strip shows %4 to %5")
                                .arg(shown)
                                .arg(left)
                                .arg(right)
                                .arg(x0)
                                .arg(x0 + 655)));
    }

    // The strip holds a press on a tile until it knows whether it is a drag: a drag along the strip
    // (400 points in 0.3 s, or a flick) scrolls it and chooses nothing; a touch held still chooses
    // its tile before the finger lifts, and a quick tap chooses as it lifts.
    void stripDragChoosesNothing_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("msPerStep");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("drag, 400 points in 0.3 s") << 10 << 30 << 0;
        QTest::newRow("drag, then held before lifting") << 10 << 30 << 200;
        QTest::newRow("flick, 40 ms") << 4 << 10 << 0;
    }
    void stripDragChoosesNothing()
    {
        QFETCH(int, steps);
        QFETCH(int, msPerStep);
        QFETCH(int, holdMs);
        const auto l = linked(48, 0);
        QFImageAlbum *a = l->album.get();
        QFThumbnailPreview &strip = l->strip;
        strip.view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(strip.view()));
        ZorvScrollView *scroll = strip.thumbnailScrollView();

        // From tile 5 (x 470 to 566), 400 points to the left.
        ZorvScrollViewDriver::gesture(scroll, QPoint(500, 34), QPoint(100, 34), steps, msPerStep, holdMs);
        QTRY_VERIFY(!scroll->isDecelerating());
        QVERIFY(scroll->contentOffset().x() >= 300);
        QCOMPARE(strip.activeIndex(), 0);
        QCOMPARE(a->curIndex(), 0);

        // A finger put down on a tile and held still chooses it before it lifts.
        const int x0 = scroll->contentOffset().x();
        const int held = (x0 + 300) / 94;
        {
            ZorvScrollViewDriver::Touch touch(scroll, QPoint(held * 94 + 48 - x0, 34));
            QTRY_COMPARE(strip.activeIndex(), held);
            QCOMPARE(a->curIndex(), held);
        }
        // A quick tap chooses as it lifts.
        const int tapped = held + 1;
        clickUnder(scroll, QPoint(tapped * 94 + 48 - x0 - (scroll->contentOffset().x() - x0), 34));
        QCOMPARE(strip.activeIndex(), tapped);
        QCOMPARE(a->curIndex(), tapped);
    }

    // The active tile moved on one by one faster than the strip's moves end: each move goes one
    // page on from where the last one was going, and the strip comes to rest with the tile in view.
    void stripFollowsQuickChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("forwards") << 0 << 30;
        QTest::newRow("backwards") << 47 << 5;
    }
    void stripFollowsQuickChanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QList<std::shared_ptr<File>> files;
        for (int i = 0; i < 48; ++i)
            files << std::make_shared<File>();
        QFThumbnailPreview strip;
        strip.setScrollSize(QSize(655, 83));
        strip.setFileItemList(files);
        strip.setOffsetTo(QPoint(std::min(94 * from, 96 * 48 - 655), 0), false);
        strip.setActiveIndex(from, false);
        const int step = to > from ? 1 : -1;
        for (int i = from + step; i != to + step; i += step)
            strip.setActiveIndex(i, true);
        ZorvScrollView *scroll = strip.thumbnailScrollView();
        QTRY_COMPARE(scroll->contentOffset(), scroll->destinationOffset());
        const QRect tile = strip.imageArray()[to]->geometry();
        const int x0 = scroll->contentOffset().x();
        QVERIFY2(tile.x() >= x0 && tile.right() < x0 + 655,
                 qPrintable(QStringLiteral("tile at %1, strip at %2").arg(tile.x()).arg(x0)));
    }
};

QTEST_MAIN(TestImageAlbum)
#include "tst_imagealbum.moc"
