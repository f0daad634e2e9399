// Every kind of surface that acts on a press or a release follows one rule: a tap is a press and a
// release within a few points, with no scroll between. Each is given a slow drag (0.5 s), a flick
// (40 ms) and then a tap: the drags do nothing, the tap acts once.
#include "ClickUnder.h"
#include "File.h"
#include "FingerSlide.h"
#include "ItemView.h"
#include "ModalViewController.h"
#include "MoreTouchFilter.h"
#include "QFImageAlbum.h"
#include "QFImageAlbumDelegate.h"
#include "QFThumbnailPreview.h"
#include "TestEnv.h"
#include "TopicTypeView.h"
#include "ZorvButton.h"
#include "ZorvListCell.h"
#include "ZorvListView.h"
#include "ZorvMultimedia.h"
#include "ZorvPaginationParticularItem.h"
#include "ZorvScrollView.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvTimeScale.h"
#include "touchesDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// One surface under test, laid in the host: where the gestures go (host coordinates) and how many
// times it has acted.
struct Surface {
    QPoint from; // the drags start here, and the tap lands here
    QPoint to;   // where the drags end
    // A running total, read before the gestures and after each of them, so the test can ask for
    // exactly 0 and then exactly 1. A builder that cannot set up its surface returns -1 here,
    // which fails the very first comparison.
    std::function<int()> acted;
    // The void pointer still remembers how to delete what it was made from, so one field can hold
    // a counter, an album, a strip, a dialog or a movie. It is released when the test function
    // returns, before cleanup() deletes the host.
    std::shared_ptr<void> keep; // what the surface needs alive
};
using Builder = std::function<Surface(QWidget *host)>;

// Counts what the surfaces report through their delegates.
struct Counter : touchesDelegate, ZorvPaginationParticularItemDelegate, TopicTypeImageViewDelegate, QFImageAlbumDelegate,
                 ZorvListDataSource, ZorvListDelegate {
    // One total for every callback below. A surface that reports through the wrong one, or through
    // two, therefore shows up as a wrong number.
    int count = 0;
    void toucheView(ItemView *) override { ++count; }
    void onZorvPaginationParticularItemSelected(ZorvPaginationParticularItem *) override { ++count; }
    void onTopicTypeImageSelected(TopicTypeImageView *) override { ++count; }
    void tapImageAlbum(QFImageAlbum *) override { ++count; }
    int numberOfRows(ZorvListView *) override { return 20; }
    ZorvListCell *cellForRow(ZorvListView *, int) override { return new ZorvListCell; }
    int heightForRow(ZorvListView *, int) override { return 80; }
    void didSelectRow(ZorvListView *, int) override { ++count; }
};

// Looks through the scroll views at any depth under the host. A host with none is at rest at once,
// so the same wait serves the plain widgets and the scrolling ones.
bool atRest(QWidget *host)
{
    for (ZorvScrollView *view : host->findChildren<ZorvScrollView *>())
        if (view->isDragging() || view->isDecelerating())
            return false;
    return true;
}

// A view 600 wide over content 1800 wide leaves 1200 points of sideways travel, so a 400-point
// drag really scrolls. The content is as tall as the view, which leaves no vertical travel. The
// host owns the strip as its parent.
ZorvScrollView *scrollingStrip(QWidget *host)
{
    auto *scroll = new ZorvScrollView(host);
    scroll->setGeometry(0, 0, 600, 200);
    scroll->setContentSize(QSize(1800, 200));
    scroll->show();
    return scroll;
}

} // namespace

// Qt Test carries column values in a QVariant, so the std::function needs a meta type. The macro
// specialises a Qt template and has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Builder)

class tst_TapSurfaces : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> host;

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        ZorvTimeScale::setFactor(0.05);
    }
    // Runs before every data row, so no row sees a widget or a scroll offset left by another. If
    // the window is never exposed the QVERIFY fails here and the row's test body is not run.
    void init()
    {
        host = std::make_unique<QWidget>();
        host->setGeometry(0, 0, 1024, 768);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }
    void cleanup() { host.reset(); }

    // Qt Test calls this before init(), when there is no host yet. That is why a row stores a
    // builder to be run later and not a finished widget.
    void dragsDoNotTap_data()
    {
        QTest::addColumn<Builder>("build");
        // The view spans x 100 to 400, so the drag from 120 to 380 begins and ends inside it. Only
        // the 260 points of movement tell it from a tap; leaving the view cannot.
        QTest::newRow("tap recogniser") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *view = new QWidget(h);
            view->setGeometry(100, 100, 300, 200);
            view->show();
            new ZorvTapGestureRecognizer(view, [c = counter.get()](ZorvTapGestureRecognizer *) { ++c->count; });
            return Surface{{120, 200}, {380, 200}, [counter] { return counter->count; }, counter};
        });
        // The tile fills the first 600 points of the content. The drag from 500 to 100 carries it
        // along with the content, which is why the test puts the offset back before it taps at 500
        // again.
        QTest::newRow("grid tile in a scrolling view") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *tile = new ItemView(QRect(0, 0, 600, 200), counter.get(), scrollingStrip(h)->contentView());
            tile->show();
            return Surface{{500, 100}, {100, 100}, [counter] { return counter->count; }, counter};
        });
        // A plain QAbstractButton clicks on any release inside its bounds. The button spans x 100
        // to 300 and the drag ends at 290, still inside, so the row fails unless the movement
        // itself cancels the click.
        QTest::newRow("button") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *button = new ZorvButton(h);
            button->setTitle(QStringLiteral("确定"));
            button->setGeometry(100, 100, 200, 60);
            button->show();
            QObject::connect(button, &QAbstractButton::clicked, [c = counter.get()] { ++c->count; });
            return Surface{{110, 130}, {290, 130}, [counter] { return counter->count; }, counter};
        });
        QTest::newRow("button in a scrolling view") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *button = new ZorvButton(scrollingStrip(h)->contentView());
            button->setGeometry(0, 0, 600, 200);
            button->show();
            QObject::connect(button, &QAbstractButton::clicked, [c = counter.get()] { ++c->count; });
            return Surface{{500, 100}, {100, 100}, [counter] { return counter->count; }, counter};
        });
        // 20 rows of 80 points make the list scroll up and down, but the drag runs sideways along
        // y 140, 40 points into the list and so in its first row. No vertical scroll is there to
        // cancel the selection.
        QTest::newRow("list row, sideways") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *list = new ZorvListView(h);
            list->setGeometry(100, 100, 600, 400);
            list->setDataSource(counter.get());
            list->setDelegate(counter.get());
            list->reloadData();
            list->show();
            return Surface{{120, 140}, {680, 140}, [counter] { return counter->count; }, counter};
        });
        // The pages slide vertically and the drag is horizontal, so the album has no page change
        // to tell it that this was no tap. The album is given a bare pointer to the counter, so
        // both are kept; a pair destroys its second member first, the album before the counter.
        QTest::newRow("album of pages sliding vertically") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto album = std::make_shared<QFImageAlbum>(QRect(0, 0, 655, 484));
            album->setSlideOrientation(QFImageAlbum::kVertical);
            album->setDelegate(counter.get());
            album->view()->setParent(h);
            album->view()->move(100, 100);
            album->view()->show();
            album->setImageList(QStringList{QStringLiteral("/nonexistent/1.png"), QStringLiteral("/nonexistent/2.png")}, 0);
            auto keep = std::make_shared<std::pair<std::shared_ptr<Counter>, std::shared_ptr<QFImageAlbum>>>(counter, album);
            return Surface{{600, 300}, {200, 300}, [counter] { return counter->count; }, keep};
        });
        QTest::newRow("page bar item") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *item = new ZorvPaginationParticularItem(QRect(100, 100, 100, 40), new QWidget, new QWidget, {}, h);
            item->setDelegate(counter.get());
            item->show();
            return Surface{{105, 120}, {195, 120}, [counter] { return counter->count; }, counter};
        });
        QTest::newRow("topic kind picture") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *kind = new TopicTypeImageView(QRect(100, 100, 150, 150), 1, h);
            kind->setDelegate(counter.get());
            kind->show();
            return Surface{{105, 175}, {245, 175}, [counter] { return counter->count; }, counter};
        });
        // The strip has no callback here, so acting is read from its state: index 0 counts as 0
        // and any other index as 1. Host x 600 is strip x 500, inside tile 5, so a tap there moves
        // the index away from 0.
        QTest::newRow("thumbnail tile") << Builder([](QWidget *h) {
            auto strip = std::make_shared<QFThumbnailPreview>();
            strip->setScrollSize(QSize(655, 83));
            QList<std::shared_ptr<File>> files;
            for (int i = 0; i < 30; ++i)
                files << std::make_shared<File>();
            strip->setFileItemList(files);
            strip->setActiveIndex(0, false);
            strip->view()->setParent(h);
            strip->view()->move(100, 100);
            strip->view()->show();
            // Tile 5 lies at x 470 to 566 of the strip.
            QFThumbnailPreview *s = strip.get();
            return Surface{{600, 134}, {200, 134}, [s] { return s->activeIndex() == 0 ? 0 : 1; }, strip};
        });
        QTest::newRow("tap and long-press filter") << Builder([](QWidget *h) {
            auto counter = std::make_shared<Counter>();
            auto *view = new QWidget(h);
            view->setGeometry(100, 100, 300, 200);
            view->show();
            new MoreTouchFilter(view, [c = counter.get()] { ++c->count; });
            return Surface{{120, 200}, {380, 200}, [counter] { return counter->count; }, counter};
        });
        // A dialog over the whole host, its panel at (212, 100, 599, 349).
        const auto dialog = [](QPoint from, QPoint to) {
            // Both rows read the same count, so a tap on the panel is expected to reach it just as
            // one on the dimmed part does. The panel spans x 212 to 811 and y 100 to 449: (230,
            // 300) is on it, (100, 600) is not.
            return Builder([from, to](QWidget *h) {
                auto dialog = std::make_shared<ModalViewController>(QRect(212, 100, 599, 349));
                dialog->view()->setParent(h);
                dialog->view()->show();
                ModalViewController *d = dialog.get();
                return Surface{from, to, [d] { return d->backgroundTapCount(); }, dialog};
            });
        };
        QTest::newRow("dialog panel") << dialog({230, 300}, {790, 300});
        QTest::newRow("dialog's dimmed background") << dialog({100, 600}, {900, 600});
        // The surface acts by leaving full screen. The listener adds 1 only when told false, so
        // the setFullScreen(true) made while building leaves the total at 0. Without an engine the
        // total is -1 and the row fails.
        QTest::newRow("full-screen video") << Builder([](QWidget *h) {
            struct Movie : ZorvMoviePlayerListener {
                int left = 0;
                std::unique_ptr<ZorvMoviePlayer> player;
                void moviePlayerMediaStatusChanged(int) override {}
                void moviePlayerPlaybackStateChanged(int) override {}
                void moviePlayerErrorOccurred(int) override {}
                void moviePlayerProgressChanged() override {}
                void moviePlayerFullScreenChanged(bool fullScreen) override { left += fullScreen ? 0 : 1; }
            };
            auto movie = std::make_shared<Movie>();
            ZorvMultimediaEngine *engine = ZorvMultimedia::engine();
            if (!engine)
                return Surface{{}, {}, [] { return -1; }, movie};
            auto *place = new QWidget(h);
            place->setGeometry(100, 100, 320, 240);
            place->show();
            movie->player.reset(engine->createMoviePlayer(place, movie.get()));
            movie->player->videoWidget()->setGeometry(place->rect());
            movie->player->setFullScreen(true, QRect(0, 20, 1024, 748));
            Movie *m = movie.get();
            return Surface{{200, 300}, {800, 300}, [m] { return m->left; }, movie};
        });
    }
    // Runs the three gestures in a fixed order on one surface. The total is never reset between
    // them, so the final 1 also confirms that neither drag was counted late.
    void dragsDoNotTap()
    {
        QFETCH(Builder, build);
        const Surface s = build(host.get());
        QCOMPARE(s.acted(), 0);
        slideFinger(host.get(), s.from, s.to, 10, 50); // 0.5 s
        // A drag can leave a view coasting after the finger is up. Comparing, or resetting the
        // offset, while it still moves would catch a half-finished gesture.
        QTRY_VERIFY(atRest(host.get()));
        QCoreApplication::sendPostedEvents(); // what a surface does after the release has run
        QCOMPARE(s.acted(), 0);
        // Back where the surface started, then a 40 ms flick.
        for (ZorvScrollView *view : host->findChildren<ZorvScrollView *>())
            view->setContentOffset(QPoint(0, 0));
        slideFinger(host.get(), s.from, s.to, 4, 10);
        QTRY_VERIFY(atRest(host.get()));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(s.acted(), 0);
        for (ZorvScrollView *view : host->findChildren<ZorvScrollView *>())
            view->setContentOffset(QPoint(0, 0));
        clickUnder(host.get(), s.from);
        // Polls, since a surface may act a little after the release and not within it.
        QTRY_COMPARE(s.acted(), 1);
    }
};

QTEST_MAIN(tst_TapSurfaces)
#include "tst_tapsurfaces.moc"
