#include "MusicConsumer.h"

#include "DownloadProgressView.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileTaskInfo.h"
#include "MusicCoverView.h"
#include "QFDownloadCenter.h"
#include "QFZorvFileNameUtility.h"
#include "UnknowFileView.h"
#include "ZorvAppLog.h"
#include "ZorvApplication.h"
#include "ZorvAudioSession.h"
#include "ZorvButton.h"
#include "ZorvImage.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"

namespace {
constexpr const char *kJumpToTopic = "Jump_to_Content_Topic_Notification";
constexpr const char *kJumpToUser = "Jump_to_User_Notification";
} // namespace

MusicConsumer::MusicConsumer(QObject *parent)
    : FileConsumer(parent)
{
    connect(&mProgressTimer, &QTimer::timeout, this, &MusicConsumer::updateProgress);
    mSeekTimer.setSingleShot(true);
    connect(&mSeekTimer, &QTimer::timeout, this, &MusicConsumer::startTimer);
}

MusicConsumer::~MusicConsumer()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    ZorvApplication::setIdleTimerDisabled(false);
    cancelCurrentDownload();
    mProgressTimer.stop();
    mSeekTimer.stop();
    if (mPlayer) {
        mPlayer->setDelegate(nullptr);
        mPlayer->stop();
    }
    mPlayer.reset();
    if (mFileView) {
        mFileView->cancelDownload();
        mFileView->setConsumer(nullptr);
        delete mFileView.data();
    }
}

void MusicConsumer::loadView()
{
    FileConsumer::loadView();
    QWidget *v = view();
    v->setGeometry(kX, kY, kWidth, kHeight);
    mCover = new MusicCoverView(QRect((kWidth - MusicCoverView::kSize) / 2, kCoverTop, MusicCoverView::kSize,
                                      MusicCoverView::kSize),
                                v);
    mControllerView = new MusicControlView(
        QRect(0, kHeight - MusicControlView::kHeight, MusicControlView::kWidth, MusicControlView::kHeight), v);
    mControllerView->setDelegate(this);
}

void MusicConsumer::viewDidLoad()
{
    // Registered before the base's, which lets go of the host on the same notice.
    auto &center = ZorvNotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(FileConsumerHost::kDidDismissNotification),
                       [this](const ZorvNotification &n) {
                           if (isOwnDismissal(n))
                               previewDidDissmis();
                       });
    FileConsumer::viewDidLoad();
    QWidget *v = view();
    v->setGeometry(kX, kY, kWidth, kHeight);

    checkBtnStatus();
    getFileList();
    mStatus = Paused;
    if (const auto f = fileModel()->fileItem())
        mCover->setTitle(f->mName);

    mBigBtn = new ZorvButton(v);
    mBigBtn->setGeometry(0, 0, kWidth, kHeight);
    connect(mBigBtn, &QAbstractButton::pressed, this, &MusicConsumer::bigBtnAct);
    mBigBtn->hide();

    const QRect volumeBtn = mControllerView->volumeBtn()->geometry().translated(mControllerView->pos());
    mVolumeSlider = new MusicVolumeSlider(QRect(volumeBtn.center().x() - MusicVolumeSlider::kThickness / 2,
                                                mControllerView->y() - MusicVolumeSlider::kLength,
                                                MusicVolumeSlider::kThickness, MusicVolumeSlider::kLength),
                                          v);
    mVolumeSlider->setDelegate(this);
    mVolumeSlider->hide();
    volumeChange(ZorvAudioSession::instance().musicVolume());

    center.addObserver(this, QString::fromLatin1(kJumpToTopic), [this](const ZorvNotification &) { pausePlay(); });
    center.addObserver(this, QString::fromLatin1(kJumpToUser), [this](const ZorvNotification &) { pausePlay(); });
    center.addObserver(this, QString::fromLatin1(ZorvAudioSession::kVolumeDidChangeNotification),
                       [this](const ZorvNotification &) { updateCurrentVolume(); });
}

int MusicConsumer::volumeLevel(float v)
{
    if (v >= -0.01f && v <= 0.01f)
        return 0;
    if (v <= 0.33f)
        return 1;
    if (v <= 0.66f)
        return 2;
    return 3;
}

void MusicConsumer::updateCurrentVolume()
{
    const float v = ZorvAudioSession::instance().musicVolume();
    if (mVolumeSlider)
        mVolumeSlider->setVolume(v);
    volumeChange(v);
}

void MusicConsumer::volumeChange(float volume)
{
    if (mControllerView)
        mControllerView->setVolumeStatus(volumeLevel(volume));
}

bool MusicConsumer::isMp3(const std::shared_ptr<File> &file) const
{
    return file && QFZorvFileNameUtility::detectFileType(file->mName) == kMp3Type;
}

void MusicConsumer::showPlayImages(bool pauseImages)
{
    ZorvButton *b = mControllerView->playBtn();
    if (pauseImages) {
        b->setImage(ZorvImage::named(QStringLiteral("music_controller_pause_normal.png")));
        b->setImage(ZorvImage::named(QStringLiteral("music_controller_pause_hover.png")), ZorvButton::Highlighted);
    } else {
        b->setImage(ZorvImage::named(QStringLiteral("music_controller_play_normal.png")));
        b->setImage(ZorvImage::named(QStringLiteral("music_controller_play_hover.png")), ZorvButton::Highlighted);
    }
}

void MusicConsumer::playCurrentFile()
{
    playForFile(fileModel()->fileItem());
}

void MusicConsumer::playForFile(const std::shared_ptr<File> &file)
{
    if (!file)
        return;
    if (QFFileViewerModel::isFileDownloaded(file) && isMp3(fileModel()->fileItem()))
        playWithLocalPath(QFFileViewerModel::localPathOfFile(file));
    else
        getVodURLForFile(file);
    showPlayImages(true);
}

void MusicConsumer::getVodURLForFile(const std::shared_ptr<File> &file)
{
    const quintptr ask = mNextAsk++;
    mAsked.insert(ask, file->mNodeId);
    FeedZorv::instance()->getAudioDetail(file->mUserId, file->mNodeId, reinterpret_cast<void *>(ask), this);
    mStatus = Fetching;
    mPlayingFilePath = QFDownloadCenter::cloudPathOfFile(*file);
}

void MusicConsumer::getAudioDetailRet(qint32 retCode, const QString &url, void *userData)
{
    if (FileConsumerHost *host = controller())
        host->removeWaitingView();
    const QString askedFor = mAsked.take(reinterpret_cast<quintptr>(userData));
    const auto current = fileModel()->fileItem();
    // An answer for a file that is no longer current is dropped, whatever its code.
    if (!current || askedFor.isNull() || askedFor != current->mNodeId) {
        qCInfo(lcConsumer) << "audio address for a file no longer shown, dropped";
        return;
    }
    if (retCode != 0 || url.isEmpty()) {
        if (isMp3(current))
            downloadMusic();
        else
            gotoUnknowFile();
    } else {
        if (mStatus == Playing || mStatus == Fetching) {
            mCover->startAnimating();
            playWithURL(url);
        }
        mVodPlayURL = url;
    }
    ZorvApplication::setIdleTimerDisabled(true);
}

void MusicConsumer::gotoUnknowFile()
{
    if (mFileView) {
        mFileView->setConsumer(nullptr);
        delete mFileView.data();
    }
    mCover->hide();
    mControllerView->hide();
    mFileView = new UnknowFileView(QRect(), view());
    mFileView->setConsumer(this);
    mFileView->setFileItem(fileModel()->fileItem());
    mFileView->show();
    const QRect frame = view()->geometry();
    view()->setGeometry(frame.x() + kUnknowShift, frame.y(), UnknowFileView::kWidth, UnknowFileView::kHeight);
}

void MusicConsumer::viewerControllerProgressForFile(const std::shared_ptr<File> &, const std::shared_ptr<FileTaskInfo> &info)
{
    if (!info)
        return;
    if (mFileView)
        mFileView->setProgress(info->mOperatedSize.load(), info->mFileSize.load(), info->mSpeed.load());
    else if (FileConsumerHost *host = controller())
        host->setProgress(info->mOperatedSize.load(), info->mFileSize.load());
}

void MusicConsumer::downloadMusic()
{
    if (FileConsumerHost *host = controller()) {
        host->setProgress(0, 0);
        if (DownloadProgressView *panel = host->progressView())
            panel->setHidden(false);
    }
    mControllerView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    downloadFile(fileModel()->fileItem());
    mStatus = Downloading;
}

void MusicConsumer::viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode)
{
    if (!file)
        return;
    const auto current = fileModel()->fileItem();
    if (retCode != 0) {
        // The fall-back failed: the bar comes back and the viewer waits for another try.
        if (mStatus == Downloading && !mFileView) {
            if (FileConsumerHost *host = controller())
                if (DownloadProgressView *panel = host->progressView())
                    panel->setHidden(true);
            mControllerView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            mStatus = Paused;
            showPlayImages(false);
            stopTimer();
            mCover->stopAnimating();
        } else if (mFileView) {
            mFileView->downloadFailed();
        }
        return;
    }
    if (isMp3(current) && !mFileView) {
        if (FileConsumerHost *host = controller())
            if (DownloadProgressView *panel = host->progressView())
                panel->setHidden(true);
        mControllerView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        playForFile(current);
    } else if (mFileView) {
        mFileView->changeStatus(UnknowFileView::Cached);
    }
}

void MusicConsumer::playWithURL(const QString &url)
{
    stopAndReleasePlayer();
    mPlayer = std::make_unique<QFMovieViewController>();
    mPlayer->view();
    mPlayer->setDelegate(this);
    mPlayer->playWithURL(QFMovieViewController::streamURL(url));
    startTimer();
    mStatus = Playing;
    if (const auto f = fileModel()->fileItem())
        mCover->setTitle(f->mName);
    mCover->startAnimating();
}

void MusicConsumer::playWithLocalPath(const QString &path)
{
    stopAndReleasePlayer();
    mPlayer = std::make_unique<QFMovieViewController>();
    mPlayer->view();
    mPlayer->setDelegate(this);
    mPlayer->playWithLocalFile(path);
    startTimer();
    mStatus = Playing;
    if (const auto f = fileModel()->fileItem())
        mCover->setTitle(f->mName);
    mCover->startAnimating();
}

void MusicConsumer::stopAndReleasePlayer()
{
    if (!mPlayer)
        return;
    mPlayer->setDelegate(nullptr);
    mPlayer->stop();
    mPlayer.reset();
}

void MusicConsumer::stopPlay()
{
    stopAndReleasePlayer();
}

void MusicConsumer::pausePlay()
{
    if (mStatus == Playing || mStatus == Fetching)
        willChangePlayingStatus();
}

void MusicConsumer::startTimer()
{
    mProgressTimer.stop();
    mProgressTimer.start(qMax(1, ZorvTimeScale::scaledMs(kProgressSeconds)));
}

void MusicConsumer::stopTimer()
{
    mProgressTimer.stop();
    mSeekTimer.stop();
}

void MusicConsumer::updateProgress()
{
    if (!mPlayer)
        return;
    const double now = mPlayer->getCurrentPlaybackTime();
    const double duration = mPlayer->getDuration();
    const double playable = mPlayer->getPlayableDuration();
    if (duration <= 0)
        return;
    mControllerView->setTotalTime(float(duration));
    mControllerView->setPlayedTime(float(now));
    mControllerView->setPlayableTime(float(playable));
}

void MusicConsumer::checkBtnStatus()
{
    if (!mControllerView)
        return;
    QFFileViewerModel *model = fileModel();
    const qint32 index = model->currentFileIndex();
    mControllerView->previousBtn()->setEnabled(index != 0);
    const auto &list = model->fileItemList();
    mControllerView->nextBtn()->setEnabled(list && list->size() != 1 && index + 1 != list->size());
}

void MusicConsumer::viewerControllerGetFileListRet(const std::optional<QFFileItems> &)
{
    checkBtnStatus();
}

void MusicConsumer::bigBtnAct()
{
    onClickVolumeBtn();
    mBigBtn->hide();
}

void MusicConsumer::movieViewControllerPlaybackDidEnd(QFMovieViewController *controller)
{
    if (controller != mPlayer.get())
        return;
    mControllerView->setPlayedTime(float(mPlayer->getDuration()));
    mStatus = Ended;
    willChangePlayingStatus();
}

void MusicConsumer::willChangePlayingStatus()
{
    switch (mStatus) {
    case Playing:
    case Fetching:
        if (mPlayer)
            mPlayer->pause();
        showPlayImages(false);
        stopTimer();
        mStatus = Paused;
        mCover->stopAnimating();
        break;
    case Paused:
        if (mPlayer) {
            mPlayer->play();
            mCover->startAnimating();
        } else {
            playForFile(fileModel()->fileItem());
        }
        showPlayImages(true);
        startTimer();
        mStatus = Playing;
        break;
    case Ended:
        showPlayImages(false);
        mControllerView->setPlayedTime(0);
        stopTimer();
        mStatus = Paused;
        mCover->stopAnimating();
        break;
    default:
        break;
    }
}

void MusicConsumer::willPlayNextMusic()
{
    playNeighbour(1);
}

void MusicConsumer::willPlayPreviousMusic()
{
    playNeighbour(-1);
}

void MusicConsumer::playNeighbour(int step)
{
    stopTimer();
    stopAndReleasePlayer();
    mControllerView->setTotalTime(0);
    mControllerView->setPlayedTime(0);
    mControllerView->setPlayableTime(0);
    fileModel()->changeCurrentIndexTo(fileModel()->currentFileIndex() + step);
    playCurrentFile();
    checkBtnStatus();
    if (const auto f = fileModel()->fileItem())
        mCover->setTitle(f->mName);
    if (FileConsumerHost *host = controller())
        host->refreshFileInfo();
}

void MusicConsumer::willSlideTo(float seconds)
{
    stopTimer();
    if (mPlayer)
        mPlayer->seekToTime(seconds);
    mControllerView->setPlayedTime(seconds);
    mSeekTimer.start(qMax(1, ZorvTimeScale::scaledMs(kSeekResumeSeconds)));
}

void MusicConsumer::onClickVolumeBtn()
{
    const bool show = mVolumeSlider->isHidden();
    mVolumeSlider->setVisible(show);
    if (show) {
        mVolumeSlider->raise();
        mVolumeSlider->startTimer();
        mBigBtn->show();
        mBigBtn->raise();
        mVolumeSlider->raise();
    } else {
        mVolumeSlider->stopTimer();
    }
}

void MusicConsumer::volumeSliderShouldDismiss()
{
    mVolumeSlider->hide();
    mVolumeSlider->stopTimer();
    mBigBtn->hide();
}

void MusicConsumer::previewDidDissmis()
{
    stopTimer();
    stopAndReleasePlayer();
    cancelCurrentDownload();
}
