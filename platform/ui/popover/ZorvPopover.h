#pragma once

#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "ZorvFocusKeeper.h"

class QWidget;
class ZorvPopover;
class ZorvPopoverPanel;
class ZorvViewController;

// Permitted arrow directions, combinable. The arrow points at the anchor rectangle: Up puts the
// popover below the rectangle, Down above it, Left to its right, Right to its left.
enum ZorvPopoverArrowDirection : unsigned {
    ZorvPopoverArrowDirectionUp = 1,
    ZorvPopoverArrowDirectionDown = 2,
    ZorvPopoverArrowDirectionLeft = 4,
    ZorvPopoverArrowDirectionRight = 8,
    ZorvPopoverArrowDirectionAny = 15,
};

// What a popover tells its delegate. Every method is optional.
class ZorvPopoverDelegate
{
public:
    virtual ~ZorvPopoverDelegate() = default;
    // After a tap outside the popover closed it; never after dismissPopoverAnimated.
    virtual void popoverControllerDidDismissPopover(ZorvPopover *popover) {}
};

// A framed panel with an arrow that shows a view controller's view next to a rectangle, over a
// transparent layer covering the window. The panel always lies inside the window.
//
// - The content controller's view is sized to popoverContentSize (default: the view's size when the
//   popover is made) and receives viewWillAppear/viewDidAppear on presenting and
//   viewWillDisappear/viewDidDisappear on dismissing. A content controller without a QObject parent
//   becomes the popover's child (deleted with it); one with a parent stays its parent's.
// - presentPopoverFromRect places the panel by the first permitted direction, in the order Up, Down,
//   Left, Right, whose panel fits in the window, else beside the rectangle on the permitted side that
//   keeps the most of the panel, cut to the room there (the content view gets the smaller size). The
//   panel never covers the rectangle, unless no permitted side has any room (a rectangle at or past
//   the window's edge): then it takes the first, moved inside the window. Presenting a visible popover
//   again moves it.
// - dismissPopoverAnimated takes it away without telling the delegate. A press outside the panel
//   takes it away and only then tells the delegate. The popover is gone at once; an animated
//   dismissal (and a press outside) leaves its picture fading out, and touches go nowhere
//   meanwhile (ZorvDismissal).
// - The delegate is a QObject implementing ZorvPopoverDelegate; it is not owned, and a delegate that
//   has gone is not called.
class ZorvPopover : public QObject
{
    Q_OBJECT
public:
    static constexpr int kArrowHeight = 13;
    static constexpr int kBorder = 6;   // frame around the content on every side
    static constexpr int kMargin = 5;   // least distance between the panel and the window's edge

    explicit ZorvPopover(ZorvViewController *contentViewController, QObject *parent = nullptr);
    ~ZorvPopover() override;

    ZorvViewController *contentViewController() const { return mContent; }
    void setContentViewController(ZorvViewController *controller, bool animated = false);

    QSize popoverContentSize() const { return mContentSize; }
    void setPopoverContentSize(const QSize &size, bool animated = false);

    QObject *delegate() const { return mDelegate; }
    void setDelegate(QObject *delegate) { mDelegate = delegate; }

    // rect is in inView's coordinates; nothing happens without a view or a content controller.
    void presentPopoverFromRect(const QRect &rect, QWidget *inView, unsigned permittedArrowDirections,
                                bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const;

    // The direction the arrow took at the last presentation (0 before any).
    ZorvPopoverArrowDirection popoverArrowDirection() const { return mArrowDirection; }
    // The panel (frame, arrow and content) in window coordinates, and the layer it lies on; null
    // while not visible.
    QWidget *panel() const;
    QWidget *layer() const { return mLayer; }

    // Where the panel goes for a content size next to `anchor`, both in window coordinates, inside
    // `bounds`; `direction` receives the arrow's direction.
    static QRect panelFrame(const QSize &contentSize, const QRect &anchor, const QRect &bounds,
                            unsigned permitted, ZorvPopoverArrowDirection *direction);
    // The same for directions tried in the order given, with `border` around the content: the first
    // whose panel fits, else the one whose room keeps the largest part of the panel (the first of equals),
    // the panel cut to that room; with no room on any, the first, moved inside the bounds.
    static QRect panelFrame(const QSize &contentSize, const QRect &anchor, const QRect &bounds,
                            const QList<ZorvPopoverArrowDirection> &order, int border,
                            ZorvPopoverArrowDirection *direction);
    // Where the arrow's tip lies along the side it sits on, for a panel `frame` pointing at `anchor`
    // (both in one coordinate system): at the anchor's middle, its base kept on the panel's side.
    static int arrowOffset(const QRect &frame, const QRect &anchor, ZorvPopoverArrowDirection direction);
    // The outline of a panel of `size`: the rounded body and the arrow on the side `direction` names; a
    // corner the arrow's base reaches into is square.
    static QPainterPath framePath(const QSizeF &size, ZorvPopoverArrowDirection direction, int arrowAt,
                                  qreal radius = 8);

private:
    void outsidePress();
    void takeDown(bool tellDelegate, bool animated);
    void placeContent();
    void detachContentView();
    // The layer takes the keys while the popover shows; Escape closes it as a tap outside does.
    void holdKeys();
    void releaseKeys();

    QPointer<ZorvViewController> mContent;
    QSize mContentSize;
    QPointer<QObject> mDelegate;
    QPointer<QWidget> mLayer;
    ZorvPopoverPanel *mPanel = nullptr;
    QPointer<QWidget> mShownView;
    ZorvPopoverArrowDirection mArrowDirection = ZorvPopoverArrowDirection(0);
    QRect mAnchor;
    ZorvFocusKeeper mKeys;
};
