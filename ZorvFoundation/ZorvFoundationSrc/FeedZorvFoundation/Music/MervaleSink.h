#pragma once

#include "ZorvMultimediaInterface.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QtGlobal>
#include <functional>
#include <memory>

// Where the stream player's samples go: a PCM output (ZorvPcmOutput), used from the player's queue
// thread only (the null sink's kept samples excepted).
class MervaleSink
{
public:
    using Factory = std::function<std::unique_ptr<ZorvPcmOutput>()>;
    // The factory the players use; by default the sound device, none when there is no device or the
    // multimedia module is not loaded (see Mervale::start).
    static void setFactory(Factory factory);
    static std::unique_ptr<ZorvPcmOutput> create();
};

// A sink without a device. Paced, it plays at the format's rate on the client's time scale;
// otherwise it takes every sample at once. It keeps what it played when asked to, in a record that
// outlives it.
class MervaleNullSink : public ZorvPcmOutput
{
public:
    enum class Pace { Clocked, Immediate };
    static constexpr double kCapacitySeconds = 0.1;

    struct Kept {
        mutable QMutex lock;
        QByteArray samples;
        int sampleRate = 0;
        int channels = 0;
        QByteArray take() const
        {
            QMutexLocker l(&lock);
            return samples;
        }
    };

    explicit MervaleNullSink(Pace pace = Pace::Clocked, bool keep = true);

    bool open(int sampleRate, int channels) override;
    qint64 write(const char *data, qint64 bytes) override;
    qint64 playedFrames() override;
    qint64 pendingFrames() override;
    void setPaused(bool paused) override;
    void reset() override;

    // The samples played so far (with keep).
    std::shared_ptr<Kept> kept() const { return mKept; }

private:
    qint64 clockFrames();
    void settle();

    const Pace mPace;
    const bool mKeep;
    int mRate = 0;
    int mChannels = 1;
    qint64 mWritten = 0;    // frames taken
    qint64 mPlayedBase = 0; // frames played before the clock's current run
    qint64 mPlayed = 0;
    bool mPaused = false;
    QElapsedTimer mClock;
    QByteArray mPending;
    std::shared_ptr<Kept> mKept;
};
