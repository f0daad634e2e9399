#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"

#include <QApplication>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtTest>

// Vertical paging and the zoom mode of the scroll view.
class TestScrollZoom : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> window;

    // A 400 x 300 view with a zoomable 300 x 200 child in its middle.
    ZorvScrollView *zoomingView(QWidget *parent)
    {
        auto *view = new ZorvScrollView(parent);
        view->setGeometry(0, 0, 400, 300);
        view->setScrollDirections(Qt::Horizontal | Qt::Vertical);
        view->setContentSize(QSize(400, 300));
        auto *child = new QWidget(view->contentView());
        child->setGeometry(50, 50, 300, 200);
        view->setZoomView(child);
        view->setMinimumZoomScale(1.0);
        view->setMaximumZoomScale(2.0);
        return view;
    }

private Q_SLOTS:
    void initTestCase() { ZorvTimeScale::setFactor(0.02); }
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
    }
    void cleanup() { window.reset(); }

    void verticalPagingSettlesOnPages_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("fingerDy");
        QTest::addColumn<int>("endPage");
        QTest::newRow("short drag back") << 0 << -100 << 0;
        QTest::newRow("past half") << 0 << -200 << 1;
        QTest::newRow("upwards past half") << 2 << 200 << 1;
        QTest::newRow("not past the last") << 4 << -250 << 4;
    }
    void verticalPagingSettlesOnPages()
    {
        QFETCH(int, startPage);
        QFETCH(int, fingerDy);
        QFETCH(int, endPage);
        auto *view = new ZorvScrollView(window.get());
        view->setGeometry(0, 0, 400, 300);
        view->setScrollDirections(Qt::Vertical);
        view->setPagingEnabled(true);
        view->setContentSize(QSize(400, 1500));
        view->show();
        view->setContentOffset(QPoint(0, startPage * 300));
        QSignalSpy settled(view, &ZorvScrollView::didEndDecelerating);
        ZorvScrollViewDriver::dragVertically(view, QPoint(200, 150), fingerDy);
        if (endPage * 300 != view->contentOffset().y())
            QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(view->contentOffset(), QPoint(0, endPage * 300));
    }

    // A wheel notch on vertical pages turns one page and settles there with its report; a notch
    // during a settle runs the settle's end first, so that every page passed is reported.
    void wheelTurnsVerticalPages_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QList<int>>("notches"); // negative: downwards, to the next page
        QTest::addColumn<QList<int>>("reported"); // the page under the offset at each settle's end
        QTest::newRow("one down") << 0 << QList<int>{-1} << QList<int>{1};
        QTest::newRow("two down at once") << 1 << QList<int>{-1, -1} << QList<int>{2, 3};
        QTest::newRow("up at the first page") << 0 << QList<int>{1} << QList<int>{0};
        QTest::newRow("down past the last page") << 3 << QList<int>{-1, -1} << QList<int>{4, 4};
    }
    void wheelTurnsVerticalPages()
    {
        QFETCH(int, startPage);
        QFETCH(QList<int>, notches);
        QFETCH(QList<int>, reported);
        auto *view = new ZorvScrollView(window.get());
        view->setGeometry(0, 0, 400, 300);
        view->setScrollDirections(Qt::Vertical);
        view->setPagingEnabled(true);
        view->setContentSize(QSize(400, 1500));
        view->show();
        view->setContentOffset(QPoint(0, startPage * 300));
        QList<int> heard; // offsets at the settles' ends
        connect(view, &ZorvScrollView::didEndDecelerating, view, [&] { heard << view->contentOffset().y(); });
        for (int &page : reported)
            page *= 300;
        for (int n : notches) {
            QWheelEvent e(QPointF(200, 150), view->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 120 * n),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &e);
        }
        QTRY_COMPARE(heard, reported);
        QCOMPARE(view->contentOffset(), QPoint(0, reported.last()));
        QVERIFY(!view->isDecelerating());
    }

    // A new pinch while the last one springs back inside the limits ends that first: the scale it
    // was going to, and its report.
    void pinchDuringTheSettleEndsItFirst()
    {
        ZorvScrollView *view = zoomingView(window.get());
        view->show();
        QList<double> ended;
        connect(view, &ZorvScrollView::didEndZooming, view, [&](double scale) { ended << scale; });
        ZorvScrollViewDriver::pinch(view, QPointF(200, 150), {1.5, 3.0});
        QVERIFY(ended.isEmpty()); // springing back to 2.0
        view->zoomGestureBegan(QPointF(200, 150));
        QCOMPARE(ended, QList<double>{2.0});
        QCOMPARE(view->zoomScale(), 2.0);
        QCOMPARE(view->zoomView()->size(), QSize(600, 400));
        view->zoomGestureChanged(0.75);
        view->zoomGestureEnded();
        QCOMPARE(ended, (QList<double>{2.0, 1.5}));
        QCOMPARE(view->zoomScale(), 1.5);
        // The stopped spring-back goes without a word.
        QTRY_VERIFY(view->findChildren<QVariantAnimation *>().isEmpty());
        QCOMPARE(ended.size(), 2);
    }

    // Zooms that meet a settle under way: each settle ends once, with its report, before the next
    // step acts; a scale set without animation stands and is not reported.
    void zoomsThatMeetASettle_data()
    {
        QTest::addColumn<QStringList>("steps"); // "pinch F": a pinch to factor F; "animated S", "set S"
        QTest::addColumn<QList<double>>("reported");
        QTest::addColumn<double>("rest");
        QTest::addColumn<QSize>("childSize");
        QTest::newRow("animated, then animated") << QStringList{"animated 2.0", "animated 1.5"}
                                                 << QList<double>{2.0, 1.5} << 1.5 << QSize(450, 300);
        QTest::newRow("spring-back, then animated") << QStringList{"pinch 3.0", "animated 1.5"}
                                                    << QList<double>{2.0, 1.5} << 1.5 << QSize(450, 300);
        QTest::newRow("spring-back, then set") << QStringList{"pinch 3.0", "set 1.2"} << QList<double>{2.0} << 1.2
                                               << QSize(360, 240);
        QTest::newRow("animated, then set") << QStringList{"animated 2.0", "set 1.0"} << QList<double>{2.0} << 1.0
                                            << QSize(300, 200);
    }
    void zoomsThatMeetASettle()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<double>, reported);
        QFETCH(double, rest);
        QFETCH(QSize, childSize);
        ZorvScrollView *view = zoomingView(window.get());
        view->show();
        QList<double> ended;
        connect(view, &ZorvScrollView::didEndZooming, view, [&](double scale) { ended << scale; });
        // The steps follow one another at once: the first settle is still under way at the second.
        for (const QString &step : steps) {
            const QStringList parts = step.split(' ');
            const double value = parts[1].toDouble();
            if (parts[0] == "pinch")
                ZorvScrollViewDriver::pinch(view, QPointF(200, 150), {1.5, value});
            else
                view->setZoomScale(value, parts[0] == "animated");
        }
        QTRY_VERIFY(view->findChildren<QVariantAnimation *>().isEmpty());
        QCOMPARE(ended, reported);
        QCOMPARE(view->zoomScale(), rest);
        QCOMPARE(view->zoomView()->size(), childSize);
    }

    void pinchBouncesBackInsideTheLimits_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("rest");
        QTest::addColumn<QSize>("childSize");
        QTest::newRow("to the maximum") << 2.0 << 2.0 << QSize(600, 400);
        QTest::newRow("past the maximum") << 3.0 << 2.0 << QSize(600, 400);
        QTest::newRow("between") << 1.5 << 1.5 << QSize(450, 300);
        QTest::newRow("below the minimum") << 0.5 << 1.0 << QSize(300, 200);
    }
    void pinchBouncesBackInsideTheLimits()
    {
        QFETCH(double, factor);
        QFETCH(double, rest);
        QFETCH(QSize, childSize);
        ZorvScrollView *view = zoomingView(window.get());
        view->show();
        QSignalSpy ended(view, &ZorvScrollView::didEndZooming);
        ZorvScrollViewDriver::pinch(view, QPointF(200, 150), {1.1, factor * 0.9, factor});
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toDouble(), rest);
        QCOMPARE(view->zoomScale(), rest);
        QCOMPARE(view->zoomView()->size(), childSize);
        // Zoomed, the content holds the scaled view; at rest, nothing more than the view.
        QCOMPARE(view->contentSize().width() > 400, rest > 1.0);
    }

    void pinchPassesTheLimitWhileHeld()
    {
        ZorvScrollView *view = zoomingView(window.get());
        view->show();
        view->zoomGestureBegan(QPointF(200, 150));
        view->zoomGestureChanged(2.2);
        QVERIFY(view->zoomScale() > 2.0);
        QVERIFY(view->zoomScale() <= 2.0 * 1.25 + 1e-9);
        view->setBouncesZoom(false);
        view->zoomGestureChanged(3.0);
        QCOMPARE(view->zoomScale(), 2.0);
        view->zoomGestureEnded();
    }

    void ctrlWheelZoomsInSteps()
    {
        ZorvScrollView *view = zoomingView(window.get());
        view->show();
        QSignalSpy ended(view, &ZorvScrollView::didEndZooming);
        ZorvScrollViewDriver::zoomWheel(view, QPoint(200, 150), 1);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(view->zoomScale(), 1.25);
        ZorvScrollViewDriver::zoomWheel(view, QPoint(200, 150), 5);
        QCOMPARE(view->zoomScale(), 2.0);
        ZorvScrollViewDriver::zoomWheel(view, QPoint(200, 150), -10);
        QCOMPARE(view->zoomScale(), 1.0);
        QCOMPARE(ended.count(), 3);
    }

    // A zoomed page pans under the finger; a page at rest leaves the drag to the pager around it.
    void zoomedPagePansBeforeThePagerPages()
    {
        auto *pager = new ZorvScrollView(window.get());
        pager->setGeometry(0, 0, 400, 300);
        pager->setPagingEnabled(true);
        pager->setContentSize(QSize(1200, 300));
        ZorvScrollView *page = zoomingView(pager->contentView());
        pager->show();
        ZorvScrollViewDriver::drag(pager, QPoint(300, 150), QPoint(100, 150));
        QTRY_COMPARE(pager->contentOffset(), QPoint(400, 0));
        QCOMPARE(page->contentOffset(), QPoint(0, 0));

        pager->setContentOffset(QPoint(0, 0));
        page->setZoomScale(2.0);
        const QPoint before = page->contentOffset();
        ZorvScrollViewDriver::drag(pager, QPoint(300, 150), QPoint(250, 120));
        QCOMPARE(pager->contentOffset(), QPoint(0, 0));
        QCOMPARE(page->contentOffset(), before + QPoint(50, 30));
    }
};

QTEST_MAIN(TestScrollZoom)
#include "tst_scrollzoom.moc"
