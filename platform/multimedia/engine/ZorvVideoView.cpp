/*
 * Shows video frames and moves the widget between its place among its siblings and a layer over
 * its window. The sink's signal stores a frame and asks for a repaint, so painting works from the
 * stored copy. mFullScreen decides where input goes: while it is false, events take QWidget's
 * ordinary path; while it is true, the mouse feeds mTap, and a release it accepts, like Escape,
 * queues setFullScreen(false).
 */
#include "ZorvVideoView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoSink>

ZorvVideoView::ZorvVideoView(QWidget *parent, ZorvTouchRules *touches)
    : QWidget(parent)
    , mSink(new QVideoSink(this))
    , mTouches(touches)
    , mTap(touches->createTapWatch())
{
    // Qt no longer erases the background, so paintEvent must cover the whole rectangle itself,
    // frame or no frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A frame sent from the decoder's thread is queued to this widget's thread; its buffer is shared.
    connect(mSink, &QVideoSink::videoFrameChanged, this, &ZorvVideoView::showFrame);
}

void ZorvVideoView::showFrame(const QVideoFrame &frame)
{
    mFrame = frame;
    // Repaint requests are merged: of several frames that arrive before a paint, only the last is
    // drawn.
    update();
}

void ZorvVideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!mFrame.isValid()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QVideoFrame::PaintOptions options;
    options.backgroundColor = Qt::black;
    options.aspectRatioMode = Qt::KeepAspectRatio;
    mFrame.paint(&painter, rect(), options);
}

void ZorvVideoView::setFullScreen(bool fullScreen, const QRect &area)
{
    // A repeated call changes nothing and emits nothing, so a new area given while already full
    // screen is ignored.
    if (fullScreen == mFullScreen)
        return;
    mTap->cancel();
    if (fullScreen) {
        QWidget *top = window();
        if (top == this)
            return;
        mEmbeddedParent = parentWidget();
        mEmbeddedGeometry = geometry();
        mEmbeddedAbove = nullptr;
        const QObjectList &siblings = mEmbeddedParent->children();
        // Children are kept in stacking order, and the cast skips those that are not widgets: with
        // children [layout, this, timer, bar], bar is remembered.
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !mEmbeddedAbove; ++i)
            mEmbeddedAbove = qobject_cast<QWidget *>(siblings.at(i));
        // Lent to the window: it goes when the tree it belongs to goes.
        mParentGone = connect(mEmbeddedParent, &QObject::destroyed, this, [this] {
            // Cleared first, so a queued setFullScreen(false) returns at its first test and never
            // reparents to the parent that is gone.
            mFullScreen = false;
            hide();
            deleteLater();
            Q_EMIT fullScreenChanged(false);
        });
        mFullScreen = true;
        // Reparenting hides the widget and makes its geometry relative to the new parent, hence
        // the order: parent, geometry, show.
        setParent(top);
        setGeometry(area.isValid() ? area : top->rect());
        show();
        raise();
        // Without the focus, Escape would not reach keyPressEvent.
        setFocus(Qt::OtherFocusReason);
    } else {
        mFullScreen = false;
        disconnect(mParentGone);
        setParent(mEmbeddedParent);
        setGeometry(mEmbeddedGeometry);
        // The sibling may have been deleted or moved meanwhile, and stackUnder needs a common
        // parent; otherwise the view stays topmost, where setParent put it.
        if (mEmbeddedAbove && mEmbeddedAbove->parentWidget() == mEmbeddedParent)
            stackUnder(mEmbeddedAbove);
        show();
    }
    Q_EMIT fullScreenChanged(fullScreen);
}

void ZorvVideoView::leaveFullScreenLater()
{
    // Asked by a tap or a key: the picture goes with the input held, so that a second tap goes nowhere.
    mTouches->fadeOut(this);
    QMetaObject::invokeMethod(this, [this] { setFullScreen(false); }, Qt::QueuedConnection);
}

void ZorvVideoView::mousePressEvent(QMouseEvent *event)
{
    if (!mFullScreen) {
        QWidget::mousePressEvent(event);
        return;
    }
    mTap->press(event);
}

void ZorvVideoView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mFullScreen) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    mTap->move(event);
}

void ZorvVideoView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mFullScreen) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (mTap->release(event))
        leaveFullScreenLater();
}

void ZorvVideoView::keyPressEvent(QKeyEvent *event)
{
    if (!mFullScreen || event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    leaveFullScreenLater();
}
