#include "MovieConsumer.h"

#include "BrowserController.h"
#include "File.h"
#include "FileTaskInfo.h"
#include "QFDownloadCenter.h"
#include "QFDownloadRet.h"
#include "QFZorvFileNameUtility.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvAppLog.h"
#include "ZorvImage.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"

#include <QFile>
#include <QLabel>

namespace {
constexpr const char *kJumpToTopic = "Jump_to_Content_Topic_Notification";
constexpr const char *kJumpToUser = "Jump_to_User_Notification";
constexpr int kIndicatorSize = 20;
constexpr int kExclamationSize = 60;
} // namespace

MovieConsumer::MovieConsumer(QObject *parent)
    : FileConsumer(parent)
{
    mLoopTimer.setSingleShot(true);
    connect(&mLoopTimer, &QTimer::timeout, this, &MovieConsumer::tryLoop);
}

MovieConsumer::~MovieConsumer()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    mLoopTimer.stop();
    if (mFileView) {
        mFileView->cancelDownload();
        mFileView->setConsumer(nullptr);
        delete mFileView.data();
    }
    if (mMovieController) {
        mMovieController->setDelegate(nullptr);
        mMovieController->stop();
    }
    mMovieController.reset();
}

void MovieConsumer::loadView()
{
    FileConsumer::loadView();
    view()->setGeometry(kX, kY, kWidth, kHeight);
}

void MovieConsumer::viewDidLoad()
{
    auto &center = ZorvNotificationCenter::defaultCenter();
    // The video stops when its own page goes (registered before the base lets go of the host).
    center.addObserver(this, QString::fromLatin1(FileConsumerHost::kDidDismissNotification),
                       [this](const ZorvNotification &n) {
                           if (isOwnDismissal(n))
                               stopPlay();
                       });
    FileConsumer::viewDidLoad();
    QWidget *v = view();
    v->setGeometry(kX, kY, kWidth, kHeight);

    mMovieController = std::make_unique<QFMovieViewController>();
    mMovieController->setDelegate(this);
    mMovieController->view()->setParent(v);
    mMovieController->view()->show();
    setScreenFrame(v->geometry());

    // The poster lies on the picture, under the player's bar.
    QWidget *player = mMovieController->view();
    mCoverImage = new ZorvImageView(player);
    mCoverImage->setContentMode(ZorvImageView::ScaleAspectFit);
    mCoverImage->setGeometry(player->rect());
    if (QWidget *bar = mMovieController->controlBar())
        mCoverImage->stackUnder(bar);
    mCoverImage->show();
    addPlayBtn();

    center.addObserver(this, QString::fromLatin1(kJumpToTopic), [this](const ZorvNotification &) { stopPlay(); });
    center.addObserver(this, QString::fromLatin1(kJumpToUser), [this](const ZorvNotification &) { stopPlay(); });
    center.addObserver(this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
                       [this](const ZorvNotification &n) { addMovieImage(n); });
    mIsAutoLoop = true;
    mIsFirstLaunch = true;
    downloadMovieImage();
}

QString MovieConsumer::thumbURL() const
{
    const auto file = const_cast<MovieConsumer *>(this)->fileModel()->fileItem();
    if (!file || !mMovieController)
        return QString();
    return QFDownloadCenter::thumbURLForBase(file->mThumb, QSizeF(mMovieController->view()->size()));
}

void MovieConsumer::downloadMovieImage()
{
    const QString url = thumbURL();
    if (url.isEmpty())
        return;
    setMovieImage(QFDownloadCenter::defaultCenter()->requestThumbWithURL(url));
}

void MovieConsumer::addMovieImage(const ZorvNotification &notification)
{
    if (!mMovieController || mMovieController->isStopPlaying())
        return;
    const auto ret = QFDownloadRet::fromNotification(notification);
    if (!ret || ret->mRetCode != 0 || ret->mDownloadURL != thumbURL())
        return;
    setMovieImage(ret->mLocalPath);
}

void MovieConsumer::setMovieImage(const QString &path)
{
    if (path.isNull() || !mCoverImage)
        return;
    mCoverImage->setImageWithContentsOfFile(path);
}

void MovieConsumer::addPlayBtn()
{
    mPlayBtn = new ZorvButton(view());
    mPlayBtn->setImage(ZorvImage::named(QStringLiteral("movie_play_normal.png")));
    mPlayBtn->setImage(ZorvImage::named(QStringLiteral("movie_play_hover.png")), ZorvButton::Highlighted);
    const QRect player = mMovieController->view()->geometry();
    mPlayBtn->setGeometry(player.center().x() + 1 - kPlayButtonSize / 2, player.center().y() + 1 - kPlayButtonSize / 2,
                          kPlayButtonSize, kPlayButtonSize);
    connect(mPlayBtn, &QAbstractButton::clicked, this, &MovieConsumer::playBtnAct);
    mPlayBtn->show();
    mPlayBtn->raise();
}

void MovieConsumer::playBtnAct()
{
    const auto file = fileModel()->fileItem();
    if (file && file->mUploadFromType == kCollectedFromWebPage) {
        playWithBrowser();
        return;
    }
    mMovieController->setIsStopPlaying(false);
    startPlay();
    mPlayBtn->hide();
    mCoverImage->hide();
}

void MovieConsumer::playWithBrowser()
{
    const auto file = fileModel()->fileItem();
    if (!file || file->mPageUrl.isEmpty())
        return;
    ZorvUIManager::showModelViewControllerInTopView(new BrowserController(file->mPageUrl, file->mName), true);
}

void MovieConsumer::stopPlay()
{
    if (!mMovieController)
        return;
    mMovieController->stop();
    mMovieController->setIsStopPlaying(true);
    mLoopTimer.stop();
    // An answer that comes after the stop is ignored: the waiting view ends here.
    if (FileConsumerHost *host = controller())
        host->removeWaitingView();
    if (mPlayBtn) {
        mPlayBtn->show();
        mPlayBtn->raise();
    }
    removeLoadingScreen();
    removePlayErrorView();
    cancelDownload();
}

void MovieConsumer::cancelDownload()
{
    if (mFileView && mFileView->curStatus() == UnknowFileView::Caching)
        mFileView->download();
}

void MovieConsumer::setScreenFrame(const QRect &frame)
{
    view()->setGeometry(frame);
    mMovieController->view()->setGeometry(0, 0, frame.width(), frame.height());
    mMovieController->setScreenSize(frame.width(), frame.height());
}

bool MovieConsumer::isCurrentMp4() const
{
    const auto file = const_cast<MovieConsumer *>(this)->fileModel()->fileItem();
    return file && QFZorvFileNameUtility::detectFileType(file->mName) == kMp4Type;
}

void MovieConsumer::startPlay()
{
    const auto file = fileModel()->fileItem();
    const QString local = currentLocalPath();
    if (!local.isEmpty() && QFile::exists(local)) {
        if (isCurrentMp4())
            mMovieController->playWithLocalFile(local);
        else
            addPlayErrorScreen();
        return;
    }
    // The host's waiting view shows over the player while the stream's address is asked for: until
    // its answer, the content being playable, an error or a stop.
    if (mMovieController->playWithFile(file)) {
        if (FileConsumerHost *host = controller())
            host->addWaitingViewOver(mMovieController->view());
    }
}

void MovieConsumer::movieViewController(QFMovieViewController *controller, bool played, const QUrl &)
{
    if (controller != mMovieController.get())
        return;
    if (FileConsumerHost *host = this->controller())
        host->removeWaitingView();
    if (played)
        addLoadingScreen();
    else
        addPlayErrorScreen();
}

void MovieConsumer::addLoadingScreen()
{
    if (!mLoadingView) {
        const QRect player = mMovieController->view()->geometry();
        mLoadingView = new QWidget(view());
        mLoadingView->setObjectName(QStringLiteral("loadingView"));
        mLoadingView->setGeometry(player.x(), player.bottom() + 1 - kLoadingHeight, player.width(), kLoadingHeight);
        // Its own rule: a page's style sheet above it would otherwise paint it over in its colour.
        mLoadingView->setAttribute(Qt::WA_StyledBackground);
        mLoadingView->setStyleSheet(QStringLiteral("QWidget#loadingView { background: black; }"));
        auto *label = new QLabel(QStringLiteral("正在加载..."), mLoadingView);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->adjustSize();
        const int total = kIndicatorSize + 8 + label->width();
        const int left = (player.width() - total) / 2;
        auto *indicator = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::White, mLoadingView.data());
        indicator->setGeometry(left, (kLoadingHeight - kIndicatorSize) / 2, kIndicatorSize, kIndicatorSize);
        indicator->startAnimating();
        label->move(left + kIndicatorSize + 8, (kLoadingHeight - label->height()) / 2);
    }
    mLoadingView->show();
    mLoadingView->raise();
}

void MovieConsumer::removeLoadingScreen()
{
    if (mLoadingView)
        mLoadingView->hide();
}

void MovieConsumer::movieViewControllerDidStartPlay(QFMovieViewController *controller)
{
    if (controller != mMovieController.get())
        return;
    if (FileConsumerHost *host = this->controller())
        host->removeWaitingView();
    if (mMovieController->isStopPlaying())
        mMovieController->stop();
    removeLoadingScreen();
    if (!mIsFirstLaunch)
        mMovieController->pause();
}

void MovieConsumer::movieViewControllerPlaybackDidEnd(QFMovieViewController *controller)
{
    if (controller != mMovieController.get())
        return;
    removeLoadingScreen();
    mIsFirstLaunch = false;
    mLoopTimer.start(qMax(1, ZorvTimeScale::scaledMs(kLoopSeconds)));
}

void MovieConsumer::tryLoop()
{
    if (!mIsAutoLoop || !mMovieController || mMovieController->isStopPlaying())
        return;
    setScreenFrame(view()->geometry());
    startPlay();
}

void MovieConsumer::movieViewControllerPlaybackError(QFMovieViewController *controller)
{
    if (controller != mMovieController.get())
        return;
    if (FileConsumerHost *host = this->controller())
        host->removeWaitingView();
    mIsAutoLoop = false;
    removeLoadingScreen();
    if (!mMovieController->isStopPlaying())
        addPlayErrorView();
}

void MovieConsumer::addPlayErrorView()
{
    if (!mPlayErrorView) {
        const QRect player = mMovieController->view()->geometry();
        mPlayErrorView = new QWidget(view());
        mPlayErrorView->setObjectName(QStringLiteral("playErrorView"));
        mPlayErrorView->setAttribute(Qt::WA_TranslucentBackground);
        mPlayErrorView->setGeometry(player.translated(0, kErrorPanelDrop));
        const int cx = player.width() / 2;
        const int cy = player.height() / 2;
        auto *icon = new ZorvImageView(ZorvImage::named(QStringLiteral("video_exclamation.png")), mPlayErrorView);
        icon->setGeometry(cx - kExclamationSize / 2, cy - 110, kExclamationSize, kExclamationSize);
        auto *label = new QLabel(QStringLiteral("播放失败，请重试。"), mPlayErrorView);
        label->setObjectName(QStringLiteral("playErrorLabel"));
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPixelSize(16);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->setGeometry(0, cy - 44, player.width(), 24);
        mReplayBtn = new ZorvButton(mPlayErrorView);
        mReplayBtn->setImage(ZorvImage::named(QStringLiteral("video_replay_normal.png")));
        mReplayBtn->setImage(ZorvImage::named(QStringLiteral("video_replay_hover.png")), ZorvButton::Highlighted);
        mReplayBtn->setGeometry(cx - kReplaySize / 2, cy - 10, kReplaySize, kReplaySize);
        connect(mReplayBtn, &QAbstractButton::clicked, this, &MovieConsumer::replayAct);
    }
    mPlayErrorView->show();
    mPlayErrorView->raise();
}

void MovieConsumer::removePlayErrorView()
{
    if (mPlayErrorView)
        mPlayErrorView->deleteLater();
    mPlayErrorView = nullptr;
}

void MovieConsumer::replayAct()
{
    removePlayErrorView();
    startPlay();
}

void MovieConsumer::addPlayErrorScreen()
{
    if (FileConsumerHost *host = controller())
        host->removeWaitingView();
    removeLoadingScreen();
    if (mFileView) {
        mFileView->setConsumer(nullptr);
        delete mFileView.data();
    }
    mFileView = new UnknowFileView(QRect(), view());
    mFileView->setConsumer(this);
    mFileView->setFileItem(fileModel()->fileItem());
    mFileView->show();
    mFileView->raise();
    mIsAutoLoop = false;
    mOriginalFrame = view()->geometry();
    view()->setGeometry(QRect(mOriginalFrame.topLeft(), mFileView->size()));
}

void MovieConsumer::viewerControllerProgressForFile(const std::shared_ptr<File> &, const std::shared_ptr<FileTaskInfo> &info)
{
    if (mFileView && info)
        mFileView->setProgress(info->mOperatedSize.load(), info->mFileSize.load(), info->mSpeed.load());
}

void MovieConsumer::viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode)
{
    const auto current = fileModel()->fileItem();
    if (!file || !current || file->mNodeId != current->mNodeId)
        return;
    if (retCode != 0) {
        // The other-file view's download failed: it says so and can be tried again.
        if (mFileView)
            mFileView->downloadFailed();
        return;
    }
    if (!isCurrentMp4()) {
        if (mFileView)
            mFileView->changeStatus(UnknowFileView::Cached);
        return;
    }
    if (mFileView) {
        mFileView->setConsumer(nullptr);
        delete mFileView.data();
    }
    view()->setGeometry(mOriginalFrame);
    setScreenFrame(mOriginalFrame);
    startPlay();
}
