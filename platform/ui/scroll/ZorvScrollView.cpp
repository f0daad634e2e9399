#include "ZorvScrollView.h"

#include "ZorvTimeScale.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {
// One drag at a time among nested scroll views: the first to take a gesture keeps it.
QPointer<ZorvScrollView> sDragOwner;
}

ZorvScrollView::ZorvScrollView(QWidget *parent)
    : QWidget(parent)
    , mContent(new QWidget(this))
{
    mContent->setObjectName(QStringLiteral("scrollContent"));
    mContent->setGeometry(0, 0, 0, 0);
    watchTree(mContent);
}

ZorvScrollView::~ZorvScrollView()
{
    stopAnimation();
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
    if (mDirections & Qt::Horizontal)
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
    if (!(mDirections & Qt::Vertical) || event->angleDelta().y() == 0 || mDragging) {
        QWidget::wheelEvent(event);
        return;
    }
    stopAnimation();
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
    mDecelerating = settling;
    const int ms = ZorvTimeScale::scaledMs(kSettleSeconds);
    auto finish = [this, target] {
        if (mAnimation) {
            mAnimation->deleteLater();
            mAnimation = nullptr;
        }
        applyOffset(target);
        const bool settled = mAnimationSettles;
        mDecelerating = false;
        if (settled)
            Q_EMIT didEndDecelerating();
        else
            Q_EMIT didEndScrollingAnimation();
    };
    if (ms <= 0) {
        // Still end on a later turn, as an animation would.
        mAnimation = new QVariantAnimation(this);
        QTimer::singleShot(0, mAnimation, finish);
        return;
    }
    mAnimation = new QVariantAnimation(this);
    mAnimation->setStartValue(QPointF(mOffset));
    mAnimation->setEndValue(QPointF(target));
    mAnimation->setDuration(ms);
    mAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(mAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { applyOffset(v.toPointF().toPoint()); });
    connect(mAnimation, &QVariantAnimation::finished, this, finish);
    mAnimation->start();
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
        if (!mDragging) {
            if (dragDistance(event->globalPosition()) < QApplication::startDragDistance())
                return false;
            if (sDragOwner && sDragOwner != this)
                return false;
            sDragOwner = this;
            mDragging = true;
            stopAnimation();
            mDragStartOffset = mOffset;
            // The press becomes a drag: the widget that took the press gets a release far outside
            // itself, so that it does not take the gesture for a click.
            if (auto *w = qobject_cast<QWidget *>(mPressReceiver.data()); w && w != this) {
                mCancelling = true;
                const QPointF outside(-100000, -100000);
                QMouseEvent cancel(QEvent::MouseButtonRelease, outside, w->mapToGlobal(outside),
                                   Qt::LeftButton, Qt::NoButton, event->modifiers());
                QApplication::sendEvent(w, &cancel);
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
        mPressReceiver = nullptr;
        if (!dragged)
            return false;
        finishDrag(event->timestamp(), event->globalPosition());
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

void ZorvScrollView::finishDrag(qint64 timestamp, const QPointF &global)
{
    mDragging = false;
    if (sDragOwner == this)
        sDragOwner = nullptr;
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
    const bool settles = restingOffset() != mOffset;
    // The receivers may change the insets (a pull-down area kept in view): the settle goes to
    // where the content rests after them.
    mEndingDrag = true;
    Q_EMIT didEndDragging(settles);
    mEndingDrag = false;
    const QPoint target = restingOffset();
    if (target == mOffset)
        return;
    Q_EMIT willBeginDecelerating();
    animateTo(target, true);
}

// Where a released drag leaves the content.
QPoint ZorvScrollView::restingOffset() const
{
    QPoint target = mOffset;
    if (mDirections & Qt::Horizontal)
        target.setX(mPaging ? pagedOffsetX() : std::clamp(mOffset.x(), 0, maxOffsetX()));
    if (mDirections & Qt::Vertical)
        target.setY(restingOffsetY());
    return target;
}

// The page boundary a released horizontal drag settles on.
int ZorvScrollView::pagedOffsetX() const
{
    const int pageWidth = width();
    if (pageWidth <= 0)
        return mOffset.x();
    const int pages = std::max(1, int(std::ceil(double(mContentSize.width()) / pageWidth)));
    const double speed = mVelocity * 1000.0;
    const int startPage = int(std::lround(double(mDragStartOffset.x()) / pageWidth));
    int page;
    if (speed > kFlickSpeed && mOffset.x() > mDragStartOffset.x())
        page = int(std::floor(double(mOffset.x()) / pageWidth)) + 1;
    else if (speed < -kFlickSpeed && mOffset.x() < mDragStartOffset.x())
        page = int(std::ceil(double(mOffset.x()) / pageWidth)) - 1;
    else
        page = int(std::lround(double(mOffset.x()) / pageWidth));
    page = std::clamp(page, std::max(0, startPage - 1), std::min(pages - 1, startPage + 1));
    return std::min(page * pageWidth, std::max(0, mContentSize.width() - pageWidth));
}
