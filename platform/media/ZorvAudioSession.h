#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// The process's audio session: its category, whether it is active, interruptions (begun and ended
// by the platform, or by tests through beginInterruption/endInterruption), and the application's
// music volume, which every movie player's audio output follows. Main thread only.
class ZorvAudioSession
{
public:
    static constexpr const char *kCategoryMediaPlayback = "medi";
    static constexpr const char *kVolumeDidChangeNotification = "AVSystemController_SystemVolumeDidChangeNotification";

    using InterruptionHandler = std::function<void(bool began)>;

    static ZorvAudioSession &instance();

    QString category() const { return mCategory; }
    void setCategory(const QString &category) { mCategory = category; }
    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }

    // Handlers hear every interruption until their context goes.
    void addInterruptionListener(QObject *context, InterruptionHandler handler);
    void removeInterruptionListener(QObject *context);
    void beginInterruption();
    void endInterruption();

    // The application's music volume, 0 to 1 (clamped). Each change sets every attached output and
    // posts the volume notification.
    float musicVolume() const { return mVolume; }
    void setMusicVolume(float volume);
    // An output takes the music volume now and on every change (through `setVolume`), for as long as
    // `output` lives.
    using VolumeSetter = std::function<void(float volume)>;
    void attachOutput(QObject *output, VolumeSetter setVolume);

    // Qt Multimedia's backend: GStreamer unless QT_MEDIA_BACKEND names one. Before the first player.
    static void selectMediaBackend();

    // Back to the first state (tests).
    void reset();

private:
    ZorvAudioSession() = default;

    struct Listener {
        QPointer<QObject> context;
        InterruptionHandler handler;
    };
    QString mCategory;
    bool mActive = false;
    float mVolume = 1.0f;
    QList<Listener> mListeners;
    struct Output {
        QPointer<QObject> object;
        VolumeSetter setVolume;
    };
    QList<Output> mOutputs;
};
