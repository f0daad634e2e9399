/*
 * Checks where a popover panel is placed and what happens while it is presented, dismissed and
 * destroyed. Placement is tested as a plain calculation from a table of rectangles. The other
 * tests show a real window with a host widget, present content from a rectangle in that host, then
 * send clicks or call the popover directly. The content writes its appear and disappear calls to a
 * log that the tests compare in order, and a small delegate counts the dismissals it is told
 * about.
 */
#include "TestEnv.h"
#include "ZorvButton.h"
#include "ZorvDismissal.h"
#include "ZorvPopover.h"
#include "ZorvViewController.h"
#include "ZorvWindow.h"

#include <QtTest>

namespace {
class LoggingContent : public ZorvViewController
{
public:
    // The log is borrowed and must outlive the content. The parent decides who deletes the
    // content: without one it goes with its popover, as contentOwnership checks.
    explicit LoggingContent(QStringList *log, QObject *parent = nullptr) : ZorvViewController(parent), mLog(log) {}
    void loadView() override
    {
        auto *v = new QWidget;
        // The tests expect this size as the popover's content size until another is set.
        v->resize(300, 180);
        button = new ZorvButton(v);
        button->setObjectName(QStringLiteral("inner"));
        button->setGeometry(10, 10, 100, 40);
        setView(v);
    }
    void viewWillAppear(bool) override { mLog->append(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { mLog->append(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { mLog->append(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { mLog->append(QStringLiteral("didDisappear")); }
    ZorvButton *button = nullptr;

private:
    QStringList *mLog;
};

class DismissRecorder : public QObject, public ZorvPopoverDelegate
{
public:
    int calls = 0;
    // Starts true so that a delegate that was never called cannot pass for one that was told after
    // the popover had gone.
    bool visibleWhenTold = true;
    void popoverControllerDidDismissPopover(ZorvPopover *p) override
    {
        ++calls;
        visibleWhenTold = p->isPopoverVisible();
    }
};
} // namespace

// One object runs all the tests, so the window, host and log are shared members that init sets up
// afresh before each test function and each data row.
class tst_Popover : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> mEnv;
    // Declared after mEnv, so if it still exists at the end it is destroyed first.
    std::unique_ptr<ZorvWindow> window;
    QWidget *host = nullptr;
    QStringList log;

private slots:
    void initTestCase() { mEnv = std::make_unique<TestEnv>(); }
    void init()
    {
        log.clear();
        window = std::make_unique<ZorvWindow>();
        host = new QWidget(window.get());
        // The host starts 20 below the window's top, so a popover that forgot to map the anchor
        // from host to window coordinates would land 20 too high.
        host->setGeometry(0, 20, 1024, 748);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Deleting the window deletes the host and its children too. Popovers local to a test are
    // already gone by then.
    void cleanup() { window.reset(); }

    void placement_data()
    {
        // The column names and types must match the QFETCH calls in placement, which is why the
        // permitted directions are written as unsigned literals such as 1u.
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<uint>("permitted");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<int>("direction");
        const int b = 6, a = 13; // the frame around the content, the arrow's height
        // The frame is counted on both sides, giving 312 by 192. The arrow then adds 13 to the
        // height for up and down, or to the width for left and right. In the first row the
        // anchor's centre is x 410, so the panel starts at 410 - 156 = 254 and is 205 high.
        const int w = 300 + 2 * b, h = 180 + 2 * b;
        const QSize small(300, 180);
        QTest::newRow("up: below, centred") << QRect(400, 100, 20, 20) << 1u << small
                                            << QRect(410 - w / 2, 120, w, h + a) << 1;
        // Centred on x 1010 the panel would run from 854 to 1166, so it is pushed left to 707,
        // which leaves a margin of 5 at the window's edge.
        QTest::newRow("up: kept inside the right edge")
            << QRect(1000, 10, 20, 20) << 1u << small << QRect(1024 - 5 - w, 30, w, h + a) << 1;
        // The arrow points right, so the panel sits left of the anchor: x is 884 - 312 - 13 = 559.
        // The anchor's middle is 300 + 33 / 2 = 316 in whole numbers, which puts the top at 220.
        QTest::newRow("right: to the left, centred on the rectangle")
            << QRect(884, 300, 66, 33) << 8u << small << QRect(884 - w - a, 316 - h / 2, w + a, h) << 8;
        // Only 43 are left below the anchor and the panel needs 205, so it goes above, with its
        // top at 495.
        QTest::newRow("up or down near the bottom: above")
            << QRect(400, 700, 20, 20) << 3u << small << QRect(410 - w / 2, 700 - h - a, w, h + a) << 2;
        QTest::newRow("up only near the bottom: below, cut to the room there")
            << QRect(400, 700, 20, 20) << 1u << small << QRect(410 - w / 2, 720, w, 768 - 5 - 720) << 1;
        QTest::newRow("none permitted counts as any") << QRect(400, 100, 20, 20) << 0u << small
                                                      << QRect(410 - w / 2, 120, w, h + a) << 1;
        QTest::newRow("up only below the window: no room there, moved inside the window")
            << QRect(400, 1000, 20, 20) << 1u << small << QRect(410 - w / 2, 768 - 5 - h - a, w, h + a) << 1;
        // The upload panel under the topic room's bar button.
        QTest::newRow("up only under a top bar, too tall: below, cut to the room there")
            << QRect(884, 10, 66, 33) << 1u << QSize(320, 712) << QRect(1024 - 5 - 332, 43, 332, 768 - 5 - 43) << 1;
        // The permitted value 9 is 1 and 8 together. The panel needs 772 in height plus the arrow;
        // below the anchor there are 43, while beside it the window offers 768 - 10 = 758, so the
        // side wins and the height is cut to 758.
        QTest::newRow("up or right, too tall for both: the side with more room, cut to it")
            << QRect(400, 700, 20, 20) << 9u << QSize(300, 760) << QRect(400 - w - a, 5, w + a, 768 - 10) << 8;
    }
    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(uint, permitted);
        QFETCH(QSize, content);
        QFETCH(QRect, frame);
        QFETCH(int, direction);
        // Zero is no row's expected direction, so the comparison below fails unless panelFrame
        // writes its choice here.
        ZorvPopoverArrowDirection d = ZorvPopoverArrowDirection(0);
        QCOMPARE(ZorvPopover::panelFrame(content, anchor, QRect(0, 0, 1024, 768), permitted, &d), frame);
        QCOMPARE(int(d), direction);
    }

    void presentsContentInsideThePanel()
    {
        auto *content = new LoggingContent(&log);
        ZorvPopover popover(content);
        QCOMPARE(popover.popoverContentSize(), QSize(300, 180));
        popover.setPopoverContentSize(QSize(320, 200));
        QVERIFY(!popover.isPopoverVisible());
        // Centred on x 917, a panel 332 wide would reach 1083, so this anchor also tests that the
        // panel is kept inside the window.
        popover.presentPopoverFromRect(QRect(884, 10, 66, 33), host, ZorvPopoverArrowDirectionUp, true);
        QVERIFY(popover.isPopoverVisible());
        // Both calls are expected as soon as presenting returns, even with animation asked for.
        QCOMPARE(log, (QStringList{"willAppear", "didAppear"}));
        QWidget *panel = popover.panel();
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget(), popover.layer());
        QCOMPARE(popover.layer()->geometry(), window->rect());
        // The anchor is in the host's coordinates: 20 points below the window's top.
        QCOMPARE(panel->y(), 10 + 33 + 20);
        QVERIFY(window->rect().contains(panel->geometry()));
        QCOMPARE(content->view()->parentWidget(), panel);
        QCOMPARE(content->view()->size(), QSize(320, 200));
        // The arrow is on the panel's top edge, so it moves the content down by 13 but not
        // sideways.
        QCOMPARE(content->view()->pos(), QPoint(6, 6 + 13));
    }

    void pressOutsideDismissesThenTellsTheDelegate()
    {
        auto *content = new LoggingContent(&log);
        DismissRecorder rec;
        ZorvPopover popover(content);
        popover.setDelegate(&rec);
        popover.presentPopoverFromRect(QRect(400, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, false);
        // A press on the content's button or the frame keeps it.
        QTest::mouseClick(content->button, Qt::LeftButton);
        // This point lies in the 6 wide frame at the bottom left, inside the panel but outside the
        // content. Qt passes a mouse event that a widget ignores on to its parent, here the layer,
        // where a press can dismiss.
        QTest::mouseClick(popover.panel(), Qt::LeftButton, {}, QPoint(2, popover.panel()->height() - 2));
        QVERIFY(popover.isPopoverVisible());
        QCOMPARE(rec.calls, 0);
        QTest::mouseClick(popover.layer(), Qt::LeftButton, {}, QPoint(50, 600));
        QVERIFY(!popover.isPopoverVisible());
        QCOMPARE(rec.calls, 1);
        QVERIFY(!rec.visibleWhenTold);
        QCOMPARE(log, (QStringList{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
    }

    void dismissByCodeKeepsTheContentForTheNextPresentation()
    {
        auto *content = new LoggingContent(&log);
        DismissRecorder rec;
        ZorvPopover popover(content);
        popover.setDelegate(&rec);
        popover.presentPopoverFromRect(QRect(400, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, false);
        // Becomes null if the view is destroyed, as it would be if it were still a child of the
        // panel when the panel is deleted.
        QPointer<QWidget> view = content->view();
        popover.dismissPopoverAnimated(true);
        QVERIFY(!popover.isPopoverVisible());
        QVERIFY(!popover.panel());
        // The delegate hears only of dismissals by a press outside, not of those the code asks
        // for.
        QCOMPARE(rec.calls, 0);
        QCoreApplication::processEvents();
        QVERIFY(view); // still the controller's
        popover.presentPopoverFromRect(QRect(20, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, false);
        QCOMPARE(content->view(), view.data());
        QCOMPARE(view->parentWidget(), popover.panel());
        // Presenting again while visible moves it without new appear calls.
        popover.presentPopoverFromRect(QRect(600, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, false);
        // Three presentations but two appearances, because the third finds the popover already
        // visible.
        QCOMPARE(log.count(QStringLiteral("willAppear")), 2);
        QCOMPARE(popover.panel()->x(), 610 - popover.panel()->width() / 2);
    }

    // The second tap of a double tap that closes the popover goes nowhere while it goes away: not to
    // the screen under it. Once it has gone, taps reach the screen again.
    void aSecondTapWhileItClosesGoesNowhere_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("its own button closes it") << false;
        QTest::newRow("a tap outside closes it") << true;
    }
    void aSecondTapWhileItClosesGoesNowhere()
    {
        QFETCH(bool, outside);
        auto *content = new LoggingContent(&log);
        ZorvPopover popover(content);
        popover.presentPopoverFromRect(QRect(400, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, true);
        int closes = 0;
        connect(content->button, &QAbstractButton::clicked, &popover, [&] {
            ++closes;
            popover.dismissPopoverAnimated(true);
        });
        // Worked out before the first click, while the button is still in the window. Its middle
        // is at x 254 + 6 + 10 + 50 = 320 and y 140 + 19 + 10 + 20 = 189.
        const QPoint at = outside ? QPoint(50, 600) : content->button->mapTo(window.get(), QPoint(50, 20));
        // The screen's button under the place tapped.
        auto *under = new ZorvButton(host);
        // The tap is mapped into the host and becomes the button's centre: 320, 189 in the window
        // is 320, 169 in the host, so the button starts at 300, 149.
        under->setGeometry(QRect(host->mapFrom(window.get(), at) - QPoint(20, 20), QSize(40, 40)));
        under->show();
        int underTaps = 0;
        connect(under, &QAbstractButton::clicked, &popover, [&] { ++underTaps; });

        // The clicks go to the native window rather than to a chosen widget, so Qt finds the
        // receiver by position, as it does for real input.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(!popover.isPopoverVisible());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(underTaps, 0);
        // The content's button also gets no second click: it closes the popover once, or not at
        // all when the tap was outside.
        QCOMPARE(closes, outside ? 0 : 1);
        // Runs the event loop until input is released, so the third tap is known to come after the
        // closing has ended.
        QTRY_VERIFY(!ZorvDismissal::isHoldingInput());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(underTaps, 1);
    }

    void contentOwnership()
    {
        QPointer<LoggingContent> orphan = new LoggingContent(&log);
        QObject owner;
        QPointer<LoggingContent> owned = new LoggingContent(&log, &owner);
        {
            ZorvPopover a(orphan);
            ZorvPopover b(owned);
            a.presentPopoverFromRect(QRect(400, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, false);
        }
        // Carries out pending deleteLater calls now, since no event loop runs here to do it. Only
        // the content without a parent may be gone; the other stays with its owner.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!orphan);
        QVERIFY(owned);
    }

    void goneDelegateOrPopoverIsSafe()
    {
        auto *content = new LoggingContent(&log);
        auto popover = std::make_unique<ZorvPopover>(content);
        {
            // The delegate is destroyed while the popover is showing, so the press below must
            // dismiss without calling it.
            DismissRecorder rec;
            popover->setDelegate(&rec);
            popover->presentPopoverFromRect(QRect(400, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, false);
        }
        QTest::mouseClick(popover->layer(), Qt::LeftButton, {}, QPoint(50, 600));
        QVERIFY(!popover->isPopoverVisible());
        popover->presentPopoverFromRect(QRect(400, 100, 20, 20), host, ZorvPopoverArrowDirectionUp, false);
        // The popover is destroyed while visible, and its layer must go too although the window
        // lives on; a layer left behind would still cover the window.
        QPointer<QWidget> layer = popover->layer();
        popover.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!layer);
    }

    void nothingWithoutAView()
    {
        ZorvPopover popover(new LoggingContent(&log));
        // Without a host widget presenting does nothing, and the content gets no appear calls.
        popover.presentPopoverFromRect(QRect(0, 0, 10, 10), nullptr, ZorvPopoverArrowDirectionUp, false);
        QVERIFY(!popover.isPopoverVisible());
        QVERIFY(log.isEmpty());
    }
};

// Supplies main with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_Popover)
#include "tst_popover.moc"
