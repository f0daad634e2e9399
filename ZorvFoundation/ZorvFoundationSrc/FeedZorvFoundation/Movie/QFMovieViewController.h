#pragma once

#include "FeedZorvListeners.h"
#include "ZorvButton.h"
#include "ZorvMultimediaInterface.h"
#include "ZorvViewController.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QUrl>

class QFMovieViewController;
struct File;

class QFMovieViewControllerDelegate : public virtual ZorvObserver
{
public:
    virtual void movieViewControllerPlaybackDidEnd(QFMovieViewController *controller) {}
    virtual void movieViewControllerPlaybackDidExited(QFMovieViewController *controller) {}
    virtual void movieViewControllerPlaybackError(QFMovieViewController *controller) {}
    virtual void movieViewControllerDidEnterFullScreen(QFMovieViewController *controller) {}
    virtual void movieViewControllerDidExitFullScreen(QFMovieViewController *controller) {}
    // Load state exactly 1 (playable) or 2 (will play through).
    virtual void movieViewControllerDidStartPlay(QFMovieViewController *controller) {}
    // Load state 3 (playable and will play through).
    virtual void movieViewControllerDidEndLoading(QFMovieViewController *controller) {}
    // The answer of a streaming-address request: whether the address went to the player, and it.
    virtual void movieViewController(QFMovieViewController *controller, bool played,
                                    const QUrl &url) {}
};

// Plays a local file, an address or a cloud file (whose streaming address it asks first) on a
// player of the multimedia module, with its video widget and an audio output that follows the
// application's music volume, under a small bar of its own (play/pause, position, full screen). The
// bar shows only while its controls can act: from the moment the media is playable until an error
// or a stop; in full screen it lies over the picture's bottom edge, its last button leading back.
// Playback starts once the media is playable, after the delegate has heard so: a delegate that
// pauses then keeps it at its start. It hears only its own player. Without the module a play fails
// as a playback error. Main thread only.
class QFMovieViewController : public ZorvViewController, public FileListener, private ZorvMoviePlayerListener
{
    Q_OBJECT
public:
    // Finish reasons and load states as the delegate calls are chosen from them.
    enum FinishReason { FinishEnded = 0, FinishError = 1, FinishExited = 2 };
    enum LoadState { LoadUnknown = 0, LoadPlayable = 1, LoadPlaythroughOK = 2, LoadStalled = 4 };
    static constexpr int kVideoWidth = 320;
    static constexpr int kVideoHeight = 240;
    static constexpr int kBarHeight = 40;

    explicit QFMovieViewController(QObject *parent = nullptr);
    ~QFMovieViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(int) const override { return true; }

    void setScreenSize(int width, int height);
    void playWithURL(const QUrl &url);
    void playWithLocalFile(const QString &path);
    // Whether the stream's address was asked for (a supported audio or video file).
    bool playWithFile(const std::shared_ptr<File> &file);
    void play();
    void stop();
    void pause();
    void seekToTime(double seconds);

    // 0 stopped, 1 playing, 2 paused.
    int getPlayStatus() const;
    double getDuration() const;
    // The part that can be played without waiting: duration x buffered share, all of a local file.
    double getPlayableDuration() const;
    double getCurrentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    // The load state last reported (LoadState bits).
    int loadState() const { return mLoadState; }

    // FileListener
    void getVideoVodPlayURLRet(const std::shared_ptr<VideoVodPlayInfo> &info, qint32 retCode, void *userData) override;
    void getAudioDetailRet(qint32 retCode, const QString &url, void *userData) override;
    void getAudioVodPlayURLRet(const std::shared_ptr<AudioVodPlayInfo> &info, qint32 retCode, void *userData) override;

    void setAudioSession();

    QFMovieViewControllerDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QFMovieViewControllerDelegate *delegate) { mDelegate.reset(delegate); }
    bool isStopPlaying() const { return mIsStopPlaying; }
    void setIsStopPlaying(bool stop) { mIsStopPlaying = stop; }

    // Full screen of the video (the bar's button does the same): the picture over the window's area
    // below the status strip, until a tap on it or Escape; tells the delegate it entered and left it.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return mFullscreen; }

    // The player, made by the first play; null before, or when the module cannot be loaded.
    ZorvMoviePlayer *moviePlayer() const { return mMoviePlayer.get(); }
    QWidget *videoWidget() const { return mVideoWidget; }
    ZorvButton *playButton() const { return mPlayButton; }
    ZorvButton *fullscreenButton() const { return mFullscreenButton; }
    QSlider *positionSlider() const { return mPositionSlider; }
    QLabel *timeLabel() const { return mTimeLabel; }
    QWidget *controlBar() const { return mBar; }

    // An address from an answer, when it is http or https with a host and no user information;
    // else an empty URL.
    static QUrl streamURL(const QString &address);
    // How a stream is named in the log: scheme and host only.
    static QString describe(const QUrl &url);

private:
    // False when the module cannot be loaded.
    bool createPlayer();
    void layoutPlayer(const QSize &size);
    void playAnswered(const QUrl &url);
    // ZorvMoviePlayerListener
    void moviePlayerMediaStatusChanged(int status) override;
    void moviePlayerPlaybackStateChanged(int state) override;
    void moviePlayerErrorOccurred(int error) override;
    void moviePlayerProgressChanged() override;
    void moviePlayerFullScreenChanged(bool fullScreen) override;
    void finish(int reason);
    void setLoadState(int state);
    // Makes the seek asked for before the media was loaded.
    void makePendingSeek();
    // Whether the media stack takes a seek now: the media is loaded, or has played to its end.
    bool loadedForSeeks() const;
    // Whether the player holds media that its bar's controls can act on.
    bool canAct() const;
    // The media's length as far as known: the reported duration, or the furthest position reached
    // when an estimate fell short of it.
    qint64 knownDuration() const;
    void layoutBar(const QSize &area);
    void updateBar();

    std::unique_ptr<ZorvMoviePlayer> mMoviePlayer;
    QPointer<QWidget> mVideoWidget;
    QPointer<QWidget> mBar;
    QPointer<ZorvButton> mPlayButton;
    QPointer<ZorvButton> mFullscreenButton;
    QPointer<QSlider> mPositionSlider;
    QPointer<QLabel> mTimeLabel;
    ObserverRef<QFMovieViewControllerDelegate> mDelegate;
    bool mIsStopPlaying = false;
    bool mFullscreen = false;
    bool mFinished = false;
    bool mFailed = false;    // the last play ended in an error
    bool mStopped = false;   // stopped by its owner since the last play
    bool mAutoPlay = false;  // playback starts once the media is playable
    int mMediaStatus = ZorvMoviePlayer::NoMedia;
    qint64 mFurthest = 0;    // the furthest position reported since the source was set
    int mLoadState = LoadUnknown;
    bool mLoaded = false;    // the media stack has reported the media loaded since the source was set
    qint64 mPendingSeekMs = -1; // a seek asked for before the media was loaded, made once it is
    QSize mScreenSize; // the player's size in its view, kept while the picture is full screen
};
