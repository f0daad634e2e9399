#pragma once

#include "ZorvViewController.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractAnimation;
class ZorvInputHold;
class ZorvNavigationController;

class ZorvNavigationControllerDelegate
{
public:
    virtual ~ZorvNavigationControllerDelegate() = default;
    virtual void navigationControllerWillShow(ZorvNavigationController *nav, ZorvViewController *vc, bool animated) {}
    virtual void navigationControllerDidShow(ZorvNavigationController *nav, ZorvViewController *vc, bool animated) {}
};

// A stack of screens; only the top one's view is shown. Pushed controllers become children of the
// navigation controller; popped ones are deleted (later) unless they were given another parent.
// The stack changes at once; an animated change slides the views over 0.35 s. While it slides, no
// touch or key reaches a screen, and a touch that was down when it began is cancelled for whatever
// held it (ZorvTouchCancel): its moves and its release go nowhere, also after the change.
class ZorvNavigationController : public ZorvViewController
{
    Q_OBJECT
public:
    static constexpr double kTransitionSeconds = 0.35;

    explicit ZorvNavigationController(ZorvViewController *root, QObject *parent = nullptr);
    ~ZorvNavigationController() override;

    QList<ZorvViewController *> viewControllers() const;
    ZorvViewController *topViewController() const;
    ZorvViewController *rootViewController() const;

    void pushViewController(ZorvViewController *vc, bool animated);
    ZorvViewController *popViewControllerAnimated(bool animated);
    QList<ZorvViewController *> popToRootViewControllerAnimated(bool animated);
    QList<ZorvViewController *> popToViewController(ZorvViewController *vc, bool animated);

    // A navigation controller that lays out its screens gives the screen it shows its own bounds,
    // whatever frame the screen gave itself, and keeps it so when its view is resized.
    void setLaysOutScreens(bool on) { mLaysOutScreens = on; }
    bool laysOutScreens() const { return mLaysOutScreens; }

    void setNavigationBarHidden(bool hidden) { mBarHidden = hidden; }
    bool isNavigationBarHidden() const { return mBarHidden; }

    void setDelegate(ZorvNavigationControllerDelegate *delegate) { mDelegate = delegate; }
    ZorvNavigationControllerDelegate *delegate() const { return mDelegate; }

    // Ends a running transition at once (its end state and calls).
    void finishTransition();
    // Whether an animated change is under way.
    bool isTransitioning() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void transition(ZorvViewController *from, ZorvViewController *to, bool push, bool animated,
                    const QList<ZorvViewController *> &removed);
    void finishTransitionFromAnimation();
    void adopt(ZorvViewController *vc);
    void release(ZorvViewController *vc);
    QWidget *placeView(ZorvViewController *vc);
    void layOut(QWidget *screenView);

    QList<QPointer<ZorvViewController>> mStack;
    ZorvNavigationControllerDelegate *mDelegate = nullptr;
    bool mBarHidden = false;
    bool mLaysOutScreens = false;
    bool mShown = false;
    QPointer<QAbstractAnimation> mAnimation;
    std::function<void()> mPendingEnd;
    std::unique_ptr<ZorvInputHold> mInputHold;
};
