#include "ZorvScrollView.h"

#include "ZorvTimeScale.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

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
            mLastTime = event->timestamp();
            mVelocity = 0;
        }
        return false;
    case QEvent::MouseMove: {
        if (!mTracking || !(event->buttons() & Qt::LeftButton))
            return false;
        if (!mDragging) {
            if (std::abs(gx - mPressGlobal.x()) < QApplication::startDragDistance())
                return false;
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
        if (dt > 0)
            mVelocity = -(gx - mLastX) / double(dt);
        else if (gx != mLastX)
            mVelocity = -(gx - mLastX);
        mLastX = gx;
        mLastTime = event->timestamp();
        const int x = int(std::lround(mDragStartOffset.x() - (gx - mPressGlobal.x())));
        applyOffset(QPoint(std::clamp(x, 0, maxOffsetX()), mOffset.y()));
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
        finishDrag(event->timestamp(), gx);
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

void ZorvScrollView::finishDrag(qint64 timestamp, double x)
{
    mDragging = false;
    // A pause before lifting the finger leaves no speed.
    const qint64 dt = timestamp - mLastTime;
    if (x != mLastX && dt > 0)
        mVelocity = -(x - mLastX) / double(dt);
    else if (dt > 50)
        mVelocity = 0;
    if (!mPaging)
        return;
    const int pageWidth = width();
    if (pageWidth <= 0)
        return;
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
    const QPoint target(std::min(page * pageWidth, std::max(0, mContentSize.width() - pageWidth)),
                        mOffset.y());
    if (target == mOffset)
        return;
    Q_EMIT willBeginDecelerating();
    animateTo(target, true);
}
