/*
 * Drives the static calls of ZorvUIManager against a launched application and checks the widgets
 * that result: screens on the navigation stack, modal dialogs, hint toasts, busy overlays and view
 * transitions. Every test gets a new delegate from init() and loses it in cleanup(), and reaches
 * the window and the navigation stack through it. Dialogs are also followed through the
 * ZorvModalViewManager singleton, which is not rebuilt with the delegate and so has to be emptied
 * between tests. Time is scaled down, so fades run in a few milliseconds; states that come about
 * later are awaited with the QTRY macros, the others are compared at once.
 */
#include "BasedMainViewController.h"
#include "HintView.h"
#include "ZorvAlertView.h"
#include "ModalViewController.h"
#include "TestEnv.h"
#include "ViewController.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvReachability.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Two empty screens that differ in nothing but their class, which is what the different-class push
// compares.
class ScreenA : public BasedMainViewController
{
    Q_OBJECT
};
class ScreenB : public BasedMainViewController
{
    Q_OBJECT
};

// A dialog that counts the calls it gets from the frame.
class CountingDialog : public ModalViewController
{
    Q_OBJECT
public:
    using ModalViewController::ModalViewController;
    // The overrides only count and do not call the base class, so a count of 1 means exactly one
    // call arrived since the dialog was made.
    int willAppear = 0, willDisappear = 0, didAppear = 0;
    void viewWillAppear(bool) override { ++willAppear; }
    void viewWillDisappear(bool) override { ++willDisappear; }
    void viewDidAppear(bool) override { ++didAppear; }
};
} // namespace

class tst_UiManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared, with init() and cleanup() around each data
    // row and not just around each test. A slot ending in _data fills the table for the slot of
    // the same name without the ending.
    void initTestCase();
    void init();
    void cleanup();
    void pushPopAndPopToRoot();
    void pushIfDifferentClass();
    void modalPresentAndDismiss_data();
    void modalPresentAndDismiss();
    void modalTakesTheKeysAndGivesThemBack_data();
    void modalTakesTheKeysAndGivesThemBack();
    void modalRefusesRepeatsAndStrangers();
    void modalChangesAreTold();
    void modalBackdropTapDoesNotClose();
    void modalActivityCover();
    void modalPanelIsAScrollView();
    void modalInWindowIsCentred();
    void hintTypes_data();
    void hintTypes();
    void hintWithTitleAtPoint();
    void hintShowsItsWholeText_data();
    void hintShowsItsWholeText();
    void hintNearTheTopStaysInside();
    void hintIsOpaque_data();
    void hintIsOpaque();
    void hintStaysOverViewsShownLater();
    void busyOverlays();
    void busyOverlayLayout_data();
    void busyOverlayLayout();
    void transitionCodes_data();
    void transitionCodes();

private:
    // Members are destroyed in reverse order, so a delegate still alive at the end goes before the
    // environment it was launched in. Keep this order.
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
};

// Runs once, before the first init(), since the delegate is launched inside this environment. A
// factor of 1 is real time, so with 0.02 a hint of 1.5 s holds for about 30 ms and one of 600 s
// for about 12 s.
void tst_UiManager::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    ZorvTimeScale::setFactor(0.02);
    // Fixes the reported reachability, so that the tests do not depend on the network of the
    // machine they run on.
    ZorvReachability::setSimulatedStatus(1);
}

// Leaves exactly one controller on the stack, the root, because the tests count from there. The
// pop is not animated, so the stack is settled when the test starts. If the launch fails, Qt Test
// skips the test function itself.
void tst_UiManager::init()
{
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    QVERIFY(ZorvApplication::launch(mDelegate.get()));
    // The start page's sign-in screen (nothing remembered) off the stack.
    mDelegate->navController()->popToRootViewControllerAnimated(false);
}

// The order matters: dialogs are dismissed while the views they sit in still exist, then the
// delegate goes. No event loop runs between tests, so the deferred deletes are sent by hand;
// otherwise widgets of one test could live on into the next.
void tst_UiManager::cleanup()
{
    ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
    mDelegate.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Follows the stack size through pushes and pops: 1 for the root, 2 after a, 3 after b, then back
// down. The pops take the popped controllers with them, so b is not touched after its pop and a is
// watched through a guard.
void tst_UiManager::pushPopAndPopToRoot()
{
    ZorvNavigationController *nav = ZorvUIManager::mainNavigationController();
    QCOMPARE(nav, mDelegate->navController());
    QCOMPARE(ZorvUIManager::rootViewController(), mDelegate->viewController());
    // The start page is on top: nothing to pop.
    QVERIFY(!ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(true));
    // The refused pop above must leave the root in place, although it was asked for with
    // animation.
    QCOMPARE(nav->viewControllers().size(), 1);

    auto *a = new ScreenA;
    auto *b = new ScreenB;
    QPointer<ScreenA> aGuard(a);
    // The screen pushes itself here, where b is pushed through the manager. Both ways must end on
    // the same stack, which the size of 3 below confirms.
    a->appearView();
    ZorvUIManager::showViewControllerWithNavigationController(b, false);
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), b);
    QCOMPARE(nav->viewControllers().size(), 3);
    // The covered screen must be hidden as well as the new one shown, and this may take until a
    // later event, so it is awaited.
    QTRY_VERIFY(b->view()->isVisible() && !a->view()->isVisible());

    // A screen that is not on top does not leave.
    a->disappearView();
    QCOMPARE(nav->viewControllers().size(), 3);

    // Without animation the pop is complete on return, so the new top and its visibility are
    // compared without waiting.
    QVERIFY(ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false));
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), a);
    QVERIFY(a->view()->isVisible());

    // The pop to the root follows while the animated push may still be running. The root must be
    // on top at once; only the release of the screens below may come later.
    ZorvUIManager::showViewControllerWithNavigationController(new ScreenB, true);
    ZorvUIManager::gotoRootViewWithAnimated(true);
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), mDelegate->viewController());
    QTRY_VERIFY(aGuard.isNull());
    QVERIFY(mDelegate->viewController()->startPage()->view()->isVisible());
}

void tst_UiManager::pushIfDifferentClass()
{
    auto *a = new ScreenA;
    QVERIFY(ZorvUIManager::showDifferentClassViewControllerWithNavigationController(a, false));
    auto *again = new ScreenA;
    QVERIFY(!ZorvUIManager::showDifferentClassViewControllerWithNavigationController(again, false));
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), a);
    // A refused controller stays with the caller, so the test frees it here. An accepted one
    // belongs to the stack and must not be deleted.
    delete again;
    // Class equality, not kind: a subclass of the top's base class is another class.
    auto *b = new ScreenB;
    QVERIFY(ZorvUIManager::showDifferentClassViewControllerWithNavigationController(b, false));
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), b);
    // Null is answered with false, just like a repeated class, and the top screen remains.
    QVERIFY(!ZorvUIManager::showDifferentClassViewControllerWithNavigationController(nullptr, false));
}

// Both rows must reach the same end state. The flag decides whether the states in between are
// looked at too.
void tst_UiManager::modalPresentAndDismiss_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("plain") << false;
    QTest::newRow("animated") << true;
}

void tst_UiManager::modalPresentAndDismiss()
{
    QFETCH(bool, animated);
    // Centred on the 1024 x 768 screen: (1024 - 600) / 2 = 212 and (768 - 400) / 2 = 184.
    const QRect panel(212, 184, 600, 400);
    auto *dialog = new CountingDialog(panel);
    // Presenting hands the dialog over, and it is freed after its dismissal. The guard shows when,
    // and no line may use the plain pointer from then on.
    QPointer<CountingDialog> guard(dialog);
    ZorvUIManager::showModelViewControllerInTopView(dialog, animated);
    ZorvModalViewManager *manager = ZorvModalViewManager::instance();
    QCOMPARE(manager->presentedDialogs(), QList<ModalViewController *>{dialog});
    QCOMPARE(dialog->willAppear, 1);
    QWidget *top = ZorvUIManager::getNavigationControllerTopViewController()->view();
    QCOMPARE(dialog->view()->parentWidget(), top);
    // The dialog's view covers the whole screen as a backdrop; the rectangle given to the
    // constructor places only the panel within it.
    QCOMPARE(dialog->view()->geometry(), QRect(0, 0, 1024, 768));
    if (animated) {
        // It starts faded out with the panel one view height lower.
        QCOMPARE(ZorvView::alpha(dialog->view()), 0.0);
        // 184 + 768 puts the panel's top edge at 952, below the visible 768 points, so it slides
        // in from outside.
        QCOMPARE(dialog->contentView()->geometry(), panel.translated(0, 768));
    }
    QTRY_COMPARE(ZorvView::alpha(dialog->view()), 1.0);
    QTRY_COMPARE(dialog->contentView()->geometry(), panel);
    QVERIFY(dialog->view()->isVisible());

    // The dialog is told of its disappearance at once, before the fade, although it counts as
    // presented until the fade is over.
    ZorvUIManager::hideModelViewController(dialog, animated);
    QCOMPARE(dialog->willDisappear, 1);
    if (animated) {
        // Still presented during the fade; shown again in that time it does nothing.
        QCOMPARE(manager->presentedDialogs().size(), 1);
        ZorvUIManager::showModelViewControllerInTopView(dialog, animated);
        QCOMPARE(dialog->willAppear, 1);
    }
    QTRY_VERIFY(manager->presentedDialogs().isEmpty());
    // Forgotten and freed: the caller let go of it right after showing it.
    QTRY_VERIFY(guard.isNull());
    // The dialog's backdrop has to leave the screen's widget tree too. It is looked up by object
    // name because the dialog itself no longer exists.
    QCOMPARE(top->findChildren<QWidget *>(QStringLiteral("modalView")).size(), 0);
}

// The first four rows combine the two flags for an own field and for animation in every way; the
// last adds the disabled form to the simplest of them.
void tst_UiManager::modalTakesTheKeysAndGivesThemBack_data()
{
    QTest::addColumn<bool>("ownField");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("disabledForm");
    QTest::newRow("no field of its own") << false << false << false;
    QTest::newRow("no field of its own, animated") << false << true << false;
    QTest::newRow("a field of its own") << true << false << false;
    QTest::newRow("a field of its own, animated") << true << true << false;
    QTest::newRow("over a form disabled while its request ran") << false << false << true;
}

// A dialog takes the keys while it is up: nothing typed reaches the screen's fields (the dialog's
// own field gets it when it has one). Once it has gone, the field that had the focus before has it
// again, not the next field of the screen; also the field its form pushed the focus off when the
// form was disabled while its request ran.
void tst_UiManager::modalTakesTheKeysAndGivesThemBack()
{
    QFETCH(bool, ownField);
    QFETCH(bool, animated);
    QFETCH(bool, disabledForm);
    QWidget *window = mDelegate->window();
    QWidget *top = ZorvUIManager::getNavigationControllerTopViewController()->view();
    QList<QLineEdit *> fields;
    for (int i = 0; i < 3; ++i) {
        auto *f = new QLineEdit(top);
        f->setGeometry(20, 100 + 50 * i, 200, 30);
        f->show();
        fields << f;
    }
    // The middle field has a neighbour on each side, so focus that slips to the next field shows
    // up as text in fields.at(2).
    QLineEdit *middle = fields.at(1);
    window->activateWindow();
    // Qt gives keyboard focus to widgets of the active window only, so the test cannot go on
    // before activation.
    QVERIFY(QTest::qWaitForWindowActive(window));
    middle->setFocus();
    QTRY_VERIFY(middle->hasFocus());
    // Keys go to the window and not to a widget, so Qt routes them to whatever has the focus, as
    // with real typing. Sent to a field directly, they would arrive there whether it had the focus
    // or not.
    auto type = [window](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window->windowHandle(), *c);
    };
    // Disabling a focused widget makes Qt take the focus off it. The dialog therefore opens when
    // the field to return to has already lost the focus, and the manager cannot simply note the
    // current focus widget.
    if (disabledForm) {
        for (QLineEdit *f : fields)
            f->setEnabled(false);
        QVERIFY(!middle->hasFocus());
    }
    auto *dialog = new CountingDialog(QRect(212, 184, 600, 400));
    QLineEdit *own = nullptr;
    if (ownField) {
        own = new QLineEdit(dialog->contentView());
        own->setGeometry(20, 20, 200, 30);
    }
    ZorvUIManager::showModelViewControllerInTopView(dialog, animated);
    // The form becomes usable again while the dialog is still up. This must not pull the focus
    // back early, which the check on the middle field below would show.
    if (disabledForm) {
        for (QLineEdit *f : fields)
            f->setEnabled(true);
    }
    if (own) {
        own->setFocus();
        QVERIFY(own->hasFocus());
    }
    QVERIFY(!middle->hasFocus());
    type("ab");
    for (QLineEdit *f : fields)
        QCOMPARE(f->text(), QString());
    if (own)
        QCOMPARE(own->text(), QStringLiteral("ab"));
    ZorvUIManager::hideModelViewController(dialog, animated);
    QTRY_VERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
    // No wait here: the focus must be back by the time the dialog has left the list, or a key
    // typed right then would go astray.
    QVERIFY(middle->hasFocus());
    type("c");
    QCOMPARE(middle->text(), QStringLiteral("c"));
    QCOMPARE(fields.at(2)->text(), QString());
    // The fields are children of the start page's view, so they are removed before cleanup() takes
    // that view down.
    qDeleteAll(fields);
}

void tst_UiManager::modalRefusesRepeatsAndStrangers()
{
    // Calls that do not fit are ignored without a trace: showing a dialog twice, dismissing one
    // that is not shown, and presenting with a null dialog or a null host. The one dialog shown
    // properly stays the only entry throughout.
    auto *dialog = new CountingDialog(QRect(100, 100, 300, 200));
    ZorvUIManager::showModelViewControllerInTopView(dialog, false);
    ZorvUIManager::showModelViewControllerInTopView(dialog, false);
    QCOMPARE(dialog->willAppear, 1);
    QWidget *top = ZorvUIManager::getNavigationControllerTopViewController()->view();
    QCOMPARE(top->findChildren<QWidget *>(QStringLiteral("modalView")).size(), 1);
    // The frame never sends did-appear.
    QCOMPARE(dialog->didAppear, 0);

    ZorvViewController stranger;
    ZorvModalViewManager::instance()->dismissModelViewController(&stranger, false);
    // These dialogs live on the stack. That works because a refused dialog is not taken over; one
    // that was presented would be freed by the frame.
    CountingDialog neverShown(QRect(0, 0, 10, 10));
    ZorvUIManager::hideModelViewController(&neverShown, false);
    QCOMPARE(neverShown.willDisappear, 0);
    QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
    ZorvUIManager::showModelViewController(nullptr, top, false);
    CountingDialog refused{QRect()};
    ZorvUIManager::showModelViewController(&refused, nullptr, false);
    QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
}

// Whoever waits for the screen to be free of dialogs hears when one comes, when one has gone after its
// fade, and when one is destroyed while shown.
void tst_UiManager::modalChangesAreTold()
{
    // Counts the signal through two lives of a dialog: 1 when shown, 2 when the fade has ended, 3
    // when the second is shown, 4 when that one is destroyed.
    ZorvModalViewManager *manager = ZorvModalViewManager::instance();
    QSignalSpy changes(manager, &ZorvModalViewManager::presentedDialogsChanged);
    auto *dialog = new CountingDialog(QRect(100, 100, 300, 200));
    ZorvUIManager::showModelViewControllerInTopView(dialog, true);
    QCOMPARE(changes.count(), 1);
    ZorvUIManager::hideModelViewController(dialog, true);
    QCOMPARE(changes.count(), 1); // still shown while it fades
    QTRY_COMPARE(changes.count(), 2);
    QVERIFY(manager->presentedDialogs().isEmpty());

    auto *dropped = new CountingDialog(QRect(100, 100, 300, 200));
    ZorvUIManager::showModelViewControllerInTopView(dropped, false);
    QCOMPARE(changes.count(), 3);
    // Deleted without being hidden first. The manager must notice by itself and drop the entry, or
    // its list would keep a dangling pointer.
    delete dropped;
    QTRY_COMPARE(changes.count(), 4);
    QVERIFY(manager->presentedDialogs().isEmpty());
}

void tst_UiManager::modalBackdropTapDoesNotClose()
{
    auto *dialog = new CountingDialog(QRect(312, 234, 400, 300));
    dialog->view();
    // A null image selects the standard background, modal_bg, as the name check below shows.
    dialog->addContentViewBackgroundWithImage(ZorvImage());
    ZorvUIManager::showModelViewControllerInTopView(dialog, false);
    auto *bg = dialog->contentView()->findChild<ZorvImageView *>(QStringLiteral("modalBackground"));
    QVERIFY(bg);
    QCOMPARE(bg->image().name(), QStringLiteral("modal_bg"));
    // Stretched by its caps: the 50-point title band (and one stretched row) keeps its height on every
    // panel, the 12-point left edge its width.
    QCOMPARE(bg->image().topCapHeight(), 51);
    QCOMPARE(bg->image().leftCapWidth(), 12);
    QCOMPARE(bg->geometry(), QRect(0, 0, 400, 300));
    // One tap lands on the backdrop and one inside the panel, and both count, so
    // backgroundTapCount() is not limited to the area outside the panel. Neither closes the
    // dialog.
    QTest::mouseClick(dialog->view(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(dialog->contentView(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(dialog->backgroundTapCount(), 2);
    // A control in the panel gets its tap, and the dialog hears of it too.
    auto *button = new ZorvButton(dialog->contentView());
    button->setGeometry(10, 10, 80, 40);
    button->show();
    QSignalSpy clicked(button, &ZorvButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(dialog->backgroundTapCount(), 3);
    QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
}

void tst_UiManager::modalActivityCover()
{
    auto *dialog = new CountingDialog(QRect(312, 234, 400, 300));
    ZorvUIManager::showModelViewControllerInTopView(dialog, false);
    // Hiding before anything was shown does nothing, and showing twice makes one cover. The shows
    // are not counted either: the single hide further down removes it.
    dialog->hideActivity();
    dialog->showActivity();
    dialog->showActivity();
    QCOMPARE(dialog->view()->findChildren<QWidget *>(QStringLiteral("modalBusyCover")).size(), 1);
    QCOMPARE(dialog->indicator()->geometry(), QRect(0, 0, 1024, 768));
    auto *spinner = dialog->indicator()->findChild<ZorvActivityIndicatorView *>();
    QVERIFY(spinner && spinner->isAnimating());
    // Centred on the full view and not on the panel: (1024 - 36) / 2 = 494 and (768 - 36) / 2 =
    // 366.
    QCOMPARE(spinner->geometry(), QRect(494, 366, 36, 36));
    dialog->hideActivity();
    QVERIFY(!dialog->indicator());
}

void tst_UiManager::modalPanelIsAScrollView()
{
    const QRect panel(312, 234, 400, 300);
    auto *dialog = new CountingDialog(panel);
    dialog->addContentViewBackgroundWithImage(ZorvImage());
    ZorvUIManager::showModelViewControllerInTopView(dialog, false);
    ZorvScrollView *content = dialog->contentView();
    QCOMPARE(content->parentWidget(), dialog->view());
    QCOMPARE(content->geometry(), panel);
    QCOMPARE(content->contentSize(), panel.size());
    QVERIFY(!content->autoFillBackground());
    // The background scrolls with the panel's content.
    auto *bg = content->findChild<ZorvImageView *>(QStringLiteral("modalBackground"));
    QCOMPARE(bg->parentWidget(), content->contentView());
    QCOMPARE(bg->geometry(), QRect(0, 0, 400, 300));

    // Content no larger than the panel does not scroll; a dialog that enlarges it does.
    ZorvScrollViewDriver::drag(content, QPoint(300, 150), QPoint(100, 150));
    QCOMPARE(content->contentOffset(), QPoint(0, 0));
    // 800 points of content in a panel 400 wide leave 400 points to scroll, so the same drag that
    // did nothing above now moves it.
    content->setContentSize(QSize(800, 300));
    ZorvScrollViewDriver::drag(content, QPoint(300, 150), QPoint(100, 150));
    // After the finger lifts the content runs on for a while. The offset is read once it rests,
    // and only its sign is checked, because the run adds to the 200 points dragged.
    QTRY_VERIFY(!content->isDecelerating());
    QVERIFY(content->contentOffset().x() > 0);
    QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
}

void tst_UiManager::modalInWindowIsCentred()
{
    // The window variant hangs the dialog's view on the window itself, not on the top screen's
    // view, and the view fills the window.
    auto *dialog = new CountingDialog(QRect(11, 30, 1002, 728));
    ZorvUIManager::showModelViewControllerInWindow(dialog, false);
    QCOMPARE(dialog->view()->parentWidget(), mDelegate->window());
    QCOMPARE(dialog->view()->geometry(), QRect(0, 0, 1024, 768));
}

// A time of zero or less is raised to 0.1 s, so such a hint still appears: -3.0 gives 0.1. A type
// without a meaning of its own, such as 5, is shown without an icon.
void tst_UiManager::hintTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<double>("expectedShowTime");
    QTest::newRow("plain") << 226 << 1.5 << QString() << 1.5;
    QTest::newRow("success") << 227 << 1.5 << "hint_icon_right" << 1.5;
    QTest::newRow("failure") << 228 << 2.0 << "hint_icon_wrong" << 2.0;
    QTest::newRow("other type is plain") << 5 << 1.5 << QString() << 1.5;
    QTest::newRow("zero time") << 226 << 0.0 << QString() << 0.1;
    QTest::newRow("negative time") << 227 << -3.0 << "hint_icon_right" << 0.1;
}

void tst_UiManager::hintTypes()
{
    QFETCH(int, type);
    QFETCH(double, seconds);
    QFETCH(QString, icon);
    QFETCH(double, expectedShowTime);
    ZorvUIManager::showHintAtCenter(QStringLiteral("已保存"), seconds, type);
    const auto hints = mDelegate->window()->findChildren<HintView *>();
    QCOMPARE(hints.size(), 1);
    QPointer<HintView> hint = hints.first();
    // Centred in the window: (1024 - 184) / 2 = 420, and (768 - 87) / 2 = 340.5, cut to 340.
    QCOMPARE(hint->geometry(), QRect(420, 340, 184, 87));
    QCOMPARE(hint->showTime(), expectedShowTime);
    // Read right after showing, when the fade-in has hardly begun. A hint that popped up at full
    // strength would fail here.
    QVERIFY(ZorvView::alpha(hint) < 0.2);
    QVERIFY(!hint->titleLabel());
    QCOMPARE(hint->hintLabel()->text(), QStringLiteral("已保存"));
    // Messages can hold names typed by users, so markup in them has to be shown as it is and not
    // interpreted.
    QCOMPARE(hint->hintLabel()->textFormat(), Qt::PlainText);
    const QRect label = hint->hintLabel()->geometry();
    if (icon.isEmpty()) {
        QVERIFY(!hint->iconView());
        // Without an icon the label has 5 points free at each side, 184 - 10 = 174, and is centred
        // in height: (87 - 45) / 2 = 21.
        QCOMPARE(label, QRect(5, 21, 174, 45));
    } else {
        QVERIFY(hint->iconView());
        QCOMPARE(hint->iconView()->image().name(), icon);
        const QRect iconFrame = hint->iconView()->geometry();
        QCOMPARE(iconFrame.size(), QSize(45, 45));
        // The icon takes 45 points and the gap 5, so of the 174 at most 124 are left. In the gap
        // check below, the extra 1 is there because QRect::right() is the last column inside the
        // rectangle.
        QVERIFY(label.width() < 124);
        // Side by side, 5 points apart, on one centre line.
        QVERIFY(qAbs(label.left() - iconFrame.right() - 1 - 5) <= 1);
        QVERIFY(qAbs(label.center().y() - iconFrame.center().y()) <= 1);
    }
    // It fades in fully, then goes. Watched at every event rather than on QTRY's 50 ms steps, which
    // on a loaded machine can miss a 0.1 s hold at full alpha.
    double peak = 0;
    QElapsedTimer waited;
    waited.start();
    // The guard is tested before each read of alpha, since the hint deletes itself at the end.
    // processEvents() does not carry out deferred deletes by itself, so they are sent separately;
    // without that the loop could run to its limit of ten seconds.
    while (hint && waited.elapsed() < 10000) {
        peak = qMax(peak, ZorvView::alpha(hint));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(peak, 1.0);
    QVERIFY(hint.isNull());
}

void tst_UiManager::hintWithTitleAtPoint()
{
    // The point is the toast's centre: 300 - 92 = 208 across. Down, the top view's offset of 20
    // gives 220, and 220 - 43.5 = 176.5, cut to 176.
    ZorvUIManager::showHintWithTitle(QStringLiteral("提示"), QStringLiteral("<i>x</i>"), 1.5, QPoint(300, 200));
    const auto hints = mDelegate->window()->findChildren<HintView *>();
    QCOMPARE(hints.size(), 1);
    HintView *hint = hints.first();
    // The point is in the top screen's view, which lies below the status bar.
    QCOMPARE(hint->geometry(), QRect(208, 176, 184, 87));
    QVERIFY(hint->titleLabel());
    QCOMPARE(hint->titleLabel()->text(), QStringLiteral("提示"));
    // The title ends at 10 + 20 = 30, which leaves 57 of the 87 points for the text, centred at 30
    // + 28 = 58 in whole numbers.
    QCOMPARE(hint->titleLabel()->geometry(), QRect(5, 10, 174, 20));
    QCOMPARE(hint->hintLabel()->text(), QStringLiteral("<i>x</i>"));
    QVERIFY(!hint->iconView());
    // Text area starts under the title.
    QCOMPARE(hint->hintLabel()->geometry().center().y(), 30 + (87 - 30) / 2);
}

// The Chinese rows have no spaces, so lines must break between characters, while the Latin row
// holds a long file name. Types 227 and 228 add an icon, which narrows the label and forces more
// lines.
void tst_UiManager::hintShowsItsWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("forbidden words") << QStringLiteral("主题名中包含非法字符:违禁词") << 226;
    QTest::newRow("forbidden words, failure") << QStringLiteral("目录名中包含非法字符:违禁词") << 228;
    QTest::newRow("three lines") << QStringLiteral("网络连接失败，请检查网络设置后再试一次") << 226;
    QTest::newRow("long, success") << QStringLiteral("文件已经保存到您的主题“旅行照片”中，可以在我的主题里查看") << 227;
    QTest::newRow("many lines") << QString(QStringLiteral("网络连接失败请检查网络设置")).repeated(5) << 226;
    QTest::newRow("latin words") << QStringLiteral("Upload failed: the file holiday-photos-2023.zip is too large") << 226;
}

// A toast shows every character of its text, grown about the centre it was given when the text takes
// more lines than its 87 points hold; its lines stay inside it.
void tst_UiManager::hintShowsItsWholeText()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    ZorvUIManager::showHintAtCenter(text, 1.5, type);
    HintView *hint = mDelegate->window()->findChild<HintView *>();
    QVERIFY(hint);
    auto *label = qobject_cast<ZorvLabel *>(hint->hintLabel());
    QVERIFY(label);
    QVERIFY(!label->isTruncated());
    // Joining the lines must give back the exact text, so a space at a line break has to stay in
    // one of the lines. Character 0x2026 below is the ellipsis a shortened text would carry.
    QCOMPARE(label->displayedLines().join(QString()), text);
    QVERIFY(!label->displayedText().contains(QChar(0x2026)));
    // The width is fixed; a long text makes the toast taller, by the same amount above and below
    // its centre.
    QCOMPARE(hint->width(), 184);
    QVERIFY(hint->height() >= 87);
    // QRect::center() of the plain toast is (340 + 426) / 2 = 383. A grown height can be odd or
    // even, hence the point of tolerance.
    QVERIFY(qAbs(hint->geometry().center().y() - 383) <= 1);
    QCOMPARE(hint->geometry().center().x(), 511);
    const QRect inside = hint->rect().adjusted(4, 4, -4, -4);
    QVERIFY2(inside.contains(label->geometry()), qPrintable(QStringLiteral("label %1,%2 %3x%4 in %5x%6")
                                                                .arg(label->x()).arg(label->y()).arg(label->width())
                                                                .arg(label->height()).arg(hint->width()).arg(hint->height())));
    // Compares the height the lines need in the label's font with the height it has, so that text
    // cut off at the bottom is noticed even though the label reports all its lines.
    const qreal lines = label->displayedLines().size() * QFontMetricsF(label->font()).lineSpacing();
    QVERIFY(lines <= label->height() + 1);
    if (hint->iconView())
        QVERIFY(!hint->iconView()->geometry().intersects(label->geometry()));
}

// A toast grown for a long text near the window's edge stays inside the window, its text whole.
void tst_UiManager::hintNearTheTopStaysInside()
{
    const QString text = QString(QStringLiteral("网络连接失败请检查网络设置")).repeated(3);
    // Centred at this point, even a toast of 87 points would begin above the window, 10 + 20 -
    // 43.5 = -13.5, so it has to be moved down.
    ZorvUIManager::showHintWithTitle(QStringLiteral("提示"), text, 1.5, QPoint(300, 10));
    HintView *hint = mDelegate->window()->findChild<HintView *>();
    QVERIFY(hint);
    QVERIFY(hint->height() > 87);
    QVERIFY(mDelegate->window()->rect().contains(hint->geometry()));
    auto *label = qobject_cast<ZorvLabel *>(hint->hintLabel());
    QVERIFY(label);
    QCOMPARE(label->displayedLines().join(QString()), text);
    QVERIFY(hint->titleLabel()->geometry().bottom() < label->geometry().top());
}

void tst_UiManager::hintIsOpaque_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("plain") << 226;
    QTest::newRow("failure") << 228;
}

// Shown in full over two different grounds, the toast looks the same: nothing under it shows through.
void tst_UiManager::hintIsOpaque()
{
    QFETCH(int, type);
    QWidget *window = mDelegate->window();
    auto *ground = new QWidget(window);
    ground->setGeometry(window->rect());
    ground->setAutoFillBackground(true);
    ground->show();
    // 600 s come to about 12 s here, long enough for both pictures to be taken at full strength.
    // The test deletes the toast itself and does not wait for it.
    ZorvUIManager::showHintAtCenter(QStringLiteral("主题名中包含非法字符:违禁词"), 600, type);
    QPointer<HintView> hint = window->findChild<HintView *>();
    QVERIFY(hint);
    // During the fade the ground shows through by design, so the pictures must wait for full
    // alpha.
    QTRY_COMPARE(ZorvView::alpha(hint), 1.0);
    QImage seen[2];
    const QColor grounds[2] = {QColor(255, 255, 255), QColor(200, 20, 20)};
    for (int i = 0; i < 2; ++i) {
        QPalette pal = ground->palette();
        pal.setColor(QPalette::Window, grounds[i]);
        ground->setPalette(pal);
        seen[i] = window->grab().toImage().copy(hint->geometry()).convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(seen[0].size(), hint->size());
    // Inside the rounded edge, every pixel is the toast's own.
    int differ = 0;
    // A margin of 12 pixels leaves out the rounded corners, where the ground is rightly visible.
    for (int y = 12; y < seen[0].height() - 12; ++y)
        for (int x = 12; x < seen[0].width() - 12; ++x)
            differ += seen[0].pixel(x, y) != seen[1].pixel(x, y);
    QCOMPARE(differ, 0);
    delete hint.data();
    delete ground;
}

// A toast lies over everything in the window: a panel or an alert shown or raised after it goes
// under it, and a second toast still lies on the first.
void tst_UiManager::hintStaysOverViewsShownLater()
{
    QWidget *window = mDelegate->window();
    // Made before the toast but raised after it, while the panel is made after it. The two cover
    // both ways a view can get on top.
    auto *older = new QWidget(window);
    older->setGeometry(300, 200, 424, 368);
    older->show();
    ZorvUIManager::showHintAtCenter(QStringLiteral("主题创建成功"), 600, HintView::Success);
    QPointer<HintView> first = window->findChild<HintView *>();
    QVERIFY(first);
    auto *panel = new QWidget(window);
    panel->setGeometry(300, 200, 424, 368);
    panel->show();
    older->raise();
    auto *alert = new ZorvAlertView(QStringLiteral("回答问题"), QStringLiteral("问题: ?"), nullptr, QStringLiteral("取消"), {});
    alert->show();
    // Qt keeps child widgets in stacking order, with the topmost last, and raise() moves a widget
    // to the end. Hidden children are left out because they cover nothing.
    auto stack = [window] {
        QList<QWidget *> shown;
        for (QObject *o : window->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible())
                shown << w;
        return shown;
    };
    // Awaited, since the toast may need an event to get back over a view that has just been
    // raised.
    QTRY_COMPARE(stack().last(), first.data());
    ZorvUIManager::showHintAtCenter(QStringLiteral("创建成功"), 600, HintView::Success);
    HintView *second = nullptr;
    // The search returns both toasts, so the new one is found as the one that is not the first.
    for (HintView *h : window->findChildren<HintView *>())
        if (h != first)
            second = h;
    QVERIFY(second);
    panel->raise();
    QTRY_COMPARE(stack().mid(stack().size() - 2), (QList<QWidget *>{first.data(), second}));
    alert->dismissWithClickedButtonIndex(0);
    delete panel;
    delete older;
}

void tst_UiManager::busyOverlays()
{
    QWidget *view = ZorvUIManager::getNavigationControllerTopViewController()->view();
    // Overlays are told apart by their tag within a view. A null view and a tag already in use are
    // refused with false, and a refused call adds no second cover.
    QVERIFY(!ZorvUIManager::showZorvActivityInview(nullptr, QRect(0, 0, 10, 10), 5001, QString(), ZorvImage()));
    QVERIFY(ZorvUIManager::showZorvActivityInview(view, QRect(412, 300, 200, 120), 5001, QString(), ZorvImage()));
    QVERIFY(!ZorvUIManager::showZorvActivityInview(view, QRect(0, 0, 50, 50), 5001, QString(), ZorvImage()));
    QCOMPARE(view->findChildren<QWidget *>(QStringLiteral("zorvActivityCover")).size(), 1);
    // Another tag is another overlay.
    QVERIFY(ZorvUIManager::showZorvActivityInview(view, QRect(0, 0, 50, 50), 5002, QString(), ZorvImage()));
    // Removal takes effect on return: the second removal finds nothing, and the same tag can be
    // shown again with no event in between.
    QVERIFY(ZorvUIManager::removeZorvActivityInview(view, 5001));
    QVERIFY(!ZorvUIManager::removeZorvActivityInview(view, 5001));
    QVERIFY(ZorvUIManager::showZorvActivityInview(view, QRect(412, 300, 200, 120), 5001, QString(), ZorvImage()));
    QVERIFY(ZorvUIManager::removeZorvActivityInview(view, 5001));
    QVERIFY(ZorvUIManager::removeZorvActivityInview(view, 5002));
    QVERIFY(!ZorvUIManager::removeZorvActivityInview(view, 5003));
}

// The spinner is centred in the 200 x 120 box, (200 - 40) / 2 = 80 and (120 - 40) / 2 = 40. With a
// text it sits 20 points higher to make room for the label at 70.
void tst_UiManager::busyOverlayLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withImage");
    QTest::addColumn<QRect>("indicator");
    QTest::newRow("plain") << QString() << false << QRect(80, 40, 40, 40);
    QTest::newRow("text and image") << QStringLiteral("正在加载") << true << QRect(80, 20, 40, 40);
}

void tst_UiManager::busyOverlayLayout()
{
    QFETCH(QString, text);
    QFETCH(bool, withImage);
    QFETCH(QRect, indicator);
    QWidget *view = ZorvUIManager::getNavigationControllerTopViewController()->view();
    const ZorvImage image = withImage ? ZorvImage::named(QStringLiteral("showMessage")) : ZorvImage();
    QVERIFY(ZorvUIManager::showZorvActivityInview(view, QRect(412, 300, 200, 120), 77, text, image));
    QWidget *cover = ZorvView::viewWithTag(view, 77);
    // The cover fills the whole view, whatever rectangle was asked for. The rectangle goes to the
    // image view inside it, and the spinner and label are placed relative to that.
    QCOMPARE(cover->geometry(), view->rect());
    auto *imageView = cover->findChild<ZorvImageView *>(QStringLiteral("zorvActivityImage"));
    QCOMPARE(imageView->geometry(), QRect(412, 300, 200, 120));
    QCOMPARE(imageView->image().isNull(), !withImage);
    auto *spinner = imageView->findChild<ZorvActivityIndicatorView *>();
    QCOMPARE(spinner->geometry(), indicator);
    QCOMPARE(spinner->style(), withImage ? ZorvActivityIndicatorView::WhiteLarge : ZorvActivityIndicatorView::Gray);
    QVERIFY(spinner->isAnimating());
    auto *label = imageView->findChild<QLabel *>(QStringLiteral("zorvActivityText"));
    // An empty text makes no label at all, not an empty one.
    QCOMPARE(label != nullptr, !text.isEmpty());
    if (label) {
        QCOMPARE(label->geometry(), QRect(0, 70, 200, 32));
        QCOMPARE(label->text(), text);
    }
    QVERIFY(ZorvUIManager::removeZorvActivityInview(view, 77));
}

// 2599 and 2612 lie just outside the range of codes and fall back to fade, the same as 2600.
void tst_UiManager::transitionCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    QTest::newRow("2600") << 2600 << "fade";
    QTest::newRow("2601") << 2601 << "push";
    QTest::newRow("2603") << 2603 << "moveIn";
    QTest::newRow("2608") << 2608 << "pageCurl";
    QTest::newRow("2611") << 2611 << "cameraIrisHollowClose";
    QTest::newRow("2599") << 2599 << "fade";
    QTest::newRow("2612") << 2612 << "fade";
}

void tst_UiManager::transitionCodes()
{
    QFETCH(int, code);
    QFETCH(QString, type);
    QCOMPARE(ZorvUIManager::transitionTypeForCode(code), type);
    // Directions use the numbers 226 to 229. The hint types use 226 to 228 too, with another
    // meaning, so the two must not be mixed up. Other directions, such as 7, count as from the
    // right.
    QCOMPARE(ZorvUIManager::transitionSubtypeForDirection(226), QStringLiteral("fromTop"));
    QCOMPARE(ZorvUIManager::transitionSubtypeForDirection(227), QStringLiteral("fromBottom"));
    QCOMPARE(ZorvUIManager::transitionSubtypeForDirection(228), QStringLiteral("fromLeft"));
    QCOMPARE(ZorvUIManager::transitionSubtypeForDirection(229), QStringLiteral("fromRight"));
    QCOMPARE(ZorvUIManager::transitionSubtypeForDirection(7), QStringLiteral("fromRight"));

    // The view ends where it was, whole, and the delegate hears the end.
    QWidget view(mDelegate->window());
    view.setGeometry(100, 100, 200, 100);
    bool ended = false;
    ZorvUIManager::doCATransitionAnimatinView(&view, code, 228, 0.3, [&] { ended = true; });
    QTRY_VERIFY(ended);
    QCOMPARE(view.geometry(), QRect(100, 100, 200, 100));
    QCOMPARE(ZorvView::alpha(&view), 1.0);
}

// The classes with Q_OBJECT are defined in this .cpp, so the moc output has to be included after
// them; without it their meta-objects are missing at link time.
QTEST_MAIN(tst_UiManager)
#include "tst_uimanager.moc"
