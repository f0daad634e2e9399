#pragma once

#include "FeedZorvListeners.h"
#include "ZorvActionSheet.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ClippedImageView;
class FileConsumer;
class QLabel;
#include "ZorvAlertView.h"
class ZorvButton;
class ZorvImageView;

// What a file without a viewer shows: that it cannot be previewed, caching it with a bar, percentage
// and speed, stopping, handing the cached copy to the desktop's default application, and the
// application the service recommends. Also the fallback of the audio and video players.
class UnknowFileView : public QWidget, public FileListener, public ZorvActionSheetDelegate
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
    bool docIsActivity() const { return mDocIsActivity; }
    QString appStoreURL() const { return mAppStoreURL; }

    void getRecommendAppRet(qint32 retCode, const QString &name, const QString &downloadUrl, void *userData) override;
    void getFileAdapterInfoRet(qint32 retCode, const std::shared_ptr<FileAdapterInfo> &info, void *userData) override;
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;

    QLabel *titleLabel() const { return mTitleLabel; }
    QLabel *tipLabel() const { return mTipLabel; }
    ZorvButton *downloadButton() const { return mDownloadButton; }
    QLabel *recommandLabel() const { return mRecommandLabel; }
    ZorvButton *appstoreButton() const { return mAppstoreButton; }
    ClippedImageView *progressSlider() const { return mProgressSlider; }
    ZorvImageView *statusViewBkg() const { return mStatusViewBkg; }
    double filledWidth() const { return mFilledWidth; }
    ZorvActionSheet *openInSheet() const { return mOpenInSheet; }
    ZorvActionSheet *noAppsActionSheet() const { return mNoAppsActionSheet; }
    ZorvAlertView *refusalAlert() const { return mRefusalAlert; }

    static constexpr const char *kOpenChoice = "用默认应用打开";
    static constexpr const char *kNoAppTitle = "没有程序可以打开此文件";
    static constexpr const char *kRefusedText = "该文件是可执行程序或脚本，不能用其他应用打开";

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect sheetRect() const;
    void showRecommendationControls();
    void handOn();
    void dropSheets();

    QLabel *mTitleLabel;
    QLabel *mTipLabel;
    ZorvButton *mDownloadButton;
    QLabel *mRecommandLabel;
    ZorvButton *mAppstoreButton;
    ClippedImageView *mProgressSlider;
    ZorvImageView *mStatusViewBkg;
    int mCurStatus = NotCached;
    bool mDocIsActivity = false;
    QString mAppStoreURL;
    std::shared_ptr<File> mFileItem;
    ObserverRef<FileConsumer> mConsumer;
    QPointer<ZorvActionSheet> mOpenInSheet;
    QPointer<ZorvActionSheet> mNoAppsActionSheet;
    QPointer<ZorvAlertView> mRefusalAlert;
    QString mSheetPath;
    bool mResponseToRecommend = true;
    double mFilledWidth = 0;
};
