#include "ZorvScrollView.h"

#include "ZorvContentTouches.h"
#include "ZorvScrollIndicators.h"
#include "ZorvTimeScale.h"
#include "ZorvTouchCancel.h"

#include <QApplication>
#include <QChildEvent>
#include <QGestureEvent>
#include <QPinchGesture>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {
// One drag at a time among nested scroll views: the first to take a gesture keeps it.
QPointer<ZorvScrollView> sDragOwner;
// How far a pinch may pass the zoom limits before it stops following the fingers.
constexpr double kZoomBounce = 1.25;
}

ZorvScrollView::ZorvScrollView(QWidget *parent)
    : QWidget(parent)
    , mContent(new QWidget(this))
{
    mContent->setObjectName(QStringLiteral("scrollContent"));
    mContent->setGeometry(0, 0, 0, 0);
    watchTree(mContent);
    ZorvContentTouches::install();
    connect(ZorvTouchCancel::instance(), &ZorvTouchCancel::touchCancelled, this, &ZorvScrollView::cancelTouch);
}

ZorvScrollView::~ZorvScrollView()
{
    stopAnimation();
    delete mZoomAnimation;
    if (sDragOwner == this)
        sDragOwner = nullptr;
}

void ZorvScrollView::watchTree(QObject *object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watchTree(child);
}

void ZorvScrollView::setContentSize(const QSize &size)
{
    mContentSize = size;
    mContent->resize(size);
}

int ZorvScrollView::maxOffsetX() const
{
    return std::max(0, mContentSize.width() - width());
}

int ZorvScrollView::maxOffsetY() const
{
    return std::max(minOffsetY(), mContentSize.height() + mInset.bottom() - height());
}

void ZorvScrollView::setShowsHorizontalScrollIndicator(bool on)
{
    mShowsHorizontalIndicator = on;
    if (ZorvScrollIndicators *indicators = ZorvScrollIndicators::of(this))
        indicators->follow();
}

void ZorvScrollView::setShowsVerticalScrollIndicator(bool on)
{
    mShowsVerticalIndicator = on;
    if (ZorvScrollIndicators *indicators = ZorvScrollIndicators::of(this))
        indicators->follow();
}

void ZorvScrollView::setContentInset(const QMargins &inset)
{
    mInset = inset;
    // Outside a drag the content rests inside the new range.
    if ((mDirections & Qt::Vertical) && !mDragging && !mAnimation && !mEndingDrag)
        applyOffset(QPoint(mOffset.x(), std::clamp(mOffset.y(), minOffsetY(), maxOffsetY())));
}

double ZorvScrollView::dragDistance(const QPointF &global) const
{
    double d = 0;
    // In zoom mode a view at rest leaves horizontal drags to the view around it.
    if ((mDirections & Qt::Horizontal) && (!mZoomView || mBounces || maxOffsetX() > 0))
        d = std::abs(global.x() - mPressGlobal.x());
    // A vertical drag starts only where the content can move: it has room, or may be pulled past its ends.
    if ((mDirections & Qt::Vertical) && (mBounces || maxOffsetY() > minOffsetY()))
        d = std::max(d, std::abs(global.y() - mPressGlobal.y()));
    return d;
}

int ZorvScrollView::draggedOffsetY(double globalY) const
{
    const int y = int(std::lround(mDragStartOffset.y() - (globalY - mPressGlobal.y())));
    return mBounces ? y : std::clamp(y, minOffsetY(), maxOffsetY());
}

// Where the content goes after a vertical drag: back inside its ends when pulled past them, on by
// the release speed after a flick, else where it is.
int ZorvScrollView::restingOffsetY() const
{
    const int lo = minOffsetY();
    const int hi = maxOffsetY();
    if (mOffset.y() < lo || mOffset.y() > hi)
        return std::clamp(mOffset.y(), lo, hi);
    const double speed = mVelocityY * 1000.0;
    if (std::abs(speed) <= kFlickSpeed)
        return mOffset.y();
    return std::clamp(int(std::lround(mOffset.y() + speed * kGlideSeconds)), lo, hi);
}

void ZorvScrollView::wheelEvent(QWheelEvent *event)
{
    if (mZoomView && (event->modifiers() & Qt::ControlModifier) && event->angleDelta().y() != 0) {
        if (mZooming)
            return event->accept();
        finishZoomSettle();
        const double factor = std::pow(kWheelZoomStep, event->angleDelta().y() / 120.0);
        const double scale = std::clamp(mZoomScale * factor, mMinZoom, mMaxZoom);
        applyZoom(scale, event->position());
        Q_EMIT didEndZooming(mZoomScale);
        event->accept();
        return;
    }
    if (!(mDirections & Qt::Vertical) || event->angleDelta().y() == 0 || mDragging) {
        QWidget::wheelEvent(event);
        return;
    }
    finishAnimation();
    if (mPaging && !(mDirections & Qt::Horizontal)) {
        // A paged view turns one page a notch and settles there, as a released drag does.
        const int step = event->angleDelta().y() < 0 ? height() : -height();
        const int lastPage = std::max(0, mContentSize.height() - height());
        const int page = height() > 0 ? int(std::lround(double(mOffset.y()) / height())) * height() : mOffset.y();
        Q_EMIT willBeginDecelerating();
        animateTo(QPoint(mOffset.x(), std::clamp(page + step, 0, lastPage)), true);
        event->accept();
        return;
    }
    const int dy = -event->angleDelta().y() * kWheelStep / 120;
    applyOffset(QPoint(mOffset.x(), std::clamp(mOffset.y() + dy, minOffsetY(), maxOffsetY())));
    event->accept();
}

void ZorvScrollView::applyOffset(const QPoint &offset)
{
    if (offset == mOffset)
        return;
    mOffset = offset;
    mContent->move(-offset);
    Q_EMIT didScroll();
}

void ZorvScrollView::setContentOffset(const QPoint &offset, bool animated)
{
    stopAnimation();
    if (animated && offset != mOffset)
        animateTo(offset, false);
    else
        applyOffset(offset);
}

void ZorvScrollView::stopAnimation()
{
    if (!mAnimation)
        return;
    QVariantAnimation *a = mAnimation;
    mAnimation = nullptr;
    a->disconnect(this);
    a->stop();
    a->deleteLater();
    mDecelerating = false;
}

void ZorvScrollView::animateTo(const QPoint &target, bool settling)
{
    mAnimationSettles = settling;
    mAnimationTarget = target;
    mDecelerating = settling;
    const int ms = ZorvTimeScale::scaledMs(kSettleSeconds);
    auto *animation = new QVariantAnimation(this);
    mAnimation = animation;
    // Only the animation under way ends: one stopped meanwhile may still have its end queued.
    auto finish = [this, animation] {
        if (mAnimation == animation)
            finishAnimation();
    };
    if (ms <= 0 || target == mOffset) {
        // Still end on a later turn, as an animation would.
        QTimer::singleShot(0, animation, finish);
        return;
    }
    animation->setStartValue(QPointF(mOffset));
    animation->setEndValue(QPointF(target));
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { applyOffset(v.toPointF().toPoint()); });
    connect(animation, &QVariantAnimation::finished, this, finish);
    animation->start();
}

// The end step of the offset animation under way, now: the content goes where the animation was
// taking it and the end is reported, as when it runs its course. A gesture that interrupts an
// animation runs this first, so that the receivers have named what shows before the gesture acts.
void ZorvScrollView::finishAnimation()
{
    if (!mAnimation)
        return;
    const QPoint target = mAnimationTarget;
    const bool settled = mAnimationSettles;
    stopAnimation();
    applyOffset(target);
    if (settled)
        Q_EMIT didEndDecelerating();
    else
        Q_EMIT didEndScrollingAnimation();
}

void ZorvScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mContent->move(-mOffset);
}

bool ZorvScrollView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchTree(child);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType() && !isAncestorOf(static_cast<QWidget *>(watched))) {
            watched->removeEventFilter(this);
            break;
        }
        return handleMouse(watched, static_cast<QMouseEvent *>(event));
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ZorvScrollView::mousePressEvent(QMouseEvent *event)
{
    handleMouse(this, event);
    event->accept();
}

void ZorvScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!handleMouse(this, event))
        event->ignore();
}

void ZorvScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!handleMouse(this, event))
        event->ignore();
}

// Sees one mouse event, possibly several times while it propagates from the widget under the
// pointer up to this view: every step is idempotent. Returns true when the event is consumed.
bool ZorvScrollView::handleMouse(QObject *receiver, QMouseEvent *event)
{
    if (mCancelling)
        return false;
    const double gx = event->globalPosition().x();
    const double gy = event->globalPosition().y();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        if (!mTracking) {
            mTracking = true;
            mDragging = false;
            mPressReceiver = receiver;
            mPressGlobal = event->globalPosition();
            mTap.press(mPressGlobal);
            mLastX = gx;
            mLastY = gy;
            mLastTime = event->timestamp();
            mVelocity = 0;
            mVelocityY = 0;
        }
        return false;
    case QEvent::MouseMove: {
        if (!mTracking || !(event->buttons() & Qt::LeftButton))
            return false;
        mTap.move(event->globalPosition());
        if (!mDragging) {
            if (ZorvTapTracker::isStill(dragDistance(event->globalPosition())))
                return false;
            if (sDragOwner && sDragOwner != this)
                return false;
            if (innerViewTakes(event->globalPosition()))
                return false;
            sDragOwner = this;
            finishAnimation();
            stopAnimation(); // one that the end step started
            mDragging = true;
            mDragStartOffset = mOffset;
            // The press becomes a drag. One still held back from the content is dropped; the widget
            // that took the press gets a release far outside itself, so that it does not take the
            // gesture for a click.
            auto *w = qobject_cast<QWidget *>(mPressReceiver.data());
            if (w && w != this && !ZorvContentTouches::dropHeldPress(w)) {
                mCancelling = true;
                ZorvTouchCancel::cancelRelease(w);
                mCancelling = false;
            }
            Q_EMIT willBeginDragging();
        }
        const qint64 dt = qint64(event->timestamp()) - mLastTime;
        if (dt > 0) {
            mVelocity = -(gx - mLastX) / double(dt);
            mVelocityY = -(gy - mLastY) / double(dt);
        } else {
            if (gx != mLastX)
                mVelocity = -(gx - mLastX);
            if (gy != mLastY)
                mVelocityY = -(gy - mLastY);
        }
        mLastX = gx;
        mLastY = gy;
        mLastTime = event->timestamp();
        QPoint next = mOffset;
        if (mDirections & Qt::Horizontal) {
            const int x = int(std::lround(mDragStartOffset.x() - (gx - mPressGlobal.x())));
            next.setX(mBounces ? x : std::clamp(x, 0, maxOffsetX()));
        }
        if (mDirections & Qt::Vertical)
            next.setY(draggedOffsetY(gy));
        applyOffset(next);
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!mTracking || event->button() != Qt::LeftButton)
            return false;
        const bool dragged = mDragging;
        mTracking = false;
        QPointer<QWidget> pressed = qobject_cast<QWidget *>(mPressReceiver.data());
        mPressReceiver = nullptr;
        const bool tap = mTap.release(event->globalPosition());
        if (!dragged) {
            if (tap)
                Q_EMIT tapped(mapFromGlobal(event->globalPosition()).toPoint(), pressed);
            return false;
        }
        finishDrag(event->timestamp(), event->globalPosition());
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

// The touch ends without a release of its own (ZorvTouchCancel): the press is forgotten, and a drag
// ends where the finger left it, with no speed.
void ZorvScrollView::cancelTouch()
{
    if (!mTracking)
        return;
    mTracking = false;
    mPressReceiver = nullptr;
    if (!mDragging)
        return;
    mVelocity = 0;
    mVelocityY = 0;
    endDrag();
}

void ZorvScrollView::finishDrag(qint64 timestamp, const QPointF &global)
{
    // A pause before lifting the finger leaves no speed.
    const qint64 dt = timestamp - mLastTime;
    if (global.x() != mLastX && dt > 0)
        mVelocity = -(global.x() - mLastX) / double(dt);
    else if (dt > 50)
        mVelocity = 0;
    if (global.y() != mLastY && dt > 0)
        mVelocityY = -(global.y() - mLastY) / double(dt);
    else if (dt > 50)
        mVelocityY = 0;
    endDrag();
}

void ZorvScrollView::endDrag()
{
    mDragging = false;
    if (sDragOwner == this)
        sDragOwner = nullptr;
    // A paged drag always settles, also where it already rests (pushed into an end, or brought
    // back where it started), so that every one ends with the report of the page it rests on.
    const bool settles = mPaging || restingOffset() != mOffset;
    // The receivers may change the insets (a pull-down area kept in view): the settle goes to
    // where the content rests after them.
    mEndingDrag = true;
    Q_EMIT didEndDragging(settles);
    mEndingDrag = false;
    const QPoint target = restingOffset();
    if (!mPaging && target == mOffset)
        return;
    Q_EMIT willBeginDecelerating();
    animateTo(target, true);
}

// Where a released drag leaves the content.
QPoint ZorvScrollView::restingOffset() const
{
    QPoint target = mOffset;
    if (mDirections & Qt::Horizontal)
        target.setX(mPaging ? pagedOffset(Qt::Horizontal) : std::clamp(mOffset.x(), 0, maxOffsetX()));
    if (mDirections & Qt::Vertical)
        target.setY(mPaging && !(mDirections & Qt::Horizontal) ? pagedOffset(Qt::Vertical) : restingOffsetY());
    return target;
}

// The page boundary a released drag settles on, one view width (or height) per page.
int ZorvScrollView::pagedOffset(Qt::Orientation axis) const
{
    const bool h = axis == Qt::Horizontal;
    const int pageLength = h ? width() : height();
    const int offset = h ? mOffset.x() : mOffset.y();
    const int startOffset = h ? mDragStartOffset.x() : mDragStartOffset.y();
    const int contentLength = h ? mContentSize.width() : mContentSize.height();
    if (pageLength <= 0)
        return offset;
    const int pages = std::max(1, int(std::ceil(double(contentLength) / pageLength)));
    const double speed = (h ? mVelocity : mVelocityY) * 1000.0;
    const int startPage = int(std::lround(double(startOffset) / pageLength));
    int page;
    if (speed > kFlickSpeed && offset > startOffset)
        page = int(std::floor(double(offset) / pageLength)) + 1;
    else if (speed < -kFlickSpeed && offset < startOffset)
        page = int(std::ceil(double(offset) / pageLength)) - 1;
    else
        page = int(std::lround(double(offset) / pageLength));
    page = std::clamp(page, std::max(0, startPage - 1), std::min(pages - 1, startPage + 1));
    return std::min(page * pageLength, std::max(0, contentLength - pageLength));
}

bool ZorvScrollView::hasRoomToScroll() const
{
    return ((mDirections & Qt::Horizontal) && (mBounces || maxOffsetX() > 0))
        || ((mDirections & Qt::Vertical) && (mBounces || maxOffsetY() > minOffsetY()));
}

// A scroll view inside this one, under the press, that would take this drag itself: the innermost
// view with room goes first (a zoomed picture pans before its album pages).
bool ZorvScrollView::innerViewTakes(const QPointF &global) const
{
    auto *w = qobject_cast<QWidget *>(mPressReceiver.data());
    for (; w && w != this; w = w->parentWidget()) {
        auto *inner = qobject_cast<ZorvScrollView *>(w);
        if (inner && inner->mTracking && inner->mZoomView && inner->hasRoomToScroll()
            && !ZorvTapTracker::isStill(inner->dragDistance(global)))
            return true;
    }
    return false;
}

// Zoom ----------------------------------------------------------------------------------------

void ZorvScrollView::setZoomView(QWidget *view)
{
    mZoomView = view;
    mZoomScale = 1.0;
    if (view) {
        mZoomBase = view->geometry();
        view->grabGesture(Qt::PinchGesture);
        grabGesture(Qt::PinchGesture);
    }
}

// Scales the zoom view to the scale, keeping the content point under the centre (view coordinates)
// where it is; the content size follows the scaled view.
void ZorvScrollView::applyZoom(double scale, QPointF centre)
{
    if (!mZoomView)
        return;
    const double ratio = scale / mZoomScale;
    mZoomScale = scale;
    const QRectF scaled(mZoomBase.x() * scale, mZoomBase.y() * scale, mZoomBase.width() * scale,
                        mZoomBase.height() * scale);
    mZoomView->setGeometry(scaled.toAlignedRect());
    const QSize size(std::max(width(), int(std::ceil(scaled.right()))), std::max(height(), int(std::ceil(scaled.bottom()))));
    setContentSize(scale > 1.0 ? size : QSize(width(), height()));
    const QPointF anchored = (QPointF(mOffset) + centre) * ratio - centre;
    const int x = std::clamp(int(std::lround(anchored.x())), 0, std::max(0, mContentSize.width() - width()));
    const int y = std::clamp(int(std::lround(anchored.y())), 0, std::max(0, mContentSize.height() - height()));
    applyOffset(QPoint(x, y));
    Q_EMIT didZoom();
}

void ZorvScrollView::setZoomScale(double scale, bool animated)
{
    if (!mZoomView)
        return;
    scale = std::clamp(scale, mMinZoom, mMaxZoom);
    // A settle under way ends first, with its report; the scale set here is the one that stands.
    finishZoomSettle();
    if (mZoomScale == 1.0 && scale == 1.0)
        mZoomBase = mZoomView->geometry();
    if (animated) {
        settleZoom(scale);
        return;
    }
    applyZoom(scale, QPointF(width() / 2.0, height() / 2.0));
}

void ZorvScrollView::zoomGestureBegan(QPointF centre)
{
    if (!mZoomView)
        return;
    finishZoomSettle();
    mZooming = true;
    mZoomStart = mZoomScale;
    mZoomCentre = centre;
    Q_EMIT willBeginZooming();
}

void ZorvScrollView::zoomGestureChanged(double totalFactor)
{
    if (!mZooming)
        return;
    double scale = mZoomStart * totalFactor;
    const double lo = mBouncesZoom ? mMinZoom / kZoomBounce : mMinZoom;
    const double hi = mBouncesZoom ? mMaxZoom * kZoomBounce : mMaxZoom;
    applyZoom(std::clamp(scale, lo, hi), mZoomCentre);
}

void ZorvScrollView::zoomGestureEnded()
{
    if (!mZooming)
        return;
    mZooming = false;
    const double target = std::clamp(mZoomScale, mMinZoom, mMaxZoom);
    if (target == mZoomScale) {
        Q_EMIT didEndZooming(mZoomScale);
        return;
    }
    settleZoom(target);
}

// The end step of the zoom's settle under way, when it runs its course or now: the scale it was going
// to, and its report.
void ZorvScrollView::finishZoomSettle()
{
    if (!mZoomAnimation)
        return;
    QVariantAnimation *a = mZoomAnimation;
    mZoomAnimation = nullptr;
    a->disconnect(this);
    a->stop();
    a->deleteLater();
    applyZoom(mZoomTarget, mZoomTargetCentre);
    Q_EMIT didEndZooming(mZoomScale);
}

// Animates the scale from where it is to `to`, then reports the end of the zoom. A settle already
// under way runs its end step first, so that each one is reported once.
void ZorvScrollView::settleZoom(double to)
{
    finishZoomSettle();
    mZoomAnimation = new QVariantAnimation(this);
    mZoomTarget = to;
    mZoomAnimation->setStartValue(mZoomScale);
    mZoomAnimation->setEndValue(to);
    mZoomAnimation->setDuration(std::max(1, ZorvTimeScale::scaledMs(kSettleSeconds)));
    mZoomAnimation->setEasingCurve(QEasingCurve::OutCubic);
    const QPointF centre = mZoomCentre.isNull() ? QPointF(width() / 2.0, height() / 2.0) : mZoomCentre;
    mZoomTargetCentre = centre;
    connect(mZoomAnimation, &QVariantAnimation::valueChanged, this,
            [this, centre](const QVariant &v) { applyZoom(v.toDouble(), centre); });
    connect(mZoomAnimation, &QVariantAnimation::finished, this, &ZorvScrollView::finishZoomSettle);
    mZoomAnimation->start();
}

bool ZorvScrollView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture && mZoomView) {
        auto *ge = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(ge->gesture(Qt::PinchGesture))) {
            const QPointF centre = mapFromGlobal(pinch->centerPoint());
            switch (pinch->state()) {
            case Qt::GestureStarted:
                zoomGestureBegan(centre);
                break;
            case Qt::GestureUpdated:
                zoomGestureChanged(pinch->totalScaleFactor());
                break;
            case Qt::GestureFinished:
            case Qt::GestureCanceled:
                zoomGestureChanged(pinch->totalScaleFactor());
                zoomGestureEnded();
                break;
            default:
                break;
            }
            ge->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}
