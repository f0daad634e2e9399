#pragma once

#include "FileConsumer.h"
#include "QFMovieViewController.h"
#include "UnknowFileView.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"

#include <QPointer>
#include <QTimer>
#include <memory>

// The video viewer: the thumbnail under a large play button; a tap plays the local MP4 copy or the
// service's stream in the embedded movie player, with a loading bar, an error panel with replay,
// and the other-file view when no stream can be had. A video collected from a web page opens the
// page instead. After the first end the video is loaded again 3 s later and waits at its start.
class MovieConsumer : public FileConsumer, public QFMovieViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int kX = 321;
    static constexpr int kY = 135;
    static constexpr int kWidth = 655;
    static constexpr int kHeight = 426;
    static constexpr int kPlayButtonSize = 130;
    static constexpr int kLoadingHeight = 50;
    static constexpr int kReplaySize = 100;
    static constexpr int kErrorPanelDrop = 50;
    static constexpr double kLoopSeconds = 3.0;
    static constexpr qint32 kMp4Type = 10;
    static constexpr qint32 kCollectedFromWebPage = 7;

    explicit MovieConsumer(QObject *parent = nullptr);
    ~MovieConsumer() override;

    void loadView() override;
    void viewDidLoad() override;

    void downloadMovieImage();
    void addMovieImage(const ZorvNotification &notification);
    void setMovieImage(const QString &path);
    void addPlayBtn();
    void playBtnAct();
    void stopPlay();
    void tryLoop();
    void addPlayErrorScreen();
    void setScreenFrame(const QRect &frame);
    void startPlay();
    void playWithBrowser();
    void addPlayErrorView();
    void removePlayErrorView();
    void replayAct();
    void addLoadingScreen();
    void removeLoadingScreen();
    void cancelDownload();

    // QFMovieViewControllerDelegate
    void movieViewControllerDidStartPlay(QFMovieViewController *controller) override;
    void movieViewController(QFMovieViewController *controller, bool played, const QUrl &url) override;
    void movieViewControllerPlaybackDidEnd(QFMovieViewController *controller) override;
    void movieViewControllerPlaybackError(QFMovieViewController *controller) override;

    void viewerControllerProgressForFile(const std::shared_ptr<File> &file,
                                         const std::shared_ptr<FileTaskInfo> &info) override;
    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;

    QFMovieViewController *movieController() const { return mMovieController.get(); }
    UnknowFileView *fileView() const { return mFileView; }
    QWidget *loadingView() const { return mLoadingView; }
    QWidget *playErrorView() const { return mPlayErrorView; }
    ZorvButton *playBtn() const { return mPlayBtn; }
    ZorvButton *replayBtn() const { return mReplayBtn; }
    ZorvImageView *coverImage() const { return mCoverImage; }
    bool isAutoLoop() const { return mIsAutoLoop; }
    bool isFirstLaunch() const { return mIsFirstLaunch; }
    bool isLoopPending() const { return mLoopTimer.isActive(); }

private:
    QString thumbURL() const;
    bool isCurrentMp4() const;

    std::unique_ptr<QFMovieViewController> mMovieController;
    QPointer<UnknowFileView> mFileView;
    bool mIsAutoLoop = false;
    QPointer<QWidget> mLoadingView;
    QPointer<QWidget> mPlayErrorView;
    QPointer<ZorvButton> mReplayBtn;
    bool mIsFirstLaunch = true;
    QPointer<ZorvButton> mPlayBtn;
    QPointer<ZorvImageView> mCoverImage;
    QRect mOriginalFrame;
    QTimer mLoopTimer;
};
