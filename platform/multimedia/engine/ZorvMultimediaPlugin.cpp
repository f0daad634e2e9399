/*
 * Implements the module's movie player, sound output, MP3 decoder and camera as thin wrappers over
 * Qt Multimedia and libmpg123, made by the plugin's create methods. Movie and camera events travel
 * from Qt signals through lambdas to a listener, and the destructors cut these connections before
 * they tear anything down. Sound and MP3 have no listener: the caller pushes data in and reads the
 * result from the return value. Calls that can change the movie pipeline are made inside a
 * ZorvOwnPipelineCall, the per-thread mark by which the GStreamer hooks know this player's bins
 * from others.
 */
#include "ZorvMultimediaPlugin.h"
#include "ZorvSeekFlags.h"
#include "ZorvVideoView.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QCamera>
#include <QCoreApplication>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QPointer>
#include <QVideoWidget>

#include <mutex>

#include <mpg123.h>

// Statuses, states and errors cross the interface as plain ints cast from Qt's enums, so a
// difference in one of the numbers checked here stops the build instead of misreporting at run
// time.
static_assert(int(QMediaPlayer::NoMedia) == ZorvMoviePlayer::NoMedia
              && int(QMediaPlayer::LoadedMedia) == ZorvMoviePlayer::LoadedMedia
              && int(QMediaPlayer::StalledMedia) == ZorvMoviePlayer::StalledMedia
              && int(QMediaPlayer::BufferedMedia) == ZorvMoviePlayer::BufferedMedia
              && int(QMediaPlayer::EndOfMedia) == ZorvMoviePlayer::EndOfMedia
              && int(QMediaPlayer::InvalidMedia) == ZorvMoviePlayer::InvalidMedia);
static_assert(int(QMediaPlayer::StoppedState) == ZorvMoviePlayer::StoppedState
              && int(QMediaPlayer::PlayingState) == ZorvMoviePlayer::PlayingState
              && int(QMediaPlayer::PausedState) == ZorvMoviePlayer::PausedState);
static_assert(int(QMediaPlayer::NoError) == ZorvMoviePlayer::NoError
              && int(QMediaPlayer::AccessDeniedError) == ZorvMoviePlayer::AccessDeniedError);

namespace {

// ---- movies

class MoviePlayer : public ZorvMoviePlayer
{
public:
    // The audio output is a child of the player and goes with it; the video widget belongs to
    // `videoParent`. The player is also the context object of each connection, so none outlives
    // it.
    MoviePlayer(QWidget *videoParent, ZorvMoviePlayerListener *listener, ZorvTouchRules *touches)
        : mPlayer(makePlayer())
        , mOutput(new QAudioOutput(mPlayer))
        , mVideo(new ZorvVideoView(videoParent, touches))
    {
        // While this object lives, a bin that gains an element on this thread is marked as the
        // player's own. Without the mark the seek probes would pass over its pipeline.
        const ZorvOwnPipelineCall own;
        mPlayer->setAudioOutput(mOutput);
        mPlayer->setVideoSink(mVideo->videoSink());
        QObject::connect(mPlayer, &QMediaPlayer::mediaStatusChanged, mPlayer,
                         [listener](QMediaPlayer::MediaStatus s) { listener->moviePlayerMediaStatusChanged(int(s)); });
        QObject::connect(mPlayer, &QMediaPlayer::playbackStateChanged, mPlayer,
                         [listener](QMediaPlayer::PlaybackState s) { listener->moviePlayerPlaybackStateChanged(int(s)); });
        QObject::connect(mPlayer, &QMediaPlayer::errorOccurred, mPlayer,
                         [listener](QMediaPlayer::Error e, const QString &) { listener->moviePlayerErrorOccurred(int(e)); });
        QObject::connect(mPlayer, &QMediaPlayer::positionChanged, mPlayer,
                         [listener] { listener->moviePlayerProgressChanged(); });
        QObject::connect(mPlayer, &QMediaPlayer::durationChanged, mPlayer,
                         [listener] { listener->moviePlayerProgressChanged(); });
        QObject::connect(mVideo, &ZorvVideoView::fullScreenChanged, mPlayer,
                         [listener](bool full) { listener->moviePlayerFullScreenChanged(full); });
    }

    ~MoviePlayer() override
    {
        // Cut before stop(), whose state change would otherwise reach the listener in the middle
        // of the destruction.
        mPlayer->disconnect();
        // The widget is left to its parent, which may have deleted it already; the QPointer is
        // null then.
        if (mVideo)
            mVideo->disconnect(mPlayer);
        const ZorvOwnPipelineCall own;
        mPlayer->stop();
        delete mPlayer;
    }

    QWidget *videoWidget() override { return mVideo; }
    QObject *mediaObject() override { return mPlayer; }
    void setSource(const QUrl &url) override
    {
        // SettingSource also raises the count that dropStartingSeek() checks, so the seek to 0
        // which Qt sends as it takes a new source is dropped at the sinks, where it could deadlock
        // with the demuxer's thread.
        const ZorvOwnPipelineCall own(ZorvOwnPipelineCall::SettingSource);
        mPlayer->setSource(url);
    }
    QUrl source() const override { return mPlayer->source(); }
    void play() override
    {
        const ZorvOwnPipelineCall own;
        mPlayer->play();
    }
    void pause() override
    {
        const ZorvOwnPipelineCall own;
        mPlayer->pause();
    }
    void stop() override
    {
        const ZorvOwnPipelineCall own;
        mPlayer->stop();
    }
    int playbackState() const override { return int(mPlayer->playbackState()); }
    qint64 duration() const override { return mPlayer->duration(); }
    qint64 position() const override { return mPlayer->position(); }
    void setPosition(qint64 ms) override
    {
        const ZorvOwnPipelineCall own;
        mPlayer->setPosition(ms);
    }
    float bufferProgress() const override { return mPlayer->bufferProgress(); }
    float volume() const override { return mOutput->volume(); }
    void setVolume(float volume) override { mOutput->setVolume(volume); }
    void setFullScreen(bool fullScreen, const QRect &area) override
    {
        if (mVideo)
            mVideo->setFullScreen(fullScreen, area);
    }

private:
    // Static because it runs as the initialiser of mPlayer, the first member, when the rest of the
    // object does not exist yet.
    static QMediaPlayer *makePlayer()
    {
        // The probe is in place before the player builds its pipeline.
        zorvMakeStreamSeeksAccurate();
        // Sets GLib's limit of unused pool threads to 0, once and for the whole process, so that a
        // pool thread out of work ends instead of waiting for more.
        zorvEndIdleStreamingThreads();
        const ZorvOwnPipelineCall own;
        return new QMediaPlayer;
    }

    QMediaPlayer *mPlayer;
    QAudioOutput *mOutput;
    QPointer<ZorvVideoView> mVideo;
};

// ---- sound

class PcmOutput : public ZorvPcmOutput
{
public:
    ~PcmOutput() override
    {
        if (mSink)
            mSink->stop();
    }

    // Must have returned true before the other methods are called, as they use the sink and its
    // device unchecked. A format the device does not support is refused, not converted.
    bool open(int sampleRate, int channels) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return false;
        mRate = sampleRate;
        mChannels = channels;
        mSink = std::make_unique<QAudioSink>(device, format);
        // Without an argument start() puts the sink in push mode and returns the device to write
        // to, which the sink owns; null means it could not start.
        mDevice = mSink->start();
        return mDevice != nullptr;
    }

    qint64 write(const char *data, qint64 bytes) override
    {
        // The sink belongs to this thread: let it run its own events.
        QCoreApplication::processEvents();
        const qint64 room = qMin<qint64>(bytes, mSink->bytesFree());
        if (room <= 0)
            return 0;
        // Cut down to whole frames of channels * 2 bytes, so that a frame is never split between
        // two calls. In stereo a frame is 4 bytes: room for 1023 bytes writes 1020, which is 255
        // frames, and room for 3 writes none.
        const qint64 n = mDevice->write(data, room - room % (mChannels * 2));
        if (n > 0)
            mWritten += n / (mChannels * 2);
        // A failed write gives -1, which the caller sees as 0 bytes taken, the same as a full
        // device.
        return qMax<qint64>(0, n);
    }

    // Turns the time processed since the last reset into frames: 500000 microseconds at 44100 Hz
    // are 22050 frames. The cap at mWritten keeps pendingFrames() from falling below 0.
    qint64 playedFrames() override { return qMin(mWritten, (mSink->processedUSecs() - mBase) * mRate / 1000000); }
    qint64 pendingFrames() override { return mWritten - playedFrames(); }

    void setPaused(bool paused) override
    {
        if (paused)
            mSink->suspend();
        else
            mSink->resume();
    }

    void reset() override
    {
        mSink->reset();
        // The reset stops the sink, so it is started again and the device pointer taken anew; the
        // old one must not be written to.
        mDevice = mSink->start();
        mWritten = 0;
        // Read after start(), so that playedFrames() begins at 0 whether or not the sink's own
        // clock went back.
        mBase = mSink->processedUSecs();
    }

private:
    std::unique_ptr<QAudioSink> mSink;
    QIODevice *mDevice = nullptr;
    int mRate = 0;
    int mChannels = 1;
    qint64 mWritten = 0;
    qint64 mBase = 0; // processed microseconds at the last reset
};

// ---- MP3

constexpr size_t kDecodeChunk = 16384; // room made for the decoder's output at a time
// Shared by all decoders, since they may be created on several threads at once and the library is
// set up once per process.
std::once_flag gMpg123Init;

class Mp3Decoder : public ZorvMp3Decoder
{
public:
    ~Mp3Decoder() override
    {
        if (mHandle)
            mpg123_delete(mHandle);
    }

    // Called once, before anything is decoded. When it fails the caller drops the decoder, whose
    // destructor frees the handle if there is one.
    bool init(long sampleRate, int channels)
    {
        std::call_once(gMpg123Init, [] { mpg123_init(); });
        int err = MPG123_OK;
        mHandle = mpg123_new(nullptr, &err);
        if (!mHandle)
            return false;
        mpg123_param(mHandle, MPG123_FLAGS, MPG123_QUIET, 0);
        // Clears the formats the library would accept, so that the single one set below is the
        // only output it can choose. A rate it does not support makes mpg123_format() fail, and
        // with it init().
        mpg123_format_none(mHandle);
        const int layout = channels == 1 ? MPG123_MONO : MPG123_STEREO;
        return mpg123_format(mHandle, sampleRate, layout, MPG123_ENC_SIGNED_16) == MPG123_OK
               && mpg123_open_feed(mHandle) == MPG123_OK;
    }

    // The samples fill the front of `pcm`, which is never shrunk, so its size says nothing about
    // them: only the returned count does. 0 is a normal answer while the bytes fed do not yet
    // complete a frame.
    qsizetype decode(const char *bytes, qsizetype size, std::vector<char> &pcm) override
    {
        if (mpg123_feed(mHandle, reinterpret_cast<const unsigned char *>(bytes), size_t(size)) != MPG123_OK)
            return -1;
        size_t filled = 0;
        for (;;) {
            // Keeps at least one chunk free before each read. With 10000 bytes filled in a buffer
            // of 16384, 6384 are left, so it grows to 26384; a buffer already large enough from an
            // earlier call is used as it is.
            if (pcm.size() - filled < kDecodeChunk)
                pcm.resize(filled + kDecodeChunk);
            size_t done = 0;
            const int rc = mpg123_read(mHandle, reinterpret_cast<unsigned char *>(pcm.data() + filled),
                                       pcm.size() - filled, &done);
            filled += done;
            // Tells of the stream's format, and is no end: the samples follow on the next read.
            if (rc == MPG123_NEW_FORMAT)
                continue;
            // Usually the decoder asking for more input. Any other code ends the loop too, and
            // what was decoded until then is still returned.
            if (rc != MPG123_OK)
                break;
        }
        return qsizetype(filled);
    }

    // The handle stays, and with it the output format set in init(); only the stream is closed and
    // a new feed opened.
    void restart() override
    {
        mpg123_close(mHandle);
        mpg123_open_feed(mHandle);
    }

private:
    mpg123_handle *mHandle = nullptr;
};

// ---- camera

class CameraDevice : public ZorvCameraDevice
{
public:
    // The session is created first because it is the parent of the camera, the photo capture and
    // the recorder, and the context object of their connections.
    explicit CameraDevice(ZorvCameraListener *listener)
        : mSession(new QMediaCaptureSession)
        , mCamera(new QCamera(QMediaDevices::defaultVideoInput(), mSession))
        , mImageCapture(new QImageCapture(mSession))
        , mRecorder(new QMediaRecorder(mSession))
    {
        mSession->setCamera(mCamera);
        mSession->setImageCapture(mImageCapture);
        mSession->setRecorder(mRecorder);
        QObject::connect(mCamera, &QCamera::errorOccurred, mSession, [listener](QCamera::Error, const QString &text) {
            listener->cameraErrorOccurred(ZorvCameraListener::CameraError, text);
        });
        QObject::connect(mImageCapture, &QImageCapture::imageCaptured, mSession,
                         [listener](int, const QImage &image) { listener->cameraPhotoTaken(image); });
        QObject::connect(mImageCapture, &QImageCapture::errorOccurred, mSession,
                         [listener](int, QImageCapture::Error, const QString &text) {
                             listener->cameraErrorOccurred(ZorvCameraListener::PhotoError, text);
                         });
        QObject::connect(mRecorder, &QMediaRecorder::recorderStateChanged, mSession,
                         [listener](QMediaRecorder::RecorderState state) {
                             // Other states are not passed on. The recorder may reach this one
                             // some time after stopRecording() has returned, so the file should be
                             // taken as finished here and not there.
                             if (state == QMediaRecorder::StoppedState)
                                 listener->cameraRecordingStopped();
                         });
        QObject::connect(mRecorder, &QMediaRecorder::errorOccurred, mSession,
                         [listener](QMediaRecorder::Error, const QString &text) {
                             listener->cameraErrorOccurred(ZorvCameraListener::RecordingError, text);
                         });
    }

    ~CameraDevice() override
    {
        // The signals come from the session's children, so each child is disconnected from the
        // session as well; the listener then hears nothing while the deletion below stops the
        // camera and a running recording.
        mSession->disconnect();
        for (QObject *child : mSession->children())
            child->disconnect(mSession);
        delete mSession;
    }

    bool canRecord() const override { return mRecorder->isAvailable(); }

    // The view belongs to `parent`. The session shows its picture in one video output, so a second
    // call moves it to the new view.
    QWidget *createViewfinder(QWidget *parent) override
    {
        auto *v = new QVideoWidget(parent);
        mSession->setVideoOutput(v);
        return v;
    }

    void start() override { mCamera->start(); }
    void stop() override { mCamera->stop(); }

    bool takePhoto() override
    {
        if (!mImageCapture->isReadyForCapture())
            return false;
        // Only starts the capture: the picture comes later through cameraPhotoTaken(), a failure
        // through cameraErrorOccurred() with PhotoError.
        mImageCapture->capture();
        return true;
    }

    void startRecording(const QString &path) override
    {
        // Set before record(), which opens its file at this location. A failure is reported to the
        // listener as RecordingError, as nothing is returned.
        mRecorder->setOutputLocation(QUrl::fromLocalFile(path));
        mRecorder->record();
    }

    void stopRecording() override { mRecorder->stop(); }

private:
    QMediaCaptureSession *mSession;
    QCamera *mCamera;
    QImageCapture *mImageCapture;
    QMediaRecorder *mRecorder;
};

} // namespace

ZorvMoviePlayer *ZorvMultimediaPlugin::createMoviePlayer(QWidget *videoParent, ZorvMoviePlayerListener *listener)
{
    // setTouchRules() must come first, since the video view is built with these rules;
    // ZorvMultimedia::engine() sees to it before it returns the engine. The player is handed out
    // as a plain pointer that nothing here keeps, so the caller deletes it.
    Q_ASSERT(mTouchRules);
    return new MoviePlayer(videoParent, listener, mTouchRules);
}

bool ZorvMultimediaPlugin::hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

// Touches no device yet: the sink is made in open(), and belongs to the thread that calls it.
std::unique_ptr<ZorvPcmOutput> ZorvMultimediaPlugin::createPcmOutput()
{
    return std::make_unique<PcmOutput>();
}

std::unique_ptr<ZorvMp3Decoder> ZorvMultimediaPlugin::createMp3Decoder(long sampleRate, int channels)
{
    auto decoder = std::make_unique<Mp3Decoder>();
    // Null instead of a decoder that cannot give the format asked for, so a decoder handed out is
    // ready for decode().
    if (!decoder->init(sampleRate, channels))
        return nullptr;
    return decoder;
}

bool ZorvMultimediaPlugin::hasVideoInput()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

std::unique_ptr<ZorvCameraDevice> ZorvMultimediaPlugin::createCamera(ZorvCameraListener *listener)
{
    return std::make_unique<CameraDevice>(listener);
}
