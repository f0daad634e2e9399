/*
 * Drives a paged scroll view with simulated finger gestures and offset changes made by code, then
 * checks where the content rests and which signals told of it. Each test gets a fresh window and
 * view from init(), puts the view on a start page, attaches signal spies and only then acts. A
 * release or an animated change returns before its animation has run, so the tests read some state
 * at once and wait for the rest with QTRY_COMPARE.
 */
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// A paged strip of five pages, 400 x 300 each.
class TestScrollView : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    // A Qt child of `window`, which deletes it in cleanup(); valid only between init() and
    // cleanup().
    ZorvScrollView *view = nullptr;

private Q_SLOTS:
    void initTestCase() { ZorvTimeScale::setFactor(0.02); }

    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        view = new ZorvScrollView(window.get());
        view->setGeometry(0, 0, 400, 300);
        view->setPagingEnabled(true);
        // 2000 / 400 gives pages at offsets 0, 400, 800, 1200 and 1600. The height equals the
        // view's, so there is nothing to scroll vertically.
        view->setContentSize(QSize(2000, 300));
        window->show();
    }
    void cleanup() { window.reset(); }

    void offsetByCodeMovesContentAndReports()
    {
        QSignalSpy scrolled(view, &ZorvScrollView::didScroll);
        view->setContentOffset(QPoint(800, 0));
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(view->contentOffset(), QPoint(800, 0));
        // The content moves against the offset: to show what lies at x 800, its widget goes to x
        // -800.
        QCOMPARE(view->contentView()->pos(), QPoint(-800, 0));
        view->setContentOffset(QPoint(800, 0));
        QCOMPARE(scrolled.count(), 1); // no change, no report
    }

    void animatedOffsetEndsWithScrollingAnimation()
    {
        // The two ends are told apart by signal: an animation asked for by code reports
        // didEndScrollingAnimation, and the settle after a drag reports didEndDecelerating.
        QSignalSpy ended(view, &ZorvScrollView::didEndScrollingAnimation);
        QSignalSpy settled(view, &ZorvScrollView::didEndDecelerating);
        view->setContentOffset(QPoint(400, 0), true);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(view->contentOffset(), QPoint(400, 0));
        QCOMPARE(settled.count(), 0);
    }

    void releasedDragSettlesOnPage_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("fingerDx");
        QTest::addColumn<bool>("flick");
        QTest::addColumn<int>("endPage");
        // A finger moving left raises the offset. Without a flick the nearest page wins: -150
        // gives offset 150, under half of 400, so page 0; -250 gives 250, so page 1.
        QTest::newRow("short drag back") << 0 << -150 << false << 0;
        QTest::newRow("past half") << 0 << -250 << false << 1;
        QTest::newRow("backwards past half") << 2 << 250 << false << 1;
        // A flick turns the page whatever the distance: from 400, 80 px lead only to 480, yet the
        // view goes on to 800.
        QTest::newRow("short flick") << 1 << -80 << true << 2;
        QTest::newRow("short flick back") << 1 << 80 << true << 0;
        // 390 px from 400 reach 790, almost page 2 already; the flick must end there and not carry
        // on to page 3.
        QTest::newRow("long flick one page only") << 1 << -390 << true << 2;
        QTest::newRow("flick at the end") << 4 << -200 << true << 4;
        QTest::newRow("flick before the start") << 0 << 200 << true << 0;
    }
    void releasedDragSettlesOnPage()
    {
        QFETCH(int, startPage);
        QFETCH(int, fingerDx);
        QFETCH(bool, flick);
        QFETCH(int, endPage);
        view->setContentOffset(QPoint(startPage * 400, 0));
        QSignalSpy began(view, &ZorvScrollView::willBeginDecelerating);
        QSignalSpy settled(view, &ZorvScrollView::didEndDecelerating);
        // The finger starts at the edge it moves away from, so that the longest path stays inside
        // the view: 395 - 390 = 5.
        const QPoint from(fingerDx < 0 ? 395 : 5, 150);
        if (flick)
            ZorvScrollViewDriver::swipe(view, from, from + QPoint(fingerDx, 0));
        else
            ZorvScrollViewDriver::drag(view, from, from + QPoint(fingerDx, 0));
        QVERIFY(!view->isDragging());
        // Every paged drag settles, one already on its page too.
        QCOMPARE(began.count(), 1);
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(view->contentOffset(), QPoint(endPage * 400, 0));
        QVERIFY(!view->isDecelerating());
    }

    void dragFollowsFingerAndReportsEveryMove()
    {
        QSignalSpy scrolled(view, &ZorvScrollView::didScroll);
        QSignalSpy dragging(view, &ZorvScrollView::willBeginDragging);
        ZorvScrollViewDriver::gesture(view, QPoint(300, 100), QPoint(200, 100), 5, 40, 0);
        QCOMPARE(dragging.count(), 1);
        QVERIFY(scrolled.count() >= 4);
        // The offset follows the finger one to one: 300 - 200 = 100. That is less than half a
        // page, so the settle would take it back to 0; the value has to be read before the event
        // loop runs again.
        QCOMPARE(view->contentOffset(), QPoint(100, 0)); // before the settle begins
    }

    void dragOverButtonPagesWithoutClicking()
    {
        auto *button = new QPushButton(QStringLiteral("tile"), view->contentView());
        // Covers x 50 to 350 and y 50 to 250, so the drag below goes down on the button. Its 250
        // px are more than half a page and lead to page 1.
        button->setGeometry(50, 50, 300, 200);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        ZorvScrollViewDriver::drag(view, QPoint(300, 100), QPoint(50, 100));
        QTRY_COMPARE(view->contentOffset(), QPoint(400, 0));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button->isDown());

        // Back on page 0 the same button must still take a plain click, and that click must not
        // scroll.
        view->setContentOffset(QPoint(0, 0));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(view->contentOffset(), QPoint(0, 0));
    }

    // A new drag during a settle, or during an animated offset change made by code, runs the
    // animation's end step before the drag begins: the content is where the animation was going
    // and its end was reported, so the receivers name the page that shows.
    void dragDuringAnimationRunsItsEndFirst_data()
    {
        QTest::addColumn<bool>("settle");
        QTest::newRow("settle of a released flick") << true;
        QTest::newRow("animated offset by code") << false;
    }
    void dragDuringAnimationRunsItsEndFirst()
    {
        QFETCH(bool, settle);
        view->setContentOffset(QPoint(400, 0));
        QStringList heard;
        QList<QPoint> endedAt;
        connect(view, &ZorvScrollView::willBeginDragging, this, [&] { heard << "drag"; });
        connect(view, &ZorvScrollView::didEndDecelerating, this, [&] {
            heard << "settled";
            endedAt << view->contentOffset();
        });
        connect(view, &ZorvScrollView::didEndScrollingAnimation, this, [&] {
            heard << "animated";
            endedAt << view->contentOffset();
        });
        if (settle)
            ZorvScrollViewDriver::swipe(view, QPoint(395, 150), QPoint(315, 150)); // on to page 2
        else
            view->setContentOffset(QPoint(800, 0), true);
        QVERIFY(view->contentOffset() != QPoint(800, 0)); // the animation has not run yet
        // The swipe is a drag too and has logged its own "drag". Removing it leaves both rows with
        // the same empty start.
        heard.removeAll("drag");
        // The next finger comes down at once and drags half a page back, then holds still.
        ZorvScrollViewDriver::Touch finger(view, QPoint(100, 150));
        // 40 px to the right from the animation's target: 800 - 40 = 760. Counted from where the
        // content stood when the finger came down, the offset would be far lower.
        finger.moveTo(QPoint(140, 150), 2);
        QCOMPARE(heard, (QStringList{settle ? "settled" : "animated", "drag"}));
        QCOMPARE(endedAt, QList<QPoint>{QPoint(800, 0)});
        QCOMPARE(view->contentOffset(), QPoint(760, 0)); // the drag moves on from there
        // 140 px in all give 660, still nearer to 800 than to 400. Holding still before the
        // release keeps it from being a flick, which would turn to page 1.
        finger.moveTo(QPoint(240, 150));
        finger.hold();
        finger.release();
        // In the settle row the interrupted settle and the one after this drag both report; in the
        // other row only the latter does.
        QTRY_COMPARE(heard.count("settled"), settle ? 2 : 1);
        QCOMPARE(view->contentOffset(), QPoint(800, 0));
        QCOMPARE(endedAt.last(), QPoint(800, 0));
    }

    // Every paged drag ends in a settle and its report, also one that comes to rest on a page
    // boundary (pushed into either end, or brought back where it started).
    void pagedDragAtRestStillSettles_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QList<int>>("fingerXs");
        QTest::addColumn<bool>("flick");
        QTest::newRow("pushed into the start") << 0 << QList<int>{100, 300} << false;
        QTest::newRow("flicked into the start") << 0 << QList<int>{100, 300} << true;
        QTest::newRow("pushed into the end") << 4 << QList<int>{300, 100} << false;
        QTest::newRow("out and back") << 2 << QList<int>{200, 60, 200} << false;
    }
    void pagedDragAtRestStillSettles()
    {
        QFETCH(int, startPage);
        QFETCH(QList<int>, fingerXs);
        QFETCH(bool, flick);
        view->setContentOffset(QPoint(startPage * 400, 0));
        QSignalSpy ended(view, &ZorvScrollView::didEndDragging);
        QSignalSpy began(view, &ZorvScrollView::willBeginDecelerating);
        QSignalSpy settled(view, &ZorvScrollView::didEndDecelerating);
        ZorvScrollViewDriver::Touch finger(view, QPoint(fingerXs[0], 150));
        // The first x is where the finger goes down, and each later one ends a leg of its path:
        // {200, 60, 200} goes 140 px out and comes back.
        for (qsizetype i = 1; i < fingerXs.size(); ++i)
            finger.moveTo(QPoint(fingerXs[i], 150), flick ? 3 : 5, flick ? 8 : 40);
        if (!flick)
            finger.hold();
        finger.release();
        // No distance is left at the release. From page 0, a finger moving 200 px to the right
        // would ask for offset -200, but the offset is 0.
        QCOMPARE(view->contentOffset(), QPoint(startPage * 400, 0));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), true);
        QCOMPARE(began.count(), 1);
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(view->contentOffset(), QPoint(startPage * 400, 0));
        QVERIFY(!view->isDecelerating());
    }

    void unpagedDragStaysWhereReleased()
    {
        view->setPagingEnabled(false);
        QSignalSpy began(view, &ZorvScrollView::willBeginDecelerating);
        ZorvScrollViewDriver::drag(view, QPoint(300, 100), QPoint(130, 100));
        // 300 - 130 = 170. With paging on, this would go back to 0, being less than half a page.
        QCOMPARE(view->contentOffset(), QPoint(170, 0));
        QCOMPARE(began.count(), 0);
    }
};

// Makes a main() with a QApplication, which widgets need. The .moc include follows because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestScrollView)
#include "tst_scrollview.moc"
