/*
 * Declares the control bar, its slider and the delegate through which it asks for playback
 * changes. The owner sets a delegate, then feeds in the total time followed by the played and
 * buffered times; user actions come back as delegate calls. The bar holds no playing state beyond
 * the total and the volume level, so the play button's images are changed from outside through
 * playBtn().
 */
#pragma once

#include "ZorvObserver.h"

#include <QPointer>
#include <QSlider>
#include <QWidget>

class QLabel;
class ZorvButton;
class ZorvImageView;

// The bodies are empty, so an implementer overrides just what it needs. The virtual base lets one
// class take several such delegates and still have a single ZorvObserver.
class MusicControlViewDelegate : public virtual ZorvObserver
{
public:
    virtual void willChangePlayingStatus() {}
    virtual void willPlayNextMusic() {}
    virtual void willPlayPreviousMusic() {}
    // The position in the track, counted from its start, not a distance to move.
    virtual void willSlideTo(float seconds) {}
    virtual void onClickVolumeBtn() {}
};

// The progress slider of the bar: the played part and the rest drawn from their images, an empty
// thumb. Its value runs from 0 to kSteps.
class MusicProgressSlider : public QSlider
{
    Q_OBJECT
public:
    static constexpr int kSteps = 10000;
    explicit MusicProgressSlider(QWidget *parent = nullptr);
    double fraction() const { return double(value()) / kSteps; }
    // Has no effect while the user holds the slider.
    void setFraction(double fraction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveTo(int x);
};

// The audio player's control bar: previous, play/pause, next, the elapsed time, the progress with
// its buffered bar, the total time and the volume button.
class MusicControlView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 695;
    static constexpr int kHeight = 65;
    // Both the slider's width and the full length of the buffered bar, so the two scales agree.
    static constexpr double kStreamingWidth = 311;

    explicit MusicControlView(const QRect &frame, QWidget *parent = nullptr);

    void setVolumeStatus(int status);
    int volumeStatus() const { return mVolumeStatus; }
    void setButtonsEnabled(bool enabled);
    void setPlayedTime(float seconds);
    void setTotalTime(float seconds);
    float totalTime() const { return mTotalTime; }
    void setPlayableTime(float seconds);
    static QString formatTime(float seconds);

    // The button clicks and the slider's release are connected to these; calling one directly has
    // the same effect on the delegate.
    void previous();
    void play();
    void next();
    void touchVolumeBtn();
    void sliderMoved();

    MusicControlViewDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(MusicControlViewDelegate *delegate) { mDelegate.reset(delegate); }

    ZorvButton *playBtn() const { return mPlayBtn; }
    ZorvButton *nextBtn() const { return mNextBtn; }
    ZorvButton *previousBtn() const { return mPreviousBtn; }
    ZorvButton *volumeBtn() const { return mVolumeBtn; }
    QLabel *playedTimeLabel() const { return mPlayedTimeLabel; }
    QLabel *totalTimeLabel() const { return mTotalTimeLabel; }
    MusicProgressSlider *progressSlider() const { return mProgressSlider; }
    QWidget *streamingView() const { return mStreamingView; }

private:
    ZorvButton *mPlayBtn = nullptr;
    ZorvButton *mNextBtn = nullptr;
    ZorvButton *mPreviousBtn = nullptr;
    ZorvButton *mVolumeBtn = nullptr;
    QLabel *mPlayedTimeLabel = nullptr;
    QLabel *mTotalTimeLabel = nullptr;
    MusicProgressSlider *mProgressSlider = nullptr;
    ObserverRef<MusicControlViewDelegate> mDelegate;
    // In seconds. At 0 the slider and the buffered bar stay empty.
    float mTotalTime = 0;
    // -1 matches no level, so the first setVolumeStatus in the constructor takes effect.
    int mVolumeStatus = -1;
    QWidget *mStreamingView = nullptr;
};
