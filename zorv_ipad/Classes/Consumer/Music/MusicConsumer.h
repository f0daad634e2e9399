#pragma once

#include "FeedZorvListeners.h"
#include "FileConsumer.h"
#include "MusicControlView.h"
#include "MusicCoverView.h"
#include "MusicVolumeSlider.h"
#include "QFMovieViewController.h"
#include "UnknowFileView.h"
#include "ZorvButton.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <memory>


// The audio viewer: the file plays as the service's stream, or from the local copy of an MP3; with
// no stream an MP3 is downloaded and played locally, another file gets the other-file view. A cover,
// a control bar and a volume popup; it steps through the folder's audio files.
class MusicConsumer : public FileConsumer,
                      public MusicControlViewDelegate,
                      public QFMovieViewControllerDelegate,
                      public FileListener,
                      public MusicVolumeSliderDelegate
{
    Q_OBJECT
public:
    enum Status { Playing = 1, Paused = 2, Fetching = 3, Downloading = 4, Ended = 5 };
    static constexpr int kX = 301;
    static constexpr int kY = 135;
    static constexpr int kWidth = 695;
    static constexpr int kHeight = 596;
    static constexpr int kCoverTop = 40;
    static constexpr double kProgressSeconds = 1.0;
    static constexpr double kSeekResumeSeconds = 1.0;
    static constexpr qint32 kMp3Type = 11;
    static constexpr int kUnknowShift = 20;

    explicit MusicConsumer(QObject *parent = nullptr);
    ~MusicConsumer() override;

    void loadView() override;
    void viewDidLoad() override;

    void updateCurrentVolume();
    void playCurrentFile();
    void playForFile(const std::shared_ptr<File> &file);
    void getVodURLForFile(const std::shared_ptr<File> &file);
    void getAudioDetailRet(qint32 retCode, const QString &url, void *userData) override;
    void gotoUnknowFile();
    void viewerControllerProgressForFile(const std::shared_ptr<File> &file,
                                         const std::shared_ptr<FileTaskInfo> &info) override;
    void downloadMusic();
    void playWithURL(const QString &url);
    void playWithLocalPath(const QString &path);
    void stopPlay();
    void pausePlay();
    void updateProgress();
    void startTimer();
    void stopTimer();
    void checkBtnStatus();
    void viewerControllerGetFileListRet(const std::optional<QFFileItems> &list) override;
    void bigBtnAct();
    void movieViewControllerPlaybackDidEnd(QFMovieViewController *controller) override;
    void movieViewControllerDidEndLoading(QFMovieViewController *controller) override {}

    // MusicControlViewDelegate
    void willChangePlayingStatus() override;
    void willPlayNextMusic() override;
    void willPlayPreviousMusic() override;
    void willSlideTo(float seconds) override;
    void onClickVolumeBtn() override;
    // MusicVolumeSliderDelegate
    void volumeSliderShouldDismiss() override;
    void volumeChange(float volume) override;

    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;
    void previewDidDissmis();

    int status() const { return mStatus; }
    MusicCoverView *cover() const { return mCover; }
    MusicControlView *controllerView() const { return mControllerView; }
    QFMovieViewController *player() const { return mPlayer.get(); }
    MusicVolumeSlider *volumeSlider() const { return mVolumeSlider; }
    ZorvButton *bigBtn() const { return mBigBtn; }
    UnknowFileView *fileView() const { return mFileView; }
    QString playingFilePath() const { return mPlayingFilePath; }
    QString vodPlayURL() const { return mVodPlayURL; }
    bool isProgressTimerRunning() const { return mProgressTimer.isActive(); }

    // The icon level of a volume: 0 (silent) to 3.
    static int volumeLevel(float volume);

private:
    // Stops the present track and plays the one `step` places away in the file list.
    void playNeighbour(int step);
    void showPlayImages(bool pauseImages);
    bool isMp3(const std::shared_ptr<File> &file) const;
    void stopAndReleasePlayer();

    QPointer<MusicCoverView> mCover;
    QPointer<MusicControlView> mControllerView;
    std::unique_ptr<QFMovieViewController> mPlayer;
    QTimer mProgressTimer;
    QTimer mSeekTimer;
    int mStatus = Paused;
    QString mPlayingFilePath;
    QString mVodPlayURL;
    QPointer<MusicVolumeSlider> mVolumeSlider;
    QPointer<ZorvButton> mBigBtn;
    QPointer<UnknowFileView> mFileView;
    // Contexts of the address requests: the node id each asked for.
    QHash<quintptr, QString> mAsked;
    quintptr mNextAsk = 1;
};
