/*
 * Lets the user set the music volume and closes itself when left alone. A slider move is written
 * to the audio session, reported to the delegate and restarts the idle countdown. Closing is only
 * requested: the delegate has to do it.
 */
#include "MusicVolumeSlider.h"

#include "ZorvAudioSession.h"
#include "ZorvTimeScale.h"
#include "ZorvView.h"

#include <QSlider>
#include <QtMath>

MusicVolumeSlider::MusicVolumeSlider(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("MusicVolumeSlider { background: rgba(30, 30, 30, 230); border-radius: 6px; }"));
    // A QWidget subclass needs this to paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    mVolumeSlider = new QSlider(Qt::Vertical, this);
    ZorvView::setDarkBarSliderLook(mVolumeSlider);
    mVolumeSlider->setRange(0, kSteps);
    mVolumeSlider->setTracking(true);
    mVolumeSlider->setGeometry((frame.width() - kSliderThickness) / 2, (frame.height() - kSliderLength) / 2,
                               kSliderThickness, kSliderLength);
    setVolume(ZorvAudioSession::instance().musicVolume());
    connect(mVolumeSlider, &QSlider::valueChanged, this, &MusicVolumeSlider::volumeChanged);
    connect(&mTimer, &QTimer::timeout, this, &MusicVolumeSlider::onTimerFire);
}

float MusicVolumeSlider::volume() const
{
    return float(mVolumeSlider->value()) / kSteps;
}

void MusicVolumeSlider::volumeChanged()
{
    const float v = volume();
    ZorvAudioSession::instance().setMusicVolume(v);
    if (MusicVolumeSliderDelegate *d = delegate())
        d->volumeChange(v);
    mTimerNumber = kIdleSeconds;
}

// Signals are blocked, so showing a volume neither writes it back to the session nor calls the
// delegate.
void MusicVolumeSlider::setVolume(float volume)
{
    const QSignalBlocker block(mVolumeSlider);
    mVolumeSlider->setValue(qRound(qBound(0.0f, volume, 1.0f) * kSteps));
}

// Begins a full countdown of 5 ticks, even if one was running.
void MusicVolumeSlider::startTimer()
{
    mTimer.stop();
    mTimerNumber = kIdleSeconds;
    mTimer.start(qMax(1, ZorvTimeScale::scaledMs(1.0)));
}

void MusicVolumeSlider::stopTimer()
{
    mTimer.stop();
}

void MusicVolumeSlider::onTimerFire()
{
    // One tick per scaled second. The timer stops before the delegate is called, so it asks once,
    // not on each later tick.
    --mTimerNumber;
    if (mTimerNumber <= 0) {
        stopTimer();
        if (MusicVolumeSliderDelegate *d = delegate())
            d->volumeSliderShouldDismiss();
    }
}
