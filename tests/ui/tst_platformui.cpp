/*
 * Tests the platform layer's pictures and fonts, view helpers, navigation, alerts and sheets,
 * reachability, Chinese line wrapping, scroll indicators, buttons and labels. A test builds what
 * it needs, acts on it by calls or simulated touches, and compares geometry, pixels or the logs of
 * small recording delegates. The environment and the time factor are set once for the whole class.
 * The touch tests build on TapNavigation, two screens with a button at the same place, and on
 * TouchSurfaces, which adds further touch targets to a screen; their touches enter through the
 * window, so that what the navigation blocks is really blocked.
 */
#include "DismissalsDone.h"
#include "File.h"
#include "MoreTouchFilter.h"
#include "QFThumbnailPreview.h"
#include "ScreenShot.h"
#include "TestEnv.h"
#include "ZorvActionSheet.h"
#include "ZorvAlertView.h"
#include "ZorvButton.h"
#include "ZorvImage.h"
#include "ZorvLabel.h"
#include "ZorvListCell.h"
#include "ZorvListView.h"
#include "ZorvLongPressGestureRecognizer.h"
#include "ZorvNavigationController.h"
#include "ZorvNextFrame.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvScrollIndicatorStyle.h"
#include "ZorvScrollIndicators.h"
#include "ZorvScrollView.h"
#include "ZorvTimeScale.h"
#include "ZorvView.h"
#include "ZorvWindow.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTextLayout>
#include <algorithm>
#include <QtTest>

namespace {
// Records the life-cycle calls a controller receives.
class RecordingController : public ZorvViewController
{
public:
    // The log is borrowed and has to outlive the controller, so the tests declare it ahead of the
    // navigation controller that ends up destroying the screens.
    explicit RecordingController(const QString &name, QStringList *log) : mName(name), mLog(log) {}
    void viewDidLoad() override { mLog->append(mName + ":didLoad"); }
    // The animated flag does not reach the log, so one expected list serves a plain and an
    // animated change.
    void viewWillAppear(bool) override { mLog->append(mName + ":willAppear"); }
    void viewDidAppear(bool) override { mLog->append(mName + ":didAppear"); }
    void viewWillDisappear(bool) override { mLog->append(mName + ":willDisappear"); }
    void viewDidDisappear(bool) override { mLog->append(mName + ":didDisappear"); }

private:
    QString mName;
    QStringList *mLog;
};

class RecordingNavDelegate : public ZorvNavigationControllerDelegate
{
public:
    // Must be set before the first change of screens, because the handlers write straight through
    // it.
    QStringList *log = nullptr;
    void navigationControllerWillShow(ZorvNavigationController *, ZorvViewController *vc, bool) override
    {
        // Screens are told apart by objectName(), so a test that compares these entries has to
        // name its controllers.
        log->append(QStringLiteral("nav:willShow:") + vc->objectName());
    }
    void navigationControllerDidShow(ZorvNavigationController *, ZorvViewController *vc, bool) override
    {
        log->append(QStringLiteral("nav:didShow:") + vc->objectName());
    }
};

class SheetRecorder : public QObject, public ZorvActionSheetDelegate
{
public:
    QList<int> clicked;
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *, int index) override { clicked.append(index); }
};

class AlertRecorder : public QObject, public ZorvAlertViewDelegate
{
public:
    QList<int> clicked;
    void alertViewClickedButtonAtIndex(ZorvAlertView *, int index) override { clicked.append(index); }
};
} // namespace

class tst_PlatformUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyImageNameInCodeResolves();
    void imageLookup_data();
    void imageLookup();
    void stretchableImageKeepsCaps();
    void keptPicturesDrawAsFreshOnes();
    void systemFontFollowsTheApplicationFont();
    void workAfterTheNextFrame();
    void tagsFindTheNearestView();
    void alphaThroughOpacity();
    void fitLinesCutsToTwoLines();
    void navigationPushPopLifecycle_data();
    void navigationPushPopLifecycle();
    void navigationPopToRootDeletesPopped();
    void navigationPushLeavesNoFieldFocused();
    void navigationLaysOutScreensBelowStatusBar();
    void navigationTakesNoInputWhileItChangesScreens_data();
    void navigationTakesNoInputWhileItChangesScreens();
    void navigationEndsATouchDownAsItBegins_data();
    void navigationEndsATouchDownAsItBegins();
    void navigationCancelsTheTouchDownForEverySurface_data();
    void navigationCancelsTheTouchDownForEverySurface();
    void alertIsNonBlockingAndReportsButton();
    void reachabilityReadsSimulatedStatus();
    void actionSheetFromRect_data();
    void actionSheetFromRect();
    void actionSheetButtons();
    void balancedLines_data();
    void balancedLines();
    void chineseBreaksBetweenWords_data();
    void chineseBreaksBetweenWords();
    void scrollIndicators_data();
    void scrollIndicators();
    void scrollViewIndicators_data();
    void scrollViewIndicators();
    void disabledButtonDimsWithoutALookOfItsOwn_data();
    void disabledButtonDimsWithoutALookOfItsOwn();
    void labelSizedToItsCutTextDrawsIt_data();
    void labelSizedToItsCutTextDrawsIt();

private:
    std::unique_ptr<TestEnv> mEnv;
};

void tst_PlatformUi::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    ZorvTimeScale::setFactor(0.01);
}

// Every literal image name the code asks for must be compiled in.
void tst_PlatformUi::everyImageNameInCodeResolves()
{
    // The sources are read from disk at run time, so the run needs their root in this variable;
    // without it the test fails rather than passes with nothing scanned.
    const QString root = qEnvironmentVariable("ZORV_SOURCE_DIR");
    QVERIFY2(!root.isEmpty(), "ZORV_SOURCE_DIR is not set");
    // Matches the call with a quoted literal, bare or inside QStringLiteral(), and captures the
    // text between the quotes: ZorvImage::named(QStringLiteral("JPG")) gives JPG. A name put
    // together at run time has no literal at that place and is not checked.
    const QRegularExpression call(QStringLiteral("ZorvImage::named\\(\\s*(?:QStringLiteral\\(\\s*)?\"([^\"]+)\""));
    QSet<QString> names;
    for (const QString &dir : {QStringLiteral("platform"), QStringLiteral("ZorvFoundation"), QStringLiteral("zorv_ipad"),
                               QStringLiteral("zorv_protocol")}) {
        QDirIterator it(root + QLatin1Char('/') + dir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();)
                names.insert(m.next().captured(1));
        }
    }
    // Guards against an empty success: with a wrong root or a pattern that no longer fits, no
    // names would be found and the list of missing ones would be empty too.
    QVERIFY2(names.size() >= 10, qPrintable(QStringLiteral("only %1 names found").arg(names.size())));
    QStringList missing;
    for (const QString &name : std::as_const(names)) {
        if (ZorvImage::named(name).isNull())
            missing.append(name);
    }
    // A QSet has no fixed order; sorting keeps the failure message the same from run to run.
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
}

void tst_PlatformUi::imageLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    // The lookup takes a bare name: a .png ending is dropped, while an empty name, an unknown one
    // and one with a path give a null image.
    QTest::newRow("plain") << "menu_line" << true;
    QTest::newRow("png extension ignored") << "menu_line.png" << true;
    QTest::newRow("unknown") << "no_such_image" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("path is not a name") << "../images/bg" << false;
}

void tst_PlatformUi::imageLookup()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    const ZorvImage image = ZorvImage::named(name);
    QCOMPARE(!image.isNull(), found);
    if (found)
        QVERIFY(!image.size().isEmpty());
}

void tst_PlatformUi::stretchableImageKeepsCaps()
{
    const ZorvImage base = ZorvImage::named(QStringLiteral("showMessage"));
    // stretchable() returns a new image with the caps and leaves base as it was, which the zero
    // cap read from base confirms.
    const ZorvImage s = base.stretchable(12, 12);
    QCOMPARE(s.leftCapWidth(), 12);
    QCOMPARE(s.topCapHeight(), 12);
    QCOMPARE(base.leftCapWidth(), 0);
    // Drawn at three times its width, the corner keeps its rounding: the very corner pixel stays clear
    // while the middle of the top edge is painted.
    QImage img(base.size().width() * 3, base.size().height(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    s.draw(&p, QRectF(img.rect()));
    p.end();
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QVERIFY(qAlpha(img.pixel(img.width() / 2, img.height() / 2)) > 0);
}

// A picture drawn again, at another size, through a turned painter or at twice the pixels, looks as the
// picture drawn afresh does.
void tst_PlatformUi::keptPicturesDrawAsFreshOnes()
{
    const ZorvImage image = ZorvImage::named(QStringLiteral("JPG"));
    // The yardstick: the same resource rendered straight by Qt, without ZorvImage's drawing in
    // between.
    QSvgRenderer fresh(ZorvImage::resourcePath(QStringLiteral("JPG")));
    QVERIFY(fresh.isValid());
    struct Case {
        QRectF target;
        qreal ratio;
        qreal turn;
    };
    // The order matters, as one image object draws them in turn. The first target comes twice and
    // returns after four other sizes, then at ratio 2 and turned by 30 degrees, so a picture kept
    // from an earlier draw and wrongly used again would show. The last target starts at x 2.5, off
    // the pixel grid.
    const QList<Case> cases{{{3, 5, 40, 40}, 1, 0},   {{3, 5, 40, 40}, 1, 0}, {{0, 0, 80, 60}, 1, 0},
                            {{10, 2, 33, 47}, 1, 0},  {{1, 1, 20, 20}, 1, 0}, {{0, 0, 60, 60}, 1, 0},
                            {{3, 5, 40, 40}, 1, 0},   {{3, 5, 40, 40}, 2, 0}, {{3, 5, 40, 40}, 1, 30},
                            {{2.5, 4, 40, 40}, 1, 0}};
    for (const Case &c : cases) {
        // Both pictures are made on equal canvases by this one function, so a difference can come
        // from the drawing alone. The ratio is set before the painter opens, which makes the
        // painter work in logical units: at ratio 2 the canvas has 200 by 200 pixels and a 40 wide
        // target covers 80.
        const auto draw = [&](const std::function<void(QPainter &)> &paint) {
            QImage img(QSize(100, 100) * c.ratio, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(c.ratio);
            img.fill(Qt::white);
            QPainter p(&img);
            p.rotate(c.turn);
            paint(p);
            p.end();
            return img;
        };
        const QImage kept = draw([&](QPainter &p) { image.draw(&p, c.target); });
        const QImage expected = draw([&](QPainter &p) { fresh.render(&p, c.target); });
        // Holds the largest difference in red, green or blue over the whole canvas. Alpha is left
        // out, since the canvas starts opaque white.
        int worst = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) {
                const QRgb a = kept.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // A target off the pixel grid is copied at the nearest pixel: its edges may differ, nothing more.
        const int allowed = c.target.x() == std::floor(c.target.x()) ? 2 : 160;
        // On a whole x the channels may differ by 2 of 255; x 2.5 differs from its floor, 2, and
        // gets the limit of 160.
        QVERIFY2(worst <= allowed, qPrintable(QStringLiteral("%1,%2 %3x%4 ratio %5 turn %6: %7")
                                                   .arg(c.target.x())
                                                   .arg(c.target.y())
                                                   .arg(c.target.width())
                                                   .arg(c.target.height())
                                                   .arg(c.ratio)
                                                   .arg(c.turn)
                                                   .arg(worst)));
        // Two blank canvases would also agree, so the result must differ from an untouched one.
        QVERIFY(kept != draw([](QPainter &) {}));
    }
}

void tst_PlatformUi::systemFontFollowsTheApplicationFont()
{
    // QApplication::setFont() acts on the whole program, so the old font is kept to be put back at
    // the end; later tests measure text with systemFont() and depend on it.
    const QFont before = QApplication::font();
    QCOMPARE(ZorvView::systemFont(13).pixelSize(), 13);
    QCOMPARE(ZorvView::systemFont(20.4).pixelSize(), 20);
    QCOMPARE(ZorvView::systemFont(13).family(), before.family());
    QFont other = before;
    other.setFamily(QStringLiteral("Serif"));
    other.setItalic(true);
    QApplication::setFont(other);
    QCOMPARE(ZorvView::systemFont(13).italic(), true);
    QCOMPARE(ZorvView::systemFont(13).family(), other.family());
    QCOMPARE(ZorvView::systemFont(13).pixelSize(), 13);
    QApplication::setFont(before);
    QCOMPARE(ZorvView::systemFont(13).italic(), before.italic());
    QCOMPARE(ZorvView::systemFont(13).family(), before.family());
}

// Work put after the next frame runs once a widget has painted, not before; in a program that paints
// nothing it runs after the fallback; with its context gone it never runs.
void tst_PlatformUi::workAfterTheNextFrame()
{
    int painted = 0;
    QWidget window;
    window.resize(50, 50);
    // The fallback of 60000 ms lies far beyond the test's waits, so a run of this work can only
    // come from a paint. The window is still hidden during the first 50 ms, hence the count of 0.
    zorvAfterNextFrame(&window, [&] { ++painted; }, 60000);
    QTest::qWait(50);
    QCOMPARE(painted, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(painted, 1);
    // A further paint must not run the work again: it is done once per call.
    window.update();
    QTest::qWait(50);
    QCOMPARE(painted, 1);

    int unpainted = 0;
    zorvAfterNextFrame(&window, [&] { ++unpainted; }, 100);
    QTRY_COMPARE(unpainted, 1);

    int orphaned = 0;
    auto *context = new QObject;
    zorvAfterNextFrame(context, [&] { ++orphaned; }, 50);
    // Deleted before the 50 ms are up; the 200 ms wait then gives the fallback ample time to show
    // that it was dropped with its context.
    delete context;
    QTest::qWait(200);
    QCOMPARE(orphaned, 0);
}

void tst_PlatformUi::tagsFindTheNearestView()
{
    QWidget root;
    auto *a = new QWidget(&root);
    // deep lies three levels below root, through an unnamed widget. shallow is added later as a
    // direct child with the same tag and takes over the result, so depth decides and not the order
    // of creation.
    auto *deep = new QWidget(new QWidget(a));
    ZorvView::setTag(deep, 7);
    QCOMPARE(ZorvView::viewWithTag(&root, 7), deep);
    auto *shallow = new QWidget(&root);
    ZorvView::setTag(shallow, 7);
    QCOMPARE(ZorvView::viewWithTag(&root, 7), shallow);
    QCOMPARE(ZorvView::viewWithTag(&root, 8), nullptr);
    // The search begins with root itself; a null start gives null instead of failing.
    ZorvView::setTag(&root, 9);
    QCOMPARE(ZorvView::viewWithTag(&root, 9), &root);
    QCOMPARE(ZorvView::viewWithTag(nullptr, 9), nullptr);
}

void tst_PlatformUi::alphaThroughOpacity()
{
    QWidget w;
    QCOMPARE(ZorvView::alpha(&w), 1.0);
    ZorvView::setAlpha(&w, 0.25);
    QCOMPARE(ZorvView::alpha(&w), 0.25);
    ZorvView::setAlpha(&w, 3);
    QCOMPARE(ZorvView::alpha(&w), 1.0);
    // Fades from the 1.0 just read. A fuzzy comparison with 0.0 passes for exactly 0 alone, so the
    // animation has to land on its end value and not merely near it.
    ZorvView::animate(&w, {ZorvView::alphaTo(&w, 0.0, 0.4, ZorvView::Curve::EaseInOut)});
    QTRY_COMPARE(ZorvView::alpha(&w), 0.0);
}

void tst_PlatformUi::fitLinesCutsToTwoLines()
{
    // At 18 pixels a full-width character, 174 holds nine to a line. The short text of four fits
    // and comes back unchanged; the long one is 11 times 6 = 66 characters, far more than two
    // lines take, and has to end in an ellipsis (U+2026).
    const QFont font = ZorvView::systemFont(18);
    const QString shortText = QStringLiteral("上传完成");
    QCOMPARE(ZorvView::fitLines(shortText, font, 174, 2), shortText);
    const QString longText = QString(QStringLiteral("文件上传失败请稍后再试")).repeated(6);
    const QString cut = ZorvView::fitLines(longText, font, 174, 2);
    QVERIFY(cut.size() < longText.size());
    QVERIFY(cut.endsWith(QChar(0x2026)));
    // What is left fits in two lines: cutting again changes nothing, cutting to one line does.
    QCOMPARE(ZorvView::fitLines(cut, font, 174, 2), cut);
    QVERIFY(ZorvView::fitLines(cut, font, 174, 1) != cut);
}

void tst_PlatformUi::navigationPushPopLifecycle_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("plain") << false;
    QTest::newRow("animated") << true;
}

void tst_PlatformUi::navigationPushPopLifecycle()
{
    QFETCH(bool, animated);
    QStringList log;
    RecordingNavDelegate delegate;
    delegate.log = &log;
    auto *root = new RecordingController(QStringLiteral("root"), &log);
    root->setObjectName(QStringLiteral("root"));
    ZorvNavigationController nav(root);
    nav.setDelegate(&delegate);
    nav.view()->resize(1024, 768);
    nav.view()->show();
    // The delegate is already set, yet showing the first screen logs no nav entry: it hears of
    // pushes and pops, not of the root coming up.
    QCOMPARE(log, QStringList({"root:didLoad", "root:willAppear", "root:didAppear"}));
    log.clear();

    auto *second = new RecordingController(QStringLiteral("second"), &log);
    second->setObjectName(QStringLiteral("second"));
    nav.pushViewController(second, animated);
    QCOMPARE(nav.topViewController(), second);
    QCOMPARE(second->navigationController(), &nav);
    // didShow is the last entry of a change, so once it is there the whole order can be compared,
    // also when an animation delays the end. The new screen's view is loaded after root has been
    // told it will disappear.
    QTRY_VERIFY(log.contains("nav:didShow:second"));
    QCOMPARE(log, QStringList({"nav:willShow:second", "root:willDisappear", "second:didLoad", "second:willAppear",
                               "root:didDisappear", "second:didAppear", "nav:didShow:second"}));
    QVERIFY(second->view()->isVisible());
    QVERIFY(!root->view()->isVisible());
    QCOMPARE(second->view()->pos(), QPoint(0, 0));
    log.clear();

    // The controller is handed back still alive and is deleted later, hence a QPointer that can be
    // compared now and be seen to turn null afterwards.
    QPointer<ZorvViewController> popped = nav.popViewControllerAnimated(animated);
    QCOMPARE(popped.data(), second);
    QCOMPARE(nav.viewControllers().size(), 1);
    QTRY_VERIFY(log.contains("nav:didShow:root"));
    // Mirror of the push, without a didLoad: root's view stayed loaded while it was covered.
    QCOMPARE(log, QStringList({"nav:willShow:root", "second:willDisappear", "root:willAppear", "second:didDisappear",
                               "root:didAppear", "nav:didShow:root"}));
    QVERIFY(root->view()->isVisible());
    QTRY_VERIFY(popped.isNull());

    // The root is never popped.
    QCOMPARE(nav.popViewControllerAnimated(animated), nullptr);
    QCOMPARE(nav.viewControllers().size(), 1);
}

void tst_PlatformUi::navigationPopToRootDeletesPopped()
{
    QStringList log;
    auto *root = new RecordingController(QStringLiteral("root"), &log);
    ZorvNavigationController nav(root);
    nav.view()->show();
    QList<QPointer<ZorvViewController>> pushed;
    for (int i = 0; i < 3; ++i) {
        auto *vc = new RecordingController(QString::number(i), &log);
        pushed.append(vc);
        // A push during a running animation ends the earlier one first.
        nav.pushViewController(vc, true);
    }
    // Root and three pushes; no push was lost although each came while the one before could still
    // be sliding.
    QCOMPARE(nav.viewControllers().size(), 4);
    QCOMPARE(nav.topViewController(), pushed.last().data());
    // The returned controllers are about to be deleted, so the list's size alone is looked at.
    const auto removed = nav.popToRootViewControllerAnimated(true);
    QCOMPARE(removed.size(), 3);
    QCOMPARE(nav.topViewController(), root);
    QTRY_VERIFY(pushed[0].isNull() && pushed[1].isNull() && pushed[2].isNull());
    QVERIFY(root->view()->isVisible());
    QCOMPARE(nav.popToRootViewControllerAnimated(false).size(), 0);
}

void tst_PlatformUi::navigationLaysOutScreensBelowStatusBar()
{
    // Screens give themselves frames of their own (the full window, or a frame already below the
    // status bar); the window's navigation controller shows each filling the area below the strip.
    ZorvWindow window;
    QStringList log;
    auto *root = new RecordingController(QStringLiteral("root"), &log);
    root->view()->setGeometry(0, 0, 1024, 768);
    ZorvNavigationController nav(root);
    nav.setLaysOutScreens(true);
    nav.view()->setParent(&window);
    // Places the navigation's view 20 down and 748 high, below the status bar; a screen that fills
    // it must therefore land at 20 in window coordinates.
    nav.view()->setGeometry(ZorvWindow::kScreenArea);
    window.setStatusBarHidden(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto inWindow = [&window](QWidget *v) { return QRect(v->mapTo(&window, QPoint(0, 0)), v->size()); };
    QCOMPARE(inWindow(root->view()), QRect(0, 20, 1024, 748));

    for (const bool animated : {false, true}) {
        auto *pushed = new RecordingController(QStringLiteral("pushed"), &log);
        // This frame already starts at 20. Kept as it is inside a parent that also starts at 20,
        // the screen would lie at 40, so the expected 20 shows that the navigation sets the frame
        // itself.
        pushed->view()->setGeometry(0, 20, 1024, 748);
        nav.pushViewController(pushed, animated);
        nav.finishTransition();
        QCOMPARE(inWindow(pushed->view()), QRect(0, 20, 1024, 748));
        nav.popViewControllerAnimated(animated);
        nav.finishTransition();
        QCOMPARE(inWindow(root->view()), QRect(0, 20, 1024, 748));
    }

    // The strip stays over everything laid on the window, and nothing but the strip covers its rows.
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 1024, 768);
    cover->show();
    // Qt keeps sibling widgets in stacking order, so the last direct child is the topmost. It is
    // polled because the strip need not be back on top at the moment cover appears.
    QTRY_COMPARE(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).last(), window.statusBar());
    QVERIFY(window.statusBar()->isVisible());
    QCOMPARE(window.statusBar()->geometry(), QRect(0, 0, 1024, 20));

    // Without layout, a navigation controller leaves its screens' frames alone.
    ZorvNavigationController plain(new RecordingController(QStringLiteral("plain"), &log));
    plain.view()->resize(400, 300);
    auto *own = new RecordingController(QStringLiteral("own"), &log);
    own->view()->setGeometry(10, 10, 100, 100);
    plain.pushViewController(own, false);
    QCOMPARE(own->view()->geometry(), QRect(10, 10, 100, 100));
}

void tst_PlatformUi::navigationPushLeavesNoFieldFocused()
{
    // A screen with a focused field is covered by one whose field comes first in the focus chain:
    // the covered field ends its editing and the new field does not begin one.
    ZorvWindow window;
    QStringList log;
    auto *root = new RecordingController(QStringLiteral("root"), &log);
    ZorvNavigationController nav(root);
    nav.view()->setParent(&window);
    nav.view()->resize(1024, 768);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *rootField = new QLineEdit(root->view());
    rootField->show();
    rootField->setFocus();
    QVERIFY(rootField->hasFocus());

    auto *second = new RecordingController(QStringLiteral("second"), &log);
    auto *secondField = new QLineEdit(second->view());
    // When Qt hides a widget that has the focus, it passes the focus along the chain, here to
    // secondField. The push has to prevent that, or the new screen would open in the middle of
    // editing.
    nav.pushViewController(second, false);
    QVERIFY(secondField->isVisible());
    QVERIFY(!rootField->hasFocus());
    QVERIFY(!secondField->hasFocus());

    // The same when the focused screen is popped away.
    secondField->setFocus();
    QVERIFY(secondField->hasFocus());
    nav.popViewControllerAnimated(false);
    QVERIFY(!rootField->hasFocus());
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

namespace {
// A screen with a button and a field at the same place on every screen, so that a tap or a key
// that got through lands on whichever screen lies there.
struct TapScreen {
    // A screen no navigation took is the test's own.
    ~TapScreen()
    {
        // A controller with a parent is deleted by that parent, so deleting it here too would take
        // it away from its owner. The QPointer is already null if the navigation deleted the
        // screen first.
        if (vc && !vc->parent())
            delete vc.data();
    }
    QPointer<RecordingController> vc;
    ZorvButton *button;
    QLineEdit *field;
    int taps = 0;
};

// Comes back on the heap because the click handler keeps the raw address of the TapScreen to count
// in; copying or moving the struct would leave the handler with the old one. The handler is bound
// to the controller and ends with it.
std::unique_ptr<TapScreen> tapScreen(const QString &name, QStringList *log)
{
    auto s = std::make_unique<TapScreen>();
    s->vc = new RecordingController(name, log);
    s->vc->view()->setGeometry(0, 0, 1024, 748);
    s->vc->view()->setAutoFillBackground(true);
    s->button = new ZorvButton(s->vc->view());
    s->button->setGeometry(100, 100, 200, 80);
    s->field = new QLineEdit(s->vc->view());
    s->field->setGeometry(100, 300, 200, 40);
    QObject::connect(s->button, &ZorvButton::clicked, s->vc, [raw = s.get()] { ++raw->taps; });
    return s;
}

// A window's navigation over a root screen, with a second screen to push; `top` pushed at once
// with `topShown`. `onButtons` is where the screens' buttons lie, in the window.
struct TapNavigation {
    // The order of the members matters. log comes before the screens that write to it, and root
    // before nav, which is built from its controller. Destruction runs the other way: nav goes
    // first, then the TapScreens delete a controller that no one took, then log and window.
    ZorvWindow window;
    QStringList log;
    std::unique_ptr<TapScreen> root = tapScreen(QStringLiteral("root"), &log);
    std::unique_ptr<TapScreen> top = tapScreen(QStringLiteral("top"), &log);
    ZorvNavigationController nav{root->vc};
    QPoint onButtons;

    explicit TapNavigation(bool topShown)
    {
        nav.setLaysOutScreens(true);
        nav.view()->setParent(&window);
        nav.view()->setGeometry(ZorvWindow::kScreenArea);
        window.show();
        window.activateWindow();
        if (topShown)
            nav.pushViewController(top->vc, false);
        // The button is 200 by 80, so (100, 40) is its middle: (200, 160) in the window, after the
        // button's own offset of (100, 100) and the 20 of the status bar. Both screens have their
        // button there, so the one point serves whichever is on top.
        onButtons = window.mapFromGlobal(root->button->mapToGlobal(QPoint(100, 40)));
    }
    // Sent to the window and not to a button, so that Qt picks the receiver as it does for real
    // input and a block by the navigation takes effect.
    void tap() { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButtons); }
};
} // namespace

void tst_PlatformUi::navigationTakesNoInputWhileItChangesScreens_data()
{
    QTest::addColumn<bool>("push");
    QTest::newRow("a tap that pushes") << true;
    QTest::newRow("a tap on back") << false;
}

// Taps that follow the one that changes the screens, and keys typed meanwhile, reach no screen until
// the change has ended: a double tap pushes one screen, or pops one.
void tst_PlatformUi::navigationTakesNoInputWhileItChangesScreens()
{
    QFETCH(bool, push);
    TapNavigation t(!push);
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    ZorvNavigationController &nav = t.nav;
    std::vector<std::unique_ptr<TapScreen>> more;
    if (push) {
        // Each tap on the root's button pushes a new screen.
        QObject::connect(t.root->button, &ZorvButton::clicked, &nav, [&] {
            more.push_back(tapScreen(QStringLiteral("more"), &t.log));
            nav.pushViewController(more.back()->vc, true);
        });
    } else {
        QObject::connect(t.top->button, &ZorvButton::clicked, &nav, [&] { nav.popViewControllerAnimated(true); });
    }
    ZorvViewController *before = nav.topViewController();

    t.tap();
    QVERIFY(nav.isTransitioning());
    ZorvViewController *shown = nav.topViewController();
    QVERIFY(shown != before);
    QLineEdit *shownField = push ? more.front()->field : t.root->field;
    // The incoming field is given the focus, so that a key that got through would leave an x in
    // it.
    shownField->setFocus();
    // Stops early if the change is over, because a tap would then rightly reach the shown screen.
    // The check after the loop makes sure that the taps did fall within the change.
    for (int i = 0; i < 3 && nav.isTransitioning(); ++i) {
        t.tap();
        QTest::keyClick(t.window.windowHandle(), Qt::Key_X);
    }
    QVERIFY(nav.isTransitioning());
    // After one push there are 2 screens, after one pop 1. The single tap counted below is the
    // first, on the screen that was left.
    QCOMPARE(nav.viewControllers().size(), push ? 2 : 1);
    QCOMPARE(nav.topViewController(), shown);
    QCOMPARE(t.root->taps + t.top->taps, 1);
    if (push)
        QCOMPARE(more.front()->taps, 0);
    QCOMPARE(shownField->text(), QString());

    // Once it has ended, the screen shown takes taps and keys.
    QTRY_VERIFY(!nav.isTransitioning());
    QCOMPARE(nav.topViewController(), shown);
    shownField->setFocus();
    QTest::keyClick(t.window.windowHandle(), Qt::Key_Y);
    QCOMPARE(shownField->text(), QStringLiteral("y"));
    // Removes the handler bound to nav alone. The counter from tapScreen() is bound to the
    // controller and goes on counting.
    QObject::disconnect(t.root->button, nullptr, &nav, nullptr);
    TapScreen *now = push ? more.front().get() : t.root.get();
    const int tapsBefore = now->taps;
    t.tap();
    QCOMPARE(now->taps, tapsBefore + 1);
}

void tst_PlatformUi::navigationEndsATouchDownAsItBegins_data()
{
    QTest::addColumn<bool>("push");
    QTest::addColumn<bool>("liftedDuringTheChange");
    QTest::newRow("push, lifted while it slides") << true << true;
    QTest::newRow("push, lifted after it") << true << false;
    QTest::newRow("pop, lifted while it slides") << false << true;
    QTest::newRow("pop, lifted after it") << false << false;
}

// A finger down on the leaving screen when the change begins ends with that screen: its release,
// during the change or after it, taps neither screen. The next touch is heard again.
void tst_PlatformUi::navigationEndsATouchDownAsItBegins()
{
    QFETCH(bool, push);
    QFETCH(bool, liftedDuringTheChange);
    TapNavigation t(!push);
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    ZorvNavigationController &nav = t.nav;

    QTest::mousePress(t.window.windowHandle(), Qt::LeftButton, {}, t.onButtons);
    if (push)
        nav.pushViewController(t.top->vc, true);
    else
        nav.popViewControllerAnimated(true);
    QVERIFY(nav.isTransitioning());
    if (!liftedDuringTheChange)
        QTRY_VERIFY(!nav.isTransitioning());
    QTest::mouseRelease(t.window.windowHandle(), Qt::LeftButton, {}, t.onButtons);
    // The counters sit in the TapScreen and can be read after a pop has deleted the screen. The
    // button goes with its screen, which is why isDown() is asked after a push alone.
    QCOMPARE(t.root->taps, 0);
    QCOMPARE(t.top->taps, 0);
    // The leaving screen's button is not left pressed for when it comes back.
    if (push)
        QVERIFY(!t.root->button->isDown());

    QTRY_VERIFY(!nav.isTransitioning());
    TapScreen *shown = push ? t.top.get() : t.root.get();
    t.tap();
    QCOMPARE(shown->taps, 1);
}

namespace {
// Every kind of surface that holds a touch, laid on a screen of the TapNavigation, with what each
// has done. Points are in the window.
struct TouchSurfaces : ZorvListDataSource, ZorvListDelegate {
    explicit TouchSurfaces(TapScreen *screen)
    {
        QWidget *v = screen->vc->view();
        scroll = new ZorvScrollView(v);
        scroll->setGeometry(400, 20, 250, 700);
        scroll->setScrollDirections(Qt::Vertical);
        scroll->setContentSize(QSize(250, 3000));
        // The callbacks count through this, so the object has to stay at its address; the test
        // holds it by unique_ptr.
        QObject::connect(scroll, &ZorvScrollView::tapped, scroll, [this] { ++scrollTaps; });
        scroll->show();

        list = new ZorvListView(v);
        list->setGeometry(700, 20, 300, 340);
        list->setDataSource(this);
        list->setDelegate(this);
        list->reloadData();
        list->show();

        auto *still = new QWidget(v);
        still->setGeometry(100, 400, 120, 120);
        new ZorvLongPressGestureRecognizer(still, [this](ZorvLongPressGestureRecognizer *) { ++recogniserLongPresses; });
        still->show();

        auto *filtered = new QWidget(v);
        filtered->setGeometry(230, 400, 120, 120);
        new MoreTouchFilter(filtered, [this] { ++filterTaps; }, [this] { ++filterLongPresses; });
        filtered->show();

        strip = new QFThumbnailPreview(screen->vc);
        // The strip brings its own view, which is moved onto the screen below; 30 files make its
        // content wider than the 300 it shows, so it can be dragged.
        strip->setScrollSize(QSize(300, 83));
        QList<std::shared_ptr<File>> files;
        for (int i = 0; i < 30; ++i)
            files << std::make_shared<File>();
        strip->setFileItemList(files);
        strip->setActiveIndex(0, false);
        strip->view()->setParent(v);
        strip->view()->move(700, 400);
        strip->view()->show();
    }
    int numberOfRows(ZorvListView *) override { return 20; }
    ZorvListCell *cellForRow(ZorvListView *, int) override { return new ZorvListCell; }
    // 20 rows of 80 make 1600 in a 340 high list, which leaves room to scroll to 500 and drag from
    // there.
    int heightForRow(ZorvListView *, int) override { return 80; }
    void didSelectRow(ZorvListView *, int) override { ++rowTaps; }

    ZorvScrollView *scroll;
    ZorvListView *list;
    QFThumbnailPreview *strip;
    int scrollTaps = 0;
    int rowTaps = 0;
    int recogniserLongPresses = 0;
    int filterTaps = 0;
    int filterLongPresses = 0;
};

// Whether a widget has been pressed.
struct PressSeen : QObject {
    bool seen = false;
    // Only looks on: returning false lets the press go to the widget it was meant for.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            seen = true;
        return false;
    }
};

// Where each surface is touched, in the window (the screens lie 20 points down).
const QPoint kOnScroll(525, 470);
// 40 below the list's top edge, which is at 20 + 20 in the window: the middle of the first row
// when the list is unscrolled.
const QPoint kOnRow(850, 80);
const QPoint kOnStill(160, 480);
const QPoint kOnFiltered(290, 480);
const QPoint kOnTile(936, 454); // the strip's third tile (index 2)

// A finger put down at `from` and moved `dy` points down in steps, through the window as a person's
// input arrives; the content offset of `view` is read while the finger is still down, then it lifts.
int dragDown(QWindow *window, ZorvScrollView *view, QPoint from, int dy)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(window, from + QPoint(0, dy * i / 10));
    // Read before the release, because the view may go on by itself once the finger is up.
    // Dragging down lowers the offset, so the result is the negated offset and the caller adds
    // where it began: from 1000 to 900 gives -900 + 1000 = 100.
    const int moved = -view->contentOffset().y();
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, dy));
    return moved;
}

// After a touch that the change cancelled, the screen's surfaces act on new touches as they would
// have before: a drag moves by its own distance, a tap taps, a long press waits for a new press.
void checkSurfacesAnswer(TapNavigation &t, TapScreen *screen, TouchSurfaces &s)
{
    QWindow *window = t.window.windowHandle();
    // Motion left over from an earlier touch would add to the distances measured below, so both
    // views must be at rest first.
    QTRY_VERIFY(!s.scroll->isDecelerating() && !s.list->isDecelerating());
    // Offset 1000 lies well inside the 3000 of content, so a drag of 100 cannot run into an end. A
    // distance left from the cancelled touch would show as a result other than 100.
    s.scroll->setContentOffset(QPoint(0, 1000));
    QCOMPARE(dragDown(window, s.scroll, kOnScroll, 100) + 1000, 100);
    QTRY_VERIFY(!s.scroll->isDragging() && !s.scroll->isDecelerating());
    s.list->setContentOffset(QPoint(0, 500));
    QCOMPARE(dragDown(window, s.list, kOnRow, 100) + 500, 100);
    QTRY_VERIFY(!s.list->isDragging() && !s.list->isDecelerating());

    const int scrollTaps = s.scrollTaps;
    QTest::mouseClick(window, Qt::LeftButton, {}, kOnScroll);
    QCOMPARE(s.scrollTaps, scrollTaps + 1);
    const int rowTaps = s.rowTaps;
    QTest::mouseClick(window, Qt::LeftButton, {}, kOnRow);
    // Polled, since the list passes a press on to a cell with a delay and the selection can come
    // after the click returns.
    QTRY_COMPARE(s.rowTaps, rowTaps + 1);
    const int filterTaps = s.filterTaps;
    QTest::mouseClick(window, Qt::LeftButton, {}, kOnFiltered);
    QCOMPARE(s.filterTaps, filterTaps + 1);
    const int buttonTaps = screen->taps;
    t.tap();
    QCOMPARE(screen->taps, buttonTaps + 1);
    ZorvScrollView *strip = s.strip->thumbnailScrollView();
    QTRY_VERIFY(!strip->isDecelerating());
    strip->setContentOffset(QPoint(0, 0));
    QTest::mousePress(window, Qt::LeftButton, {}, kOnTile);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(window, kOnTile - QPoint(10 * i, 0));
    QCOMPARE(strip->contentOffset().x(), 100);
    QTest::mouseRelease(window, Qt::LeftButton, {}, kOnTile - QPoint(100, 0));
    QTRY_VERIFY(!strip->isDragging() && !strip->isDecelerating());
    // Back to the start, so that kOnTile lies on tile 2 again, and with tile 0 active so that the
    // tap has something to change.
    strip->setContentOffset(QPoint(0, 0));
    s.strip->setActiveIndex(0, false);
    QTest::mouseClick(window, Qt::LeftButton, {}, kOnTile);
    QTRY_COMPARE(s.strip->activeIndex(), 2);

    // A long press held now fires, and only now.
    const int recognised = s.recogniserLongPresses;
    QTest::mousePress(window, Qt::LeftButton, {}, kOnStill);
    QTRY_COMPARE(s.recogniserLongPresses, recognised + 1);
    QTest::mouseRelease(window, Qt::LeftButton, {}, kOnStill);
    const int filtered = s.filterLongPresses;
    QTest::mousePress(window, Qt::LeftButton, {}, kOnFiltered);
    QTRY_COMPARE(s.filterLongPresses, filtered + 1);
    QTest::mouseRelease(window, Qt::LeftButton, {}, kOnFiltered);
}
} // namespace

void tst_PlatformUi::navigationCancelsTheTouchDownForEverySurface_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<bool>("push");
    // Seven surfaces, each with a push and a pop, give 14 rows. The names are matched again in the
    // test to choose the point to press; button is the one left to the default point.
    for (const char *surface : {"scroll view drag", "scroll view press", "list cell", "recogniser long press",
                                "filter long press", "button", "strip tile"}) {
        QTest::addRow("%s, push", surface) << QString::fromLatin1(surface) << true;
        QTest::addRow("%s, pop", surface) << QString::fromLatin1(surface) << false;
    }
}

// A touch down on any surface of the leaving screen when the change begins ends there for whatever
// held it: the scroll view's drag and press, the list cell that has the press, the long presses'
// timers, the button and the strip's tile. Its release after the change does nothing, no long press
// fires, and every surface of either screen answers the next touches as before.
void tst_PlatformUi::navigationCancelsTheTouchDownForEverySurface()
{
    QFETCH(QString, surface);
    QFETCH(bool, push);
    // The surfaces' lists outlive the screens that show them.
    std::unique_ptr<TouchSurfaces> rootOwn, topOwn;
    PressSeen cellPressed; // the list cell pressed has the press
    // A popped screen stays for the test to look at.
    QObject keeper;
    TapNavigation t(!push);
    // After a pop the test still reads the leaving screen's button and the surfaces in its view,
    // so this screen gets an owner that is declared before the navigation and outlives it.
    t.top->vc->setParent(&keeper);
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QWindow *window = t.window.windowHandle();
    ZorvNavigationController &nav = t.nav;
    rootOwn = std::make_unique<TouchSurfaces>(t.root.get());
    topOwn = std::make_unique<TouchSurfaces>(t.top.get());
    TouchSurfaces &rootSurfaces = *rootOwn;
    TouchSurfaces &topSurfaces = *topOwn;
    TapScreen *leaving = push ? t.root.get() : t.top.get();
    TapScreen *shown = push ? t.top.get() : t.root.get();
    TouchSurfaces &gone = push ? rootSurfaces : topSurfaces;
    TouchSurfaces &now = push ? topSurfaces : rootSurfaces;
    gone.scroll->setContentOffset(QPoint(0, 1000));

    // Presses go down away from where the checks touch, so that a press left behind shows.
    QPoint at = t.onButtons;
    if (surface == QLatin1String("scroll view drag"))
        at = kOnScroll;
    else if (surface == QLatin1String("scroll view press"))
        at = kOnScroll - QPoint(0, 150);
    else if (surface == QLatin1String("list cell"))
        at = kOnRow + QPoint(0, 160);
    else if (surface == QLatin1String("recogniser long press"))
        at = kOnStill;
    else if (surface == QLatin1String("filter long press"))
        at = kOnFiltered;
    else if (surface == QLatin1String("strip tile"))
        at = kOnTile - QPoint(94, 0); // the second tile
    // The innermost widget at the point gets the filter, since that is where a press handed on by
    // a list or scroll view arrives.
    QWidget *pressed = t.window.childAt(at);
    QVERIFY(pressed);
    pressed->installEventFilter(&cellPressed);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    if (surface == QLatin1String("scroll view drag")) {
        for (int i = 1; i <= 3; ++i)
            QTest::mouseMove(window, at + QPoint(0, 10 * i));
        QVERIFY(gone.scroll->isDragging());
    }
    if (surface == QLatin1String("list cell")) {
        // The cell has the press: the list has handed it on once the finger stayed still.
        QVERIFY(qobject_cast<ZorvListCell *>(pressed));
        QTRY_VERIFY(cellPressed.seen);
    }
    if (push)
        nav.pushViewController(t.top->vc, true);
    else
        nav.popViewControllerAnimated(true);
    QVERIFY(nav.isTransitioning());
    QVERIFY(!gone.scroll->isDragging());
    QTRY_VERIFY(!nav.isTransitioning());
    // The late move and release come 40 lower than the press. A surface still holding the touch
    // would take this for a drag or a tap.
    QTest::mouseMove(window, at + QPoint(0, 40));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(0, 40));
    QCOMPARE(leaving->taps, 0);
    QCOMPARE(gone.scrollTaps + gone.rowTaps + gone.filterTaps, 0);
    // In the strip rows the pressed tile was the second, so a tap that got through would make this
    // 1.
    QCOMPARE(gone.strip->activeIndex(), 0);
    QVERIFY(!leaving->button->isDown());

    checkSurfacesAnswer(t, shown, now);
    // The long presses of the leaving screen never fired: the shown screen's came after theirs would have.
    QCOMPARE(gone.recogniserLongPresses + gone.filterLongPresses, 0);
    // After a push the screen that was left can be brought back, and its surfaces have to answer
    // too. After a pop it is out of the navigation, so there is nothing to return to.
    if (push) {
        nav.popViewControllerAnimated(true);
        QTRY_VERIFY(!nav.isTransitioning());
        checkSurfacesAnswer(t, leaving, gone);
    }
}

void tst_PlatformUi::alertIsNonBlockingAndReportsButton()
{
    ZorvWindow window;
    window.show();
    AlertRecorder recorder;
    auto *alert = new ZorvAlertView(QString(), QStringLiteral("<b>网络</b>"), &recorder, QStringLiteral("确定"),
                                    {QStringLiteral("重试")});
    // The alert is deleted some time after it closes, so the test watches it through a QPointer.
    QPointer<ZorvAlertView> guard(alert);
    alert->show(&window);
    // show() returned: no nested loop.
    QCOMPARE(ZorvAlertView::visibleAlerts(), QList<ZorvAlertView *>{alert});
    QCOMPARE(alert->geometry(), window.rect());
    auto *message = alert->findChild<QLabel *>(QStringLiteral("alertMessage"));
    QVERIFY(message);
    // Message text can contain markup characters; as plain text the tags are shown as typed and
    // not turned into bold.
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), QStringLiteral("<b>网络</b>"));
    QCOMPARE(alert->buttons().size(), 2);
    QCOMPARE(alert->buttons().at(0)->title(), QStringLiteral("确定"));
    // Index 0 is the button given first and 1 the first of the further titles, so this tap has to
    // report 1, once.
    QTest::mouseClick(alert->buttons().at(1), Qt::LeftButton);
    QCOMPARE(recorder.clicked, QList<int>{1});
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    QTRY_VERIFY(guard.isNull());
}

void tst_PlatformUi::reachabilityReadsSimulatedStatus()
{
    ZorvReachability::setSimulatedStatus(1);
    std::unique_ptr<ZorvReachability> internet(ZorvReachability::reachabilityForInternetConnection());
    std::unique_ptr<ZorvReachability> wifi(ZorvReachability::reachabilityForLocalWiFi());
    std::unique_ptr<ZorvReachability> host(ZorvReachability::reachabilityWithHostName(QStringLiteral("127.0.0.1")));
    QObject context;
    QList<QObject *> posted;
    // The object carried by a notification is the ZorvReachability that posted it, which tells the
    // three senders apart.
    ZorvNotificationCenter::defaultCenter().addObserver(&context, ZorvReachability::kChangedNotification,
                                                        [&](const ZorvNotification &n) {
                                                            posted.append(n.object.value<QObject *>());
                                                        });
    internet->startNotifier();
    wifi->startNotifier();
    host->startNotifier();
    QCOMPARE(internet->currentReachabilityStatus(), 1);
    QCOMPARE(wifi->currentReachabilityStatus(), 1);

    ZorvReachability::setSimulatedStatus(2);
    // Status 2 reaches the internet and host objects as 2 but the local Wi-Fi one as 0, while
    // status 1 above gave 1 for both that were read.
    QCOMPARE(internet->currentReachabilityStatus(), 2);
    QCOMPARE(wifi->currentReachabilityStatus(), 0);
    QCOMPARE(host->currentReachabilityStatus(), 2);
    // One post from each started notifier, delivered before setSimulatedStatus() returns, as no
    // event loop runs in between.
    QCOMPARE(posted.size(), 3);
    QVERIFY(posted.contains(internet.get()) && posted.contains(wifi.get()) && posted.contains(host.get()));

    posted.clear();
    ZorvReachability::setSimulatedStatus(2);
    QVERIFY(posted.isEmpty());

    wifi->stopNotifier();
    ZorvReachability::setSimulatedStatus(0);
    QCOMPARE(posted.size(), 2);
    QVERIFY(!posted.contains(wifi.get()));
    // The simulated status is static and would otherwise stay for the tests that follow.
    ZorvReachability::clearSimulatedStatus();
}

// A sheet shown from a rectangle lies beside it, never over it, with its arrow's tip on the rectangle's
// edge; it opens away from the edge the rectangle is near, on the side where it fits.
void tst_PlatformUi::actionSheetFromRect_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("side"); // where the list lies: below, above, right, left
    // rows counts the cancel button, so the sheet gets rows - 1 other titles: 14 rows are 13
    // choices and cancel. The last entry has room neither below nor above for that many, although
    // its rectangle is near the top.
    QTest::newRow("near the top: below") << QRect(957, 10, 20, 20) << 2 << "below";
    QTest::newRow("a bar button near the top right: below") << QRect(823, 10, 66, 33) << 1 << "below";
    QTest::newRow("near the bottom: above") << QRect(500, 720, 60, 30) << 3 << "above";
    QTest::newRow("near the bottom left corner: above") << QRect(10, 720, 40, 40) << 3 << "above";
    QTest::newRow("near the left: to its right") << QRect(10, 400, 40, 40) << 2 << "right";
    QTest::newRow("near the right: to its left") << QRect(920, 500, 20, 20) << 2 << "left";
    QTest::newRow("in the middle: below") << QRect(400, 300, 100, 40) << 2 << "below";
    QTest::newRow("near the top, too long for below or above: beside") << QRect(400, 150, 40, 40) << 14 << "right";
}

void tst_PlatformUi::actionSheetFromRect()
{
    QFETCH(QRect, anchor);
    QFETCH(int, rows);
    QFETCH(QString, side);
    ZorvWindow window;
    window.show();
    SheetRecorder recorder;
    QStringList others;
    for (int i = 0; i < rows - 1; ++i)
        others << QStringLiteral("选项%1").arg(i);
    auto *sheet = new ZorvActionSheet(QString(), &recorder, QStringLiteral("取消"), QString(), others);
    sheet->showFromRect(anchor, &window, true);
    const QRect panel = sheet->panel()->geometry();
    QVERIFY(window.rect().contains(panel));
    QVERIFY2(!panel.intersects(anchor), qPrintable(QStringLiteral("panel %1,%2 %3x%4")
                                                      .arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height())));
    // QRect's right() and bottom() are the last pixels inside, so a tip on the lower or right edge
    // can lie one past the panel. Hence the panel is widened by 1: above a rectangle that begins
    // at y 720 the panel ends at 719 and the tip is at 720.
    const QPoint tip = sheet->arrowTip();
    QVERIFY(panel.adjusted(0, 0, 1, 1).contains(tip));
    // The depth that the arrow takes from one side of the panel; no button may reach into it.
    const int arrow = 13;
    // Panel and rectangle touch without overlapping: for the rectangle (400, 300, 100, 40)
    // bottom() is 339, so the panel and the tip both begin at 340. The other three branches check
    // the same for their sides.
    if (side == QLatin1String("below")) {
        QCOMPARE(sheet->arrowDirection(), ZorvPopoverArrowDirectionUp);
        QCOMPARE(panel.top(), anchor.bottom() + 1);
        QCOMPARE(tip.y(), anchor.bottom() + 1);
        QVERIFY(tip.x() >= anchor.left() && tip.x() <= anchor.right());
        QVERIFY(sheet->buttons().first()->y() >= arrow);
    } else if (side == QLatin1String("above")) {
        QCOMPARE(sheet->arrowDirection(), ZorvPopoverArrowDirectionDown);
        QCOMPARE(panel.bottom(), anchor.top() - 1);
        QCOMPARE(tip.y(), anchor.top());
        QVERIFY(tip.x() >= anchor.left() && tip.x() <= anchor.right());
        QVERIFY(sheet->buttons().last()->geometry().bottom() < panel.height() - arrow);
    } else if (side == QLatin1String("right")) {
        QCOMPARE(sheet->arrowDirection(), ZorvPopoverArrowDirectionLeft);
        QCOMPARE(panel.left(), anchor.right() + 1);
        QCOMPARE(tip.x(), anchor.right() + 1);
        QVERIFY(tip.y() >= anchor.top() && tip.y() <= anchor.bottom());
        QVERIFY(sheet->buttons().first()->x() >= arrow);
    } else {
        QCOMPARE(sheet->arrowDirection(), ZorvPopoverArrowDirectionRight);
        QCOMPARE(panel.right(), anchor.left() - 1);
        QCOMPARE(tip.x(), anchor.left());
        QVERIFY(tip.y() >= anchor.top() && tip.y() <= anchor.bottom());
        QVERIFY(sheet->buttons().first()->geometry().right() < panel.width() - arrow);
    }
    // The rows lie inside the frame, none under another.
    for (ZorvButton *b : sheet->buttons())
        QVERIFY(sheet->panel()->rect().contains(b->geometry()));
    // The picture is named after the part of the row's name before the colon, with spaces turned
    // into hyphens and commas taken out: "in the middle: below" gives
    // actionsheet-in-the-middle.png.
    saveScreen(&window, QStringLiteral("actionsheet-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())
                                                                    .section(QLatin1Char(':'), 0, 0)
                                                                    .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                                    .replace(QLatin1Char(','), QString())));
    QTest::mouseClick(sheet->buttons().at(0), Qt::LeftButton);
    QCOMPARE(recorder.clicked, QList<int>{0});
}

// The sheet's frame, the indexes and the cancel by a tap outside it.
void tst_PlatformUi::actionSheetButtons()
{
    ZorvWindow window;
    window.show();
    SheetRecorder recorder;
    auto *sheet = new ZorvActionSheet(QStringLiteral("上传"), &recorder, QStringLiteral("取消"), QStringLiteral("删除"),
                                      {QStringLiteral("拍照"), QStringLiteral("相册")});
    // The delete title comes first, then the others in their order, and cancel last: index 0, then
    // 1 and 2, then 3. The click below on index 2 is therefore the second choice.
    QCOMPARE(sheet->buttonTitles(), QStringList({"删除", "拍照", "相册", "取消"}));
    QCOMPARE(sheet->cancelButtonIndex(), 3);
    sheet->showFromRect(QRect(400, 100, 100, 40), &window, true);
    // Only the rounded frame is painted: the panel's corners stay clear.
    QVERIFY(sheet->panel()->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(!sheet->panel()->autoFillBackground());
    QTest::mouseClick(sheet->buttons().at(2), Qt::LeftButton);
    QCOMPARE(recorder.clicked, QList<int>{2});

    // A tap outside the list is the cancel button.
    auto *second = new ZorvActionSheet(QString(), &recorder, QStringLiteral("取消"), QString(), {QStringLiteral("拍照")});
    second->showFromRect(QRect(400, 100, 100, 40), &window, false);
    QVERIFY(dismissalsDone());
    // This sheet has no delete title, so its one choice is 0 and cancel is 1. The point (5, 5) is
    // far from the panel beside the rectangle at 400 and is taken by the sheet itself, which
    // reports cancel.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(recorder.clicked, (QList<int>{2, 1}));
}

// A centred wrapped title or notice keeps its line count but breaks near its middle: no line holds a
// lone character and the lines differ by a character or two.
void tst_PlatformUi::balancedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    // With full-width characters as wide as the font size, 19 of them at 14 need 266 in a width of
    // 256, so a plain wrap would leave one alone on the second line. Balanced, they part into
    // about 10 and 9. The next row is again just too long: 20 characters at 16 fill the 320 and
    // the comma is left over.
    QTest::newRow("sheet title") << "正在上传中的任务也会被删除，是否清空？" << 14 << 256 << 2;
    QTest::newRow("one character over") << "当前目录没有子目录,点击下方按钮新建子目录" << 16 << 320 << 2;
    QTest::newRow("three lines") << "您的版本较旧,您可以去应用商店进行升级,或继续使用当前的版本直到下次启动" << 18 << 260 << 3;
    QTest::newRow("one line stays") << "是否清空？" << 14 << 256 << 1;
}

void tst_PlatformUi::balancedLines()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(int, width);
    QFETCH(int, lines);
    QLabel label;
    label.setFont(ZorvView::systemFont(size));
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignCenter);
    label.setText(text);
    label.setGeometry(0, 0, width, 200);
    ZorvLabel::balanceLines(&label);
    // The label keeps its frame and its text; the narrower wrap shows in contentsRect(), which the
    // layout below uses as its width.
    QCOMPARE(label.geometry(), QRect(0, 0, width, 200));
    QCOMPARE(label.text(), text);
    // The lines as the label wraps them in its narrowed width.
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<int> lengths;
    // A line has to get its width before its text length means anything, and createLine() gives an
    // invalid line when the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        lengths.append(line.textLength());
    }
    layout.endLayout();
    QCOMPARE(lengths.size(), lines);
    const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
    QVERIFY2(lines == 1 || *shortest > 1, qPrintable(text));
    QVERIFY2(*longest - *shortest <= 2, qPrintable(QStringLiteral("%1 / %2").arg(*shortest).arg(*longest)));
}

void tst_PlatformUi::chineseBreaksBetweenWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("words");
    const auto words = [](const char *list) { return QString::fromUtf8(list).split(QLatin1Char(' ')); };
    // Alert messages (16 points in 260), notices of the pickers (16 points), toasts (18 points in 174
    // or, beside an icon, 124), labels of dialogs.
    QTest::newRow("carrier, first launch") << QStringLiteral("正在使用3G网络，流量费用由运营商收取") << 16 << 260
                                           << words("运营商 流量 费用 收取 网络");
    QTest::newRow("carrier, switched") << QStringLiteral("已切换为3G网络，流量费用由运营商收取") << 16 << 260
                                       << words("运营商 流量 费用 收取 切换");
    // The same sentence comes again at another width, so that the breaks fall in different places
    // among the same words.
    QTest::newRow("carrier, narrow") << QStringLiteral("正在使用3G网络，流量费用由运营商收取") << 16 << 150
                                     << words("运营商 流量 费用 收取 网络 使用");
    QTest::newRow("no subfolders") << QStringLiteral("当前目录没有子目录,点击下方按钮新建子目录") << 16 << 240
                                   << words("点击 目录 下方 按钮 新建");
    QTest::newRow("no subfolders, narrow") << QStringLiteral("当前目录没有子目录,点击下方按钮新建子目录") << 16 << 170
                                           << words("点击 目录 下方 按钮 新建");
    QTest::newRow("no topics") << QStringLiteral("暂无主题,点击下方按钮新建主题") << 16 << 150
                               << words("主题 点击 下方 按钮 新建");
    QTest::newRow("space short") << QStringLiteral("您的空间不足，转存到精品主题中的内容不会占据您的空间") << 16 << 208
                                 << words("主题 内容 空间 精品 转存 占据");
    QTest::newRow("space short, wide") << QStringLiteral("您的空间不足，转存到精品主题中的内容不会占据您的空间") << 16 << 240
                                       << words("主题 内容 空间 精品 转存 占据");
    QTest::newRow("same name, toast") << QStringLiteral("对不起，已有相同名称") << 18 << 124 << words("相同 名称 已有");
    QTest::newRow("apply to view") << QStringLiteral("该文件所在的主题需要申请后才可查看") << 16 << 260
                                   << words("主题 查看 申请 需要 文件");
    QTest::newRow("apply to view, narrow") << QStringLiteral("该文件所在的主题需要申请后才可查看") << 16 << 130
                                           << words("主题 查看 申请 需要 文件");
    QTest::newRow("upgrade") << QStringLiteral("您的版本较旧,您可以去appstore进行升级,或继续使用") << 16 << 260
                             << words("进行 升级 继续 使用 版本");
    QTest::newRow("upgrade, three lines") << QStringLiteral("您的版本较旧,您可以去应用商店进行升级,或继续使用当前的版本直到下次启动")
                                          << 18 << 260 << words("进行 升级 继续 使用 版本 启动 当前");
    QTest::newRow("forbidden words") << QStringLiteral("主题名中包含非法字符:违禁词") << 18 << 174
                                     << words("主题 包含 非法 字符 违禁词");
    QTest::newRow("prompt") << QStringLiteral("请选择要上传的文件后再点击上传按钮进行提示") << 16 << 150
                            << words("选择 上传 文件 点击 按钮 进行 提示");
}

// A label wraps Chinese text between words or after punctuation, never inside one of the words named,
// and its last line never holds one character alone; every character is shown, in order, in the width.
void tst_PlatformUi::chineseBreaksBetweenWords()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(int, width);
    QFETCH(QStringList, words);
    ZorvLabel label;
    label.setFontSize(size);
    label.setLineBreakMode(ZorvLabel::WordWrap);
    label.setNumberOfLines(0);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setText(text);
    label.setGeometry(0, 0, width, 400);
    const QStringList lines = label.displayedLines();
    QVERIFY(!label.isTruncated());
    // Joined without a separator the lines must give the text back exactly, so no character is
    // lost or repeated at a break, spaces included.
    QCOMPARE(lines.join(QString()), text);
    const QFontMetricsF fm(label.font());
    int at = 0;
    // Collects the offset in the text at which each line ends. The last entry is the end of the
    // text and no break, so it is removed before the words are checked.
    QList<int> ends;
    for (const QString &line : lines) {
        // A blank at the end may hang over the edge, so it is not measured; 0.5 allows for
        // rounding.
        QVERIFY2(fm.horizontalAdvance(line.trimmed()) <= width + 0.5, qPrintable(line));
        at += int(line.size());
        ends << at;
    }
    ends.removeLast();
    for (const QString &word : words) {
        const int start = int(text.indexOf(word));
        QVERIFY2(start >= 0, qPrintable(word));
        // Looks at each place where the word occurs. A break may lie at its start or its end but
        // not between: in the first row 流量 starts at 9, so breaks at 9 and 11 are fine and one at
        // 10 fails.
        for (int from = start; from >= 0; from = int(text.indexOf(word, from + 1)))
            for (int end : ends)
                QVERIFY2(end <= from || end >= from + word.size(),
                         qPrintable(QStringLiteral("%1 broken in: %2").arg(word, lines.join(QStringLiteral(" / ")))));
    }
    if (lines.size() > 1) {
        // Punctuation and blanks are not counted, so one character followed by a full stop still
        // fails.
        int letters = 0;
        for (QChar c : lines.last())
            letters += !c.isSpace() && !c.isPunct();
        QVERIFY2(letters > 1, qPrintable(lines.join(QStringLiteral(" / "))));
    }
    // The size it reports holds the lines.
    const QSizeF fits = ZorvLabel::textSize(text, label.font(), QSizeF(width, 400), 0, ZorvLabel::WordWrap);
    QVERIFY(fits.height() >= lines.size() * fm.lineSpacing() - 1);
}

// Every scroll area of the window scrolls with the tablet's indicators: laid over the view's edge, thin,
// without arrow buttons, gone once the view has stopped.
void tst_PlatformUi::scrollIndicators_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("vertical") << Qt::Vertical;
    QTest::newRow("horizontal") << Qt::Horizontal;
}

void tst_PlatformUi::scrollIndicators()
{
    QFETCH(Qt::Orientation, orientation);
    ZorvWindow window;
    auto *text = new QPlainTextEdit(&window);
    // Without wrapping, the lines of 300 characters run far past the width of 400 and the 200
    // lines past the height of 300, so both bars have a range to scroll.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFrameShape(QFrame::NoFrame);
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("第%1行 %2\n").arg(i).arg(QString(300, QLatin1Char('x')));
    text->setPlainText(lines);
    text->setGeometry(100, 100, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar *bar = orientation == Qt::Vertical ? text->verticalScrollBar() : text->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // The bar takes no room from the text: the viewport covers the whole area.
    QCOMPARE(text->viewport()->geometry(), QRect(0, 0, 400, 300));
    const int across = orientation == Qt::Vertical ? bar->width() : bar->height();
    const int along = orientation == Qt::Vertical ? bar->height() : bar->width();
    QVERIFY2(across <= 10, qPrintable(QString::number(across)));
    // No arrow buttons: the moving part reaches both ends of the bar.
    QStyleOptionSlider option;
    // Filled in by hand because the bar's own initStyleOption() is protected.
    option.initFrom(bar);
    option.orientation = orientation;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.rect = bar->rect();
    for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        QVERIFY(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    // Asks the style for the slider at both ends of the range without moving the bar, which would
    // bring the indicator up too early.
    option.sliderPosition = option.sliderValue = bar->minimum();
    const QRect first = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    option.sliderPosition = option.sliderValue = bar->maximum();
    const QRect last = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QCOMPARE(orientation == Qt::Vertical ? first.top() : first.left(), 0);
    // bottom() and right() are the last pixel inside, so a slider that reaches the end of a bar
    // 300 long gives 299.
    QCOMPARE(orientation == Qt::Vertical ? last.bottom() : last.right(), along - 1);
    // Shown while the view scrolls, faded out after.
    bar->setValue(bar->maximum() / 2);
    const ZorvScrollIndicatorFader *fader = ZorvScrollIndicatorFader::of(bar);
    QVERIFY(fader);
    QCOMPARE(fader->opacity(), 1.0);
    // Taken while it shows: waiting for the window to rest would wait for the fade.
    saveScreen(&window, QStringLiteral("scroll-indicator-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())),
               ScreenShot::Wait::NotAtAll);
    QTRY_COMPARE(fader->opacity(), 0.0);
}

// The client's own scroll views show the same indicators: along the edge they scroll by, only while they
// move and only with more content than room, letting every press through.
void tst_PlatformUi::scrollViewIndicators_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSize>("content");
    QTest::addColumn<bool>("shown");
    QTest::newRow("vertical, long") << Qt::Vertical << QSize(400, 2000) << true;
    QTest::newRow("vertical, fits") << Qt::Vertical << QSize(400, 300) << false;
    QTest::newRow("horizontal, wide") << Qt::Horizontal << QSize(1600, 300) << true;
}

void tst_PlatformUi::scrollViewIndicators()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSize, content);
    QFETCH(bool, shown);
    ZorvWindow window;
    auto *view = new ZorvScrollView(&window);
    view->setScrollDirections(orientation);
    view->setGeometry(100, 100, 400, 300);
    view->setContentSize(content);
    view->contentView()->setStyleSheet(QStringLiteral("background: white;"));
    view->contentView()->setAttribute(Qt::WA_StyledBackground);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ZorvScrollIndicators *indicators = ZorvScrollIndicators::of(view);
    QVERIFY(indicators);
    QScrollBar *bar = orientation == Qt::Vertical ? indicators->verticalIndicator() : indicators->horizontalIndicator();
    QScrollBar *other = orientation == Qt::Vertical ? indicators->horizontalIndicator() : indicators->verticalIndicator();
    const ZorvScrollIndicatorFader *fader = ZorvScrollIndicatorFader::of(bar);
    QVERIFY(fader);
    // At rest nothing shows.
    QCOMPARE(fader->opacity(), 0.0);
    QVERIFY(other->isHidden());
    // Moves the content from code, by 200 along the axis tested. This counts as scrolling and
    // brings up the indicator if the content is longer than the view.
    view->setContentOffset(orientation == Qt::Vertical ? QPoint(0, 200) : QPoint(200, 0));
    QCOMPARE(bar->isVisible(), shown);
    if (!shown)
        return;
    QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    if (orientation == Qt::Vertical) {
        // The bar lies along the inner right edge of the 400 by 300 view: its last column is 399
        // and it runs the full 300. The horizontal one ends at row 299 and is 400 long.
        QCOMPARE(bar->geometry().right(), 399);
        QVERIFY(bar->width() <= 10);
        QCOMPARE(bar->geometry().height(), 300);
    } else {
        QCOMPARE(bar->geometry().bottom(), 299);
        QVERIFY(bar->height() <= 10);
        QCOMPARE(bar->geometry().width(), 400);
    }
    // The bar's value is the content offset itself, not a share of it.
    QCOMPARE(bar->value(), 200);
    QCOMPARE(fader->opacity(), 1.0);
    saveScreen(&window,
               QStringLiteral("scrollview-indicator-%1.png")
                   .arg(QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0)),
               ScreenShot::Wait::NotAtAll);
    QTRY_COMPARE(fader->opacity(), 0.0);
}

QTEST_MAIN(tst_PlatformUi)
// A disabled button drawn from its normal look is dimmed, as the tablet draws one; a button that
// has a disabled look of its own shows that instead.
void tst_PlatformUi::disabledButtonDimsWithoutALookOfItsOwn_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("disabledLook"); // none, background, image, titleColor, title
    QTest::addColumn<bool>("dimmed");
    QTest::newRow("enabled") << true << "none" << false;
    QTest::newRow("disabled, normal look only") << false << "none" << true;
    // A disabled title changes the words but not how they look, so the button still counts as
    // drawn from its normal look.
    QTest::newRow("disabled title only: still the normal look") << false << "title" << true;
    QTest::newRow("disabled background") << false << "background" << false;
    QTest::newRow("disabled image") << false << "image" << false;
    QTest::newRow("disabled title colour") << false << "titleColor" << false;
}

void tst_PlatformUi::disabledButtonDimsWithoutALookOfItsOwn()
{
    QFETCH(bool, enabled);
    QFETCH(QString, disabledLook);
    QFETCH(bool, dimmed);
    ZorvButton button;
    button.setBackgroundImage(ZorvImage::named(QStringLiteral("save_btn_normal")));
    button.setTitle(QStringLiteral("保存"));
    // Adds the one disabled look named by the row; none matches no branch and leaves the normal
    // look alone.
    if (disabledLook == QLatin1String("background"))
        button.setBackgroundImage(ZorvImage::named(QStringLiteral("save_btn_hover")), ZorvButton::Disabled);
    else if (disabledLook == QLatin1String("image"))
        button.setImage(ZorvImage::named(QStringLiteral("refresh_normal")), ZorvButton::Disabled);
    else if (disabledLook == QLatin1String("titleColor"))
        button.setTitleColor(Qt::gray, ZorvButton::Disabled);
    else if (disabledLook == QLatin1String("title"))
        button.setTitle(QStringLiteral("保存中"), ZorvButton::Disabled);
    // The look is set while the button is still enabled, so disabling has to pick it up by itself.
    button.setEnabled(enabled);
    QCOMPARE(button.currentState(), enabled ? ZorvButton::Normal : ZorvButton::Disabled);
    QCOMPARE(button.drawsDimmed(), dimmed);
}

// A label sized to a text it cuts is as wide as the cut text and draws that same text in its frame.
void tst_PlatformUi::labelSizedToItsCutTextDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSizeF>("bounds");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("drawn");
    const QString name = QStringLiteral("一个名字很长很长很长的文件夹");
    // The name has 14 characters, 196 pixels at 14 each, for a width of 160. That holds 11, or
    // 154, so 10 characters and the ellipsis remain: 5 before it and 5 after it in the middle, all
    // before it for the tail, all after it for the head.
    QTest::newRow("middle") << name << int(ZorvLabel::TruncateMiddle) << QSizeF(160, 20) << 1
                            << QStringList{QStringLiteral("一个名字很…长的文件夹")};
    QTest::newRow("tail") << name << int(ZorvLabel::TruncateTail) << QSizeF(160, 20) << 1
                          << QStringList{QStringLiteral("一个名字很长很长很长…")};
    QTest::newRow("head") << name << int(ZorvLabel::TruncateHead) << QSizeF(160, 20) << 1
                          << QStringList{QStringLiteral("…很长很长很长的文件夹")};
    // A width of 112 holds 8 characters. The first line ends early, after 一个, so that 名字 stays
    // whole, and the second carries 7 characters and the ellipsis.
    QTest::newRow("two lines") << name + QStringLiteral("里面还有很多很多的文件")
                               << int(ZorvLabel::TruncateTail) << QSizeF(112, 40) << 2
                               << QStringList{QStringLiteral("一个"), QStringLiteral("名字很长很长很…")};
}

void tst_PlatformUi::labelSizedToItsCutTextDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QSizeF, bounds);
    QFETCH(int, lines);
    QFETCH(QStringList, drawn);
    ZorvLabel label(text);
    label.setFontSize(14);
    label.setNumberOfLines(lines);
    label.setLineBreakMode(ZorvLabel::LineBreakMode(mode));
    const QSizeF fits = label.sizeThatFits(bounds);
    label.sizeToFitWithin(bounds);
    // Drawn from the label's new, tighter frame. Cutting once more there would give a shorter text
    // than the one expected.
    QCOMPARE(label.displayedLines(), drawn);
    QVERIFY(label.isTruncated());
    const QFontMetricsF fm(label.font());
    qreal widest = 0;
    for (const QString &line : drawn)
        widest = qMax(widest, fm.horizontalAdvance(line));
    QVERIFY2(qAbs(fits.width() - widest) < 1, qPrintable(QString::number(fits.width())));
    // Widget widths are whole pixels; rounding up keeps the last fraction of a glyph inside, where
    // rounding down could cut the text again.
    QCOMPARE(label.width(), qCeil(widest));
}

#include "tst_platformui.moc"
