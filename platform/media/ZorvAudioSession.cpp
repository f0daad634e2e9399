/*
 * Keeps the session state of the process and passes interruptions and volume changes on to
 * registered callbacks. Callbacks are tied to a QObject through QPointer, and entries whose object
 * is gone are dropped before each round. setMusicVolume() sets the outputs first and posts its
 * notification afterwards.
 */
#include "ZorvAudioSession.h"

#include "ZorvNotificationCenter.h"

ZorvAudioSession &ZorvAudioSession::instance()
{
    static ZorvAudioSession session;
    return session;
}

void ZorvAudioSession::addInterruptionListener(QObject *context, InterruptionHandler handler)
{
    if (context && handler)
        mListeners.append({context, std::move(handler)});
}

void ZorvAudioSession::removeInterruptionListener(QObject *context)
{
    mListeners.removeIf([context](const Listener &l) { return !l.context || l.context == context; });
}

void ZorvAudioSession::beginInterruption()
{
    mListeners.removeIf([](const Listener &l) { return !l.context; });
    // A handler may add or remove listeners, so the loop runs over a copy; the context is tested
    // again because an earlier handler may have destroyed it.
    const QList<Listener> listeners = mListeners;
    for (const Listener &l : listeners)
        if (l.context)
            l.handler(true);
}

void ZorvAudioSession::endInterruption()
{
    mListeners.removeIf([](const Listener &l) { return !l.context; });
    const QList<Listener> listeners = mListeners;
    for (const Listener &l : listeners)
        if (l.context)
            l.handler(false);
}

void ZorvAudioSession::setMusicVolume(float volume)
{
    mVolume = qBound(0.0f, volume, 1.0f);
    mOutputs.removeIf([](const Output &o) { return !o.object; });
    // This loop runs over the live list, so a setter must not attach outputs.
    for (const Output &o : std::as_const(mOutputs))
        o.setVolume(mVolume);
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kVolumeDidChangeNotification));
}

void ZorvAudioSession::attachOutput(QObject *output, VolumeSetter setVolume)
{
    if (!output || !setVolume)
        return;
    mOutputs.removeIf([](const Output &o) { return !o.object; });
    // Called before the move below, which would leave setVolume empty.
    setVolume(mVolume);
    mOutputs.append({output, std::move(setVolume)});
}

void ZorvAudioSession::selectMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

void ZorvAudioSession::reset()
{
    mCategory.clear();
    mActive = false;
    mVolume = 1.0f;
    mListeners.clear();
    mOutputs.clear();
}
