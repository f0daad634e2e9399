/*
 * Declares static calls for moving between screens, showing dialogs, and giving feedback through
 * hints, activity covers and transitions. Calls that return bool tell whether anything changed,
 * and the getters may return null. Dialogs and activity covers come in pairs: what one call shows,
 * its counterpart removes, given the same dialog or the same view and tag.
 */
#pragma once

#include "ZorvImage.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class ModalViewController;
class QWidget;
class ViewController;
class ZorvNavigationController;
class ZorvViewController;

// The one place through which screens open and close screens and show transient feedback.
// Main thread only.
class ZorvUIManager
{
public:
    ZorvUIManager() = delete;

    static ViewController *rootViewController();
    static ZorvNavigationController *mainNavigationController();
    static void showViewControllerWithNavigationController(ZorvViewController *controller, bool animated);
    // False when the top screen already has the controller's class, or when there is nothing to
    // push or to push onto.
    static bool showDifferentClassViewControllerWithNavigationController(ZorvViewController *controller,
                                                                         bool animated);
    // False when only the root screen is left.
    static bool dismissNavigationControllerTopViewControllerWithAnimated(bool animated);
    static void gotoRootViewWithAnimated(bool animated);
    static ZorvViewController *getNavigationControllerTopViewController();

    static void showModelViewController(ModalViewController *dialog, QWidget *inView, bool animated);
    static void showModelViewControllerInTopView(ModalViewController *dialog, bool animated);
    static void showModelViewControllerInWindow(ModalViewController *dialog, bool animated);
    static void hideModelViewController(ModalViewController *dialog, bool animated);

    static void showHintAtCenter(const QString &text, double showTimeInSecond);
    // The type is passed on to HintView; the overload without it uses HintView::Plain.
    static void showHintAtCenter(const QString &text, double showTimeInSecond, int type);
    static void showHintWithTitle(const QString &title, const QString &hintText, double showTimeInSecond,
                                  const QPoint &centerPosition);

    // The frame places the image inside the view, while the cover itself fills the view. A null
    // background image selects the gray indicator.
    static bool showZorvActivityInview(QWidget *view, const QRect &frame, int tag, const QString &hintText,
                                       const ZorvImage &backgroundImage);
    static bool removeZorvActivityInview(QWidget *view, int tag);

    static void doCATransitionAnimatinView(QWidget *view, int animateType, int animateDirection,
                                           double animateDuration, std::function<void()> animateDelegate = {});
    // The transition type and side for the codes above.
    static QString transitionTypeForCode(int animateType);
    static QString transitionSubtypeForDirection(int animateDirection);
};
