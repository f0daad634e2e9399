/*
 * Picks the output for the player's samples, a factory's if one is set and otherwise the
 * multimedia engine's, and implements an output without a device. That one has no thread or timer:
 * settle works out from the elapsed time how many written frames count as played, and write and
 * the queries call it first. With keep, frames go to the kept record as they are played.
 */
#include "MervaleSink.h"

#include "ZorvMultimedia.h"
#include "ZorvTimeScale.h"

namespace {
QMutex gFactoryLock;
MervaleSink::Factory &factory()
{
    static MervaleSink::Factory f;
    return f;
}
} // namespace

void MervaleSink::setFactory(Factory f)
{
    QMutexLocker lock(&gFactoryLock);
    factory() = std::move(f);
}

std::unique_ptr<ZorvPcmOutput> MervaleSink::create()
{
    Factory f;
    {
        QMutexLocker lock(&gFactoryLock);
        // Copied so that the factory runs unlocked and may itself call setFactory.
        f = factory();
    }
    if (f)
        return f();
    ZorvMultimediaEngine *engine = ZorvMultimedia::loadedEngine();
    if (!engine || !engine->hasAudioOutput())
        return nullptr;
    return engine->createPcmOutput();
}

// ---- null sink

MervaleNullSink::MervaleNullSink(Pace pace, bool keep)
    : mPace(pace)
    , mKeep(keep)
    , mKept(std::make_shared<Kept>())
{
}

bool MervaleNullSink::open(int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels <= 0)
        return false;
    mRate = sampleRate;
    mChannels = channels;
    {
        QMutexLocker lock(&mKept->lock);
        mKept->sampleRate = sampleRate;
        mKept->channels = channels;
    }
    reset();
    return true;
}

qint64 MervaleNullSink::clockFrames()
{
    if (mPaused || !mClock.isValid())
        return mPlayedBase;
    // With 1000 frames as the base, half a second at 44100 Hz gives 23050 on a scale of 1 and
    // 12025 on a scale of 2. The lower bound avoids a division by zero.
    const double scale = qMax(1e-6, ZorvTimeScale::factor());
    return mPlayedBase + qint64(mClock.nsecsElapsed() / 1e9 / scale * mRate);
}

void MervaleNullSink::settle()
{
    const qint64 target = mPace == Pace::Immediate ? mWritten : qMin(mWritten, clockFrames());
    if (target <= mPlayed)
        return;
    const qint64 bytes = (target - mPlayed) * mChannels * 2;
    if (mKeep) {
        QMutexLocker lock(&mKept->lock);
        mKept->samples.append(mPending.constData(), bytes);
    }
    mPending.remove(0, bytes);
    mPlayed = target;
    // An empty sink waits for samples: the clock starts again with the next ones.
    if (mPlayed == mWritten && mPace == Pace::Clocked) {
        mPlayedBase = mPlayed;
        mClock.invalidate();
    }
}

qint64 MervaleNullSink::write(const char *data, qint64 bytes)
{
    settle();
    const qint64 frameBytes = mChannels * 2;
    qint64 room = bytes;
    if (mPace == Pace::Clocked) {
        // At 44100 Hz the sink holds 4410 frames; with 4000 pending there is room for 410, which
        // is 1640 bytes in stereo. A full sink takes 0 and the caller has to try again.
        const qint64 capacity = qMax<qint64>(1, qint64(kCapacitySeconds * mRate)) - (mWritten - mPlayed);
        room = qMin(bytes, qMax<qint64>(0, capacity) * frameBytes);
    }
    room -= room % frameBytes;
    if (room <= 0)
        return 0;
    if (mPace == Pace::Immediate) {
        // Played as it comes: kept straight away, with nothing pending in between.
        if (mKeep) {
            QMutexLocker lock(&mKept->lock);
            mKept->samples.append(data, room);
        }
        mWritten += room / frameBytes;
        mPlayed = mWritten;
        return room;
    }
    mPending.append(data, room);
    mWritten += room / frameBytes;
    if (mPace == Pace::Clocked && !mClock.isValid() && !mPaused) {
        mPlayedBase = mPlayed;
        mClock.start();
    }
    settle();
    return room;
}

qint64 MervaleNullSink::playedFrames()
{
    settle();
    return mPlayed;
}

qint64 MervaleNullSink::pendingFrames()
{
    settle();
    return mWritten - mPlayed;
}

void MervaleNullSink::setPaused(bool paused)
{
    if (paused == mPaused)
        return;
    // Done before mPaused changes, since clockFrames then returns only the base and the time run
    // so far would be lost.
    settle();
    if (paused) {
        mPlayedBase = mPlayed;
        mClock.invalidate();
    }
    mPaused = paused;
    if (!paused && mWritten > mPlayed) {
        mPlayedBase = mPlayed;
        mClock.start();
    }
}

void MervaleNullSink::reset()
{
    // The pause state and the kept samples survive a reset.
    mPending.clear();
    mWritten = mPlayed = mPlayedBase = 0;
    mClock.invalidate();
}
