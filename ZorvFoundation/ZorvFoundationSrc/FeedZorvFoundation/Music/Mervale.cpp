/*
 * Plays audio from a web address or a local file while it is still being read. start() runs a
 * reading thread whose event loop feeds pieces of the stream to a parser; the parser hands packets
 * back, they are packed into a ring of buffers, and the audio queue plays those and returns them
 * from its own thread. mLock guards the state and stream fields and is taken again by methods that
 * already hold it, so it has to be recursive. mQueueBuffersMutex guards the ring and is taken
 * after mLock, not before it. Seeks and stops are requested by flag or state and acted on by the
 * reading thread.
 */
#include "Mervale.h"

#include "MervaleAudioQueue.h"
#include "MervaleSink.h"
#include "ZorvAudioSession.h"
#include "ZorvFoundationLog.h"
#include "ZorvHttpConnection.h"
#include "ZorvMultimedia.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {

// Requires a host and refuses addresses that carry a user name or password, besides limiting the
// scheme.
bool isWebScheme(const QUrl &url)
{
    const QString s = url.scheme().toLower();
    return (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty()
           && url.userInfo().isEmpty();
}

} // namespace

Mervale::Mervale(const QUrl &url, QObject *parent)
    : QObject(parent)
    , mUrl(url)
{
    // Sized once for good: parserPackets() writes by index and sends the buffer off when
    // kAQMaxPacketDescs entries are filled, so the index stays in range.
    mPacketDescs.resize(kAQMaxPacketDescs);
}

Mervale::~Mervale()
{
    // Comes first because the reading thread works on this object's members.
    stop();
    ZorvAudioSession::instance().removeInterruptionListener(this);
}

// ---- notifications and state

void Mervale::postOnMain(const char *name, const QVariantMap &userInfo)
{
    const QString n = QString::fromLatin1(name);
    // With this object as context, the call runs in the thread the object lives in, and Qt drops
    // it if the object is destroyed first. The name and the map are captured by value because the
    // caller has long returned by then.
    QMetaObject::invokeMethod(
        this,
        [this, n, userInfo] {
            ZorvNotificationCenter::defaultCenter().postNotification(n, QVariant::fromValue<QObject *>(this), userInfo);
        },
        Qt::QueuedConnection);
}

// Callers often hold mLock already. Setting the state it already has posts nothing, so listeners
// hear real changes.
void Mervale::setState(int state)
{
    QMutexLocker lock(&mLock);
    if (mState == state)
        return;
    mState = state;
    // Always queued, so that the main thread hears the changes in the order they happened; the
    // state it changed to goes with it, as the player may have moved on by then.
    postOnMain(kStatusChangedNotification, {{QString::fromLatin1(kStateKey), state}});
}

bool Mervale::isWaiting() const
{
    QMutexLocker lock(&mLock);
    const int s = mState;
    return isFinishing() || s == AS_STARTING_FILE_THREAD || s == AS_WAITING_FOR_DATA
           || s == AS_WAITING_FOR_QUEUE_TO_START || s == AS_BUFFERING;
}

// True once playback is on its way to a final end. A stop made for a seek has the reason
// AS_STOPPING_TEMPORARILY and does not count, or the reading would give up in the middle of a
// seek. An error counts in every state but AS_INITIALIZED, where nothing runs that could finish.
bool Mervale::isFinishing() const
{
    // Read once, so that the comparisons below agree even when the caller does not hold mLock.
    const int s = mState;
    if (mErrorCode != AS_NO_ERROR && s != AS_INITIALIZED)
        return true;
    return (s == AS_STOPPING || s == AS_STOPPED) && mStopReason != AS_STOPPING_TEMPORARILY;
}

// Stricter than isFinishing(): AS_STOPPING is not enough to leave, because the queue may still be
// playing its last buffers. The loop goes on until the queue reports its stop and the state
// becomes AS_STOPPED.
bool Mervale::runLoopShouldExit() const
{
    if (mErrorCode != AS_NO_ERROR)
        return true;
    return mState == AS_STOPPED && mStopReason != AS_STOPPING_TEMPORARILY;
}

// Not a plain lookup: asking for AS_AUDIO_DATA_NOT_FOUND also posts the cannot-play notification,
// so each further call with that code would post it again.
QString Mervale::stringForErrorCode(int code)
{
    switch (code) {
    case AS_NO_ERROR:
        return QStringLiteral("No error.");
    case AS_NETWORK_CONNECTION_FAILED:
        return QStringLiteral("Network connection failed");
    case AS_FILE_STREAM_GET_PROPERTY_FAILED:
        return QStringLiteral("File stream get property failed.");
    case AS_FILE_STREAM_SEEK_FAILED:
        return QStringLiteral("File stream seek failed.");
    case AS_FILE_STREAM_PARSE_BYTES_FAILED:
        return QStringLiteral("Parse bytes failed.");
    case AS_FILE_STREAM_OPEN_FAILED:
        return QStringLiteral("Open audio file stream failed.");
    case AS_FILE_STREAM_CLOSE_FAILED:
        return QStringLiteral("Close audio file stream failed.");
    case AS_AUDIO_DATA_NOT_FOUND:
        qCInfo(lcMusic, "cannotPlay");
        postOnMain(kCannotPlayNotification);
        return QStringLiteral("No audio data found.");
    case AS_AUDIO_QUEUE_CREATION_FAILED:
        return QStringLiteral("Audio queue creation failed.");
    case AS_AUDIO_QUEUE_BUFFER_ALLOCATION_FAILED:
        return QStringLiteral("Audio buffer allocation failed.");
    case AS_AUDIO_QUEUE_ENQUEUE_FAILED:
        return QStringLiteral("Queueing of audio buffer failed.");
    case AS_AUDIO_QUEUE_ADD_LISTENER_FAILED:
        return QStringLiteral("Audio queue add listener failed.");
    case AS_AUDIO_QUEUE_REMOVE_LISTENER_FAILED:
        return QStringLiteral("Audio queue remove listener failed.");
    case AS_AUDIO_QUEUE_START_FAILED:
        return QStringLiteral("Audio queue start failed.");
    case AS_AUDIO_QUEUE_PAUSE_FAILED:
    case AS_AUDIO_QUEUE_DISPOSE_FAILED:
        return QStringLiteral("Audio queue dispose failed.");
    case AS_AUDIO_QUEUE_BUFFER_MISMATCH:
        return QStringLiteral("Audio queue buffers don't match.");
    case AS_AUDIO_QUEUE_STOP_FAILED:
        return QStringLiteral("Audio queue stop failed.");
    case AS_AUDIO_QUEUE_FLUSH_FAILED:
        return QStringLiteral("Audio queue flush failed.");
    case AS_GET_AUDIO_TIME_FAILED:
        return QStringLiteral("Audio queue get current time failed.");
    case AS_AUDIO_BUFFER_TOO_SMALL:
        return QStringLiteral("Audio packets are larger than kAQDefaultBufSize.");
    default:
        return QStringLiteral("Audio playback failed");
    }
}

quint32 Mervale::hintForFileExtension(const QString &ext)
{
    if (ext == QLatin1String("mp3"))
        return MervaleStreamParser::kMPG3;
    if (ext == QLatin1String("wav"))
        return MervaleStreamParser::kWAVE;
    if (ext == QLatin1String("aifc"))
        return MervaleStreamParser::kAIFC;
    if (ext == QLatin1String("aiff"))
        return MervaleStreamParser::kAIFF;
    if (ext == QLatin1String("m4a"))
        return MervaleStreamParser::kM4AF;
    if (ext == QLatin1String("mp4"))
        return MervaleStreamParser::kMP4F;
    if (ext == QLatin1String("caf"))
        return MervaleStreamParser::kCAFF;
    // Anything else, including a path without an extension, is hinted as ADTS.
    return MervaleStreamParser::kADTS;
}

// May be called from the main, reading or queue thread. It records the error, stops a queue that
// is in use and wakes the reader, which then finds isFinishing() true.
void Mervale::failWithErrorCode(int code)
{
    {
        QMutexLocker lock(&mLock);
        // The first error wins; those that follow from it are neither logged nor stored.
        if (mErrorCode != AS_NO_ERROR)
            return;
        mErrorCode = code;
        qCWarning(lcMusic).noquote() << stringForErrorCode(code);
        const int s = mState;
        // In other states the error code alone is enough to make the reading loop leave.
        if (s == AS_PLAYING || s == AS_BUFFERING || s == AS_PAUSED) {
            mStopReason = AS_STOPPING_ERROR;
            setState(AS_STOPPING);
            if (mAudioQueue)
                mAudioQueue->stop(true);
        }
    }
    // Called after the block has released its lock, since the woken reader goes on to take mLock
    // itself.
    wakeReader();
}

void Mervale::wakeReader()
{
    // The mutex is taken even though nothing is changed under it. Otherwise the wake could fall
    // between the reader's test of its condition and its wait, and be lost. Callers set their
    // flag, state or error before calling.
    QMutexLocker lock(&mQueueBuffersMutex);
    mQueueBufferReadyCondition.wakeAll();
}

// Evaluated with mQueueBuffersMutex held, so it must not take mLock: enqueueBuffer() takes the two
// in the opposite order and the threads could deadlock.
bool Mervale::readerShouldWake() const
{
    return mSeekWasRequested || isFinishing();
}

ZorvHttpHeaders Mervale::httpHeaders() const
{
    QMutexLocker lock(&mLock);
    return mHttpHeaders;
}

// ---- client operations (main thread)

void Mervale::start()
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "Mervale::start",
               "Playback can only be started from the main thread.");
    QMutexLocker lock(&mLock);
    // For a paused player, starting means resuming, and pause() is a toggle that does that.
    if (mState == AS_PAUSED) {
        lock.unlock();
        pause();
        return;
    }
    if (mState != AS_INITIALIZED)
        return;
    // A former run sets AS_INITIALIZED as its last act under mLock, so its thread needs the lock
    // no more and this wait, made with the lock held, is short. The thread must have ended before
    // its QThread object is destroyed.
    if (mInternalThread) {
        mInternalThread->wait();
        mInternalThread.reset();
    }
    ZorvAudioSession &session = ZorvAudioSession::instance();
    // Removed first so that a restart does not register this object twice.
    session.removeInterruptionListener(this);
    session.addInterruptionListener(this, [this](bool began) { handleInterruptionChangeToState(began); });
    session.setCategory(QString::fromLatin1(ZorvAudioSession::kCategoryMediaPlayback));
    session.setActive(true);
    // The decoder and the sound device come from the multimedia module, loaded here on the main
    // thread; the reading thread only takes what is loaded.
    ZorvMultimedia::engine();
    // Set before the thread runs, because startInternal() gives up in any other state. The lock
    // held here also keeps that thread from looking at the state until this method returns.
    setState(AS_STARTING_FILE_THREAD);
    mInternalThread.reset(QThread::create([this] { startInternal(); }));
    mInternalThread->start();
}

// Toggles between AS_PLAYING and AS_PAUSED and does nothing in other states. start() and the
// interruption handler rely on it to resume.
void Mervale::pause()
{
    QMutexLocker lock(&mLock);
    if (mState == AS_PLAYING) {
        if (!mAudioQueue || !mAudioQueue->pause()) {
            lock.unlock();
            failWithErrorCode(AS_AUDIO_QUEUE_PAUSE_FAILED);
            return;
        }
        setState(AS_PAUSED);
    } else if (mState == AS_PAUSED) {
        if (!mAudioQueue || !mAudioQueue->start()) {
            lock.unlock();
            failWithErrorCode(AS_AUDIO_QUEUE_START_FAILED);
            return;
        }
        setState(AS_PLAYING);
    }
}

// Moves the player towards its end, wakes the reader if it is held back, and then waits for the
// reading thread, so it can block the caller for a while.
void Mervale::stop()
{
    {
        QMutexLocker lock(&mLock);
        const int s = mState;
        if (mAudioQueue && (s == AS_WAITING_FOR_QUEUE_TO_START || s == AS_PLAYING || s == AS_BUFFERING || s == AS_PAUSED)) {
            mStopReason = AS_STOPPING_USER_ACTION;
            // Set before the queue is told to stop, because handlePropertyChangeForQueue() turns
            // the stop report into AS_STOPPED only from AS_STOPPING.
            setState(AS_STOPPING);
            if (!mAudioQueue->stop(true)) {
                lock.unlock();
                failWithErrorCode(AS_AUDIO_QUEUE_STOP_FAILED);
                return;
            }
        } else if (s != AS_INITIALIZED) {
            // Covers a run that has no active queue yet, and one already stopping at the end of
            // the stream: going straight to AS_STOPPED lets the loop leave without waiting for the
            // remaining buffers to play out.
            mStopReason = AS_STOPPING_USER_ACTION;
            setState(AS_STOPPED);
        }
        // Drops a seek that has not been carried out yet; the reading loop would otherwise reopen
        // the stream.
        mSeekWasRequested = false;
    }
    // The reader may be blocked in enqueueBuffer() waiting for a buffer, and the thread could not
    // end from there.
    wakeReader();
    if (mInternalThread) {
        while (!mInternalThread->wait(qMax(1, ZorvTimeScale::scaledMs(kStopPollSeconds)))) {
        }
        mInternalThread.reset();
    }
}

// Only notes the request; the reading thread carries it out in internalSeekToTime(). A second call
// before that replaces the time of the first.
void Mervale::seekToTime(double seconds)
{
    {
        QMutexLocker lock(&mLock);
        mSeekWasRequested = true;
        mRequestedSeekTime = seconds;
    }
    // A reader waiting for a free buffer would otherwise notice the seek only after enough audio
    // had played.
    wakeReader();
}

double Mervale::progress()
{
    QMutexLocker lock(&mLock);
    if (isFinishing()) {
        qCInfo(lcMusic, "playDidEnd");
        postOnMain(kPlayDidEndNotification);
    }
    const int s = mState;
    if (mSampleRate > 0 && !isFinishing() && (s == AS_PLAYING || s == AS_BUFFERING || s == AS_PAUSED) && mAudioQueue) {
        double sampleTime = 0;
        bool stopped = false;
        if (!mAudioQueue->currentTime(&sampleTime, &stopped)) {
            // A queue that has stopped has no time to give, which is no error; the last known
            // position is returned instead.
            if (!stopped) {
                lock.unlock();
                failWithErrorCode(AS_GET_AUDIO_TIME_FAILED);
            }
            return mLastProgress;
        }
        // mSeekTime is where the stream was last reopened and the queue's samples count on from
        // there. After a seek to 60 s, 441000 samples at 44100 Hz give 60 + 10 = 70 s.
        mLastProgress = qMax(0.0, mSeekTime + sampleTime / mSampleRate);
    }
    return mLastProgress;
}

// Bits per second, estimated from the packets seen so far. With 418 bytes per packet on average
// and 1152 frames at 44100 Hz (about 0.0261 s), that is 418 * 8 / 0.0261, or about 128000. Until
// more than kBitRateEstimationMinPackets packets have come it returns mBitRate, and callers take 0
// as not known.
double Mervale::calculatedBitRate()
{
    QMutexLocker lock(&mLock);
    if (mPacketDuration != 0 && mProcessedPacketsCount > quint64(kBitRateEstimationMinPackets)) {
        const quint64 average = mProcessedPacketsSizeTotal / mProcessedPacketsCount;
        return double(average) * 8.0 / mPacketDuration;
    }
    return mBitRate;
}

double Mervale::duration()
{
    const double rate = calculatedBitRate();
    QMutexLocker lock(&mLock);
    if (rate == 0 || mFileLength == 0)
        return 0.0;
    // The factor 0.125 turns bits into bytes: 4800000 bytes of audio at 128000 bits/s are 16000
    // bytes/s, so 300 s. The result shifts while the bit rate is still being estimated.
    return double(mFileLength - mDataOffset) / (rate * 0.125);
}

void Mervale::handleInterruptionChangeToState(bool began)
{
    if (began) {
        if (isPlaying()) {
            pause();
            // Remembers that the pause came from here, so that the end of the interruption does
            // not resume a player the user had paused.
            mPausedByInterruption = true;
        }
        return;
    }
    ZorvAudioSession::instance().setActive(true);
    if (isPaused() && mPausedByInterruption) {
        // Resumes, as the player is paused at this point.
        pause();
        mPausedByInterruption = false;
    }
}

// ---- the reading thread

void Mervale::startInternal()
{
    bool opened = false;
    {
        QMutexLocker lock(&mLock);
        // stop() may have come between start() and this point; the state is put back so that the
        // player can be started again.
        if (mState != AS_STARTING_FILE_THREAD) {
            if (mState != AS_STOPPING && mState != AS_STOPPED)
                qCInfo(lcMusic, "### Not starting audio thread. State code is: %d", int(mState));
            setState(AS_INITIALIZED);
            return;
        }
        for (bool &b : mInuse)
            b = false;
        mBuffersUsed = 0;
        opened = openReadStream();
    }
    if (opened) {
        // The file timer and the connection are created on this thread and need a running event
        // loop here to deliver their signals.
        QEventLoop loop;
        mSliceLoop = &loop;
        QTimer slice;
        slice.setSingleShot(true);
        QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
        for (;;) {
            // Bounds how long a stop or an empty ring goes unnoticed. The reading code also quits
            // the loop early when it sees a seek.
            slice.start(qMax(1, ZorvTimeScale::scaledMs(kSliceSeconds)));
            loop.exec();
            QMutexLocker lock(&mLock);
            // Done here, between slices, because seeking deletes the timer, file and connection,
            // whose own callbacks may be on the stack while the loop runs.
            if (mSeekWasRequested) {
                mSeekWasRequested = false;
                internalSeekToTime(mRequestedSeekTime);
            }
            bool queued = false;
            {
                QMutexLocker buffers(&mQueueBuffersMutex);
                queued = mBuffersUsed > 0;
            }
            // The queue has run dry while the stream goes on. It is paused, and enqueueBuffer()
            // starts it again once kStartThreshold buffers are ready.
            if (!queued && mState == AS_PLAYING) {
                if (!mAudioQueue || !mAudioQueue->pause()) {
                    lock.unlock();
                    failWithErrorCode(AS_AUDIO_QUEUE_PAUSE_FAILED);
                    break;
                }
                setState(AS_BUFFERING);
            }
            // The stream objects are kept after their data ends, so the first test does not cut
            // off a queue that is still playing out; it catches a reopening that failed after a
            // seek.
            if ((!mConnection && !mFile) || runLoopShouldExit())
                break;
        }
        // The loop object is about to go out of scope.
        mSliceLoop = nullptr;
    }

    std::unique_ptr<MervaleAudioQueue> queue;
    {
        QMutexLocker lock(&mLock);
        closeReadStream();
        mAudioFileStream.reset();
        // The queue's thread may be waiting for this lock: it is disposed of outside it.
        queue = std::move(mAudioQueue);
        mHttpHeaders.clear();
        mHeadersKept = false;
        mBytesFilled = 0;
        mPacketsFilled = 0;
        // Without this the next start would begin at the last seek position.
        mSeekByteOffset = 0;
        mPacketBufferSize = 0;
    }
    queue.reset();
    QMetaObject::invokeMethod(this, [] { ZorvAudioSession::instance().setActive(false); }, Qt::QueuedConnection);
    // Comes last, since start() accepts a new run as soon as it sees this state.
    setState(AS_INITIALIZED);
}

// Opens the file or the connection at mSeekByteOffset, which is 0 for a first start and the target
// after a seek. On failure it posts the play-error notification and leaves both stream pointers
// null.
bool Mervale::openReadStream()
{
    QMutexLocker lock(&mLock);
    Q_ASSERT_X(QThread::currentThread() == mInternalThread.get(), "Mervale::openReadStream",
               "File stream download must be started on the internalThread");
    Q_ASSERT_X(!mConnection && !mFile, "Mervale::openReadStream", "Download stream already initialized");
    mReadBuffer.clear();
    mReadOffset = 0;
    mStreamEnded = false;
    if (mIsLocalMusic) {
        auto file = std::make_unique<QFile>(mFilePath);
        if (!file->open(QIODevice::ReadOnly) || (mSeekByteOffset > 0 && !file->seek(mSeekByteOffset))) {
            qCInfo(lcMusic, "playDidError");
            postOnMain(kPlayErrorNotification);
            return false;
        }
        // Tells the parser that the coming bytes do not follow the ones it saw last.
        if (mSeekByteOffset > 0)
            mDiscontinuous = true;
        mFile = file.release();
        setState(AS_WAITING_FOR_DATA);
        mFileTimer = new QTimer;
        // A zero interval fires on every turn of the event loop, so the reading shares the loop
        // with the slice timer.
        mFileTimer->setInterval(0);
        // The timer itself is the context object because it lives on this thread. Using the
        // player, which lives elsewhere, would run the reading over there; the connection's
        // handlers below follow the same rule.
        QObject::connect(mFileTimer, &QTimer::timeout, mFileTimer, [this] { readFileSlice(); });
        mFileTimer->start();
    } else {
        if (!isWebScheme(mUrl)) {
            qCInfo(lcMusic, "playDidError");
            postOnMain(kPlayErrorNotification);
            return false;
        }
        ZorvHttpConnection::Request request;
        request.url = QString::fromLatin1(mUrl.toEncoded());
        // Asked for only after a seek and with a known length. An offset of 1600000 in a file of
        // 4800000 bytes gives "bytes=1600000-4800000".
        if (mFileLength > 0 && mSeekByteOffset > 0) {
            request.headers.append({"Range", QByteArray("bytes=") + QByteArray::number(mSeekByteOffset) + '-'
                                                 + QByteArray::number(mFileLength)});
            mDiscontinuous = true;
        }
        // Only scheme and host are logged, so the path and query stay out of the log.
        qCInfo(lcMusic).noquote() << "stream" << mUrl.scheme() + QStringLiteral("://") + mUrl.host();
        mConnection = new ZorvHttpConnection;
        QObject::connect(mConnection, &ZorvHttpConnection::responseReceived, mConnection,
                         [this](int status, const ZorvHttpHeaders &headers) {
                             QMutexLocker l(&mLock);
                             // The headers of the first response stay for the whole run; reopening
                             // after a seek does not replace them.
                             if (!mHeadersKept) {
                                 mHeadersKept = true;
                                 mHttpHeaders = headers;
                             }
                             // 206 is the answer to a range request, 200 to a plain one.
                             if (status != 200 && status != 206) {
                                 l.unlock();
                                 handleStreamError();
                                 return;
                             }
                             // The length given for a range covers just the rest of the file, so
                             // the total is taken from a response that starts at 0.
                             if (mSeekByteOffset == 0)
                                 mFileLength = zorvHeaderValue(headers, "Content-Length").toLongLong();
                         });
        QObject::connect(mConnection, &ZorvHttpConnection::dataReceived, mConnection, [this](const QByteArray &data) {
            mReadBuffer.append(data);
            // Each round takes at most kAQDefaultBufSize bytes. Parsing may block in
            // enqueueBuffer() while the ring is full, and this is what holds the download back.
            while (mReadOffset < mReadBuffer.size() && !mSeekWasRequested && !isFinishing())
                handleBytesAvailable();
            // A seek may have closed the stream meanwhile, buffer and all.
            mReadBuffer.remove(0, qMin(mReadOffset, mReadBuffer.size()));
            mReadOffset = 0;
            // Ends the slice now, so that the seek does not wait for the timer.
            if (mSeekWasRequested && mSliceLoop)
                mSliceLoop->quit();
        });
        QObject::connect(mConnection, &ZorvHttpConnection::finished, mConnection, [this] { handleEndEncountered(); });
        QObject::connect(mConnection, &ZorvHttpConnection::failed, mConnection, [this](int) { handleStreamError(); });
        setState(AS_WAITING_FOR_DATA);
        mConnection->start(request);
    }
    // The parser outlives a seek and has to be told where in the file the next bytes belong.
    if (mAudioFileStream && mSeekByteOffset > 0)
        mAudioFileStream->setStreamOffset(mSeekByteOffset);
    return true;
}

// Must run on the reading thread and outside the callbacks of the timer and the connection,
// because it deletes both.
void Mervale::closeReadStream()
{
    if (mFileTimer) {
        mFileTimer->stop();
        delete mFileTimer;
        mFileTimer = nullptr;
    }
    delete mFile;
    mFile = nullptr;
    if (mConnection) {
        mConnection->abort();
        delete mConnection;
        mConnection = nullptr;
    }
    mReadBuffer.clear();
    mReadOffset = 0;
}

void Mervale::readFileSlice()
{
    // A few pieces a turn of the event loop: the loop's own work is not paid for every piece.
    for (int piece = 0; piece < kFilePiecesPerTurn; ++piece) {
        if (mSeekWasRequested) {
            if (mSliceLoop)
                mSliceLoop->quit();
            return;
        }
        if (!mFile || mStreamEnded || isFinishing())
            return;
        if (mFile->atEnd()) {
            // Keeps a later timer event from reporting the end a second time.
            mStreamEnded = true;
            mFileTimer->stop();
            handleEndEncountered();
            return;
        }
        handleBytesAvailable();
    }
}

void Mervale::handleStreamError()
{
    failWithErrorCode(AS_AUDIO_DATA_NOT_FOUND);
}

void Mervale::handleBytesAvailable()
{
    if (mSeekByteOffset == 0) {
        QMutexLocker lock(&mLock);
        if (mIsLocalMusic)
            mFileLength = QFileInfo(mFilePath).size();
    }
    // Created with the first bytes and kept across seeks, so the format it has found need not be
    // read again.
    if (!mAudioFileStream) {
        const QString ext = QFileInfo(mUrl.path()).suffix();
        mAudioFileStream = MervaleStreamParser::open(hintForFileExtension(ext), this);
        if (!mAudioFileStream) {
            // The unread data is dropped so that the loop in the dataReceived handler comes to an
            // end.
            mReadBuffer.clear();
            mReadOffset = 0;
            failWithErrorCode(AS_FILE_STREAM_OPEN_FAILED);
            return;
        }
    }
    const char *data = nullptr;
    qint64 size = 0;
    bool discontinuous = false;
    {
        QMutexLocker lock(&mLock);
        if (isFinishing())
            return;
        if (mFile) {
            mFilePiece.resize(kAQDefaultBufSize);
            const qint64 n = mFile->read(mFilePiece.data(), kAQDefaultBufSize);
            // Zero bytes is no error in itself; readFileSlice() finds the end of the file on its
            // next round.
            if (n <= 0) {
                if (mFile->error() != QFile::NoError) {
                    lock.unlock();
                    failWithErrorCode(AS_AUDIO_DATA_NOT_FOUND);
                }
                return;
            }
            data = mFilePiece.constData();
            size = n;
        } else {
            // Taken from the front; what was taken goes once the received data is done with.
            size = qMin<qint64>(kAQDefaultBufSize, mReadBuffer.size() - mReadOffset);
            if (size <= 0)
                return;
            data = mReadBuffer.constData() + mReadOffset;
            mReadOffset += size;
        }
        discontinuous = mDiscontinuous;
    }
    // Called without mLock, because the parser calls back into parserPackets(), which may wait for
    // a free buffer. Holding the lock meanwhile would block the main thread and the queue's
    // reports.
    if (!mAudioFileStream->parseBytes(data, size, discontinuous))
        failWithErrorCode(AS_FILE_STREAM_PARSE_BYTES_FAILED);
}

// Sends off the last, partly filled buffer, makes sure a short stream is started at all, and asks
// the queue to stop once it has played what it holds.
void Mervale::handleEndEncountered()
{
    if (isFinishing())
        return;
    mStreamEnded = true;
    bool partial = false;
    {
        QMutexLocker lock(&mLock);
        partial = mBytesFilled > 0;
        // AS_FLUSHING_EOF makes enqueueBuffer() start the queue with fewer than kStartThreshold
        // buffers. A clip that fills one buffer and half of another would otherwise never start.
        if (partial && mState == AS_WAITING_FOR_DATA)
            setState(AS_FLUSHING_EOF);
    }
    // May wait for the ring, so it runs after the lock is released.
    if (partial)
        enqueueBuffer();
    QMutexLocker lock(&mLock);
    if (mState == AS_WAITING_FOR_DATA) {
        bool queued = false;
        {
            QMutexLocker buffers(&mQueueBuffersMutex);
            queued = mBuffersUsed > 0;
        }
        // The data ended without a single buffer for the queue: there was nothing to play.
        if (!queued || !mAudioQueue) {
            lock.unlock();
            failWithErrorCode(AS_AUDIO_DATA_NOT_FOUND);
            return;
        }
        // Every buffer was full, but fewer than the start threshold: play them.
        setState(AS_WAITING_FOR_QUEUE_TO_START);
        if (!mAudioQueue->start()) {
            lock.unlock();
            failWithErrorCode(AS_AUDIO_QUEUE_START_FAILED);
            return;
        }
    }
    if (isFinishing())
        return;
    // Nobody will report a stop, so the final state is set right here.
    if (!mAudioQueue) {
        mStopReason = AS_STOPPING_EOF;
        setState(AS_STOPPED);
        return;
    }
    if (!mAudioQueue->flush()) {
        lock.unlock();
        failWithErrorCode(AS_AUDIO_QUEUE_FLUSH_FAILED);
        return;
    }
    // The reason and state go first, so that the queue's report finds AS_STOPPING. The argument
    // false lets the queued buffers finish, and the reading loop stays until that report.
    mStopReason = AS_STOPPING_EOF;
    setState(AS_STOPPING);
    if (!mAudioQueue->stop(false)) {
        lock.unlock();
        failWithErrorCode(AS_AUDIO_QUEUE_FLUSH_FAILED);
    }
}

// ---- the parser's reports (reading thread)

void Mervale::parserPropertyChanged(MervaleStreamParser::Property property)
{
    QMutexLocker lock(&mLock);
    if (isFinishing())
        return;
    switch (property) {
    case MervaleStreamParser::Property::ReadyToProducePackets:
        mDiscontinuous = true;
        break;
    case MervaleStreamParser::Property::DataOffset:
        mDataOffset = mAudioFileStream->dataOffset();
        // Offset and byte count may arrive in either order, so each case works out the length
        // again. An offset of 4096 and 1000000 bytes of audio give 1004096.
        if (mAudioDataByteCount)
            mFileLength = mDataOffset + qint64(mAudioDataByteCount);
        break;
    case MervaleStreamParser::Property::AudioDataByteCount:
        mAudioDataByteCount = mAudioFileStream->audioDataByteCount();
        mFileLength = mDataOffset + qint64(mAudioDataByteCount);
        break;
    case MervaleStreamParser::Property::DataFormat:
        // A sample rate of 0 marks the format as not set; the first one reported is kept.
        if (mAsbd.sampleRate == 0)
            mAsbd = mAudioFileStream->format();
        break;
    }
}

// Runs with mLock held by parserPackets(), when the first packets arrive and the parser knows the
// format.
void Mervale::createQueue()
{
    mSampleRate = mAsbd.sampleRate;
    // Seconds per packet: 1152 frames at 44100 Hz are about 0.0261 s. Zero means not known, and
    // the bit rate estimate and exact seeking are skipped then.
    mPacketDuration = mAsbd.sampleRate > 0 ? mAsbd.framesPerPacket / mAsbd.sampleRate : 0;
    MervaleAudioQueue::Callbacks callbacks;
    callbacks.bufferComplete = [this](int index) { handleBufferComplete(index); };
    callbacks.runningChanged = [this](bool running) { handlePropertyChangeForQueue(running); };
    mAudioQueue = MervaleAudioQueue::create(mAsbd, MervaleSink::create(), std::move(callbacks));
    if (!mAudioQueue) {
        failWithErrorCode(AS_AUDIO_QUEUE_CREATION_FAILED);
        return;
    }
    // Falls back step by step, from the parser's upper bound to its largest packet to the default
    // size, so that a buffer has room for a packet.
    mPacketBufferSize = mAudioFileStream->packetSizeUpperBound();
    if (mPacketBufferSize == 0)
        mPacketBufferSize = mAudioFileStream->maximumPacketSize();
    if (mPacketBufferSize == 0)
        mPacketBufferSize = kAQDefaultBufSize;
    for (QByteArray &b : mAudioQueueBuffer) {
        b.resize(mPacketBufferSize);
        if (b.size() != qsizetype(mPacketBufferSize)) {
            failWithErrorCode(AS_AUDIO_QUEUE_BUFFER_ALLOCATION_FAILED);
            return;
        }
    }
}

// Packs parsed audio into the current ring buffer. With descriptions, a packet is copied whole and
// described; without them the data is cut wherever a buffer is full. Packets left over when a seek
// or stop comes in are dropped.
void Mervale::parserPackets(const char *data, quint32 bytes, quint32 packets,
                            const MervaleStreamParser::PacketDescription *descriptions)
{
    {
        QMutexLocker lock(&mLock);
        if (isFinishing())
            return;
        if (mBitRate == 0)
            mBitRate = kUnknownBitRate;
        // Packets have come through again, so the jump in the data is behind the parser.
        mDiscontinuous = false;
        if (!mAudioQueue) {
            createQueue();
            if (!mAudioQueue)
                return;
        }
    }
    if (descriptions) {
        for (quint32 i = 0; i < packets; ++i) {
            if (mSeekWasRequested)
                return;
            const qint64 offset = descriptions[i].startOffset;
            const quint32 size = descriptions[i].dataByteSize;
            {
                QMutexLocker lock(&mLock);
                // The average is taken over the first kBitRateEstimationMaxPackets packets and
                // then stays fixed, which keeps the duration from drifting.
                if (mProcessedPacketsCount < quint64(kBitRateEstimationMaxPackets)) {
                    mProcessedPacketsSizeTotal += size;
                    mProcessedPacketsCount += 1;
                }
                if (isFinishing())
                    return;
                if (size > mPacketBufferSize) {
                    lock.unlock();
                    failWithErrorCode(AS_AUDIO_BUFFER_TOO_SMALL);
                    return;
                }
            }
            // A packet is not split over two buffers. With room for 2048 bytes and 1800 filled, a
            // packet of 418 does not fit in the remaining 248, so the buffer is sent off first.
            if (mPacketBufferSize - mBytesFilled < size)
                enqueueBuffer();
            {
                QMutexLocker lock(&mLock);
                // Checked again because enqueueBuffer() may have waited, and may have returned
                // without emptying the buffer; copying then would run past its end.
                if (isFinishing() || mSeekWasRequested || mPacketBufferSize - mBytesFilled < size)
                    return;
                memcpy(mAudioQueueBuffer[mFillBufferIndex].data() + mBytesFilled, data + offset, size);
                // The offset is counted from the start of this buffer, not from the parser's data.
                mPacketDescs[mPacketsFilled] = {qint64(mBytesFilled), size};
                mBytesFilled += size;
                mPacketsFilled += 1;
            }
            // The description table is full even if the buffer still has room.
            if (mPacketsFilled >= quint32(kAQMaxPacketDescs))
                enqueueBuffer();
        }
        return;
    }
    quint32 offset = 0;
    while (offset < bytes) {
        if (mSeekWasRequested || isFinishing())
            return;
        const quint32 limit = qMin<quint32>(mPacketBufferSize, kAQDefaultBufSize);
        if (mBytesFilled >= limit) {
            enqueueBuffer();
            // Goes back to the checks at the top, as a seek or stop may have ended the wait.
            continue;
        }
        // With a limit of 2048 and 2000 bytes filled, 100 new bytes are split into 48 here and 52
        // in the next buffer.
        const quint32 piece = qMin(limit - mBytesFilled, bytes - offset);
        {
            QMutexLocker lock(&mLock);
            if (isFinishing() || mSeekWasRequested)
                return;
            memcpy(mAudioQueueBuffer[mFillBufferIndex].data() + mBytesFilled, data + offset, piece);
            mBytesFilled += piece;
            // Leaves the description list empty, so the queue gets plain bytes.
            mPacketsFilled = 0;
        }
        offset += piece;
        if (mBytesFilled >= limit)
            enqueueBuffer();
    }
}

// Hands the current buffer to the queue, starts the queue when enough is waiting, moves on to the
// next buffer and blocks while the ring is full. Must be called without mLock, which the wait at
// the end would otherwise keep from the other threads.
void Mervale::enqueueBuffer()
{
    quint32 next = 0;
    {
        QMutexLocker lock(&mLock);
        if (isFinishing() || (!mConnection && !mFile))
            return;
        const quint32 index = mFillBufferIndex;
        int used = 0;
        {
            QMutexLocker buffers(&mQueueBuffersMutex);
            // Marked before it is handed over, since the queue's thread may report it complete at
            // once.
            mInuse[index] = true;
            used = ++mBuffersUsed;
        }
        // The queue reads the buffer in place: it is not filled again before the queue hands it back.
        if (!mAudioQueue
            || !mAudioQueue->enqueue(int(index), mAudioQueueBuffer[index].constData(), mBytesFilled,
                                     std::span(mPacketDescs.data(), mPacketsFilled))) {
            lock.unlock();
            failWithErrorCode(AS_AUDIO_QUEUE_ENQUEUE_FAILED);
            return;
        }
        const int s = mState;
        const bool waiting = s == AS_WAITING_FOR_DATA || s == AS_BUFFERING
                             || (s == AS_STOPPED && mStopReason == AS_STOPPING_TEMPORARILY);
        // Starting with several buffers in hand keeps playback from running dry straight away; at
        // the end of the stream there is nothing more to wait for.
        if ((waiting && used >= kStartThreshold) || s == AS_FLUSHING_EOF) {
            // A queue paused for lack of data is resumed and counts as playing at once. On a first
            // start the state becomes AS_PLAYING when the queue reports that it runs.
            if (s == AS_BUFFERING) {
                if (!mAudioQueue->start()) {
                    lock.unlock();
                    failWithErrorCode(AS_AUDIO_QUEUE_START_FAILED);
                    return;
                }
                setState(AS_PLAYING);
            } else {
                // Set before start(), so that the queue's report finds the state it expects.
                setState(AS_WAITING_FOR_QUEUE_TO_START);
                if (!mAudioQueue->start()) {
                    lock.unlock();
                    failWithErrorCode(AS_AUDIO_QUEUE_START_FAILED);
                    return;
                }
            }
        }
        // The last index is followed by 0.
        mFillBufferIndex = (mFillBufferIndex + 1) % kNumAQBufs;
        mBytesFilled = 0;
        mPacketsFilled = 0;
        next = mFillBufferIndex;
    }
    // Holds the reading back while the next buffer still plays, and then until half the ring is
    // free, so that the reading goes on in runs instead of a buffer at a time; stop, errors and
    // seeks wake it.
    QMutexLocker buffers(&mQueueBuffersMutex);
    if (!mInuse[next])
        return;
    // Tells handleBufferComplete() that a wake is of use; it does not signal otherwise.
    mReaderWaiting = true;
    while ((mInuse[next] || mBuffersUsed > kResumeBuffersUsed) && !readerShouldWake())
        mQueueBufferReadyCondition.wait(&mQueueBuffersMutex);
    mReaderWaiting = false;
}

// ---- the queue's reports (queue thread)

void Mervale::handleBufferComplete(int index)
{
    if (index < 0 || index >= kNumAQBufs) {
        failWithErrorCode(AS_AUDIO_QUEUE_BUFFER_MISMATCH);
        wakeReader();
        return;
    }
    QMutexLocker buffers(&mQueueBuffersMutex);
    // A seek clears the whole ring, so a late report for an old buffer must not count down a
    // second time.
    if (mInuse[index]) {
        mInuse[index] = false;
        --mBuffersUsed;
    }
    // Signals only when the count has dropped far enough for the reader to go on.
    if (mReaderWaiting && mBuffersUsed <= kResumeBuffersUsed)
        mQueueBufferReadyCondition.wakeAll();
}

// Completes the two transitions that wait for the queue. Other reports change nothing: a stop
// caused by a seek, for example, may arrive when the state has already moved on to
// AS_WAITING_FOR_DATA.
void Mervale::handlePropertyChangeForQueue(bool running)
{
    QMutexLocker lock(&mLock);
    if (running && mState == AS_WAITING_FOR_QUEUE_TO_START)
        setState(AS_PLAYING);
    else if (!running && mState == AS_STOPPING)
        setState(AS_STOPPED);
    else
        qCDebug(lcMusic, "AudioQueue changed state in unexpected way.");
}

// ---- seeking (reading thread)

void Mervale::internalSeekToTime(double seconds)
{
    QMutexLocker lock(&mLock);
    if (calculatedBitRate() == 0.0 || mFileLength <= 0)
        return;
    const double d = duration();
    // Assumes bytes are spread evenly over time: 60 s of 300 s, with 4800000 bytes of audio after
    // an offset of 4096, gives 4096 + 960000 = 964096.
    qint64 target = d > 0 ? mDataOffset + qint64(seconds / d * double(mFileLength - mDataOffset)) : mFileLength;
    // Leaves two buffers' worth of data before the end, so that there is still something to play.
    const quint64 ceiling = quint64(mFileLength) - 2 * quint64(mPacketBufferSize);
    if (quint64(target) > ceiling)
        target = qint64(ceiling);
    mSeekByteOffset = target;
    mSeekTime = seconds;

    const double rate = calculatedBitRate();
    if (mPacketDuration > 0 && rate > 0 && mAudioFileStream) {
        qint64 packetOffset = 0;
        bool estimated = true;
        const qint64 packet = qint64(seconds / mPacketDuration);
        // Where the parser knows the packet's exact place, the position moves to its start so that
        // parsing resumes on a boundary. The time moves along: 272 bytes at 128000 bits/s take
        // 0.017 s off mSeekTime. A mere estimate is ignored.
        if (mAudioFileStream->packetToByte(packet, &packetOffset, &estimated) && !estimated) {
            mSeekTime -= double((mSeekByteOffset - mDataOffset) - packetOffset) * 8.0 / rate;
            mSeekByteOffset = packetOffset + mDataOffset;
        }
    }

    closeReadStream();
    // Must be set before the state, or isFinishing() would take this stop for the final one.
    mStopReason = AS_STOPPING_TEMPORARILY;
    setState(AS_STOPPING);
    if (mAudioQueue && !mAudioQueue->stop(true)) {
        lock.unlock();
        failWithErrorCode(AS_AUDIO_QUEUE_STOP_FAILED);
        return;
    }
    // The queue may not have reported its stop if it never ran.
    if (mState == AS_STOPPING)
        setState(AS_STOPPED);
    // A partly filled buffer holds audio from before the seek. The fill index can stay where it
    // is, as the whole ring is free after this.
    mBytesFilled = 0;
    mPacketsFilled = 0;
    {
        QMutexLocker buffers(&mQueueBuffersMutex);
        for (bool &b : mInuse)
            b = false;
        mBuffersUsed = 0;
    }
    // Sets AS_WAITING_FOR_DATA, from where enqueueBuffer() starts the queue again. If it fails
    // there is no stream, and the reading loop leaves.
    openReadStream();
}
