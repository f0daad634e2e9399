#pragma once

#include "FeedZorvListeners.h"
#include "OpenInMenu.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ClippedImageView;
class FileConsumer;
class QLabel;
class ZorvButton;
class ZorvImageView;

// What a file without a viewer shows: that it cannot be previewed, caching it with a bar, percentage
// and speed, stopping, handing the cached copy to the desktop's default application, and the
// application the service recommends. Also the fallback of the audio and video players.
class UnknowFileView : public QWidget, public FileListener
{
    Q_OBJECT
public:
    enum Status { NotCached = 0, Caching = 1, Cached = 2 };
    static constexpr int kWidth = 655;
    static constexpr int kHeight = 576;
    static constexpr double kBarWidth = 185;

    explicit UnknowFileView(const QRect &frame = QRect(), QWidget *parent = nullptr);
    ~UnknowFileView() override;

    void setConsumer(FileConsumer *consumer) { mConsumer.reset(consumer); }
    FileConsumer *consumer() const { return mConsumer.get(); }
    // Keeps the file, asks for the recommended application, and takes the status from the cache.
    void setFileItem(const std::shared_ptr<File> &file);
    std::shared_ptr<File> fileItem() const { return mFileItem; }

    void setProgress(quint64 done, quint64 total, qint32 bytesPerSecond);
    void changeStatus(int status);
    // A failed cache download: back to status 0 with a toast.
    void downloadFailed();
    void cancelDownload();

    void download();
    void gotoAppstore();
    void openLocalFileWithOtherApp(const QString &path);
    void checkCurrentStatus();
    bool isCurrentFileExist() const;
    void reportDownload();

    int curStatus() const { return mCurStatus; }
    void setCurStatus(int status) { mCurStatus = status; }
    bool docIsActivity() const { return mOpenIn.isShown(); }
    QString appStoreURL() const { return mAppStoreURL; }

    void getRecommendAppRet(qint32 retCode, const QString &name, const QString &downloadUrl, void *userData) override;
    void getFileAdapterInfoRet(qint32 retCode, const std::shared_ptr<FileAdapterInfo> &info, void *userData) override;

    QLabel *titleLabel() const { return mTitleLabel; }
    QLabel *tipLabel() const { return mTipLabel; }
    ZorvButton *downloadButton() const { return mDownloadButton; }
    QLabel *recommandLabel() const { return mRecommandLabel; }
    ZorvButton *appstoreButton() const { return mAppstoreButton; }
    ClippedImageView *progressSlider() const { return mProgressSlider; }
    ZorvImageView *statusViewBkg() const { return mStatusViewBkg; }
    double filledWidth() const { return mFilledWidth; }
    ZorvActionSheet *openInSheet() const { return mOpenIn.openInSheet(); }
    ZorvActionSheet *noAppsActionSheet() const { return mOpenIn.noAppsActionSheet(); }
    ZorvAlertView *refusalAlert() const { return mOpenIn.refusalAlert(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect sheetRect() const;
    void showRecommendationControls();

    QLabel *mTitleLabel;
    QLabel *mTipLabel;
    ZorvButton *mDownloadButton;
    QLabel *mRecommandLabel;
    ZorvButton *mAppstoreButton;
    ClippedImageView *mProgressSlider;
    ZorvImageView *mStatusViewBkg;
    int mCurStatus = NotCached;
    QString mAppStoreURL;
    std::shared_ptr<File> mFileItem;
    ObserverRef<FileConsumer> mConsumer;
    OpenInMenu mOpenIn;
    bool mResponseToRecommend = true;
    double mFilledWidth = 0;
};
