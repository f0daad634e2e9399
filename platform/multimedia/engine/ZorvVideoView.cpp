#include "ZorvVideoView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoSink>

ZorvVideoView::ZorvVideoView(QWidget *parent)
    : QWidget(parent)
    , mSink(new QVideoSink(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A frame sent from the decoder's thread is queued to this widget's thread; its buffer is shared.
    connect(mSink, &QVideoSink::videoFrameChanged, this, &ZorvVideoView::showFrame);
}

void ZorvVideoView::showFrame(const QVideoFrame &frame)
{
    mFrame = frame;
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

void ZorvVideoView::setFullScreen(bool fullScreen)
{
    if (fullScreen == mFullScreen)
        return;
    mFullScreen = fullScreen;
    if (fullScreen) {
        mEmbeddedGeometry = geometry();
        mEmbeddedFlags = windowFlags();
        setWindowFlags((mEmbeddedFlags & ~Qt::SubWindow) | Qt::Window);
        showFullScreen();
    } else {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setWindowFlags(mEmbeddedFlags);
        setGeometry(mEmbeddedGeometry);
        show();
    }
    Q_EMIT fullScreenChanged(fullScreen);
}

bool ZorvVideoView::event(QEvent *event)
{
    // Left from outside (the window system): back into the player's view.
    if (event->type() == QEvent::WindowStateChange && mFullScreen && isWindow()
        && !(windowState() & Qt::WindowFullScreen))
        QMetaObject::invokeMethod(this, [this] { setFullScreen(false); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

void ZorvVideoView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mFullScreen) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // After the release: leaving full screen replaces the window that delivers it.
    QMetaObject::invokeMethod(this, [this] { setFullScreen(false); }, Qt::QueuedConnection);
}

void ZorvVideoView::keyPressEvent(QKeyEvent *event)
{
    if (!mFullScreen || event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    QMetaObject::invokeMethod(this, [this] { setFullScreen(false); }, Qt::QueuedConnection);
}
