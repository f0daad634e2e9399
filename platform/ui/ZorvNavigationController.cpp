/*
 * Keeps a stack of screens inside one container view and moves between them. Push and pop change
 * the stack first and then hand the old and new top to transition(), which tells the screens and
 * the delegate and shows the new view, at once or by a slide. What must follow a slide waits in
 * mPendingEnd, which runs once, either when the animation ends or when finishTransition() cuts it
 * short. The push and pop calls cut a running slide short before they start their own, so two
 * slides never overlap.
 */
#include "ZorvNavigationController.h"

#include "ZorvView.h"
#include "ZorvWindow.h"

#include "ZorvInputHold.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QEvent>

namespace {
// Hides a screen that leaves the window. A focused field in it gives up the focus first: hidden
// with the focus, Qt would hand it on to a field of the screen now shown, starting an editing
// there that nobody began.
void hideScreenView(QWidget *v)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == v || v->isAncestorOf(focused)))
        focused->clearFocus();
    v->hide();
}
} // namespace

ZorvNavigationController::ZorvNavigationController(ZorvViewController *root, QObject *parent)
    : ZorvViewController(parent)
    // Input to the screens waits while they change.
    , mInputHold(std::make_unique<ZorvInputHold>([this] { return isTransitioning(); },
                                                 [this](const QWidget *w) {
                                                     // Covers the container and everything inside it. The
                                                     // loaded check comes first, so that view() is not
                                                     // called before there is a view.
                                                     return isViewLoaded() && (w == view() || view()->isAncestorOf(w));
                                                 },
                                                 ZorvInputHold::Keys::Held))
{
    if (root) {
        adopt(root);
        mStack.append(root);
    }
}

ZorvNavigationController::~ZorvNavigationController()
{
    // The waiting end is dropped, not run: it would call screens and the delegate while this
    // object is being destroyed. The hold goes here too, while the object its two callbacks read
    // is still whole.
    mPendingEnd = nullptr;
    if (mAnimation)
        mAnimation->stop();
    mInputHold.reset();
}

QList<ZorvViewController *> ZorvNavigationController::viewControllers() const
{
    QList<ZorvViewController *> list;
    // The stack holds QPointers, so a screen deleted elsewhere leaves a null entry. Skipping those
    // makes counts and indexes refer to living screens.
    for (const auto &p : mStack) {
        if (p)
            list.append(p);
    }
    return list;
}

ZorvViewController *ZorvNavigationController::topViewController() const
{
    for (auto it = mStack.crbegin(); it != mStack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

ZorvViewController *ZorvNavigationController::rootViewController() const
{
    const auto list = viewControllers();
    return list.isEmpty() ? nullptr : list.first();
}

void ZorvNavigationController::adopt(ZorvViewController *vc)
{
    vc->mNavigationController = this;
    // A controller that has a parent keeps it, and release() then leaves its deletion to that
    // parent.
    if (!vc->parent())
        vc->setParent(this);
}

void ZorvNavigationController::release(ZorvViewController *vc)
{
    if (!vc)
        return;
    vc->mNavigationController = nullptr;
    if (vc->isViewLoaded() && vc->view()->parentWidget() == view()) {
        hideScreenView(vc->view());
        vc->view()->setParent(nullptr);
    }
    // deleteLater() lets a screen pop itself from its own code: it is destroyed only after control
    // is back in the event loop.
    if (vc->parent() == this)
        vc->deleteLater();
}

QWidget *ZorvNavigationController::placeView(ZorvViewController *vc)
{
    QWidget *v = vc->view();
    // Changing the parent hides a widget in Qt, so callers must show the view afterwards.
    if (v->parentWidget() != view())
        v->setParent(view());
    layOut(v);
    v->raise();
    return v;
}

void ZorvNavigationController::layOut(QWidget *screenView)
{
    if (mLaysOutScreens && screenView && isViewLoaded())
        screenView->setGeometry(view()->rect());
}

void ZorvNavigationController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("navigationView"));
    v->setGeometry(ZorvScreen::mainScreenBounds());
    v->installEventFilter(this);
    setView(v);
}

void ZorvNavigationController::viewDidLoad()
{
    ZorvViewController *top = topViewController();
    if (!top)
        return;
    // Loading the top screen's view can push another screen over it (a start page that asks for a
    // sign-in): the pushed one is shown, the loaded one waits under it, hidden.
    QWidget *v = placeView(top);
    ZorvViewController *now = topViewController();
    if (now && now != top) {
        hideScreenView(v);
        placeView(now)->show();
    } else {
        v->show();
    }
}

bool ZorvNavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::Resize && !mAnimation) {
            for (ZorvViewController *vc : viewControllers())
                if (vc->isViewLoaded() && vc->view()->parentWidget() == view())
                    layOut(vc->view());
        } else if (event->type() == QEvent::Show && !mShown) {
            // mShown pairs the calls: a repeated Show is ignored until a Hide has been reported.
            // Minimising the window also sends a Hide, but isVisible() stays true then, so the
            // screen is not told that it disappears.
            mShown = true;
            viewWillAppear(false);
            viewDidAppear(false);
        } else if (event->type() == QEvent::Hide && mShown && !view()->isVisible()) {
            mShown = false;
            viewWillDisappear(false);
            viewDidDisappear(false);
        }
    }
    return ZorvViewController::eventFilter(watched, event);
}

void ZorvNavigationController::viewWillAppear(bool animated)
{
    if (ZorvViewController *top = topViewController())
        top->viewWillAppear(animated);
}

void ZorvNavigationController::viewDidAppear(bool animated)
{
    if (ZorvViewController *top = topViewController())
        top->viewDidAppear(animated);
}

void ZorvNavigationController::viewWillDisappear(bool animated)
{
    if (ZorvViewController *top = topViewController())
        top->viewWillDisappear(animated);
}

void ZorvNavigationController::viewDidDisappear(bool animated)
{
    if (ZorvViewController *top = topViewController())
        top->viewDidDisappear(animated);
}

bool ZorvNavigationController::isTransitioning() const
{
    // The pending end counts by itself, because transition() sets it and begins the input hold
    // before mAnimation has a value.
    return mAnimation || mPendingEnd;
}

void ZorvNavigationController::finishTransition()
{
    if (mAnimation) {
        QAbstractAnimation *a = mAnimation;
        mAnimation = nullptr;
        a->stop(); // deletes itself; its end call is ours to run
    }
    if (mPendingEnd) {
        // Moved out and cleared before the call, so that a screen or delegate that pushes or pops
        // from inside it finds no transition left and cannot run the same end twice.
        auto end = std::move(mPendingEnd);
        mPendingEnd = nullptr;
        end();
    }
    mInputHold->end();
}

void ZorvNavigationController::pushViewController(ZorvViewController *vc, bool animated)
{
    if (!vc || viewControllers().contains(vc))
        return;
    finishTransition();
    // Read after finishTransition(), whose callbacks may have changed the top.
    ZorvViewController *from = topViewController();
    adopt(vc);
    mStack.append(vc);
    transition(from, vc, true, animated, {});
}

ZorvViewController *ZorvNavigationController::popViewControllerAnimated(bool animated)
{
    const auto list = viewControllers();
    // The last screen is never popped; with one screen or none the result is null and nothing
    // changes.
    if (list.size() < 2)
        return nullptr;
    finishTransition();
    ZorvViewController *from = list.last();
    mStack.removeAll(QPointer<ZorvViewController>(from));
    transition(from, topViewController(), false, animated, {from});
    return from;
}

QList<ZorvViewController *> ZorvNavigationController::popToViewController(ZorvViewController *vc, bool animated)
{
    const auto list = viewControllers();
    const int index = list.indexOf(vc);
    if (index < 0 || index == list.size() - 1)
        return {};
    finishTransition();
    // With the stack A, B, C, D and B as the goal, index is 1 and removed is C, D. The slide goes
    // from D straight to B; C gets no appearance calls and is just released at the end. A goal
    // that is already on top or not in the stack gave an empty list above.
    const QList<ZorvViewController *> removed = list.mid(index + 1);
    ZorvViewController *from = list.last();
    for (ZorvViewController *r : removed)
        mStack.removeAll(QPointer<ZorvViewController>(r));
    transition(from, vc, false, animated, removed);
    return removed;
}

QList<ZorvViewController *> ZorvNavigationController::popToRootViewControllerAnimated(bool animated)
{
    return popToViewController(rootViewController(), animated);
}

// Runs the steps of a change in a fixed order: the delegate's will-show, the old screen's
// viewWillDisappear, then the new view is loaded and placed before its viewWillAppear. The
// matching "did" calls, the release of popped screens and the delegate's did-show are gathered in
// the end function.
void ZorvNavigationController::transition(ZorvViewController *from, ZorvViewController *to, bool push, bool animated,
                                          const QList<ZorvViewController *> &removed)
{
    // Without a loaded view there is nothing to show yet: only the stack changes.
    if (!isViewLoaded()) {
        for (ZorvViewController *r : removed)
            release(r);
        return;
    }
    QPointer<ZorvViewController> fromP(from), toP(to);
    if (mDelegate && to)
        mDelegate->navigationControllerWillShow(this, to, animated);
    if (from)
        from->viewWillDisappear(animated);
    QWidget *toView = to ? to->view() : nullptr;
    if (to) {
        if (toView->parentWidget() != view())
            toView->setParent(view());
        layOut(toView);
        to->viewWillAppear(animated);
    }

    // The end may run much later than this call, so it holds QPointers: a screen deleted during
    // the slide reads as null and is skipped.
    const QList<QPointer<ZorvViewController>> removedP(removed.begin(), removed.end());
    auto end = [this, fromP, toP, removedP, animated] {
        if (fromP && fromP->isViewLoaded() && fromP != toP)
            hideScreenView(fromP->view());
        if (fromP)
            fromP->viewDidDisappear(animated);
        if (toP)
            toP->viewDidAppear(animated);
        // Released only after viewDidDisappear, so a popped screen still has its navigation
        // controller and its place in the container during that call.
        for (const auto &r : removedP)
            release(r);
        if (mDelegate && toP)
            mDelegate->navigationControllerDidShow(this, toP, animated);
    };

    QWidget *fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    if (!animated || !toView) {
        if (toView) {
            toView->show();
            toView->raise();
        }
        end();
        return;
    }

    const int w = view()->width();
    QWidget *moving = push ? toView : fromView;
    // A pop whose old screen never loaded its view has nothing to slide, so it ends at once.
    if (!moving) {
        toView->show();
        end();
        return;
    }
    const QRect origin = moving->geometry();
    // Only one view moves, above the other, which stays still. In a container 320 wide with the
    // frame at x 0, a push slides the new view from 320 to 0, and a pop slides the old one from 0
    // to 320.
    QRect start = origin, target = origin;
    if (push)
        start.moveLeft(origin.x() + w);
    else
        target.moveLeft(origin.x() + w);
    toView->show();
    moving->setGeometry(start);
    moving->raise();
    // The moving view ends where it belongs (a popped one back at its frame, hidden by the end).
    mPendingEnd = [end, moving = QPointer<QWidget>(moving), origin] {
        if (moving)
            moving->setGeometry(origin);
        end();
    };
    mInputHold->begin();
    mAnimation = ZorvView::animate(this, {ZorvView::frameTo(moving, target, kTransitionSeconds,
                                                            ZorvView::Curve::EaseInOut)},
                                   [this] { finishTransitionFromAnimation(); });
}

// The animation reached its end by itself, so it is only forgotten here, without the stop() that
// finishTransition() needs.
void ZorvNavigationController::finishTransitionFromAnimation()
{
    mAnimation = nullptr;
    if (mPendingEnd) {
        auto end = std::move(mPendingEnd);
        mPendingEnd = nullptr;
        end();
    }
    mInputHold->end();
}
