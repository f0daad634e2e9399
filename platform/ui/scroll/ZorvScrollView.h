#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "ZorvTapTracker.h"

class QVariantAnimation;

// A scrolling view: a content widget moved under a clipping frame. The offset is set by code or by
// dragging with the mouse (or a touch turned into mouse events) anywhere over the content,
// including over child widgets. It scrolls horizontally unless told otherwise; with paging enabled
// a released drag settles on a page boundary (one view width per page), a fast release moving on
// to the neighbouring page.
//
// Vertical scrolling (setScrollDirections): the content moves between the top inset and its end;
// with bounces on it follows the finger past either end while held and springs back when released;
// a fast release glides on (decelerates) up to the end.
//
// Vertical paging: with paging on and only the vertical direction, a released drag settles on a
// page boundary one view height apart, as horizontal paging does with widths.
//
// Zoom mode (setZoomView): a child view of the content is scaled between the minimum and maximum
// zoom scale by a pinch (QPinchGesture) or Ctrl+wheel; the content size follows the scaled view, so
// a zoomed view can be dragged around while one at rest leaves the drag to an outer scroll view. A
// pinch may pass the limits (bouncesZoom) and springs back when it ends; didEndZooming follows every
// pinch, wheel step and animated setZoomScale once, with the scale it came to rest at. A settle that
// another zoom or a set without animation meets runs its end step first: its scale and its report;
// the set then stands.
//
// Signals follow the scroll life cycle: didScroll for every change of the offset (by code too),
// willBeginDragging when a press turns into a drag, didEndDragging when the finger lifts (with
// whether a settle follows), willBeginDecelerating when a released drag starts settling,
// didEndDecelerating when it has settled, didEndScrollingAnimation after an animated offset change
// made by code. A paged drag always settles, in place too. A gesture (drag, wheel, pinch) that
// interrupts a settle or an animated offset change runs its end step first: the content goes where
// the animation was taking it and its end is reported before the gesture acts. A wheel notch on a
// vertically paged view turns one page and settles there.
class ZorvScrollView : public QWidget
{
    Q_OBJECT
public:
    // Time a released drag takes to settle on its page; scaled by ZorvTimeScale.
    static constexpr double kSettleSeconds = 0.3;
    // A release faster than this (points per second) moves on to the next page.
    static constexpr double kFlickSpeed = 400.0;
    // How long a vertical flick glides on: the release speed times this gives the distance.
    static constexpr double kGlideSeconds = 0.35;
    // Points scrolled per wheel notch (vertical scrolling).
    static constexpr int kWheelStep = 40;
    // Zoom factor of one Ctrl+wheel notch.
    static constexpr double kWheelZoomStep = 1.25;

    explicit ZorvScrollView(QWidget *parent = nullptr);
    ~ZorvScrollView() override;

    // The widget the scrolled subviews are added to.
    QWidget *contentView() const { return mContent; }

    QSize contentSize() const { return mContentSize; }
    void setContentSize(const QSize &size);

    QPoint contentOffset() const { return mOffset; }
    void setContentOffset(const QPoint &offset, bool animated = false);
    // Where the content comes to rest: the end of the settle or animated offset change under way,
    // else the offset.
    QPoint destinationOffset() const { return mAnimation ? mAnimationTarget : mOffset; }

    bool isPagingEnabled() const { return mPaging; }
    void setPagingEnabled(bool on) { mPaging = on; }

    // The directions the view scrolls in; Qt::Horizontal at creation.
    Qt::Orientations scrollDirections() const { return mDirections; }
    void setScrollDirections(Qt::Orientations directions) { mDirections = directions; }
    // Whether a drag may pull the content past either end while the finger is held.
    bool bounces() const { return mBounces; }
    void setBounces(bool on) { mBounces = on; }
    // Whether a bar along the bottom (right) edge shows the offset while the view moves; on at
    // creation. A view with both off shows no indicator at all.
    bool showsHorizontalScrollIndicator() const { return mShowsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool on);
    bool showsVerticalScrollIndicator() const { return mShowsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool on);
    // Room around the content; the top inset lets the offset go up to -top (vertical scrolling).
    QMargins contentInset() const { return mInset; }
    void setContentInset(const QMargins &inset);
    // The offsets the content rests between when vertical scrolling is on.
    int minOffsetY() const { return -mInset.top(); }
    int maxOffsetY() const;

    // Zoom. The view's geometry at the time it is set (or the last setZoomScale(1) after a move) is
    // its frame at scale 1.
    QWidget *zoomView() const { return mZoomView; }
    void setZoomView(QWidget *view);
    double zoomScale() const { return mZoomScale; }
    // Scales the zoom view about the centre of the visible area, held within the limits.
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return mMinZoom; }
    void setMinimumZoomScale(double scale) { mMinZoom = scale; }
    double maximumZoomScale() const { return mMaxZoom; }
    void setMaximumZoomScale(double scale) { mMaxZoom = scale; }
    bool bouncesZoom() const { return mBouncesZoom; }
    void setBouncesZoom(bool on) { mBouncesZoom = on; }
    bool isZooming() const { return mZooming; }
    // The steps of a pinch, in view coordinates: what the pinch gesture and the driver feed.
    void zoomGestureBegan(QPointF centre);
    void zoomGestureChanged(double totalFactor);
    void zoomGestureEnded();

    // Whether a drag from the current press may move this view's content.
    bool hasRoomToScroll() const;

    bool isDragging() const { return mDragging; }
    bool isDecelerating() const { return mDecelerating; }

Q_SIGNALS:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void willBeginDecelerating();
    void didEndDecelerating();
    void didEndScrollingAnimation();
    // A tap (ZorvTapTracker: a press and a release within a few points, no drag between) at the
    // release point (view coordinates), with the widget that took the press.
    void tapped(QPoint position, QWidget *pressed);
    void willBeginZooming();
    void didZoom();
    void didEndZooming(double scale);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class ZorvContentTouches;
    void watchTree(QObject *object);
    bool handleMouse(QObject *receiver, QMouseEvent *event);
    void applyOffset(const QPoint &offset);
    void stopAnimation();
    void finishAnimation();
    void animateTo(const QPoint &target, bool settling);
    void finishDrag(qint64 timestamp, const QPointF &global);
    void endDrag();
    void cancelTouch();
    QPoint restingOffset() const;
    int maxOffsetX() const;
    double dragDistance(const QPointF &global) const;
    int draggedOffsetY(double globalY) const;
    int restingOffsetY() const;
    int pagedOffset(Qt::Orientation axis) const;
    bool innerViewTakes(const QPointF &global) const;
    void applyZoom(double scale, QPointF centre);
    void settleZoom(double to);
    void finishZoomSettle();

    QWidget *mContent = nullptr;
    QSize mContentSize;
    QPoint mOffset;
    bool mPaging = false;
    Qt::Orientations mDirections = Qt::Horizontal;
    bool mBounces = false;
    bool mShowsHorizontalIndicator = true;
    bool mShowsVerticalIndicator = true;
    QMargins mInset;

    // Touch tracking
    bool mTracking = false;
    bool mDragging = false;
    bool mDecelerating = false;
    bool mCancelling = false;
    bool mEndingDrag = false;
    QPointer<QObject> mPressReceiver;
    QPointF mPressGlobal;
    ZorvTapTracker mTap;
    QPoint mDragStartOffset;
    double mLastX = 0;
    qint64 mLastTime = 0;
    double mVelocity = 0; // points per millisecond, of the content offset
    double mLastY = 0;
    double mVelocityY = 0; // points per millisecond, of the vertical content offset

    QPointer<QWidget> mZoomView;
    QRect mZoomBase;
    double mZoomScale = 1.0;
    double mMinZoom = 1.0;
    double mMaxZoom = 1.0;
    bool mBouncesZoom = true;
    bool mZooming = false;
    double mZoomStart = 1.0;
    QPointF mZoomCentre;
    QVariantAnimation *mZoomAnimation = nullptr;
    double mZoomTarget = 1.0;
    QPointF mZoomTargetCentre;

    QVariantAnimation *mAnimation = nullptr;
    bool mAnimationSettles = false;
    QPoint mAnimationTarget;
};
