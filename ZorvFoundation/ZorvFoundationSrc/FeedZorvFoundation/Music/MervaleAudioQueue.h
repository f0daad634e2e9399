#pragma once

#include "MervaleStreamParser.h"

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ZorvPcmOutput;
class QThread;
class ZorvMp3Decoder;

// The output queue of the stream player: buffers of packets go in, are decoded (MP3 by the
// multimedia module's decoder, PCM as it is) on the queue's own thread, written to a sink, and handed back as
// played. Like the platform queue it reports each played buffer and each change of running.
class MervaleAudioQueue
{
public:
    struct Callbacks {
        std::function<void(int buffer)> bufferComplete; // on the queue's thread
        std::function<void(bool running)> runningChanged;
    };

    // None when the format cannot be decoded or the sink cannot be opened.
    static std::unique_ptr<MervaleAudioQueue> create(const MervaleStreamParser::Format &format,
                                                     std::unique_ptr<ZorvPcmOutput> sink, Callbacks callbacks);
    ~MervaleAudioQueue();

    // The bytes stay the caller's and must not change until the buffer is reported complete.
    bool enqueue(int buffer, const char *bytes, qsizetype size,
                 std::span<const MervaleStreamParser::PacketDescription> descs);
    bool start();
    bool pause();
    // Immediate: what is queued is dropped (and handed back). Otherwise it plays out first.
    bool stop(bool immediate);
    bool flush();
    // Frames played since the queue last started; false with stopped set when not running.
    bool currentTime(double *sampleTime, bool *stopped);

    ZorvPcmOutput *sink() const { return mSink.get(); }

private:
    MervaleAudioQueue(const MervaleStreamParser::Format &format, std::unique_ptr<ZorvPcmOutput> sink, Callbacks callbacks);
    bool initDecoder();
    void run();
    void decodeCurrent();
    void setRunning(bool running);

    struct Buffer {
        int index;
        const char *bytes;
        qsizetype size;
    };

    MervaleStreamParser::Format mFormat;
    std::unique_ptr<ZorvPcmOutput> mSink;
    Callbacks mCallbacks;
    std::unique_ptr<ZorvMp3Decoder> mDecoder;
    std::unique_ptr<QThread> mThread;

    QMutex mLock;
    QWaitCondition mWake;
    QWaitCondition mDecoded; // an immediate stop waits for a decode in progress
    std::deque<Buffer> mQueued;
    Buffer mCurrent{-1, nullptr, 0};
    // The current buffer's samples: its own bytes (PCM) or the decoder's output in mPcm, which the
    // queue's thread reuses from buffer to buffer and fills outside the lock.
    const char *mCurrentPcm = nullptr;
    qsizetype mCurrentPcmSize = 0;
    qsizetype mCurrentDone = 0;
    std::vector<char> mPcm;
    bool mDecoding = false;
    bool mWaitingForBuffers = false;
    bool mRunning = false;
    bool mPaused = false;
    bool mStopAtEnd = false;
    bool mQuit = false;
};
