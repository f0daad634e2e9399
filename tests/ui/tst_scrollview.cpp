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
        QCOMPARE(view->contentView()->pos(), QPoint(-800, 0));
        view->setContentOffset(QPoint(800, 0));
        QCOMPARE(scrolled.count(), 1); // no change, no report
    }

    void animatedOffsetEndsWithScrollingAnimation()
    {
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
        QTest::newRow("short drag back") << 0 << -150 << false << 0;
        QTest::newRow("past half") << 0 << -250 << false << 1;
        QTest::newRow("backwards past half") << 2 << 250 << false << 1;
        QTest::newRow("short flick") << 1 << -80 << true << 2;
        QTest::newRow("short flick back") << 1 << 80 << true << 0;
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
        const QPoint from(fingerDx < 0 ? 395 : 5, 150);
        if (flick)
            ZorvScrollViewDriver::swipe(view, from, from + QPoint(fingerDx, 0));
        else
            ZorvScrollViewDriver::drag(view, from, from + QPoint(fingerDx, 0));
        QVERIFY(!view->isDragging());
        if (view->contentOffset().x() != endPage * 400) {
            QCOMPARE(began.count(), 1);
            QTRY_COMPARE(settled.count(), 1);
        }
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
        QCOMPARE(view->contentOffset(), QPoint(100, 0)); // before the settle begins
    }

    void dragOverButtonPagesWithoutClicking()
    {
        auto *button = new QPushButton(QStringLiteral("tile"), view->contentView());
        button->setGeometry(50, 50, 300, 200);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        ZorvScrollViewDriver::drag(view, QPoint(300, 100), QPoint(50, 100));
        QTRY_COMPARE(view->contentOffset(), QPoint(400, 0));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button->isDown());

        view->setContentOffset(QPoint(0, 0));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(view->contentOffset(), QPoint(0, 0));
    }

    void unpagedDragStaysWhereReleased()
    {
        view->setPagingEnabled(false);
        QSignalSpy began(view, &ZorvScrollView::willBeginDecelerating);
        ZorvScrollViewDriver::drag(view, QPoint(300, 100), QPoint(130, 100));
        QCOMPARE(view->contentOffset(), QPoint(170, 0));
        QCOMPARE(began.count(), 0);
    }
};

QTEST_MAIN(TestScrollView)
#include "tst_scrollview.moc"
