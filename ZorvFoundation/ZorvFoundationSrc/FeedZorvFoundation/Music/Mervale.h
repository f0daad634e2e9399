#pragma once

#include "MervaleStreamParser.h"
#include "ZorvHttpResponseParser.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QWaitCondition>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

class MervaleAudioQueue;
class QEventLoop;
class QFile;
class QThread;
class QTimer;
class ZorvHttpConnection;

// Plays one compressed audio file as it arrives, from an http(s) address or a local file: a thread of
// its own reads the source in 2048-byte pieces, parses it, fills a ring of 16 buffers and feeds the
// output queue. States and events are posted on the main thread as notifications carrying the
// player. start, pause, stop, seekToTime and the queries are for the main thread.
class Mervale : public QObject, private MervaleStreamParser::Listener
{
    Q_OBJECT
public:
    enum State {
        AS_INITIALIZED = 0,
        AS_STARTING_FILE_THREAD = 1,
        AS_WAITING_FOR_DATA = 2,
        AS_FLUSHING_EOF = 3,
        AS_WAITING_FOR_QUEUE_TO_START = 4,
        AS_PLAYING = 5,
        AS_BUFFERING = 6,
        AS_STOPPING = 7,
        AS_STOPPED = 8,
        AS_PAUSED = 9,
    };
    enum StopReason { AS_NO_STOP = 0, AS_STOPPING_EOF = 1, AS_STOPPING_USER_ACTION = 2, AS_STOPPING_ERROR = 3,
                      AS_STOPPING_TEMPORARILY = 4 };
    enum ErrorCode {
        AS_NO_ERROR = 0,
        AS_NETWORK_CONNECTION_FAILED = 1,
        AS_FILE_STREAM_GET_PROPERTY_FAILED = 2,
        AS_FILE_STREAM_SEEK_FAILED = 3,
        AS_FILE_STREAM_PARSE_BYTES_FAILED = 4,
        AS_FILE_STREAM_OPEN_FAILED = 5,
        AS_FILE_STREAM_CLOSE_FAILED = 6,
        AS_AUDIO_DATA_NOT_FOUND = 7,
        AS_AUDIO_QUEUE_CREATION_FAILED = 8,
        AS_AUDIO_QUEUE_BUFFER_ALLOCATION_FAILED = 9,
        AS_AUDIO_QUEUE_ENQUEUE_FAILED = 10,
        AS_AUDIO_QUEUE_ADD_LISTENER_FAILED = 11,
        AS_AUDIO_QUEUE_REMOVE_LISTENER_FAILED = 12,
        AS_AUDIO_QUEUE_START_FAILED = 13,
        AS_AUDIO_QUEUE_PAUSE_FAILED = 14,
        AS_AUDIO_QUEUE_BUFFER_MISMATCH = 15,
        AS_AUDIO_QUEUE_DISPOSE_FAILED = 16,
        AS_AUDIO_QUEUE_STOP_FAILED = 17,
        AS_AUDIO_QUEUE_FLUSH_FAILED = 18,
        AS_AUDIO_STREAMER_FAILED = 19,
        AS_GET_AUDIO_TIME_FAILED = 20,
        AS_AUDIO_BUFFER_TOO_SMALL = 21,
    };

    static constexpr int kNumAQBufs = 16;
    static constexpr int kAQMaxPacketDescs = 512;
    static constexpr int kAQDefaultBufSize = 2048;
    static constexpr int kStartThreshold = kNumAQBufs - 1;
    // A reader held back by a full ring goes on once no more than this many buffers are queued.
    static constexpr int kResumeBuffersUsed = kNumAQBufs / 2;
    // 2048-byte pieces of a local file read in one turn of the reading thread's event loop.
    static constexpr int kFilePiecesPerTurn = 16;
    static constexpr int kBitRateEstimationMaxPackets = 5000;
    static constexpr int kBitRateEstimationMinPackets = 50;
    static constexpr double kSliceSeconds = 0.25;
    static constexpr double kStopPollSeconds = 0.1;
    static constexpr quint32 kUnknownBitRate = 0xffffffffu;

    static constexpr const char *kStatusChangedNotification = "MVStatusChangedNotification";
    static constexpr const char *kPlayErrorNotification = "Mervale_PlayError_Notification";
    static constexpr const char *kCannotPlayNotification = "Mervale_Cannot_Play_Notification";
    static constexpr const char *kPlayDidEndNotification = "Mervale_Play_Did_End_Notification";
    // The status notification's user information: the state it reports.
    static constexpr const char *kStateKey = "state";

    explicit Mervale(const QUrl &url, QObject *parent = nullptr);
    ~Mervale() override;

    void setIsLocalMusic(bool local) { mIsLocalMusic = local; }
    bool isLocalMusic() const { return mIsLocalMusic; }
    void setFilePath(const QString &path) { mFilePath = path; }
    QString filePath() const { return mFilePath; }
    QUrl url() const { return mUrl; }

    void start();
    void pause();
    // Returns once the player is idle again.
    void stop();
    void seekToTime(double seconds);

    double progress();
    double duration();
    double calculatedBitRate();

    bool isPlaying() const { return mState == AS_PLAYING; }
    bool isPaused() const { return mState == AS_PAUSED; }
    bool isIdle() const { return mState == AS_INITIALIZED; }
    bool isWaiting() const;
    bool isFinishing() const;
    bool runLoopShouldExit() const;

    QString stringForErrorCode(int code);
    static quint32 hintForFileExtension(const QString &extension);

    int errorCode() const { return mErrorCode; }
    void setErrorCode(int code) { mErrorCode = code; }
    int state() const { return mState; }
    int stopReason() const { return mStopReason; }
    quint32 bitRate() const { return mBitRate; }
    void setBitRate(quint32 bitRate) { mBitRate = bitRate; }
    ZorvHttpHeaders httpHeaders() const;
    qint64 fileLength() const { return mFileLength; }
    qint64 dataOffset() const { return mDataOffset; }

    // The audio session's interruptions.
    void handleInterruptionChangeToState(bool began);

private:
    // MervaleStreamParser::Listener
    void parserPropertyChanged(MervaleStreamParser::Property property) override;
    void parserPackets(const char *data, quint32 bytes, quint32 packets,
                       const MervaleStreamParser::PacketDescription *descriptions) override;

    void setState(int state);
    void failWithErrorCode(int code);
    void postOnMain(const char *name, const QVariantMap &userInfo = QVariantMap());
    void wakeReader();
    bool readerShouldWake() const;

    void startInternal();
    bool openReadStream();
    void closeReadStream();
    void handleBytesAvailable();
    void handleEndEncountered();
    void handleStreamError();
    void createQueue();
    void enqueueBuffer();
    void handleBufferComplete(int index);
    void handlePropertyChangeForQueue(bool running);
    void internalSeekToTime(double seconds);
    void readFileSlice();

    QUrl mUrl;
    bool mIsLocalMusic = false;
    QString mFilePath;

    // Owned by the reading thread while it runs.
    std::unique_ptr<MervaleStreamParser> mAudioFileStream;
    std::unique_ptr<MervaleAudioQueue> mAudioQueue;
    ZorvHttpConnection *mConnection = nullptr;
    QFile *mFile = nullptr;
    QTimer *mFileTimer = nullptr;
    QEventLoop *mSliceLoop = nullptr;
    QByteArray mReadBuffer;  // received and not yet parsed from mReadOffset on
    qsizetype mReadOffset = 0;
    QByteArray mFilePiece;
    bool mStreamEnded = false;
    bool mHeadersKept = false;
    ZorvHttpHeaders mHttpHeaders;
    std::unique_ptr<QThread> mInternalThread;

    MervaleStreamParser::Format mAsbd;
    std::array<QByteArray, kNumAQBufs> mAudioQueueBuffer;
    std::vector<MervaleStreamParser::PacketDescription> mPacketDescs;
    quint32 mFillBufferIndex = 0;
    quint32 mPacketBufferSize = 0;
    quint32 mBytesFilled = 0;
    quint32 mPacketsFilled = 0;
    std::array<bool, kNumAQBufs> mInuse{};
    int mBuffersUsed = 0;
    bool mReaderWaiting = false; // guarded by mQueueBuffersMutex

    std::atomic<int> mState{AS_INITIALIZED};
    std::atomic<int> mStopReason{AS_NO_STOP};
    std::atomic<int> mErrorCode{AS_NO_ERROR};
    bool mDiscontinuous = false;
    mutable QRecursiveMutex mLock;        // the player's monitor
    QMutex mQueueBuffersMutex;             // guards mInuse and mBuffersUsed
    QWaitCondition mQueueBufferReadyCondition;

    quint32 mBitRate = 0;
    qint64 mDataOffset = 0;
    qint64 mFileLength = 0;
    qint64 mSeekByteOffset = 0;
    quint64 mAudioDataByteCount = 0;
    quint64 mProcessedPacketsCount = 0;
    quint64 mProcessedPacketsSizeTotal = 0;
    double mSeekTime = 0;
    std::atomic<bool> mSeekWasRequested{false};
    double mRequestedSeekTime = 0;
    double mSampleRate = 0;
    double mPacketDuration = 0;
    double mLastProgress = 0;
    bool mPausedByInterruption = false;
};
