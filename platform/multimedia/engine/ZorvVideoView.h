#pragma once

#include "ZorvMultimediaInterface.h"

#include <QPointer>
#include <QRect>
#include <QVideoFrame>
#include <QWidget>
#include <memory>

class QVideoSink;

// The picture of a movie: an ordinary widget that paints the last frame its video sink received,
// scaled to fit and centred on black. It makes no native window of its own, so the widgets laid
// over it stay visible. Frames may reach the sink on the decoder's thread; they are painted on the
// widget's. Full screen lays it over its window, in the area given, until it is left (a tap or
// Escape there, after which its full-screen picture fades out over the window with the touches held;
// a drag or a flick leaves it on); it then goes back to its place among its siblings.
class ZorvVideoView : public QWidget
{
    Q_OBJECT
public:
    // Taps are told by the program's rules (`touches`, which outlive the view).
    ZorvVideoView(QWidget *parent, ZorvTouchRules *touches);

    QVideoSink *videoSink() const { return mSink; }

    // `area` in the window's coordinates.
    void setFullScreen(bool fullScreen, const QRect &area = QRect());
    bool isFullScreen() const { return mFullScreen; }

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFrame(const QVideoFrame &frame);
    // Leaving full screen once the event that asks for it has been delivered.
    void leaveFullScreenLater();

    QVideoSink *mSink;
    QVideoFrame mFrame;
    bool mFullScreen = false;
    // The program's touch rules.
    ZorvTouchRules *mTouches;
    // The touches on the picture in full screen (and on the bar laid over it, which passes them on).
    std::unique_ptr<ZorvTapWatch> mTap;
    // Where it lies when not full screen: the parent, the sibling just above it, the frame.
    QPointer<QWidget> mEmbeddedParent;
    QPointer<QWidget> mEmbeddedAbove;
    QRect mEmbeddedGeometry;
    QMetaObject::Connection mParentGone;
};
