/*
 * Drives a ZorvScrollView with made-up touches and wheel events and checks where its content lies
 * during and after each. init() builds a fresh window and view for each test, with offsets from 0
 * to 600 (1000 points of content less 400 of view), and cleanup() destroys both. Signal spies tell
 * a drag that simply ends from one that goes on decelerating, and the QTRY_ macros run the event
 * loop until the movement has come to rest.
 */
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"

#include <QSignalSpy>
#include <QtTest>

using ZorvScrollViewDriver::Touch;

// A vertical strip of 1000 points seen through a 300 x 400 view.
class TestVerticalScroll : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    // Owned by `window` as its child widget, so it is valid only from init() until cleanup().
    ZorvScrollView *view = nullptr;

private Q_SLOTS:
    // Set once, before the first view exists, and left in force for all the tests.
    void initTestCase() { ZorvTimeScale::setFactor(0.02); }

    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 400);
        view = new ZorvScrollView(window.get());
        view->setGeometry(0, 0, 300, 400);
        view->setScrollDirections(Qt::Vertical);
        view->setContentSize(QSize(300, 1000));
        window->show();
    }
    void cleanup() { window.reset(); }

    void dragMovesContentVerticallyOnly()
    {
        ZorvScrollViewDriver::drag(view, QPoint(150, 300), QPoint(100, 100));
        // The finger goes up 200 points and left 50; only the 200 count. The content view moves by
        // the negated offset.
        QCOMPARE(view->contentOffset(), QPoint(0, 200));
        QCOMPARE(view->contentView()->pos(), QPoint(0, -200));
    }

    // Where a held drag leaves the content, and where it rests once released.
    void pullPastEnds_data()
    {
        // The limits are -topInset at the top and 600 at the end. A finger moving down lowers the
        // offset, so held = startY - fingerDy, cut to the limits when there is no bounce; rest is
        // that value brought back inside them.
        QTest::addColumn<bool>("bounces");
        QTest::addColumn<int>("topInset");
        QTest::addColumn<int>("startY");
        QTest::addColumn<int>("fingerDy");
        QTest::addColumn<int>("heldY");
        QTest::addColumn<int>("restY");
        QTest::newRow("past the top, bouncing") << true << 0 << 0 << 80 << -80 << 0;
        QTest::newRow("past the top, no bounce") << false << 0 << 0 << 80 << 0 << 0;
        QTest::newRow("past the end, bouncing") << true << 0 << 600 << -30 << 630 << 600;
        QTest::newRow("past the end, no bounce") << false << 0 << 600 << -30 << 600 << 600;
        QTest::newRow("into the top inset") << true << 50 << 0 << 30 << -30 << -30;
        // The finger pulls 90 points down, to -90. The inset allows offsets down to -50, so the
        // content goes back 40 points, not all the way to 0.
        QTest::newRow("past the top inset") << true << 50 << 0 << 90 << -90 << -50;
        QTest::newRow("inside, held still") << true << 0 << 100 << -100 << 200 << 200;
    }
    void pullPastEnds()
    {
        QFETCH(bool, bounces);
        QFETCH(int, topInset);
        QFETCH(int, startY);
        QFETCH(int, fingerDy);
        QFETCH(int, heldY);
        QFETCH(int, restY);
        view->setBounces(bounces);
        view->setContentInset(QMargins(0, topInset, 0, 0));
        view->setContentOffset(QPoint(0, startY));
        // The spies are made after the offset and inset are set, so that they count only what the
        // touch causes.
        QSignalSpy ended(view, &ZorvScrollView::didEndDragging);
        QSignalSpy began(view, &ZorvScrollView::willBeginDecelerating);
        QSignalSpy settled(view, &ZorvScrollView::didEndDecelerating);
        {
            // The finger lifts when `touch` goes out of scope. The block therefore separates the
            // checks on a held drag from those on a released one.
            Touch touch(view, QPoint(150, 200));
            touch.moveTo(QPoint(150, 200 + fingerDy));
            touch.hold();
            QVERIFY(view->isDragging());
            QCOMPARE(view->contentOffset().y(), heldY);
            QCOMPARE(ended.count(), 0);
        }
        QCOMPARE(ended.count(), 1);
        // Each drag is held still before release, so only an offset outside the limits gives it a
        // reason to move on: 80 past the top does, 200 inside the content does not.
        const bool decelerates = heldY != restY;
        QCOMPARE(ended.at(0).at(0).toBool(), decelerates);
        QCOMPARE(began.count(), decelerates ? 1 : 0);
        if (decelerates) {
            QVERIFY(view->isDecelerating());
            QTRY_COMPARE(settled.count(), 1);
        }
        QCOMPARE(view->contentOffset().y(), restY);
    }

    void flickGlidesOnUpToTheEnd()
    {
        QSignalSpy ended(view, &ZorvScrollView::didEndDragging);
        QSignalSpy settled(view, &ZorvScrollView::didEndDecelerating);
        ZorvScrollViewDriver::swipe(view, QPoint(150, 300), QPoint(150, 200));
        QCOMPARE(ended.count(), 1);
        QVERIFY(ended.at(0).at(0).toBool());
        QTRY_COMPARE(settled.count(), 1);
        // The finger itself covers 100 points, so anything above 100 is the glide.
        QVERIFY(view->contentOffset().y() > 100);
        QVERIFY(view->contentOffset().y() <= view->maxOffsetY());

        // The finger covers 380 points from an offset already above 100, so the content passes 480
        // and the glide must stop at 600 exactly.
        ZorvScrollViewDriver::swipe(view, QPoint(150, 390), QPoint(150, 10), 3, 5);
        QTRY_COMPARE(view->contentOffset().y(), 600);
        QTRY_VERIFY(!view->isDecelerating());
    }

    // A pull-down area kept in view: the inset set when the finger lifts decides where it settles.
    void insetSetOnReleaseHoldsThePulledArea()
    {
        view->setBounces(true);
        // The slot changes the inset while the release is still being handled. The drag leaves the
        // offset at -80, below -50, so the new inset applies and the content rests at -50 instead
        // of 0.
        connect(view, &ZorvScrollView::didEndDragging, this, [this](bool decelerate) {
            if (decelerate && view->contentOffset().y() < -50)
                view->setContentInset(QMargins(0, 50, 0, 0));
        });
        QSignalSpy settled(view, &ZorvScrollView::didEndDecelerating);
        ZorvScrollViewDriver::drag(view, QPoint(150, 100), QPoint(150, 180));
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(view->contentOffset().y(), -50);
    }

    void insetChangeKeepsContentInside()
    {
        view->setBounces(true);
        view->setContentInset(QMargins(0, 50, 0, 0));
        view->setContentOffset(QPoint(0, -50));
        view->setContentInset(QMargins());
        // Without the inset the lowest offset is 0 again, so the content is moved there from -50
        // at once, with no event loop in between.
        QCOMPARE(view->contentOffset(), QPoint(0, 0));
    }

    void shortContentDoesNotDragWithoutBounce()
    {
        // 200 points of content in a 400-point view leave no room to scroll; only bouncing lets a
        // drag begin.
        view->setContentSize(QSize(300, 200));
        QSignalSpy dragging(view, &ZorvScrollView::willBeginDragging);
        ZorvScrollViewDriver::drag(view, QPoint(150, 300), QPoint(150, 100));
        QCOMPARE(dragging.count(), 0);
        view->setBounces(true);
        ZorvScrollViewDriver::drag(view, QPoint(150, 300), QPoint(150, 100));
        // The spy counts over both drags, so the 1 belongs to the second.
        QCOMPARE(dragging.count(), 1);
        QTRY_COMPARE(view->contentOffset(), QPoint(0, 0));
    }

    void wheelScrollsInsideEnds()
    {
        QWheelEvent down(QPointF(150, 200), view->mapToGlobal(QPointF(150, 200)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &down);
        // One wheel notch is 120 units and moves 40 points. At that rate the 600 units below would
        // move 200 points back, and the offset stops at 0 instead.
        QCOMPARE(view->contentOffset().y(), 40);
        QWheelEvent up(QPointF(150, 200), view->mapToGlobal(QPointF(150, 200)), QPoint(), QPoint(0, 600),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &up);
        QCOMPARE(view->contentOffset().y(), 0);
    }

    // A vertical list inside a horizontal strip: each takes the drags of its own direction.
    void nestedViewsTakeTheirOwnDirection()
    {
        // These lie over the view from init() and belong to the same window. That window is
        // already visible, so a child added now stays hidden until it is shown.
        auto *outer = new ZorvScrollView(window.get());
        outer->setGeometry(0, 0, 300, 400);
        outer->setContentSize(QSize(900, 400));
        auto *inner = new ZorvScrollView(outer->contentView());
        inner->setGeometry(0, 0, 300, 400);
        inner->setScrollDirections(Qt::Vertical);
        inner->setContentSize(QSize(300, 1000));
        outer->show();
        inner->show();

        // Both drags go in through the outer view and stray 10 points off their axis. The
        // 200-point direction decides which view moves, and the stray points must not shift the
        // other one.
        ZorvScrollViewDriver::drag(outer, QPoint(150, 300), QPoint(160, 100));
        QCOMPARE(inner->contentOffset(), QPoint(0, 200));
        QCOMPARE(outer->contentOffset(), QPoint(0, 0));

        ZorvScrollViewDriver::drag(outer, QPoint(250, 200), QPoint(50, 210));
        QCOMPARE(outer->contentOffset(), QPoint(200, 0));
        QCOMPARE(inner->contentOffset(), QPoint(0, 200));
    }
};

QTEST_MAIN(TestVerticalScroll)
#include "tst_verticalscroll.moc"
