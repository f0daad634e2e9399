/*
 * Checks when scroll bars appear and what they paint, by rendering a bar alone onto a transparent
 * image and looking for pixels with any alpha. Two measures do the work: visibleBars looks at
 * widget visibility only, which suits views that must show no indicator, while barsOnScreen and
 * paintedArea also look at the paint, since a visible bar can be fully faded out. Each test builds
 * its views inside a fresh window, reads the bars at rest, moves the content by an offset, a bar
 * value or a simulated gesture, and reads them again. The time scale is shared by the tests, so
 * cleanup puts it back after each one.
 */
#include "QFImageAlbumCell.h"
#include "TestEnv.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvPagingViewDelegate.h"
#include "ZorvScrollIndicatorStyle.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

namespace {
// What a bar puts on the screen, drawn alone over nothing.
QImage drawn(QScrollBar *bar)
{
    // One image pixel stands for one widget unit, so a position found in the image can be mapped
    // straight to the parent's coordinates.
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, leftover bytes would count as
    // paint.
    image.fill(Qt::transparent);
    // The empty flags leave out the window background that render() draws by default. With it, a
    // bar that draws nothing would still come out painted.
    bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The painted pixels' bounding box, empty when the bar draws nothing.
QRect paintedArea(const QImage &image)
{
    // Starts as a null rectangle, which a union ignores, so the first painted pixel sets the box.
    // Pixels at (3, 5) and (7, 9) give x 3, y 5 and a size of 5 x 5.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The scroll bars under `root` that show something on the screen now.
QList<QScrollBar *> barsOnScreen(QWidget *root)
{
    QList<QScrollBar *> shown;
    for (QScrollBar *bar : root->findChildren<QScrollBar *>()) {
        // Visibility is asked first because render() also draws hidden widgets, so the paint alone
        // doesn't tell that a bar is on the screen.
        if (bar->isVisible() && !paintedArea(drawn(bar)).isEmpty())
            shown.append(bar);
    }
    return shown;
}

// Counts bars that are visible but paint nothing as well, so an empty result here demands more
// than an empty one from barsOnScreen. The search covers all descendants, not just direct
// children.
QList<QScrollBar *> visibleBars(QWidget *root)
{
    QList<QScrollBar *> shown;
    for (QScrollBar *bar : root->findChildren<QScrollBar *>()) {
        if (bar->isVisible())
            shown.append(bar);
    }
    return shown;
}

// A text area of 200 lines, longer than its frame.
QPlainTextEdit *longText(QWidget *parent, const QRect &frame)
{
    auto *text = new QPlainTextEdit(parent);
    text->setFrameShape(QFrame::NoFrame);
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("第%1行\n").arg(i);
    text->setPlainText(lines);
    text->setGeometry(frame);
    // The scroll range may not be known yet on return, so callers wait until the bar's maximum is
    // above 0 before they move it.
    text->show();
    return text;
}

// Joining the names lets a failed comparison print which bars were found. A comparison with a
// single name also fails when a second bar shows.
QString names(const QList<QScrollBar *> &bars)
{
    QStringList n;
    for (QScrollBar *b : bars)
        n << b->objectName();
    return n.join(QLatin1Char(','));
}

// Feeds the paging view four blank pages of its own size. With no footer and no more data to load,
// the total stays at 4.
class Pages : public QObject, public ZorvPagingViewDelegate
{
public:
    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *) override { return 4; }
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32) override
    {
        return new ZorvPagingCellView(QRect(QPoint(0, 0), view->size()));
    }
    void zorvPagingViewChangedToPage(ZorvPagingView *, quint32) override {}
    bool moreDataForZorvPagingView(ZorvPagingView *) override { return false; }
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32) override { return nullptr; }
};
} // namespace

class tst_ScrollIndicators : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<ZorvWindow> mWindow;
    // The factor in force before the first test, to which cleanup returns.
    double mScale = 1;

private slots:
    void initTestCase()
    {
        mEnv = std::make_unique<TestEnv>();
        mScale = ZorvTimeScale::factor();
    }
    void init()
    {
        mWindow = std::make_unique<ZorvWindow>();
        mWindow->show();
        // isVisible() is false for a child of a hidden window, so without a shown window the
        // checks for no visible bars would pass without testing anything.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }
    void cleanup()
    {
        // Deletes the views too, as they are children of the window.
        mWindow.reset();
        // Runs after a failed test as well, so the stretched scale of one test never reaches the
        // next.
        ZorvTimeScale::setFactor(mScale);
    }

    // A scroll view told to show no indicators shows none, at rest or while it moves, in either
    // direction, whatever its content.
    void indicatorsOffShowNone_data()
    {
        QTest::addColumn<Qt::Orientations>("directions");
        QTest::addColumn<bool>("paging");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("dragFrom");
        QTest::addColumn<QPoint>("dragTo");
        // The view is 400 x 300, so 1600 makes four pages and the offset 400 is the second. In
        // each row the offset lies inside the scroll range, which leaves the drag room to move the
        // content: here the range is 0 to 1200.
        QTest::newRow("paged pages") << Qt::Orientations(Qt::Horizontal) << true << QSize(1600, 300)
                                     << QPoint(400, 0) << QPoint(300, 150) << QPoint(100, 150);
        QTest::newRow("a strip") << Qt::Orientations(Qt::Horizontal) << false << QSize(2400, 300) << QPoint(700, 0)
                                 << QPoint(300, 150) << QPoint(50, 150);
        QTest::newRow("a long list") << Qt::Orientations(Qt::Vertical) << false << QSize(400, 3000) << QPoint(0, 900)
                                     << QPoint(200, 250) << QPoint(200, 50);
        QTest::newRow("both ways") << (Qt::Horizontal | Qt::Vertical) << false << QSize(1200, 900) << QPoint(300, 300)
                                   << QPoint(300, 250) << QPoint(100, 50);
    }
    void indicatorsOffShowNone()
    {
        QFETCH(Qt::Orientations, directions);
        QFETCH(bool, paging);
        QFETCH(QSize, content);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, dragFrom);
        QFETCH(QPoint, dragTo);
        auto *view = new ZorvScrollView(mWindow.get());
        view->setScrollDirections(directions);
        view->setPagingEnabled(paging);
        view->setShowsHorizontalScrollIndicator(false);
        view->setShowsVerticalScrollIndicator(false);
        view->setGeometry(100, 100, 400, 300);
        view->setContentSize(content);
        view->show();
        QCoreApplication::processEvents();
        QCOMPARE(names(visibleBars(view)), QString());
        view->setContentOffset(offset);
        QCOMPARE(names(visibleBars(view)), QString());
        ZorvScrollViewDriver::drag(view, dragFrom, dragTo);
        // Proves that the drag moved the content; otherwise the checks after it could pass on a
        // view that stood still.
        QVERIFY(view->contentOffset() != offset);
        // Asked right after the drag, when the view may still be gliding, and once more when it
        // has come to rest.
        QCOMPARE(names(visibleBars(view)), QString());
        QTRY_VERIFY(!view->isDecelerating());
        QCOMPARE(names(visibleBars(view)), QString());
    }

    // Turned off on a view that showed them, they go at once; turned on again, a move shows them.
    void turningIndicatorsOffHidesThem()
    {
        auto *view = new ZorvScrollView(mWindow.get());
        view->setScrollDirections(Qt::Vertical);
        view->setGeometry(100, 100, 400, 300);
        view->setContentSize(QSize(400, 2000));
        view->show();
        QCoreApplication::processEvents();
        view->setContentOffset(QPoint(0, 300));
        // Needs paint, not just visibility, and the exact name means that no horizontal bar shows
        // beside it.
        QCOMPARE(names(barsOnScreen(view)), QStringLiteral("verticalScrollIndicator"));
        view->setShowsVerticalScrollIndicator(false);
        // Asks for hidden widgets with no waiting, so a fade that is still running would fail
        // here.
        QCOMPARE(names(visibleBars(view)), QString());
        view->setContentOffset(QPoint(0, 600));
        QCOMPARE(names(visibleBars(view)), QString());
        view->setShowsVerticalScrollIndicator(true);
        // The offset has to differ from the 600 set before, so that there is a move to bring the
        // indicator back.
        view->setContentOffset(QPoint(0, 700));
        QCOMPARE(names(barsOnScreen(view)), QStringLiteral("verticalScrollIndicator"));
    }

    // The paged container of the list screens and the zooming picture page show no indicators after a
    // page turn or a pan.
    void pagedContainerShowsNone()
    {
        Pages pages;
        auto *paging = new ZorvPagingView(QRect(0, 40, 1024, 600), 0, mWindow.get());
        paging->setDelegate(&pages);
        paging->reloadData();
        paging->show();
        QTRY_COMPARE(paging->getTotalPageNumber(), 4u);
        QCOMPARE(names(visibleBars(paging)), QString());
        ZorvScrollViewDriver::swipe(paging->contentView(), QPoint(800, 300), QPoint(200, 300));
        // One swipe from the start ends on 2, so the current page is counted from 1.
        QTRY_COMPARE(paging->currentPageNumber(), 2u);
        QCOMPARE(names(visibleBars(paging)), QString());
        // Changes the page without a gesture, a second way for indicators to be brought up.
        paging->jumpToPage(3);
        QCOMPARE(names(visibleBars(paging)), QString());
    }

    void zoomedPicturePageShowsNone()
    {
        auto *cell = new QFImageAlbumCell(QRect(0, 40, 655, 484), mWindow.get());
        cell->show();
        auto *picture = new QWidget(cell->contentView());
        picture->setGeometry(0, 0, 655, 484);
        cell->setZoomView(picture);
        // At scale 1 the picture just fills the cell and leaves nothing to scroll. At 2 it
        // measures 1310 x 968, so offsets reach 655 x 484 and (300, 200) lies inside in both
        // directions.
        cell->setZoomScale(2.0);
        QCOMPARE(cell->zoomScale(), 2.0);
        cell->setContentOffset(QPoint(300, 200));
        QCOMPARE(names(visibleBars(cell)), QString());
        ZorvScrollViewDriver::drag(cell, QPoint(300, 300), QPoint(100, 100));
        QCOMPARE(names(visibleBars(cell)), QString());
    }

    // An indicator shows while its view moves and is gone within a second after it rests. The time
    // scale stretches the second, so that a busy machine has room to run the fade.
    void indicatorGoneASecondAfterRest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("scroll view, vertical") << "vertical";
        QTest::newRow("scroll view, horizontal") << "horizontal";
        QTest::newRow("text area") << "text";
    }
    // Each kind supplies a bar and a function that moves its content; the checks after that are
    // the same for all three.
    void indicatorGoneASecondAfterRest()
    {
        QFETCH(QString, kind);
        const double scale = 4;
        // Set before the view exists and moves, so that its timing runs at the stretched scale
        // from the start.
        ZorvTimeScale::setFactor(scale);
        QScrollBar *bar = nullptr;
        std::function<void()> move;
        if (kind == QLatin1String("text")) {
            bar = longText(mWindow.get(), QRect(100, 100, 400, 300))->verticalScrollBar();
            // With a maximum of 0, half of it would also be 0 and the move would change nothing.
            QTRY_VERIFY(bar->maximum() > 0);
            move = [bar] { bar->setValue(bar->maximum() / 2); };
        } else {
            const bool vertical = kind == QLatin1String("vertical");
            auto *view = new ZorvScrollView(mWindow.get());
            view->setScrollDirections(vertical ? Qt::Vertical : Qt::Horizontal);
            view->setGeometry(100, 100, 400, 300);
            view->setContentSize(vertical ? QSize(400, 2000) : QSize(2000, 300));
            view->show();
            QCoreApplication::processEvents();
            move = [view, vertical] {
                ZorvScrollViewDriver::drag(view, QPoint(300, 200), vertical ? QPoint(300, 20) : QPoint(20, 200));
            };
            bar = nullptr;
            // Picks the bar along the direction of the drag, since a view may own one for each
            // direction.
            for (QScrollBar *b : view->findChildren<QScrollBar *>())
                if (b->orientation() == (vertical ? Qt::Vertical : Qt::Horizontal))
                    bar = b;
        }
        QVERIFY(bar);
        // At rest: nothing.
        QVERIFY(paintedArea(drawn(bar)).isEmpty());
        move();
        QVERIFY(bar->isVisible());
        QVERIFY(!paintedArea(drawn(bar)).isEmpty());
        // The limit grows with the scale: 1000 ms times 4 gives 4000 ms. It waits for the last
        // trace of paint to go, whether or not the widget is hidden.
        QTRY_VERIFY_WITH_TIMEOUT(paintedArea(drawn(bar)).isEmpty(), int(1000 * scale));
    }

    // A style sheet over a view changes nothing of its indicators: at rest they draw nothing, and while
    // the view moves only the thin bar along its edge, no groove, box or arrows.
    void styleSheetKeepsTheIndicator_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sheet");
        // A sheet without a selector applies to the widget's descendants too, so these
        // declarations reach the scroll bars although they don't name them.
        QTest::newRow("scroll view, background") << "scroll" << "background: black;";
        QTest::newRow("scroll view, border") << "scroll" << "background: white; border: 1px solid rgb(200,200,200);";
        QTest::newRow("text area, background") << "text" << "background: white; color: black;";
        QTest::newRow("text area, bar rule") << "text" << "QScrollBar { background: rgb(220,220,220); }";
    }
    void styleSheetKeepsTheIndicator()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sheet);
        auto *holder = new QWidget(mWindow.get());
        holder->setGeometry(100, 100, 400, 300);
        // The sheet sits on the parent, so the view and its bars inherit it as they are created.
        holder->setStyleSheet(sheet);
        holder->show();
        QScrollBar *bar = nullptr;
        std::function<void()> move;
        if (kind == QLatin1String("text")) {
            bar = longText(holder, holder->rect())->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 0);
            move = [bar] { bar->setValue(bar->maximum() / 2); };
        } else {
            auto *view = new ZorvScrollView(holder);
            view->setScrollDirections(Qt::Vertical);
            view->setGeometry(holder->rect());
            view->setContentSize(QSize(400, 2000));
            view->show();
            QCoreApplication::processEvents();
            move = [view] { view->setContentOffset(QPoint(0, 900)); };
            bar = view->findChild<QScrollBar *>(QStringLiteral("verticalScrollIndicator"));
        }
        QVERIFY(bar);
        // Either way of showing nothing is accepted at rest: a hidden bar, or a visible one
        // without paint.
        QVERIFY(!bar->isVisible() || paintedArea(drawn(bar)).isEmpty());
        move();
        QVERIFY(bar->isVisible());
        const QRect painted = paintedArea(drawn(bar));
        QVERIFY(!painted.isEmpty());
        // Within 6 points of the view's right edge, and shorter than the bar: a moving part, no groove.
        const QRect inView(bar->mapTo(holder, painted.topLeft()), painted.size());
        // The holder is 400 wide, so its last column is 399 and paint may start at 394 at the
        // earliest. A groove 15 wide would start at 385 and fail.
        QVERIFY2(inView.left() >= 400 - 6 && inView.right() <= 399,
                 qPrintable(QStringLiteral("%1..%2").arg(inView.left()).arg(inView.right())));
        // A groove fills the bar's whole length and fails this. A thumb in proportion to 300 of
        // 2000 would take about 45 of 300, well under the half.
        QVERIFY2(painted.height() < bar->height() / 2, qPrintable(QString::number(painted.height())));
        QTRY_VERIFY(paintedArea(drawn(bar)).isEmpty());
    }
};

// Supplies a main() with the application object that widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_ScrollIndicators)
#include "tst_scrollindicators.moc"
