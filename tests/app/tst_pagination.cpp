/*
 * Tests a page bar and its parts: a slider that turns a horizontal position into a page number,
 * marked items that stand for pages, and a row of dots with a bubble and a label. A press or move
 * on the slider reaches the bar as a value of type 0 and moves the bubble and the label; a release
 * comes as type 1, sets the page and is passed on to the bar's delegate. Spy delegates record
 * these calls, and geometry is compared in exact pixels, with dots 22 apart.
 */
#include "GrabShown.h"
#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvPaginationDotView.h"
#include "ZorvPaginationPageNumView.h"
#include "ZorvPaginationParticularItem.h"
#include "ZorvPaginationSlider.h"
#include "ZorvPaginationView.h"

#include <QLabel>
#include <QPointingDevice>
#include <QtTest>

#include <memory>

namespace {
// Keeps value and type in order, so a test can check how often the slider reported as well as
// what: type 0 while the finger is down, type 1 on release.
struct SliderSpy : QObject, ZorvPaginationSliderDelegate
{
    QList<QPair<float, int>> reports;
    void onZorvPaginationSliderValueChanged(float value, int type) override { reports.append({value, type}); }
};
struct ItemSpy : QObject, ZorvPaginationParticularItemDelegate
{
    int selected = 0;
    void onZorvPaginationParticularItemSelected(ZorvPaginationParticularItem *) override { ++selected; }
};
// Stays empty while pages are only set from code or by tapping an item, so an entry here stands
// for a finished drag.
struct BarSpy : QObject, ZorvPaginationViewDelegate
{
    QList<int> pages;
    void zorvPaginationViewOnPageChanged(int page) override { pages.append(page); }
};

// An item as a topic room marks its guestbook page with: the guestbook's sign, lit when selected.
ZorvPaginationParticularItem *makeItem()
{
    // The item lays both pictures over its whole rectangle and shows one at a time. It is returned
    // without a parent: particularItemSelectsOnce holds it in a unique_ptr, the bar tests hand it
    // to a bar, which puts it under its dot view.
    auto *normal = new ZorvImageView(ZorvImage::named(QStringLiteral("theme_comment_normal")));
    normal->setObjectName(QStringLiteral("normal"));
    auto *selected = new ZorvImageView(ZorvImage::named(QStringLiteral("theme_comment_hover")));
    selected->setObjectName(QStringLiteral("selected"));
    return new ZorvPaginationParticularItem(QRect(0, 0, 14, 14), normal, selected, QStringLiteral("guestbook"));
}

// Centre of the bubble relative to the dot row's left end.
double bubbleOffset(ZorvPaginationView *bar)
{
    // QRectF keeps the exact centre where QRect::center() works in whole pixels: a widget 14 wide
    // at x 0 has its centre at 7.0, not at 6.
    return QRectF(bar->pageNumView()->geometry()).center().x() - bar->dotView()->frame().x();
}
// The part of `w` that `top` shows: every widget clips its children to its rectangle and mask.
QRegion shownPart(QWidget *w, QWidget *top)
{
    QRegion shown(w->rect());
    // The climb ends only on reaching `top`, so `top` must be `w` itself or one of its ancestors.
    for (QWidget *p = w; p != top; p = p->parentWidget()) {
        // Clipping comes before the translation, because p's rectangle and mask are in p's own
        // coordinates, as the region is at this point. A child 20 wide at x -5 becomes -5 to 14 in
        // its parent, and the parent's rectangle then leaves 0 to 14.
        shown &= p->rect();
        // An empty mask means that none is set; intersecting with it would wipe out the whole
        // region.
        if (!p->mask().isEmpty())
            shown &= p->mask();
        shown.translate(p->pos());
    }
    // The loop stops before `top`, so its rectangle is applied here. A sibling lying over `w` does
    // not shrink the result.
    return shown & top->rect();
}
QRect inTop(QWidget *w, QWidget *top)
{
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}
QList<double> dotCentres(ZorvPaginationView *bar)
{
    QList<double> c;
    for (QWidget *d : bar->dotView()->dots())
        c.append(QRectF(d->geometry()).center().x() - bar->dotView()->margin());
    // Sorting makes the comparison with 0, 22, 44 and so on independent of the order in which
    // dots() lists the widgets.
    std::sort(c.begin(), c.end());
    return c;
}
} // namespace

class TestPagination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The range is 1 to 6, so the value is 1 + x / width x 5, held within the range: x 40 of 100
    // gives 3.0, and x 50 gives 3.5, which becomes 4 unless the slider is continuous. A strip of
    // no width gives the lower bound wherever the finger is.
    void sliderValue_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("continues");
        QTest::addColumn<float>("value");
        QTest::newRow("left of the strip") << 100 << -5.0 << false << 1.0f;
        QTest::newRow("right of the strip") << 100 << 105.0 << false << 6.0f;
        QTest::newRow("40 percent") << 100 << 40.0 << false << 3.0f;
        QTest::newRow("50 percent rounds up") << 100 << 50.0 << false << 4.0f;
        QTest::newRow("continuous") << 100 << 50.0 << true << 3.5f;
        QTest::newRow("zero width") << 0 << 0.0 << false << 1.0f;
        QTest::newRow("zero width, finger right") << 0 << 30.0 << false << 1.0f;
    }
    void sliderValue()
    {
        QFETCH(int, width);
        QFETCH(double, x);
        QFETCH(bool, continues);
        QFETCH(float, value);
        ZorvPaginationSlider slider(QRect(0, 0, width, 20), 1, 6, 1, continues);
        SliderSpy spy;
        slider.setDelegate(&spy);
        slider.calcCurrentValue(QPointF(x, 5), 0);
        QCOMPARE(slider.curValue(), value);
        // A value held at an end of the range must be reported too. The count is checked first,
        // since reports[0] needs an entry.
        QCOMPARE(spy.reports.size(), 1);
        QCOMPARE(spy.reports[0].first, value);
    }

    void sliderReportsMovesThenOneEnd()
    {
        ZorvPaginationSlider slider(QRect(0, 0, 100, 20), 1, 6, 1, false);
        SliderSpy spy;
        slider.setDelegate(&spy);
        slider.show();
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(&slider, QPoint(30, 10));
        QTest::mouseMove(&slider, QPoint(60, 10));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(60, 10));
        QList<int> types;
        for (const auto &r : spy.reports)
            types.append(r.second);
        // The press and the two moves each report type 0, the release a single type 1. The last
        // value is 1 + 60 / 100 x 5 = 4.
        QCOMPARE(types, (QList<int>{0, 0, 0, 1}));
        QCOMPARE(spy.reports.last().first, 4.0f);
    }

    void cancelledTouchReportsNothing()
    {
        ZorvPaginationSlider slider(QRect(0, 0, 100, 20), 1, 6, 1, false);
        SliderSpy spy;
        slider.setDelegate(&spy);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        // The device that createTouchDevice() returns belongs to the caller.
        const std::unique_ptr<QPointingDevice> touchDevice(QTest::createTouchDevice());
        QPointingDevice *device = touchDevice.get();
        // The temporary sequence sends its events when it is destroyed at the end of the
        // statement, so the report is there on the next line. x 50 of 100 gives 3.5, rounded to 4.
        QTest::touchEvent(&slider, device).press(0, QPoint(50, 10));
        QCOMPARE(spy.reports.size(), 1);
        QCOMPARE(spy.reports[0].second, 0);
        QTouchEvent cancel(QEvent::TouchCancel, device);
        QCoreApplication::sendEvent(&slider, &cancel);
        // Unlike a release, the cancel adds no report of type 1, and the value stays where the
        // press put it.
        QCOMPARE(spy.reports.size(), 1);
        QCOMPARE(slider.curValue(), 4.0f);
    }

    void particularItemSelectsOnce()
    {
        std::unique_ptr<ZorvPaginationParticularItem> item(makeItem());
        ItemSpy spy;
        item->setDelegate(&spy);
        // isVisible() is false for a child of an unshown window, so the item must be shown before
        // its two pictures can be told apart.
        item->show();
        QWidget *normal = item->particularItemViewNormal();
        QWidget *selected = item->particularItemViewSelected();
        QCOMPARE(normal->geometry(), item->rect());
        QCOMPARE(selected->geometry(), item->rect());
        QVERIFY(normal->isVisible() && !selected->isVisible());
        QCOMPARE(item->userData().toString(), QStringLiteral("guestbook"));

        QTest::mouseClick(item.get(), Qt::LeftButton);
        QVERIFY(item->selected());
        QCOMPARE(spy.selected, 1);
        QVERIFY(!normal->isVisible() && selected->isVisible());
        // The item is already selected, so a second click must not reach the delegate again.
        QTest::mouseClick(item.get(), Qt::LeftButton);
        QCOMPARE(spy.selected, 1);
        // Setting the state it already has must not swap the pictures back.
        item->setSelected(true);
        QVERIFY(!normal->isVisible() && selected->isVisible());
        item->setSelected(false);
        QVERIFY(normal->isVisible() && !selected->isVisible());
    }

    // With dots 22 apart, 5 pages need 4 x 22 = 88, and page 3 sits at 44. For 40 pages the row is
    // held at the bar's 300, where 13 gaps (286) fit, so 14 dots stand for all pages: page 20
    // falls on the eighth at 154, the last page on the last at 286. With no pages one dot still
    // remains.
    void barLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("dotRow");
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("bubble");
        QTest::addColumn<QString>("label");
        QTest::newRow("5 pages, page 3") << 300 << 5 << 3 << 88 << 5 << 44 << "3/5";
        QTest::newRow("40 pages, page 20") << 300 << 40 << 20 << 300 << 14 << 154 << "20/40";
        QTest::newRow("40 pages, last") << 300 << 40 << 40 << 300 << 14 << 286 << "40/40";
        QTest::newRow("one page") << 300 << 1 << 1 << 0 << 1 << 0 << "1/1";
        QTest::newRow("no pages") << 300 << 0 << 1 << 0 << 1 << 0 << "1/0";
    }
    void barLayout()
    {
        QFETCH(int, width);
        QFETCH(int, pages);
        QFETCH(int, current);
        QFETCH(int, dotRow);
        QFETCH(int, dots);
        QFETCH(int, bubble);
        QFETCH(QString, label);
        ZorvPaginationView bar(QRect(0, 0, width, 20));
        bar.setMaxPage(pages);
        bar.setCurrentPage(current);
        QCOMPARE(bar.dotView()->frame().width(), double(dotRow));
        // origin() is where the frame's top left corner lies inside the widget, which can reach
        // beyond the frame; taking it off gives a position within the frame.
        QCOMPARE(bar.dotView()->frame().center().x() - bar.origin().x(), width / 2.0);
        QCOMPARE(int(bar.dotView()->normalDotNum()), dots);
        QList<double> expected;
        for (int k = 0; k < dots; ++k)
            expected.append(22.0 * k);
        QCOMPARE(dotCentres(&bar), expected);
        QCOMPARE(bubbleOffset(&bar), double(bubble));
        // The bar is never shown here, so isVisible() would be false for every child; isHidden()
        // tells the bubble's own state.
        QCOMPARE(bar.pageNumView()->isHidden(), current > pages);
        QCOMPARE(bar.pageNumLabel()->text(), label);
        // QRect::right() is the last pixel inside, x + width - 1, so 1 is added to get the edge
        // from which the gap is measured.
        QCOMPARE(bar.pageNumLabel()->geometry().right() + 1,
                 int(bar.dotView()->frame().x()) - ZorvPaginationView::kLabelGap);
        // The slider is 20 wider than the row of dots but no wider than the bar: a row of 88 gives
        // 108, a row of 300 stays at 300.
        QCOMPARE(bar.pageSlider()->width(), std::min(width, dotRow + 20));
        QCOMPARE(QRectF(bar.pageSlider()->geometry()).center().x() - bar.origin().x(), width / 2.0);
        QCOMPARE(bar.pageSlider()->y(), bar.origin().y());
        QCOMPARE(bar.frame(), QRect(0, 0, width, 20));
    }

    void newBarShowsOnePage()
    {
        ZorvPaginationView bar(QRect(0, 0, 300, 20));
        QCOMPARE(bar.getTotalPageNo(), 1u);
        QCOMPARE(bar.pageNumLabel()->text(), QStringLiteral("1/1"));
        QCOMPARE(bar.dotView()->normalDotNum(), 1u);
        // Bottom to top: dots, bubble, slider, label.
        const QObjectList kids = bar.children();
        QList<QObject *> order;
        // children() can also hold objects that are not widgets. Among sibling widgets its order
        // is the stacking order, the last one on top.
        for (QObject *o : kids)
            if (o->isWidgetType())
                order.append(o);
        QCOMPARE(order, (QList<QObject *>{bar.dotView(), bar.pageNumView(), bar.pageSlider(), bar.pageNumLabel()}));
    }

    void draggingAlongTheBar()
    {
        QWidget window;
        window.resize(300, 20);
        auto *bar = new ZorvPaginationView(QRect(0, 0, 300, 20), &window);
        BarSpy spy;
        bar->setDelegate(&spy);
        bar->setMaxPage(5);
        // The delegate is already set, yet a page set from code is not reported: the list is still
        // empty after the moves below.
        bar->setCurrentPage(1);
        window.show();
        ZorvPaginationSlider *slider = bar->pageSlider();
        QCOMPARE(slider->width(), 108);
        // Value = 1 + x / 108 x 4, rounded.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(30, 10));
        // 1 + 30 / 108 x 4 = 2.1 gives page 2, one gap of 22 from the left end.
        QCOMPARE(bar->pageNumLabel()->text(), QStringLiteral("2/5"));
        QCOMPARE(bubbleOffset(bar), 22.0);
        QTest::mouseMove(slider, QPoint(70, 10));
        // 1 + 70 / 108 x 4 = 3.6 gives page 4, three gaps from the left end.
        QCOMPARE(bar->pageNumLabel()->text(), QStringLiteral("4/5"));
        QCOMPARE(bubbleOffset(bar), 66.0);
        QVERIFY(spy.pages.isEmpty());
        // Beyond the slider's right edge the value is held at the last page.
        QTest::mouseMove(slider, QPoint(200, 10));
        QCOMPARE(bar->pageNumLabel()->text(), QStringLiteral("5/5"));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(60, 10));
        // The release counts with its own position, not that of the last move: 1 + 60 / 108 x 4 =
        // 3.2 gives page 3, the only one the delegate hears of.
        QCOMPARE(spy.pages, (QList<int>{3}));
        QCOMPARE(bar->currentPage(), 3u);

        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../screens");
        window.setStyleSheet(QStringLiteral("background: white;"));
        window.grab().save(QCoreApplication::applicationDirPath() + "/../screens/page_bar.png");
    }

    // labelOutside says whether the label lies wholly left of the frame, which spans 362 to 662
    // with its middle at 512. A full row starts at 362, so the label ends 18 before it at 344; a
    // row for 5 pages starts at 468 and its label ends at 450, within the frame.
    void endsAndLabelAreShown_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("labelOutside");
        QTest::newRow("dots fill the bar") << 40 << 0 << 20 << true;
        QTest::newRow("last page of a full bar") << 40 << 0 << 40 << true;
        QTest::newRow("a few pages") << 5 << 0 << 3 << false;
        QTest::newRow("item at the right end") << 40 << 1 << 40 << true;
        QTest::newRow("one page") << 1 << 0 << 1 << false;
    }
    void endsAndLabelAreShown()
    {
        QFETCH(int, pages);
        QFETCH(int, items);
        QFETCH(int, current);
        QFETCH(bool, labelOutside);
        QWidget window;
        window.resize(1024, 120);
        window.setStyleSheet(QStringLiteral("background: white;"));
        QList<ZorvPaginationParticularItem *> list;
        for (int i = 0; i < items; ++i)
            list.append(makeItem());
        const QRect frame(362, 50, 300, 20);
        auto *bar = new ZorvPaginationView(frame, list, &window);
        bar->setMaxPage(pages);
        bar->setCurrentPage(current);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(bar->frame(), frame);

        // The frames stay those of a bar at `frame`, in the window's coordinates.
        const QPoint barOrigin = frame.topLeft() - bar->origin();
        QLabel *label = bar->pageNumLabel();
        const QRect labelFrame = label->geometry().translated(barOrigin);
        const QRectF dotRow = bar->dotView()->frame().translated(barOrigin);
        const QPointF middle = QRectF(frame).center();
        QCOMPARE(dotRow.center().x(), middle.x());
        QCOMPARE(labelFrame.right() + 1, int(dotRow.x()) - 18);
        // Whole-pixel geometry can leave the label half a pixel off the middle when its height is
        // odd and the bar's is even.
        QVERIFY(qAbs(QRectF(labelFrame).center().y() - middle.y()) <= 0.5);
        QCOMPARE(QRectF(bar->pageSlider()->geometry().translated(barOrigin)).center().x(), middle.x());

        // All of the label, the dots, the items and the bubble is shown.
        QList<QWidget *> parts{label};
        parts += bar->dotView()->dots();
        for (ZorvPaginationParticularItem *item : list)
            parts.append(item);
        if (!bar->pageNumView()->isHidden())
            parts.append(bar->pageNumView());
        for (QWidget *w : parts) {
            // shownPart() looks at rectangles and masks only, so a hidden widget would pass the
            // region check below.
            QVERIFY(w->isVisible());
            QCOMPARE(shownPart(w, &window), QRegion(inTop(w, &window)));
        }
        QCOMPARE(inTop(label, &window).right() < frame.left(), labelOutside);

        // Outside the frame, where the bar shows nothing, a tap reaches the window under it.
        if (labelOutside)
            QCOMPARE(window.childAt(labelFrame.right() + 5, frame.center().y()), nullptr);
        // childAt() passes over a child at points outside its mask, so null means that the bar
        // does not claim this spot.
        QCOMPARE(window.childAt(frame.left() - 200, frame.center().y()), nullptr);

        const QString dir = QCoreApplication::applicationDirPath() + "/../screens";
        QDir().mkpath(dir);
        // With the items' pictures decoded.
        QVERIFY(grabShown(&window)
                    .copy(QRect(frame.left() - 100, 0, 500, 120))
                    .save(dir + "/page_bar_" + QString(QTest::currentDataTag()).replace(' ', '_') + ".png"));
    }

    void movingTheBarKeepsItsLayout()
    {
        QWidget window;
        window.resize(1024, 120);
        auto *bar = new ZorvPaginationView(QRect(362, 50, 300, 20), &window);
        bar->setMaxPage(40);
        bar->setCurrentPage(20);
        const QPoint origin = bar->origin();
        const QRect label = bar->pageNumLabel()->geometry();
        // With the size unchanged nothing inside the widget may shift; only its position follows
        // the frame, less the origin.
        bar->setFrame(QRect(400, 60, 300, 20));
        QCOMPARE(bar->origin(), origin);
        QCOMPARE(bar->pageNumLabel()->geometry(), label);
        QCOMPARE(bar->pos(), QPoint(400, 60) - origin);
        // A narrower bar lays its dots out again.
        bar->setFrame(QRect(400, 60, 200, 20));
        QCOMPARE(bar->dotView()->frame().width(), 200.0);
        QCOMPARE(bar->pageNumLabel()->text(), QStringLiteral("20/40"));
        // On the shorter row page 20 sits four gaps of 22 from the left end.
        QCOMPARE(bubbleOffset(bar), 88.0);
    }

    void particularItemsFollowTheDots()
    {
        ZorvPaginationParticularItem *item = makeItem();
        ZorvPaginationView bar(QRect(0, 0, 300, 20), QList<ZorvPaginationParticularItem *>{item});
        BarSpy spy;
        bar.setDelegate(&spy);
        // One ordinary page plus the item.
        QCOMPARE(bar.getTotalPageNo(), 2u);
        QCOMPARE(item->delegate(), static_cast<ZorvPaginationParticularItemDelegate *>(&bar));
        bar.setMaxPage(5);
        // The maximum includes the items: of 5 pages 4 have dots, and the item takes the next
        // place after them, at 4 x 22 = 88.
        QCOMPARE(bar.normalPageNum(), 4u);
        QCOMPARE(bar.dotView()->normalDotNum(), 4u);
        QCOMPARE(item->parentWidget(), bar.dotView());
        QCOMPARE(QRectF(item->geometry()).center().x() - bar.dotView()->margin(), 88.0);

        bar.setCurrentPage(5);
        QVERIFY(bar.pageNumView()->isHidden());
        QVERIFY(item->selected());
        QCOMPARE(bar.pageNumLabel()->text(), QStringLiteral("5/5"));
        bar.setCurrentPage(2);
        QVERIFY(!bar.pageNumView()->isHidden());
        QVERIFY(!item->selected());
        QCOMPARE(bubbleOffset(&bar), 22.0);

        // The bar is the item's delegate, so the tap moves it to the item's page, 5, without
        // telling the bar's own delegate.
        item->onTap();
        QCOMPARE(bar.currentPage(), 5u);
        QVERIFY(bar.pageNumView()->isHidden());
        QVERIFY(spy.pages.isEmpty());

        // A page past the items selects nothing.
        bar.setCurrentPage(2);
        bar.setCurrentPage(6);
        QVERIFY(bar.pageNumView()->isHidden());
        QVERIFY(!item->selected());

        // Fewer pages than items never wraps.
        bar.setMaxPage(0);
        // The counts are unsigned: 0 pages less 1 item would become a huge number if it were not
        // held at 0.
        QCOMPARE(bar.normalPageNum(), 0u);
        QVERIFY(bar.dotView()->normalDotNum() <= 1u);
    }

    void goneDelegateIsNotTold()
    {
        ZorvPaginationView bar(QRect(0, 0, 300, 20));
        bar.setMaxPage(5);
        {
            // The spy dies at the end of this block while the bar still has it set. The type 1
            // report that follows would normally be passed on, so it shows that the bar no longer
            // calls the dead object and still changes its page.
            BarSpy spy;
            bar.setDelegate(&spy);
        }
        bar.onZorvPaginationSliderValueChanged(3, 1);
        QCOMPARE(bar.currentPage(), 3u);
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// source file rather than in a header.
QTEST_MAIN(TestPagination)
#include "tst_pagination.moc"
