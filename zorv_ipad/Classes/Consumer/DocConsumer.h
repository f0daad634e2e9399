/*
 * Declares the state and entry points of a document viewer that moves between page images in the
 * inherited album and an original file in its own PDF view. Answers about the conversion and the
 * downloads come in through listener overrides, while album and toolbar callbacks carry the user's
 * requests. A switch download reports by a separate path: a nested delegate passes its progress to
 * the viewer. Widgets are held in guarded pointers, so one destroyed with its parent reads as null
 * afterwards.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "PhotoConsumer.h"
#include "QFFileDownloadListener.h"

#include <QPointer>

#include "DownloadProgressView.h"
#include "UnknowFileView.h"

#include "ZorvPdfView.h"
#include "ZorvTapTracker.h"

#include <QPushButton>

struct DocPreviewInfo;
struct QFDownloadRet;

// The viewer of documents: the service's converted page images in the picture viewer's album,
// sliding vertically ("普通预览"), and the original PDF full screen ("高质预览"). Without a
// conversion a PDF shows at once; a type that cannot be rendered here shows the other-types view.
// The first full-screen opening ever lays a guide over the pages.
class DocConsumer : public PhotoConsumer, public PreviewListener
{
    Q_OBJECT
public:
    enum Mode { NoConversion = -1, Pages = 0, HighQuality = 1 };
    // The product is 5,242,880 and is computed in int before it widens to quint64, so a factor
    // that took it past 2,147,483,647 would need a 64-bit operand.
    static constexpr quint64 kAskSize = 5 * 1024 * 1024;
    static constexpr qint32 kMaxPages = 10000;
    static constexpr qint32 kPdfType = 20;
    static constexpr int kPageType = 2;
    static constexpr QSize kPanelSize{268, 179};
    static constexpr const char *kGuideKey = "doc_swich_firstlaunch";
    static constexpr double kAutoSwitchSeconds = 0.01;
    static constexpr int kBandHeight = 40;

    explicit DocConsumer(QObject *parent = nullptr);
    ~DocConsumer() override;

    void viewDidLoad() override;
    // The empty body drops a file-list result, so its arrival changes nothing in this viewer.
    void viewerControllerGetFileListRet(const std::optional<QFFileItems> &) override {}
    void getDocPreviewInfoRet(const std::shared_ptr<DocPreviewInfo> &info, qint32 retCode, void *userData) override;
    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;
    void viewerControllerProgressForFile(const std::shared_ptr<File> &file,
                                         const std::shared_ptr<FileTaskInfo> &info) override;
    // The switch download's progress, from its own listener.
    void switchDownloadStatus(const std::shared_ptr<FileTaskInfo> &info);
    void downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret);

    // Album
    void imageDidSlide(QFImageAlbum *album, const QString &path, quint32 index) override;
    void albumEnterToFullScreen(QFImageAlbum *album) override;
    void albumWillExitFromeFullScreen(QFImageAlbum *album) override;
    void albumSwitchDocMode(QFImageAlbum *album) override;
    void onDidTapImageAlbum() override;

    void openDocWithWebView(const QString &localPath);
    void webViewEnterFullScreen();
    // setViewExitFullScreen calls this last, when the lent view is back under view() and
    // fullScreenView() is already null, so an override cannot ask the base which view was lent.
    void onExitFullScreen() override;
    // FileConsumer's version ends full screen with setViewExitFullScreen(false); this override
    // replaces it, so that step runs only if the override leads to it.
    void onClickBackBtn() override;
    void onSwitchDocMode() override;
    void switchDocViewMode(int mode);
    void switchToHighQualityMode();
    void onCancelSwitchToHighQuality();
    void automaticSwitchToHighQuality();
    void cancelSwitch();

    static bool isRenderable(const std::shared_ptr<File> &file);

    std::shared_ptr<File> originalFileItem() const { return mOriginalFileItem; }
    int docMode() const { return mDocMode; }
    int totalPageNo() const { return mTotalPageNo; }
    bool canSwitchMode() const { return mCanSwitchMode; }
    ZorvPdfView *webView() const { return mWebView; }
    QWidget *switchTipView() const { return mSwitchTipView; }
    DownloadProgressView *switchProgressView() const { return mSwitchProgressView; }
    QWidget *guideView() const { return mGuideView; }
    UnknowFileView *otherTypesView() const { return mOtherTypesView; }
    QLabel *pdfErrorLabel() const { return mPdfErrorLabel; }
    QPushButton *switchTipOkButton() const { return mTipOk; }
    QPushButton *switchTipCancelButton() const { return mTipCancel; }
    QPushButton *switchCancelButton() const { return mSwitchCancel; }

protected:
    QString albumTitle() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOriginal(const std::shared_ptr<File> &file) const;
    void originalDownloadEnded(qint32 retCode);
    void setSwitchTitles(const QString &title);
    void addSwitchTipView();
    void removeSwitchTipView();
    void addSwitchProgressView(bool loading);
    void removeSwitchProgressView();
    void startDownloadListen();
    void stopDownloadListen();
    void showOtherTypesView();
    void wireToolbar();
    void hideHostProgress();
    QWidget *topView() const;

    std::shared_ptr<File> mOriginalFileItem;
    int mTotalPageNo = 0;
    int mCurPageNo = 0;
    bool mIsStartDownload = false;
    QPointer<ZorvPdfView> mWebView;
    // Starts at Pages, so docMode() returns 0, not the -1 of NoConversion, until a mode is set.
    int mDocMode = Pages;
    bool mIsCancelHighQualitySwith = false;
    QPointer<QWidget> mSwitchTipView;
    QPointer<QPushButton> mTipOk;
    QPointer<QPushButton> mTipCancel;
    QPointer<DownloadProgressView> mSwitchProgressView;
    QPointer<QPushButton> mSwitchCancel;
    bool mCanSwitchMode = false;
    // Forwards the progress without looking at the file argument, so it relies on being attached
    // to the switch download alone. owner starts null and is used untested, so it has to be set
    // before the first report can arrive.
    struct SwitchWatch : QFFileDownloadListenerDelegate {
        DocConsumer *owner = nullptr;
        void downloadStatusWithFile(const std::shared_ptr<File> &, const std::shared_ptr<FileTaskInfo> &info) override
        {
            owner->switchDownloadStatus(info);
        }
    };
    // Held by value, so it dies with the viewer; a listener that still points to it must be
    // stopped before then.
    SwitchWatch mSwitchWatch;
    // Notices a listener deleted elsewhere but does not own it: clearing this pointer neither
    // stops nor deletes the listener.
    QPointer<QFFileDownloadListener> mListener;
    bool mShowWebViewLoading = false;
    bool mTryAutoHighQuality = true;
    bool mNeedShowToolbar = false;
    bool mOriginalInFlight = false;
    bool mToolbarWired = false;
    QPointer<QWidget> mGuideView;
    QPointer<UnknowFileView> mOtherTypesView;
    QPointer<QLabel> mPdfErrorLabel;
    ZorvTapTracker mWebTap;
};
