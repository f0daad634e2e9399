/*
 * Routes screen changes, dialogs and passing feedback to the objects that carry them out. The app
 * delegate supplies the navigation controller and the window, looked up anew at each call, so no
 * state is kept here. Screens go to the navigation controller, dialogs to ZorvModalViewManager,
 * hints to the window, and the activity cover into a given view, where its tag finds it again.
 * When the delegate, window or top screen a call needs is absent, it does nothing or returns false
 * or null.
 */
#include "ZorvUIManager.h"

#include "HintView.h"
#include "ModalViewController.h"
#include "ViewController.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvAppLog.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QLabel>

// Null while no app delegate is registered, so callers must check the result.
ViewController *ZorvUIManager::rootViewController()
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    return d ? d->viewController() : nullptr;
}

ZorvNavigationController *ZorvUIManager::mainNavigationController()
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    return d ? d->navController() : nullptr;
}

void ZorvUIManager::showViewControllerWithNavigationController(ZorvViewController *controller, bool animated)
{
    if (ZorvNavigationController *nav = mainNavigationController())
        nav->pushViewController(controller, animated);
}

// Keeps a second tap from stacking the same kind of screen twice. On false the controller was not
// handed to anyone and still belongs to the caller.
bool ZorvUIManager::showDifferentClassViewControllerWithNavigationController(ZorvViewController *controller,
                                                                             bool animated)
{
    ZorvNavigationController *nav = mainNavigationController();
    if (!nav || !controller)
        return false;
    ZorvViewController *top = nav->topViewController();
    // Compares the exact class: a subclass of the top screen's class counts as different and is
    // pushed.
    if (top && top->metaObject() == controller->metaObject())
        return false;
    nav->pushViewController(controller, animated);
    return true;
}

bool ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(bool animated)
{
    ZorvNavigationController *nav = mainNavigationController();
    if (!nav)
        return false;
    ZorvViewController *top = nav->topViewController();
    // The root screen stays, so the stack cannot be emptied from here.
    if (!top || top == nav->rootViewController())
        return false;
    // Logged before the pop, while the top screen is sure to exist.
    qCInfo(lcZorvApp).noquote() << zformat(
        QStringLiteral("dismissNavigationControllerTopViewControllerWithAnimated top=%@,class(%@)"),
        {QString::asprintf("%p", static_cast<void *>(top)), QString::fromLatin1(top->metaObject()->className())});
    nav->popViewControllerAnimated(animated);
    return true;
}

void ZorvUIManager::gotoRootViewWithAnimated(bool animated)
{
    if (ZorvNavigationController *nav = mainNavigationController())
        nav->popToRootViewControllerAnimated(animated);
}

ZorvViewController *ZorvUIManager::getNavigationControllerTopViewController()
{
    ZorvNavigationController *nav = mainNavigationController();
    return nav ? nav->topViewController() : nullptr;
}

void ZorvUIManager::showModelViewController(ModalViewController *dialog, QWidget *inView, bool animated)
{
    if (!dialog)
        return;
    ZorvModalViewManager::instance()->presentModelViewController(dialog, inView, animated);
}

// With no top screen the dialog never reaches the modal manager, so one without a parent is not
// taken over and stays with the caller.
void ZorvUIManager::showModelViewControllerInTopView(ModalViewController *dialog, bool animated)
{
    ZorvViewController *top = getNavigationControllerTopViewController();
    if (!dialog || !top)
        return;
    showModelViewController(dialog, top->view(), animated);
}

void ZorvUIManager::showModelViewControllerInWindow(ModalViewController *dialog, bool animated)
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    if (!dialog || !d || !d->window())
        return;
    // Centred on the screen; the window is always landscape, so no turn is needed.
    QWidget *v = dialog->view();
    const QRect screen = ZorvScreen::mainScreenBounds();
    // Placed before presenting, because the manager shows the view where it stands. The view keeps
    // its own size; only its position changes.
    v->setGeometry(ZorvView::centeredRect(v->size(), QPointF(screen.width() / 2.0, screen.height() / 2.0)));
    showModelViewController(dialog, d->window(), animated);
}

// The modal manager ignores a dialog that is not currently presented, so hiding twice does no harm
// once the first dismissal has finished.
void ZorvUIManager::hideModelViewController(ModalViewController *dialog, bool animated)
{
    if (!dialog)
        return;
    ZorvModalViewManager::instance()->dismissModelViewController(dialog, animated);
}

void ZorvUIManager::showHintAtCenter(const QString &text, double showTimeInSecond)
{
    showHintAtCenter(text, showTimeInSecond, HintView::Plain);
}

void ZorvUIManager::showHintAtCenter(const QString &text, double showTimeInSecond, int type)
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    // Checked before the HintView is created, so an early return leaves no hint without a window
    // behind.
    if (!d || !d->window())
        return;
    const QRect screen = ZorvScreen::mainScreenBounds();
    const QRect frame = ZorvView::centeredRect(QSize(184, 87), QPointF(screen.width() / 2.0, screen.height() / 2.0));
    auto *hint = new HintView(frame);
    hint->showHintInView(d->window(), QString(), text, showTimeInSecond, type);
}

// Takes centerPosition in the coordinates of the top screen's view, not of the window.
void ZorvUIManager::showHintWithTitle(const QString &title, const QString &hintText, double showTimeInSecond,
                                      const QPoint &centerPosition)
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    ZorvViewController *top = getNavigationControllerTopViewController();
    if (!d || !d->window() || !top)
        return;
    // The screens lie below the status strip, so the point has to be shifted by their offset in
    // the window. mapTo needs the window to be an ancestor of the view.
    const QPoint centre = top->view()->mapTo(d->window(), centerPosition);
    const QRect frame = ZorvView::centeredRect(QSize(184, 87), centre);
    auto *hint = new HintView(frame);
    hint->showHintInView(d->window(), title, hintText, showTimeInSecond, HintView::Plain);
}

// Covers the view with a busy indicator. The tag identifies the cover: while it is in use in this
// view, a second call returns false and adds nothing, and removeZorvActivityInview needs the same
// tag to take the cover away.
bool ZorvUIManager::showZorvActivityInview(QWidget *view, const QRect &frame, int tag, const QString &hintText,
                                           const ZorvImage &backgroundImage)
{
    if (!view || ZorvView::viewWithTag(view, tag))
        return false;
    auto *cover = new QWidget(view);
    cover->setObjectName(QStringLiteral("zorvActivityCover"));
    // Fills the view so that clicks land on the cover and not on the widgets beneath it. As it
    // starts at the view's origin, the frame given for the image also counts in the view's
    // coordinates.
    cover->setGeometry(view->rect());
    ZorvView::setTag(cover, tag);

    auto *imageView = new ZorvImageView(cover);
    imageView->setObjectName(QStringLiteral("zorvActivityImage"));
    imageView->setGeometry(frame);
    if (!backgroundImage.isNull())
        imageView->setImage(backgroundImage);

    auto *indicator = new ZorvActivityIndicatorView(
        backgroundImage.isNull() ? ZorvActivityIndicatorView::Gray : ZorvActivityIndicatorView::WhiteLarge, imageView);
    indicator->resize(40, 40);
    const int w = imageView->width();
    const int h = imageView->height();
    // The 40 x 40 indicator moves up by 20 to make room for the text. In a 200 x 100 image it sits
    // at (80, 10) and ends at 50, and the label runs from 60 to 92; without text it sits at (80,
    // 30).
    if (!hintText.isEmpty()) {
        indicator->move(w / 2 - 20, h / 2 - 20 - 20);
        auto *label = new QLabel(imageView);
        label->setObjectName(QStringLiteral("zorvActivityText"));
        // Markup in the hint is shown as written instead of being interpreted.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ZorvView::systemFont(20));
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->setText(hintText);
        label->setGeometry(0, h / 2 + 10 + 16 - 16, w, 32);
    } else {
        indicator->move(w / 2 - 20, h / 2 - 20);
    }
    indicator->startAnimating();
    // A child added to a view that is already visible stays hidden until it is shown explicitly.
    cover->show();
    cover->raise();
    return true;
}

bool ZorvUIManager::removeZorvActivityInview(QWidget *view, int tag)
{
    QWidget *found = ZorvView::viewWithTag(view, tag);
    if (!found)
        return false;
    found->hide();
    // Deletion waits for the event loop, so this may be called while the cover is still handling
    // an event.
    found->deleteLater();
    // Gone from the tree at once, so the tag is free again.
    found->setParent(nullptr);
    return true;
}

// Maps the app's codes to Core Animation transition names. An unlisted code gives "fade", the same
// as 2600.
QString ZorvUIManager::transitionTypeForCode(int animateType)
{
    switch (animateType) {
    case 2600: return QStringLiteral("fade");
    case 2601: return QStringLiteral("push");
    case 2602: return QStringLiteral("reveal");
    case 2603: return QStringLiteral("moveIn");
    case 2604: return QStringLiteral("cube");
    case 2605: return QStringLiteral("suckEffect");
    case 2606: return QStringLiteral("oglFlip");
    case 2607: return QStringLiteral("rippleEffect");
    case 2608: return QStringLiteral("pageCurl");
    case 2609: return QStringLiteral("pageUnCurl");
    case 2610: return QStringLiteral("cameraIrisHollowOpen");
    case 2611: return QStringLiteral("cameraIrisHollowClose");
    default: break;
    }
    return QStringLiteral("fade");
}

// Codes other than 226 to 228 give "fromRight".
QString ZorvUIManager::transitionSubtypeForDirection(int animateDirection)
{
    switch (animateDirection) {
    case 226: return QStringLiteral("fromTop");
    case 227: return QStringLiteral("fromBottom");
    case 228: return QStringLiteral("fromLeft");
    default: break;
    }
    return QStringLiteral("fromRight");
}

void ZorvUIManager::doCATransitionAnimatinView(QWidget *view, int animateType, int animateDirection,
                                               double animateDuration, std::function<void()> animateDelegate)
{
    // Without a view, animateDelegate is dropped uncalled, so no caller may rely on it to finish
    // its work in that case.
    if (!view)
        return;
    // For example, codes 2601 and 226 ask for "push" from "fromTop".
    ZorvView::addTransition(view, transitionTypeForCode(animateType), transitionSubtypeForDirection(animateDirection),
                            animateDuration, std::move(animateDelegate));
    qCDebug(lcZorvApp) << "doAnimatinView";
}
