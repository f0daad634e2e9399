#pragma once

#include <QRect>
#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

// The picture of a movie: an ordinary widget that paints the last frame its video sink received,
// scaled to fit and centred on black. It makes no native window of its own, so the widgets laid
// over it stay visible. Frames may reach the sink on the decoder's thread; they are painted on the
// widget's. Full screen makes it a window of its own until it is left (a tap or Escape there).
class ZorvVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit ZorvVideoView(QWidget *parent);

    QVideoSink *videoSink() const { return mSink; }

    void setFullScreen(bool fullScreen);
    bool isFullScreen() const { return mFullScreen; }

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFrame(const QVideoFrame &frame);

    QVideoSink *mSink;
    QVideoFrame mFrame;
    bool mFullScreen = false;
    QRect mEmbeddedGeometry;
    Qt::WindowFlags mEmbeddedFlags;
};
