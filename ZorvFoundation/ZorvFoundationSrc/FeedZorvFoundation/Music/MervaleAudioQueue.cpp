#include "MervaleAudioQueue.h"

#include "MervaleSink.h"

#include <QThread>

#include <mutex>

#include <mpg123.h>

namespace {
constexpr int kRetryMs = 2;
std::once_flag gMpg123Init;
} // namespace

std::unique_ptr<MervaleAudioQueue> MervaleAudioQueue::create(const MervaleStreamParser::Format &format,
                                                             std::unique_ptr<MervaleSink> sink, Callbacks callbacks)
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
    q->mThread.reset(QThread::create([raw = q.get()] { raw->run(); }));
    q->mThread->start();
    return q;
}

MervaleAudioQueue::MervaleAudioQueue(const MervaleStreamParser::Format &format, std::unique_ptr<MervaleSink> sink,
                                     Callbacks callbacks)
    : mFormat(format)
    , mSink(std::move(sink))
    , mCallbacks(std::move(callbacks))
{
}

MervaleAudioQueue::~MervaleAudioQueue()
{
    {
        QMutexLocker lock(&mLock);
        mQuit = true;
        mWake.wakeAll();
    }
    if (mThread)
        mThread->wait();
    mThread.reset();
    if (mDecoder)
        mpg123_delete(mDecoder);
}

bool MervaleAudioQueue::initDecoder()
{
    if (mFormat.formatId == MervaleStreamParser::kFormatMPEGLayer3) {
        std::call_once(gMpg123Init, [] { mpg123_init(); });
        int err = MPG123_OK;
        mDecoder = mpg123_new(nullptr, &err);
        if (!mDecoder)
            return false;
        mpg123_param(mDecoder, MPG123_FLAGS, MPG123_QUIET, 0);
        mpg123_format_none(mDecoder);
        const int channels = mFormat.channels == 1 ? MPG123_MONO : MPG123_STEREO;
        if (mpg123_format(mDecoder, long(mFormat.sampleRate), channels, MPG123_ENC_SIGNED_16) != MPG123_OK
            || mpg123_open_feed(mDecoder) != MPG123_OK)
            return false;
    }
    return true;
}

QByteArray MervaleAudioQueue::decode(const QByteArray &bytes)
{
    if (!mDecoder)
        return bytes;
    QByteArray out;
    if (mpg123_feed(mDecoder, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()))
        != MPG123_OK)
        return out;
    unsigned char chunk[16384];
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(mDecoder, chunk, sizeof chunk, &done);
        if (done > 0)
            out.append(reinterpret_cast<const char *>(chunk), qsizetype(done));
        if (rc == MPG123_NEW_FORMAT)
            continue;
        if (rc != MPG123_OK)
            break;
    }
    return out;
}

void MervaleAudioQueue::setRunning(bool running)
{
    // Called with mLock held; the callback runs unlocked.
    if (mRunning == running)
        return;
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
                if (mStopAtEnd && mSink->pendingFrames() == 0) {
                    mStopAtEnd = false;
                    setRunning(false);
                    continue;
                }
                mWake.wait(&mLock, kRetryMs);
                continue;
            }
            mCurrent = std::move(mQueued.front());
            mQueued.pop_front();
            mCurrentDone = 0;
            mCurrentPcm = decode(mCurrent.bytes);
        }
        if (mCurrentDone < mCurrentPcm.size()) {
            const qint64 n = mSink->write(mCurrentPcm.constData() + mCurrentDone, mCurrentPcm.size() - mCurrentDone);
            mCurrentDone += n;
            if (mCurrentDone < mCurrentPcm.size()) {
                mWake.wait(&mLock, kRetryMs);
                continue;
            }
        }
        // Every sample of the buffer went to the sink: the buffer is free again.
        const int index = mCurrent.index;
        mCurrent = {-1, {}};
        mCurrentPcm.clear();
        if (mCallbacks.bufferComplete) {
            lock.unlock();
            mCallbacks.bufferComplete(index);
            lock.relock();
        }
    }
}

bool MervaleAudioQueue::enqueue(int buffer, const QByteArray &bytes,
                                const QList<MervaleStreamParser::PacketDescription> &)
{
    QMutexLocker lock(&mLock);
    mQueued.push_back({buffer, bytes});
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
    std::deque<Buffer> dropped;
    dropped.swap(mQueued);
    if (mCurrent.index >= 0)
        dropped.push_front(mCurrent);
    mCurrent = {-1, {}};
    mCurrentPcm.clear();
    mSink->reset();
    if (mDecoder) {
        mpg123_close(mDecoder);
        mpg123_open_feed(mDecoder);
    }
    mStopAtEnd = false;
    mPaused = false;
    if (mCallbacks.bufferComplete) {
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
    QMutexLocker lock(&mLock);
    *stopped = !mRunning;
    if (!mRunning)
        return false;
    *sampleTime = double(mSink->playedFrames());
    return true;
}
