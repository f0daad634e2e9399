#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QtGlobal>
#include <functional>
#include <memory>

class ZorvPcmOutput;

// Where the stream player's samples go: 16-bit signed PCM, interleaved. Used from the player's
// queue thread only (samples() of the null sink excepted).
class MervaleSink
{
public:
    virtual ~MervaleSink() = default;
    virtual bool open(int sampleRate, int channels) = 0;
    // Takes what fits; the bytes taken (0 when full).
    virtual qint64 write(const char *data, qint64 bytes) = 0;
    // Frames played since open or the last reset, and frames taken but not yet played.
    virtual qint64 playedFrames() = 0;
    virtual qint64 pendingFrames() = 0;
    virtual void setPaused(bool paused) = 0;
    // Drops what is pending; counting starts again at 0.
    virtual void reset() = 0;

    using Factory = std::function<std::unique_ptr<MervaleSink>()>;
    // The factory the players use; by default the sound device, none when there is no device or the
    // multimedia module is not loaded (see Mervale::start).
    static void setFactory(Factory factory);
    static std::unique_ptr<MervaleSink> create();
};

// A sink without a device. Paced, it plays at the format's rate on the client's time scale;
// otherwise it takes every sample at once. It keeps what it played when asked to, in a record that
// outlives it.
class MervaleNullSink : public MervaleSink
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

// The sound device, through the multimedia module's PCM output.
class MervaleDeviceSink : public MervaleSink
{
public:
    explicit MervaleDeviceSink(std::unique_ptr<ZorvPcmOutput> output);
    ~MervaleDeviceSink() override;

    bool open(int sampleRate, int channels) override;
    qint64 write(const char *data, qint64 bytes) override;
    qint64 playedFrames() override;
    qint64 pendingFrames() override;
    void setPaused(bool paused) override;
    void reset() override;

private:
    std::unique_ptr<ZorvPcmOutput> mOutput;
};
