/*
 * Plays queued buffers in order on a thread of its own: each is decoded or taken as it is, written
 * to the sink piece by piece and then handed back by its index. mLock guards the state that the
 * caller and this thread share; it is let go while decoding and during callbacks, so a callback
 * can enqueue again. The thread sleeps until start sets mRunning, and a stop, at once or after the
 * last sample, clears it.
 */
#include "MervaleAudioQueue.h"

#include "MervaleSink.h"
#include "ZorvMultimedia.h"

#include <QThread>

namespace {
constexpr int kRetryMs = 2;
} // namespace

std::unique_ptr<MervaleAudioQueue> MervaleAudioQueue::create(const MervaleStreamParser::Format &format,
                                                             std::unique_ptr<ZorvPcmOutput> sink, Callbacks callbacks)
{
    if (!sink || format.sampleRate <= 0 || format.channels == 0 || format.channels > 8)
        return nullptr;
    if (format.formatId == MervaleStreamParser::kFormatLinearPCM && format.bitsPerChannel != 16)
        return nullptr;
    if (format.formatId != MervaleStreamParser::kFormatLinearPCM
        && format.formatId != MervaleStreamParser::kFormatMPEGLayer3)
        return nullptr;
    std::unique_ptr<MervaleAudioQueue> q(new MervaleAudioQueue(format, std::move(sink), std::move(callbacks)));
    if (!q->initDecoder() || !q->mSink->open(int(format.sampleRate), int(format.channels)))
        return nullptr;
    // Comes last, so that run never sees a queue without its decoder or open sink. The raw pointer
    // stays good because the destructor waits for the thread.
    q->mThread.reset(QThread::create([raw = q.get()] { raw->run(); }));
    q->mThread->start();
    return q;
}

MervaleAudioQueue::MervaleAudioQueue(const MervaleStreamParser::Format &format, std::unique_ptr<ZorvPcmOutput> sink,
                                     Callbacks callbacks)
    : mFormat(format)
    , mSink(std::move(sink))
    , mCallbacks(std::move(callbacks))
{
}

MervaleAudioQueue::~MervaleAudioQueue()
{
    {
        // Set under the lock, so the thread cannot miss it between testing mQuit and going to
        // sleep. Buffers still queued are not handed back.
        QMutexLocker lock(&mLock);
        mQuit = true;
        mWake.wakeAll();
    }
    if (mThread)
        mThread->wait();
    mThread.reset();
}

bool MervaleAudioQueue::initDecoder()
{
    if (mFormat.formatId == MervaleStreamParser::kFormatMPEGLayer3) {
        ZorvMultimediaEngine *engine = ZorvMultimedia::loadedEngine();
        if (engine)
            mDecoder = engine->createMp3Decoder(long(mFormat.sampleRate), int(mFormat.channels));
        return mDecoder != nullptr;
    }
    return true;
}

void MervaleAudioQueue::decodeCurrent()
{
    // On the queue's thread, unlocked: an immediate stop waits for it, so the bytes and the decoder
    // stay put meanwhile.
    if (!mDecoder) {
        mCurrentPcm = mCurrent.bytes;
        mCurrentPcmSize = mCurrent.size;
        return;
    }
    mCurrentPcm = nullptr;
    mCurrentPcmSize = 0;
    const qsizetype filled = mDecoder->decode(mCurrent.bytes, mCurrent.size, mPcm);
    // A failed decode leaves no samples, so run skips the sink and hands the buffer straight back.
    if (filled < 0)
        return;
    mCurrentPcm = mPcm.data();
    mCurrentPcmSize = filled;
}

void MervaleAudioQueue::setRunning(bool running)
{
    // Called with mLock held; the callback runs unlocked.
    if (mRunning == running)
        return;
    // Changed before the lock is let go, so the callback and other threads already see the new
    // value. Callers must expect other state to have moved on when this returns.
    mRunning = running;
    if (mCallbacks.runningChanged) {
        mLock.unlock();
        mCallbacks.runningChanged(running);
        mLock.lock();
    }
}

void MervaleAudioQueue::run()
{
    QMutexLocker lock(&mLock);
    while (!mQuit) {
        if (!mRunning || mPaused) {
            mWake.wait(&mLock);
            continue;
        }
        if (mCurrent.index < 0) {
            if (mQueued.empty()) {
                // An empty queue is not the end yet: samples the sink still holds have to play
                // before running turns false.
                if (mStopAtEnd && mSink->pendingFrames() == 0) {
                    mStopAtEnd = false;
                    setRunning(false);
                    continue;
                }
                mWaitingForBuffers = true;
                mWake.wait(&mLock, kRetryMs);
                mWaitingForBuffers = false;
                continue;
            }
            mCurrent = mQueued.front();
            mQueued.pop_front();
            mCurrentDone = 0;
            // Decoded unlocked, so that buffers can be queued meanwhile.
            mDecoding = true;
            lock.unlock();
            decodeCurrent();
            lock.relock();
            mDecoding = false;
            mDecoded.wakeAll();
        }
        if (mCurrentDone < mCurrentPcmSize) {
            // The sink may take only part. Of 4608 bytes it might accept 3000; the other 1608 are
            // offered after the wait. That wait releases mLock, and a stop may drop the buffer
            // meanwhile, hence the fresh turn of the loop.
            const qint64 n = mSink->write(mCurrentPcm + mCurrentDone, mCurrentPcmSize - mCurrentDone);
            mCurrentDone += n;
            if (mCurrentDone < mCurrentPcmSize) {
                mWake.wait(&mLock, kRetryMs);
                continue;
            }
        }
        // Every sample of the buffer went to the sink: the buffer is free again.
        const int index = mCurrent.index;
        // Cleared before the callback runs unlocked, or an immediate stop in that moment would
        // hand the same index back twice.
        mCurrent = {-1, nullptr, 0};
        mCurrentPcm = nullptr;
        mCurrentPcmSize = 0;
        if (mCallbacks.bufferComplete) {
            lock.unlock();
            mCallbacks.bufferComplete(index);
            lock.relock();
        }
    }
}

bool MervaleAudioQueue::enqueue(int buffer, const char *bytes, qsizetype size,
                                std::span<const MervaleStreamParser::PacketDescription>)
{
    QMutexLocker lock(&mLock);
    mQueued.push_back({buffer, bytes, size});
    // Only a thread that ran out of buffers needs waking; one busy with the sink finds it itself.
    if (mWaitingForBuffers)
        mWake.wakeAll();
    return true;
}

bool MervaleAudioQueue::start()
{
    QMutexLocker lock(&mLock);
    mPaused = false;
    mStopAtEnd = false;
    mSink->setPaused(false);
    setRunning(true);
    mWake.wakeAll();
    return true;
}

bool MervaleAudioQueue::pause()
{
    QMutexLocker lock(&mLock);
    mPaused = true;
    mSink->setPaused(true);
    return true;
}

bool MervaleAudioQueue::stop(bool immediate)
{
    QMutexLocker lock(&mLock);
    if (!immediate) {
        mStopAtEnd = true;
        mWake.wakeAll();
        return true;
    }
    // The buffer being decoded is the caller's until it is handed back.
    while (mDecoding)
        mDecoded.wait(&mLock);
    std::deque<Buffer> dropped;
    dropped.swap(mQueued);
    // The buffer in hand goes first, so that the indexes come back in playing order even when it
    // was partly played.
    if (mCurrent.index >= 0)
        dropped.push_front(mCurrent);
    mCurrent = {-1, nullptr, 0};
    mCurrentPcm = nullptr;
    mCurrentPcmSize = 0;
    mSink->reset();
    if (mDecoder)
        mDecoder->restart();
    mStopAtEnd = false;
    mPaused = false;
    if (mCallbacks.bufferComplete) {
        // These callbacks run on the thread that called stop, not on the queue's own, and unlocked
        // because mLock is not recursive.
        lock.unlock();
        for (const Buffer &b : dropped)
            mCallbacks.bufferComplete(b.index);
        lock.relock();
    }
    setRunning(false);
    mWake.wakeAll();
    return true;
}

bool MervaleAudioQueue::flush()
{
    return true;
}

bool MervaleAudioQueue::currentTime(double *sampleTime, bool *stopped)
{
    // sampleTime is a count of frames, 22050 for half a second at 44100 Hz, and is left untouched
    // when the queue is not running.
    QMutexLocker lock(&mLock);
    *stopped = !mRunning;
    if (!mRunning)
        return false;
    *sampleTime = double(mSink->playedFrames());
    return true;
}
