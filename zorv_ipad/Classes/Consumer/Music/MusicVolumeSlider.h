#pragma once

#include "ZorvObserver.h"

#include <QTimer>
#include <QWidget>

class QSlider;

class MusicVolumeSliderDelegate : public virtual ZorvObserver
{
public:
    virtual void volumeChange(float volume) {}
    virtual void volumeSliderShouldDismiss() {}
};

// The volume popup: an upright slider over the application's music volume that asks to close
// after 5 idle seconds.
class MusicVolumeSlider : public QWidget
{
    Q_OBJECT
public:
    // The popup lies on its side (179 x 42) and is turned upright.
    static constexpr int kLength = 179;
    static constexpr int kThickness = 42;
    static constexpr int kSliderLength = 158;
    static constexpr int kSliderThickness = 25;
    static constexpr int kIdleSeconds = 5;
    static constexpr int kSteps = 1000;

    explicit MusicVolumeSlider(const QRect &frame, QWidget *parent = nullptr);

    void volumeChanged();
    // Moves the slider only.
    void setVolume(float volume);
    float volume() const;
    void startTimer();
    void stopTimer();
    bool isTimerRunning() const { return mTimer.isActive(); }
    int timerNumber() const { return mTimerNumber; }
    void setTimerNumber(int n) { mTimerNumber = n; }

    MusicVolumeSliderDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(MusicVolumeSliderDelegate *delegate) { mDelegate.reset(delegate); }
    QSlider *volumeSlider() const { return mVolumeSlider; }

private:
    void onTimerFire();

    QSlider *mVolumeSlider = nullptr;
    ObserverRef<MusicVolumeSliderDelegate> mDelegate;
    QTimer mTimer;
    int mTimerNumber = 0;
};
