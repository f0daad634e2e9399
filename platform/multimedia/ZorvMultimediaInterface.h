#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <memory>
#include <vector>

class QMouseEvent;
class QObject;
class QWidget;

// What the multimedia module and the program share: plain interfaces, so that the module needs no
// code of the program and the program no header of the media libraries.

// ---- taps

// A tracker of the program's one tap rule (a press and a release within a few points of it, the
// finger not having strayed in between), for a surface of the module that acts on a tap. The
// program's touch cancel reaches it as it reaches the program's own trackers. Main thread.
class ZorvTapWatch
{
public:
    virtual ~ZorvTapWatch() = default;
    // Fed with the surface's mouse events; the left button is the finger.
    virtual void press(const QMouseEvent *event) = 0;
    virtual void move(const QMouseEvent *event) = 0;
    // Whether the press and this release make a tap; the tracker is at rest afterwards.
    virtual bool release(const QMouseEvent *event) = 0;
    virtual void cancel() = 0;
};

// The program's touch rules, handed to the engine when it is loaded, before it makes anything.
class ZorvTouchRules
{
public:
    virtual ~ZorvTouchRules() = default;
    virtual std::unique_ptr<ZorvTapWatch> createTapWatch() = 0;
    // `view` goes away now (call it before it goes): its picture fades out where it lies, and no
    // touch reaches the program meanwhile, so that the second tap of a double tap goes nowhere.
    virtual void fadeOut(QWidget *view) = 0;
};

// ---- movies

// Told by a movie player what happened; called on the main thread.
class ZorvMoviePlayerListener
{
public:
    virtual ~ZorvMoviePlayerListener() = default;
    virtual void moviePlayerMediaStatusChanged(int status) = 0;
    virtual void moviePlayerPlaybackStateChanged(int state) = 0;
    virtual void moviePlayerErrorOccurred(int error) = 0;
    // The position or the duration moved.
    virtual void moviePlayerProgressChanged() = 0;
    virtual void moviePlayerFullScreenChanged(bool fullScreen) = 0;
};

// One player with its video widget and audio output. The video widget is an ordinary widget (no
// native window) that paints the player's frames, so widgets laid over it show; it belongs to the
// parent given at creation, the rest to this object. Main thread only.
class ZorvMoviePlayer
{
public:
    // The numbers follow Qt Multimedia's player.
    enum MediaStatus { NoMedia, LoadingMedia, LoadedMedia, StalledMedia, BufferingMedia, BufferedMedia, EndOfMedia,
                       InvalidMedia };
    enum PlaybackState { StoppedState, PlayingState, PausedState };
    enum Error { NoError, ResourceError, FormatError, NetworkError, AccessDeniedError };

    virtual ~ZorvMoviePlayer() = default;
    virtual QWidget *videoWidget() = 0;
    // The player object itself (tests look into it).
    virtual QObject *mediaObject() = 0;
    virtual void setSource(const QUrl &url) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual int playbackState() const = 0;
    virtual qint64 duration() const = 0; // milliseconds
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual float bufferProgress() const = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    // Full screen lays the video widget over its window in `area` (the window's coordinates); leaving
    // it, by this call or by a tap or Escape on the picture, puts it back.
    virtual void setFullScreen(bool fullScreen, const QRect &area) = 0;
};

// ---- sound

// The sound device in push mode: 16-bit signed PCM, interleaved. Used from one thread.
class ZorvPcmOutput
{
public:
    virtual ~ZorvPcmOutput() = default;
    virtual bool open(int sampleRate, int channels) = 0;
    // Takes what fits; the bytes taken (0 when full).
    virtual qint64 write(const char *data, qint64 bytes) = 0;
    // Frames played since open or the last reset.
    virtual qint64 playedFrames() = 0;
    virtual qint64 pendingFrames() = 0;
    virtual void setPaused(bool paused) = 0;
    // Drops what is pending; counting starts again at 0.
    virtual void reset() = 0;
};

// An MP3 decoder fed as the stream arrives, giving 16-bit signed PCM at the format it was made for.
// Used from one thread.
class ZorvMp3Decoder
{
public:
    virtual ~ZorvMp3Decoder() = default;
    // Decodes `bytes` after what came before; the samples go into `pcm` (reused, grown as needed).
    // The bytes of samples, -1 when the decoder refused the input.
    virtual qsizetype decode(const char *bytes, qsizetype size, std::vector<char> &pcm) = 0;
    // Forgets what was fed: the next bytes start a new stream.
    virtual void restart() = 0;
};

// ---- camera

// Told by a camera what happened; called on the main thread.
class ZorvCameraListener
{
public:
    enum ErrorSource { CameraError, PhotoError, RecordingError };
    virtual ~ZorvCameraListener() = default;
    virtual void cameraPhotoTaken(const QImage &image) = 0;
    virtual void cameraRecordingStopped() = 0;
    virtual void cameraErrorOccurred(int source, const QString &text) = 0;
};

// The device's default camera with photo capture and recording. Main thread only.
class ZorvCameraDevice
{
public:
    virtual ~ZorvCameraDevice() = default;
    virtual bool canRecord() const = 0;
    // A live picture of the camera inside `parent`.
    virtual QWidget *createViewfinder(QWidget *parent) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // False when the camera is not ready for a photo.
    virtual bool takePhoto() = 0;
    virtual void startRecording(const QString &path) = 0;
    virtual void stopRecording() = 0;
};

// ---- the module's root object
class ZorvMultimediaEngine
{
public:
    virtual ~ZorvMultimediaEngine() = default;
    // The program's touch rules, which outlive the engine; given before the first player is made.
    virtual void setTouchRules(ZorvTouchRules *rules) = 0;
    // The listener must outlive the player. Main thread.
    virtual ZorvMoviePlayer *createMoviePlayer(QWidget *videoParent, ZorvMoviePlayerListener *listener) = 0;
    // Whether the system has a sound output; a PCM output for the calling thread. Any thread.
    virtual bool hasAudioOutput() = 0;
    virtual std::unique_ptr<ZorvPcmOutput> createPcmOutput() = 0;
    // Null when the format is not one it can give. Any thread.
    virtual std::unique_ptr<ZorvMp3Decoder> createMp3Decoder(long sampleRate, int channels) = 0;
    // Whether the system has a camera; the default one. Main thread. The listener must outlive it.
    virtual bool hasVideoInput() = 0;
    virtual std::unique_ptr<ZorvCameraDevice> createCamera(ZorvCameraListener *listener) = 0;
};

#define ZorvMultimediaEngine_iid "zorv.ZorvMultimediaEngine/2"
Q_DECLARE_INTERFACE(ZorvMultimediaEngine, ZorvMultimediaEngine_iid)
