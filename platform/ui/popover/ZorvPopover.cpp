/*
 * Shows a controller's view in an arrowed panel on a layer that covers the window, and works out
 * where that panel goes. Presenting builds the layer and panel when there are none, has the panel
 * place itself through the static geometry functions here, then moves the controller's view into
 * it. Dismissal, a press outside, Escape and destruction all end in takeDown, which undoes this in
 * a fixed order. The anchor and arrow direction are kept so that a later size change can lay the
 * panel out on the same side.
 */
#include "ZorvPopover.h"

#include "ZorvDismissal.h"
#include "ZorvPopoverPanel.h"
#include "ZorvViewController.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QWidget>
#include <functional>

namespace {
// Covers the window; a press outside the panel is handed to the popover.
class PopoverLayer : public QWidget
{
public:
    PopoverLayer(QWidget *parent, std::function<void()> outside) : QWidget(parent), mOutside(std::move(outside)) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press left unaccepted would travel on to the parent window and act on what lies under
        // the popover.
        event->accept();
        if (mOutside)
            mOutside();
    }

private:
    std::function<void()> mOutside;
};

// The order is the preference: panelFrame takes the first side that fits, so moving an entry
// changes where popovers open.
const ZorvPopoverArrowDirection kOrder[] = {ZorvPopoverArrowDirectionUp, ZorvPopoverArrowDirectionDown,
                                            ZorvPopoverArrowDirectionLeft, ZorvPopoverArrowDirectionRight};

// The permitted directions in the order they are tried; none permitted counts as any.
QList<ZorvPopoverArrowDirection> directionOrder(unsigned permitted)
{
    // Only the four direction bits count: 9 gives Up then Right, while 0 and 16 both give all
    // four.
    if (!(permitted & ZorvPopoverArrowDirectionAny))
        permitted = ZorvPopoverArrowDirectionAny;
    QList<ZorvPopoverArrowDirection> order;
    for (ZorvPopoverArrowDirection d : kOrder) {
        if (permitted & d)
            order.append(d);
    }
    return order;
}

// The outline and separator are invalid colours, so the panel draws its fill without a line around
// it.
const ZorvPopoverPanel::Look kLook{QColor(36, 46, 61, 240), QColor(), QColor()};
} // namespace

ZorvPopover::ZorvPopover(ZorvViewController *contentViewController, QObject *parent)
    : QObject(parent)
{
    setContentViewController(contentViewController);
}

// The layer is a child of the window and its callback holds this popover, so it must go now. A
// content controller that is the popover's child still gets its disappear calls, because QObject
// deletes children only after this body.
ZorvPopover::~ZorvPopover()
{
    takeDown(false, false);
}

// Swaps the controller, also while the popover shows: the old one gets its disappear calls and
// loses its place in the panel before the new one appears in the same frame. With null there is no
// content, and presenting does nothing until a controller is set.
void ZorvPopover::setContentViewController(ZorvViewController *controller, bool)
{
    if (controller == mContent)
        return;
    const bool visible = isPopoverVisible();
    if (visible && mContent) {
        mContent->viewWillDisappear(false);
        detachContentView();
        mContent->viewDidDisappear(false);
    }
    // Only a controller the popover adopted is deleted, and later rather than at once, since the
    // swap may have been started from that controller's own code.
    if (mContent && mContent->parent() == this)
        mContent->deleteLater();
    mContent = controller;
    if (controller) {
        if (!controller->parent())
            controller->setParent(this);
        // The view's size is taken only while no usable size is set. If the first view was 200 x
        // 100, a second one of 300 x 50 is still shown at 200 x 100; a size such as 0 x 40 counts
        // as unset.
        if (!mContentSize.isValid() || mContentSize.isEmpty())
            mContentSize = controller->view()->size();
    }
    if (visible && mContent) {
        mContent->viewWillAppear(false);
        placeContent();
        mContent->viewDidAppear(false);
    }
}

// The size is stored even when nothing shows and serves the next presentation. While visible, the
// panel is offered only its present side, so a size that no longer fits there is cut to the room
// instead of jumping across the anchor.
void ZorvPopover::setPopoverContentSize(const QSize &size, bool)
{
    mContentSize = size;
    if (isPopoverVisible() && mLayer) {
        // Keep the anchor and direction of the last presentation.
        mPanel->place(mContentSize, kBorder, mAnchor, mLayer->rect(), {mArrowDirection});
        placeContent();
    }
}

bool ZorvPopover::isPopoverVisible() const
{
    // mLayer is tested first because it clears itself when the window deletes the layer; mPanel is
    // a plain pointer and would then be stale.
    return mLayer && mPanel && mLayer->isVisible();
}

QWidget *ZorvPopover::panel() const
{
    return isPopoverVisible() ? mPanel : nullptr;
}

QRect ZorvPopover::panelFrame(const QSize &contentSize, const QRect &anchor, const QRect &bounds, unsigned permitted,
                              ZorvPopoverArrowDirection *direction)
{
    return panelFrame(contentSize, anchor, bounds, directionOrder(permitted), kBorder, direction);
}

QRect ZorvPopover::panelFrame(const QSize &contentSize, const QRect &anchor, const QRect &bounds,
                              const QList<ZorvPopoverArrowDirection> &order, int border,
                              ZorvPopoverArrowDirection *direction)
{
    // The body around the content, without the arrow: 200 x 100 with border 6 gives 212 x 112.
    // wholeFrame adds the arrow's 13 to the height for Up and Down (212 x 125) and to the width
    // for Left and Right (225 x 112).
    const int w = contentSize.width() + 2 * border;
    const int h = contentSize.height() + 2 * border;
    const int left = bounds.left() + kMargin;
    const int top = bounds.top() + kMargin;
    // Computed from the width because QRect::right() is one less than left plus width.
    const int right = bounds.left() + bounds.width() - kMargin;   // one past the last usable column
    const int bottom = bounds.top() + bounds.height() - kMargin;  // one past the last usable row
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    const QPoint centre(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2);
    // qBound needs its lower limit not to exceed the upper; a panel longer than the usable span is
    // pinned to the low edge instead.
    auto along = [](int want, int lo, int hi) { return hi < lo ? lo : qBound(lo, want, hi); };

    // The frame of `fw` x `fh` (arrow included) beside the anchor on `d`'s side.
    auto frameFor = [&](ZorvPopoverArrowDirection d, int fw, int fh) {
        // The edge facing the anchor touches it, and the other axis is centred on the anchor and
        // then held inside the margins. In bounds of 320 x 480, an anchor at (10, 50) of 40 x 20
        // has its centre at x 30; a 212 wide panel for Up wants x 30 - 106 = -76 and lands at (5,
        // 70).
        switch (d) {
        case ZorvPopoverArrowDirectionUp:
            return QRect(along(centre.x() - fw / 2, left, right - fw), anchorBottom, fw, fh);
        case ZorvPopoverArrowDirectionDown:
            return QRect(along(centre.x() - fw / 2, left, right - fw), anchor.y() - fh, fw, fh);
        case ZorvPopoverArrowDirectionLeft:
            return QRect(anchorRight, along(centre.y() - fh / 2, top, bottom - fh), fw, fh);
        default:
            return QRect(anchor.x() - fw, along(centre.y() - fh / 2, top, bottom - fh), fw, fh);
        }
    };
    auto vertical = [](ZorvPopoverArrowDirection d) {
        return d == ZorvPopoverArrowDirectionUp || d == ZorvPopoverArrowDirectionDown;
    };
    auto wholeFrame = [&](ZorvPopoverArrowDirection d) {
        return vertical(d) ? frameFor(d, w, h + kArrowHeight) : frameFor(d, w + kArrowHeight, h);
    };
    // The room inside the margins on `d`'s side of the anchor.
    auto room = [&](ZorvPopoverArrowDirection d) {
        switch (d) {
        case ZorvPopoverArrowDirectionUp:
            return QSize(right - left, bottom - anchorBottom);
        case ZorvPopoverArrowDirectionDown:
            return QSize(right - left, anchor.y() - top);
        case ZorvPopoverArrowDirectionLeft:
            return QSize(right - anchorRight, bottom - top);
        default:
            return QSize(anchor.x() - left, bottom - top);
        }
    };
    auto fits = [&](const QRect &r) {
        return r.x() >= left && r.y() >= top && r.x() + r.width() <= right && r.y() + r.height() <= bottom;
    };

    for (ZorvPopoverArrowDirection d : order) {
        const QRect r = wholeFrame(d);
        if (fits(r)) {
            if (direction)
                *direction = d;
            return r;
        }
    }
    // Whole on no side: beside the anchor on the side that keeps the most of it, cut to the room there.
    const QList<ZorvPopoverArrowDirection> sides = order.isEmpty() ? QList{ZorvPopoverArrowDirectionUp} : order;
    ZorvPopoverArrowDirection best = sides.first();
    QSize bestSize;
    // Starts below zero so that the first side is recorded even when nothing of the panel can be
    // kept there.
    qint64 bestArea = -1;
    for (ZorvPopoverArrowDirection d : sides) {
        const QSize whole = wholeFrame(d).size();
        const QSize space = room(d);
        // Room turns negative when the anchor reaches past a margin, hence the floor of 0. In 320
        // x 480 bounds with a full-width anchor from y 200 to 300, a 212 x 325 panel keeps 212 x
        // 175 below and 212 x 195 above, and nothing at the sides, so Down wins.
        const QSize kept(qMax(0, qMin(whole.width(), space.width())), qMax(0, qMin(whole.height(), space.height())));
        const qint64 area = qint64(kept.width()) * kept.height();
        if (area > bestArea) {
            best = d;
            bestSize = kept;
            bestArea = area;
        }
    }
    if (bestArea <= 0) {
        // No room on any of them: the rectangle lies at or past the bounds' edge (a view still sliding
        // in); the first side's whole frame, moved inside the bounds.
        best = sides.first();
        QRect r = wholeFrame(best);
        r.moveLeft(along(r.x(), left, right - r.width()));
        r.moveTop(along(r.y(), top, bottom - r.height()));
        if (direction)
            *direction = best;
        return r;
    }
    if (direction)
        *direction = best;
    return frameFor(best, bestSize.width(), bestSize.height());
}

// Measured from the panel's own corner. For the anchor centre at x 30 and a 212 wide panel at x 5
// the tip is at 25, within 13 to 199; the limits leave half the arrow's base, 13, on either side
// of the tip.
int ZorvPopover::arrowOffset(const QRect &frame, const QRect &anchor, ZorvPopoverArrowDirection direction)
{
    const bool vertical = direction == ZorvPopoverArrowDirectionUp || direction == ZorvPopoverArrowDirectionDown;
    const int want = vertical ? anchor.x() + anchor.width() / 2 - frame.x() : anchor.y() + anchor.height() / 2 - frame.y();
    const int length = vertical ? frame.width() : frame.height();
    // The arrow's base stays on the panel's side; near a corner the corner is squared (framePath).
    return qBound(kArrowHeight, want, length - kArrowHeight);
}

// Works in the panel's own coordinates, with the arrow counted in the size. For Up at 212 x 125
// the body starts at y 13, and a tip at 25 has its base from 12 to 38.
QPainterPath ZorvPopover::framePath(const QSizeF &size, ZorvPopoverArrowDirection direction, int arrowAt,
                                    qreal radius)
{
    const int a = kArrowHeight;
    const qreal w = size.width();
    const qreal h = size.height();
    QRectF body(QPointF(0, 0), size);
    QPolygonF arrow;
    // The corners at either end of the side the arrow sits on.
    QPointF sideStart, sideEnd;
    switch (direction) {
    case ZorvPopoverArrowDirectionUp:
        body.adjust(0, a, 0, 0);
        // The base lies one unit inside the body, so the triangle overlaps it and the union leaves
        // no seam. The other directions do the same.
        arrow << QPointF(arrowAt - a, a + 1) << QPointF(arrowAt, 0) << QPointF(arrowAt + a, a + 1);
        sideStart = body.topLeft();
        sideEnd = body.topRight();
        break;
    case ZorvPopoverArrowDirectionDown:
        body.adjust(0, 0, 0, -a);
        arrow << QPointF(arrowAt - a, h - a - 1) << QPointF(arrowAt, h) << QPointF(arrowAt + a, h - a - 1);
        sideStart = body.bottomLeft();
        sideEnd = body.bottomRight();
        break;
    case ZorvPopoverArrowDirectionLeft:
        body.adjust(a, 0, 0, 0);
        arrow << QPointF(a + 1, arrowAt - a) << QPointF(0, arrowAt) << QPointF(a + 1, arrowAt + a);
        sideStart = body.topLeft();
        sideEnd = body.bottomLeft();
        break;
    default:
        body.adjust(0, 0, -a, 0);
        arrow << QPointF(w - a - 1, arrowAt - a) << QPointF(w, arrowAt) << QPointF(w - a - 1, arrowAt + a);
        sideStart = body.topRight();
        sideEnd = body.bottomRight();
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    // An arrow whose base reaches into a rounded corner meets a square one.
    auto square = [&](const QPointF &corner) {
        QPainterPath r;
        // The exact comparison of coordinates holds because the corner was copied from this same
        // body.
        r.addRect(QRectF(corner.x() == body.left() ? body.left() : body.right() - radius,
                         corner.y() == body.top() ? body.top() : body.bottom() - radius, radius, radius));
        path = path.united(r);
    };
    const bool vertical = direction == ZorvPopoverArrowDirectionUp || direction == ZorvPopoverArrowDirectionDown;
    // With radius 8, a tip at 13 has its base starting at 0, inside the rounding, so that corner
    // is filled; a tip at 25 starts at 12 and leaves it round.
    if (arrowAt - a < radius)
        square(sideStart);
    if (arrowAt + a > (vertical ? w : h) - radius)
        square(sideEnd);
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    // Joined into one path so that an outline runs around both shapes and not between them.
    return path.united(tip);
}

void ZorvPopover::presentPopoverFromRect(const QRect &rect, QWidget *inView, unsigned permittedArrowDirections,
                                         bool)
{
    if (!inView || !mContent)
        return;
    QWidget *window = inView->window();
    const bool wasVisible = isPopoverVisible();
    if (mLayer && mLayer->parentWidget() != window) {
        takeDown(false, false);
    }
    if (!mLayer) {
        auto *layer = new PopoverLayer(window, [this] { outsidePress(); });
        layer->setObjectName(QStringLiteral("ZorvPopoverLayer"));
        mLayer = layer;
        mPanel = new ZorvPopoverPanel(kLook, layer);
        mPanel->setObjectName(QStringLiteral("ZorvPopoverPanel"));
    }
    // The layer starts at the window's origin, so window coordinates, used for the anchor, are
    // also the panel's parent coordinates. Setting the geometry on each presentation picks up a
    // window that has been resized.
    mLayer->setGeometry(window->rect());
    mAnchor = QRect(inView->mapTo(window, rect.topLeft()), rect.size());
    mPanel->place(mContentSize, kBorder, mAnchor, mLayer->rect(), directionOrder(permittedArrowDirections));
    if (!wasVisible)
        mContent->viewWillAppear(false);
    placeContent();
    mPanel->show();
    mLayer->show();
    // A reused layer may have ended up below siblings added since it was made.
    mLayer->raise();
    if (!wasVisible)
        holdKeys();
    if (!wasVisible)
        mContent->viewDidAppear(false);
}

// Takes over the direction and content area the panel settled on, so ZorvPopoverPanel::place has
// to run first; the view may get less than mContentSize when the frame was cut.
void ZorvPopover::placeContent()
{
    if (!mPanel || !mContent)
        return;
    mArrowDirection = mPanel->direction();
    QWidget *view = mContent->view();
    if (mShownView && mShownView != view)
        detachContentView();
    view->setParent(mPanel);
    view->setGeometry(mPanel->contentRect());
    // Qt hides a widget when its parent changes, so it has to be shown again.
    view->show();
    mShownView = view;
    mPanel->update();
}

void ZorvPopover::detachContentView()
{
    if (!mShownView)
        return;
    // The view goes back to its controller, which deletes it with itself.
    mShownView->hide();
    mShownView->setParent(nullptr);
    mShownView = nullptr;
}

void ZorvPopover::dismissPopoverAnimated(bool animated)
{
    takeDown(false, animated);
}

void ZorvPopover::outsidePress()
{
    takeDown(true, true);
}

// The single way down, harmless to call again because a missing layer ends it at once. The
// delegate hears of it only when the user closed the popover.
void ZorvPopover::takeDown(bool tellDelegate, bool animated)
{
    if (!mLayer)
        return;
    const bool wasVisible = isPopoverVisible();
    // The picture needs the panel still on screen with its content, so this comes before the view
    // is detached and the layer hidden.
    if (animated && wasVisible)
        ZorvDismissal::fadeOut(mPanel);
    // Guards against a controller that is deleted during its own viewWillDisappear.
    QPointer<ZorvViewController> content = mContent;
    releaseKeys();
    if (wasVisible && content)
        content->viewWillDisappear(false);
    // The view is a child of the panel at this point and would be deleted along with the layer.
    detachContentView();
    QWidget *layer = mLayer;
    // Cleared before the last callbacks, which therefore find the popover not visible and can
    // present it again on a fresh layer.
    mLayer = nullptr;
    mPanel = nullptr;
    layer->hide();
    // The press that closes the popover is still running inside this layer's handler, so it cannot
    // be deleted on the spot.
    layer->deleteLater();
    if (wasVisible && content)
        content->viewDidDisappear(false);
    if (tellDelegate) {
        // The delegate is held as a plain QObject; one that is gone or does not implement the
        // interface gives null and is skipped.
        if (auto *d = dynamic_cast<ZorvPopoverDelegate *>(mDelegate.data()))
            d->popoverControllerDidDismissPopover(this);
    }
}

void ZorvPopover::holdKeys()
{
    // The callback leads through takeDown to releaseKeys, so giveBack runs while the callback is
    // still on the stack.
    mKeys.take(mLayer, nullptr, [this] { outsidePress(); });
}

void ZorvPopover::releaseKeys()
{
    mKeys.giveBack();
}
