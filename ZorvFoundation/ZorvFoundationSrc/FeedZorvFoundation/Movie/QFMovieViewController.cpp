#include "QFMovieViewController.h"

#include "AudioVodPlayInfo.h"
#include "FeedZorv.h"
#include "File.h"
#include "QFDownloadCenter.h"
#include "QFZorvFileNameUtility.h"
#include "QMUserCenterManager.h"
#include "VideoVodPlayInfo.h"
#include "ZorvAudioSession.h"
#include "ZorvButton.h"
#include "ZorvDismissal.h"
#include "ZorvFoundationLog.h"
#include "ZorvImage.h"
#include "ZorvMultimedia.h"
#include "ZorvView.h"
#include "ZorvWindow.h"

#include <QLabel>
#include <QSlider>
#include <utility>

namespace {
constexpr qint32 kTranscoded = 5;
constexpr int kButtonSize = 32;

// To the nearest second, so that a length a few frames short of a whole second reads as it.
QString clock(qint64 ms)
{
    const qint64 s = qMax<qint64>(0, (ms + 500) / 1000);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}
} // namespace

QFMovieViewController::QFMovieViewController(QObject *parent)
    : ZorvViewController(parent)
{
    ZorvAudioSession::selectMediaBackend();
}

QFMovieViewController::~QFMovieViewController()
{
    // The player goes quietly: it stops without a word to this object.
    mMoviePlayer.reset();
}

void QFMovieViewController::viewDidLoad()
{
    QWidget *v = view();
    // Its own background only: a rule for every widget would give the bar's labels black boxes.
    v->setObjectName(QStringLiteral("movieView"));
    v->setAttribute(Qt::WA_StyledBackground);
    v->setStyleSheet(QStringLiteral("#movieView { background: black; }"));
    if (v->height() > v->width())
        v->resize(v->height(), v->width());
    mIsStopPlaying = false;
}

QUrl QFMovieViewController::streamURL(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return QUrl();
    return url;
}

QString QFMovieViewController::describe(const QUrl &url)
{
    return url.isLocalFile() ? QStringLiteral("a local file") : url.scheme() + QStringLiteral("://") + url.host();
}

bool QFMovieViewController::createPlayer()
{
    if (mMoviePlayer)
        return true;
    ZorvMultimediaEngine *engine = ZorvMultimedia::engine();
    if (!engine)
        return false;
    QWidget *v = view();
    mMoviePlayer.reset(engine->createMoviePlayer(v, this));
    ZorvAudioSession::instance().attachOutput(mMoviePlayer->mediaObject(),
                                              [player = mMoviePlayer.get()](float volume) { player->setVolume(volume); });
    mVideoWidget = mMoviePlayer->videoWidget();
    mVideoWidget->setObjectName(QStringLiteral("movieVideo"));

    mBar = new QWidget(v);
    mBar->setObjectName(QStringLiteral("movieBar"));
    mBar->setAttribute(Qt::WA_StyledBackground);
    // A press on the bar between its controls stays there (in full screen it would leave).
    mBar->setAttribute(Qt::WA_NoMousePropagation);
    // The bar alone is darkened: its slider draws its own track over it.
    mBar->setStyleSheet(QStringLiteral("#movieBar { background: rgba(0, 0, 0, 160); }"
                                       " QLabel { color: white; background: transparent; }"));
    mPlayButton = new ZorvButton(mBar);
    mPlayButton->setImage(ZorvImage::named(QStringLiteral("movie_bar_play.png")));
    mFullscreenButton = new ZorvButton(mBar);
    mFullscreenButton->setImage(ZorvImage::named(QStringLiteral("movie_bar_fullscreen.png")));
    mPositionSlider = new QSlider(Qt::Horizontal, mBar);
    mPositionSlider->setRange(0, 0);
    ZorvView::setDarkBarSliderLook(mPositionSlider);
    // The picture keeps the keys in full screen (Escape leaves it).
    for (QWidget *control : {static_cast<QWidget *>(mPlayButton.data()), static_cast<QWidget *>(mFullscreenButton.data()),
                             static_cast<QWidget *>(mPositionSlider.data())})
        control->setFocusPolicy(Qt::NoFocus);
    mTimeLabel = new QLabel(mBar);
    mTimeLabel->setTextFormat(Qt::PlainText);
    mTimeLabel->setAlignment(Qt::AlignCenter);
    mTimeLabel->setText(clock(0) + QStringLiteral(" / ") + clock(0));

    connect(mPlayButton, &QAbstractButton::clicked, this, [this] {
        if (getPlayStatus() == ZorvMoviePlayer::PlayingState)
            pause();
        else
            play();
    });
    connect(mFullscreenButton, &QAbstractButton::clicked, this, [this] {
        // Leaving, the full-screen picture fades out with the touches held: a second tap goes nowhere.
        if (mFullscreen)
            ZorvDismissal::fadeOut(mVideoWidget);
        setFullscreen(!mFullscreen);
    });
    connect(mPositionSlider, &QSlider::sliderReleased, this,
            [this] { setCurrentPlaybackTime(mPositionSlider->value() / 1000.0); });
    layoutPlayer(v->size());
    mVideoWidget->show();
    mBar->hide();
    return true;
}

void QFMovieViewController::moviePlayerFullScreenChanged(bool full)
{
    if (full == mFullscreen)
        return;
    mFullscreen = full;
    // The bar goes along with the picture, over its bottom edge; back in the view the picture lies
    // under everything there (a poster, the bar), at the player's size as it is now.
    if (mBar) {
        mBar->hide();
        mBar->setParent(full ? mVideoWidget.data() : view());
    }
    if (full) {
        layoutBar(mVideoWidget->size());
    } else {
        if (mVideoWidget)
            mVideoWidget->lower();
        layoutPlayer(mScreenSize);
    }
    if (mFullscreenButton)
        mFullscreenButton->setImage(ZorvImage::named(full ? QStringLiteral("movie_bar_exit_fullscreen.png")
                                                          : QStringLiteral("movie_bar_fullscreen.png")));
    updateBar();
    if (QFMovieViewControllerDelegate *d = delegate()) {
        if (full)
            d->movieViewControllerDidEnterFullScreen(this);
        else
            d->movieViewControllerDidExitFullScreen(this);
    }
}

void QFMovieViewController::moviePlayerProgressChanged()
{
    updateBar();
}

void QFMovieViewController::layoutPlayer(const QSize &size)
{
    if (!mVideoWidget)
        return;
    mScreenSize = size;
    if (!mFullscreen) {
        mVideoWidget->setGeometry(0, 0, size.width(), size.height());
        layoutBar(size);
    }
}

void QFMovieViewController::layoutBar(const QSize &size)
{
    if (!mBar)
        return;
    mBar->setGeometry(0, size.height() - kBarHeight, size.width(), kBarHeight);
    const int top = (kBarHeight - kButtonSize) / 2;
    mPlayButton->setGeometry(8, top, kButtonSize, kButtonSize);
    mFullscreenButton->setGeometry(size.width() - 8 - kButtonSize, top, kButtonSize, kButtonSize);
    const int labelWidth = 110;
    mTimeLabel->setGeometry(mFullscreenButton->x() - 4 - labelWidth, 0, labelWidth, kBarHeight);
    const int sliderLeft = 8 + kButtonSize + 8;
    mPositionSlider->setGeometry(sliderLeft, 0, qMax(0, mTimeLabel->x() - 8 - sliderLeft), kBarHeight);
}

bool QFMovieViewController::loadedForSeeks() const
{
    // Before the media stack has loaded the media (a stream reports buffered first) a seek is lost.
    return mLoaded || mMediaStatus == ZorvMoviePlayer::EndOfMedia;
}

bool QFMovieViewController::canAct() const
{
    if (!mMoviePlayer || mFailed || mStopped || mMoviePlayer->source().isEmpty())
        return false;
    if (!loadedForSeeks())
        return false;
    switch (mMediaStatus) {
    case ZorvMoviePlayer::LoadedMedia:
    case ZorvMoviePlayer::StalledMedia:
    case ZorvMoviePlayer::BufferingMedia:
    case ZorvMoviePlayer::BufferedMedia:
    case ZorvMoviePlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

qint64 QFMovieViewController::knownDuration() const
{
    return mMoviePlayer ? qMax(mMoviePlayer->duration(), mFurthest) : 0;
}

void QFMovieViewController::updateBar()
{
    if (!mMoviePlayer || !mBar)
        return;
    mFurthest = qMax(mFurthest, mMoviePlayer->position());
    // A control that cannot act is not shown; in full screen the way back always is.
    const bool act = canAct();
    mPlayButton->setVisible(act);
    mPositionSlider->setVisible(act);
    mTimeLabel->setVisible(act);
    mFullscreenButton->setVisible(act || mFullscreen);
    const bool shown = act || mFullscreen;
    if (shown && mBar->isHidden()) {
        mBar->show();
        mBar->raise();
    } else if (!shown) {
        mBar->hide();
    }
    const bool playing = mMoviePlayer->playbackState() == ZorvMoviePlayer::PlayingState || mAutoPlay;
    mPlayButton->setImage(ZorvImage::named(playing ? QStringLiteral("movie_bar_pause.png")
                                                   : QStringLiteral("movie_bar_play.png")));
    const qint64 total = knownDuration();
    const qint64 position = qMin(mMoviePlayer->position(), total);
    if (!mPositionSlider->isSliderDown()) {
        mPositionSlider->setRange(0, int(qMin<qint64>(total, INT_MAX)));
        mPositionSlider->setValue(int(qMin<qint64>(position, INT_MAX)));
    }
    mTimeLabel->setText(clock(position) + QStringLiteral(" / ") + clock(total));
}

void QFMovieViewController::setScreenSize(int width, int height)
{
    if (createPlayer())
        layoutPlayer(QSize(width, height));
}

void QFMovieViewController::setFullscreen(bool fullscreen)
{
    if (!mMoviePlayer || fullscreen == mFullscreen)
        return;
    // In the program's window, the area of the screens below the status bar; else the whole window.
    QWidget *window = view()->window();
    const QRect area = qobject_cast<ZorvWindow *>(window) ? ZorvWindow::kScreenArea : window->rect();
    mMoviePlayer->setFullScreen(fullscreen, area);
}

void QFMovieViewController::playWithURL(const QUrl &url)
{
    if (url.isEmpty())
        return;
    mFinished = false;
    mFailed = false;
    mStopped = false;
    mFurthest = 0;
    mLoaded = false;
    mPendingSeekMs = -1;
    setLoadState(LoadUnknown);
    if (!createPlayer()) {
        finish(FinishError);
        return;
    }
    // The same address again loads it again (and reports its load states again).
    if (mMoviePlayer->source() == url)
        mMoviePlayer->setSource(QUrl());
    mMediaStatus = ZorvMoviePlayer::LoadingMedia;
    mMoviePlayer->setSource(url);
    setAudioSession();
    // It plays once playable, after the delegate has heard so (see setLoadState).
    mAutoPlay = true;
    updateBar();
}

void QFMovieViewController::playWithLocalFile(const QString &path)
{
    if (mIsStopPlaying)
        return;
    playWithURL(QUrl::fromLocalFile(path));
    setAudioSession();
}

bool QFMovieViewController::playWithFile(const std::shared_ptr<File> &file)
{
    if (!file)
        return false;
    const bool audio = QFZorvFileNameUtility::isSupportedAudioFile(file->mName);
    if (!audio && !QFZorvFileNameUtility::isSupportedVedioFile(file->mName))
        return false;
    FeedZorv *fz = FeedZorv::instance();
    if (audio) {
        // The node id is the context; it lives in the record, which the caller keeps.
        fz->getAudioDetail(file->mUserId, file->mNodeId, &file->mNodeId, this);
        return true;
    }
    fz->getVideoVodPlayURLForPath(QFDownloadCenter::cloudPathOfFile(*file), QMUserCenterManager::getUserIDString(),
                                  file->mUserId, kVideoWidth, kVideoHeight, QStringLiteral("ts"), nullptr, this);
    return true;
}

void QFMovieViewController::playAnswered(const QUrl &url)
{
    if (!url.isEmpty()) {
        qCInfo(lcMovie) << "stream" << describe(url);
        playWithURL(url);
    }
    if (QFMovieViewControllerDelegate *d = delegate())
        d->movieViewController(this, !url.isEmpty(), url);
}

void QFMovieViewController::getVideoVodPlayURLRet(const std::shared_ptr<VideoVodPlayInfo> &info, qint32 retCode, void *)
{
    if (mIsStopPlaying)
        return;
    const bool ready = retCode == 0 && info && info->mStatus == 0 && info->mTranslateStatus == kTranscoded;
    playAnswered(ready ? streamURL(info->mVodURL) : QUrl());
}

void QFMovieViewController::getAudioDetailRet(qint32 retCode, const QString &url, void *)
{
    if (mIsStopPlaying)
        return;
    playAnswered(retCode == 0 ? streamURL(url) : QUrl());
}

void QFMovieViewController::getAudioVodPlayURLRet(const std::shared_ptr<AudioVodPlayInfo> &info, qint32 retCode, void *)
{
    if (mIsStopPlaying)
        return;
    const bool ready = retCode == 0 && info && info->mStatus == 0 && !info->mVodURL.isEmpty();
    playAnswered(ready ? streamURL(info->mVodURL) : QUrl());
}

void QFMovieViewController::play()
{
    if (mMoviePlayer) {
        mAutoPlay = false;
        mFinished = false;
        mStopped = false;
        setAudioSession();
        mMoviePlayer->play();
    }
}

void QFMovieViewController::stop()
{
    if (!mMoviePlayer)
        return;
    const bool early = !mFinished && (mAutoPlay || mMoviePlayer->playbackState() != ZorvMoviePlayer::StoppedState);
    mAutoPlay = false;
    mStopped = true;
    if (early)
        finish(FinishExited);
    mFinished = true;
    mMoviePlayer->stop();
    // Its owner shows what comes next, under the picture.
    setFullscreen(false);
    updateBar();
}

void QFMovieViewController::pause()
{
    if (mMoviePlayer) {
        mAutoPlay = false;
        mMoviePlayer->pause();
    }
}

void QFMovieViewController::seekToTime(double seconds)
{
    setCurrentPlaybackTime(seconds);
}

int QFMovieViewController::getPlayStatus() const
{
    if (!mMoviePlayer)
        return ZorvMoviePlayer::StoppedState;
    const int state = mMoviePlayer->playbackState();
    return state >= 0 && state <= 2 ? state : 3;
}

double QFMovieViewController::getDuration() const
{
    const double d = mMoviePlayer ? mMoviePlayer->duration() / 1000.0 : 0.0;
    qCDebug(lcMovie, "duration:%f", d);
    return d;
}

double QFMovieViewController::getPlayableDuration() const
{
    if (!mMoviePlayer)
        return 0.0;
    const double d = mMoviePlayer->duration() / 1000.0;
    if (mMoviePlayer->source().isLocalFile())
        return d;
    return d * qBound(0.0f, mMoviePlayer->bufferProgress(), 1.0f);
}

double QFMovieViewController::getCurrentPlaybackTime() const
{
    const qint64 ms = mPendingSeekMs >= 0 ? mPendingSeekMs : (mMoviePlayer ? mMoviePlayer->position() : 0);
    const double t = ms / 1000.0;
    qCDebug(lcMovie, "currentPlaybackTime:%f", t);
    return t;
}

void QFMovieViewController::setCurrentPlaybackTime(double seconds)
{
    if (!mMoviePlayer)
        return;
    // Not past the end the player knows of: a seek must not start after where it stops.
    qint64 ms = qint64(qMax(0.0, seconds) * 1000.0);
    if (mMoviePlayer->duration() > 0)
        ms = qMin(ms, mMoviePlayer->duration());
    // The media stack drops a seek made while it loads the media (its length may be known by then):
    // the seek waits for the media to be loaded.
    if (!loadedForSeeks() && !mMoviePlayer->source().isEmpty()) {
        mPendingSeekMs = ms;
        return;
    }
    mMoviePlayer->setPosition(ms);
}

void QFMovieViewController::makePendingSeek()
{
    if (mPendingSeekMs < 0 || !mMoviePlayer || !mLoaded)
        return;
    setCurrentPlaybackTime(std::exchange(mPendingSeekMs, -1) / 1000.0);
}

void QFMovieViewController::setAudioSession()
{
    ZorvAudioSession &session = ZorvAudioSession::instance();
    session.setCategory(QString::fromLatin1(ZorvAudioSession::kCategoryMediaPlayback));
    session.setActive(true);
}

void QFMovieViewController::moviePlayerMediaStatusChanged(int status)
{
    // After the end, an error or a stop, the player's later statuses are no news.
    mMediaStatus = status;
    if (mFinished) {
        updateBar();
        return;
    }
    switch (status) {
    // Loaded (prerolled) makes it playable; buffered, that it will play through. The media stack
    // reports buffered before loaded on a stream: that is "will play through" alone, so the
    // delegate hears of the media before it can play, and a delegate that pauses then keeps it at
    // its start.
    case ZorvMoviePlayer::LoadedMedia:
        mLoaded = true;
        // The stack still drops a seek made while it reports the media loaded: the waiting seek is
        // made once that report has been handled.
        if (mPendingSeekMs >= 0)
            QMetaObject::invokeMethod(this, &QFMovieViewController::makePendingSeek, Qt::QueuedConnection);
        setLoadState(LoadPlayable | (mLoadState & LoadPlaythroughOK));
        break;
    case ZorvMoviePlayer::BufferedMedia:
        setLoadState(LoadPlaythroughOK | (mLoaded ? LoadPlayable : 0));
        break;
    case ZorvMoviePlayer::StalledMedia:
        setLoadState(LoadStalled);
        break;
    case ZorvMoviePlayer::EndOfMedia:
        finish(FinishEnded);
        break;
    case ZorvMoviePlayer::InvalidMedia:
        finish(FinishError);
        break;
    default:
        break;
    }
    updateBar();
}

void QFMovieViewController::moviePlayerPlaybackStateChanged(int)
{
    updateBar();
}

void QFMovieViewController::moviePlayerErrorOccurred(int error)
{
    if (error != ZorvMoviePlayer::NoError)
        finish(FinishError);
}

void QFMovieViewController::finish(int reason)
{
    if (mFinished)
        return;
    mFinished = true;
    mAutoPlay = false;
    if (reason == FinishError) {
        mFailed = true;
        // The owner's error view lies in the page, under a full-screen picture.
        setFullscreen(false);
    }
    updateBar();
    QFMovieViewControllerDelegate *d = delegate();
    if (!d)
        return;
    qCInfo(lcMovie, "finishReason = %i (0:end 1:error 2:exit)", reason);
    switch (reason) {
    case FinishEnded:
        d->movieViewControllerPlaybackDidEnd(this);
        break;
    case FinishError:
        d->movieViewControllerPlaybackError(this);
        break;
    case FinishExited:
        d->movieViewControllerPlaybackDidExited(this);
        break;
    default:
        break;
    }
}

void QFMovieViewController::setLoadState(int state)
{
    if (state == mLoadState)
        return;
    mLoadState = state;
    if (state == LoadUnknown)
        return;
    qCDebug(lcMovie, "moviePlayer: %d", state);
    if (QFMovieViewControllerDelegate *d = delegate()) {
        if (state == LoadPlayable || state == LoadPlaythroughOK)
            d->movieViewControllerDidStartPlay(this);
        else if (state == (LoadPlayable | LoadPlaythroughOK))
            d->movieViewControllerDidEndLoading(this);
    }
    // Playable: it plays now, unless the delegate has paused or stopped it meanwhile.
    if (mAutoPlay && (state & LoadPlayable) && mMoviePlayer) {
        mAutoPlay = false;
        mMoviePlayer->play();
        updateBar();
    }
}
