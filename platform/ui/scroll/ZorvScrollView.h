#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A horizontally scrolling view: a content widget moved under a clipping frame. The offset is set
// by code or by dragging with the mouse (or a touch turned into mouse events) anywhere over the
// content, including over child widgets; with paging enabled a released drag settles on a page
// boundary (one view width per page), a fast release moving on to the neighbouring page.
//
// Signals follow the scroll life cycle: didScroll for every change of the offset (by code too),
// willBeginDragging when a press turns into a drag, willBeginDecelerating when a released drag
// starts settling, didEndDecelerating when it has settled, didEndScrollingAnimation after an
// animated offset change made by code.
class ZorvScrollView : public QWidget
{
    Q_OBJECT
public:
    // Time a released drag takes to settle on its page; scaled by ZorvTimeScale.
    static constexpr double kSettleSeconds = 0.3;
    // A release faster than this (points per second) moves on to the next page.
    static constexpr double kFlickSpeed = 400.0;

    explicit ZorvScrollView(QWidget *parent = nullptr);
    ~ZorvScrollView() override;

    // The widget the scrolled subviews are added to.
    QWidget *contentView() const { return mContent; }

    QSize contentSize() const { return mContentSize; }
    void setContentSize(const QSize &size);

    QPoint contentOffset() const { return mOffset; }
    void setContentOffset(const QPoint &offset, bool animated = false);

    bool isPagingEnabled() const { return mPaging; }
    void setPagingEnabled(bool on) { mPaging = on; }

    bool isDragging() const { return mDragging; }
    bool isDecelerating() const { return mDecelerating; }

Q_SIGNALS:
    void didScroll();
    void willBeginDragging();
    void willBeginDecelerating();
    void didEndDecelerating();
    void didEndScrollingAnimation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void watchTree(QObject *object);
    bool handleMouse(QObject *receiver, QMouseEvent *event);
    void applyOffset(const QPoint &offset);
    void stopAnimation();
    void animateTo(const QPoint &target, bool settling);
    void finishDrag(qint64 timestamp, double x);
    int maxOffsetX() const;

    QWidget *mContent = nullptr;
    QSize mContentSize;
    QPoint mOffset;
    bool mPaging = false;

    // Touch tracking
    bool mTracking = false;
    bool mDragging = false;
    bool mDecelerating = false;
    bool mCancelling = false;
    QPointer<QObject> mPressReceiver;
    QPointF mPressGlobal;
    QPoint mDragStartOffset;
    double mLastX = 0;
    qint64 mLastTime = 0;
    double mVelocity = 0; // points per millisecond, of the content offset

    QVariantAnimation *mAnimation = nullptr;
    bool mAnimationSettles = false;
};
