/*
 * Shows a document as an album of converted page images and, for a PDF, lets the user switch to
 * the original file. The conversion's answer decides between the pages, the original alone and the
 * view for other types. Sliding through the album downloads pages, while a switch opens the local
 * original or downloads it first, and several callbacks may report that download's end. The mode,
 * the permission to switch and the in-flight flag are shared by all these paths and must change
 * together, or a late callback would act on a state already left.
 */
#include "DocConsumer.h"

#include "DocPreviewInfo.h"
#include "DownloadProgressView.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileManager.h"
#include "FileTaskInfo.h"
#include "QFDownloadCenter.h"
#include "QFDownloadRet.h"
#include "QFImageAlbumCell.h"
#include "QFZorvFileNameUtility.h"
#include "UnknowFileView.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvDismissal.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"
#include "ZorvToolbar.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kNormal = QStringLiteral("普通预览");
const QString kHigh = QStringLiteral("高质预览");
// The question panel and the switch's progress panel alike: black at 60 %.
const QColor kPanelColor(0, 0, 0, qRound(0.6 * 255));

QPushButton *imageButton(QWidget *parent, const QString &normal, const QString &pressed, const QRect &frame)
{
    auto *b = new QPushButton(parent);
    b->setGeometry(frame);
    b->setFlat(true);
    b->setIcon(QIcon(ZorvImage::named(normal).pixmap(frame.size())));
    b->setIconSize(frame.size());
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    Q_UNUSED(pressed)
    b->show();
    return b;
}
} // namespace

DocConsumer::DocConsumer(QObject *parent)
    : PhotoConsumer(parent)
{
}

DocConsumer::~DocConsumer()
{
    // The observer's handler captures this object, so it must be gone before the members it uses
    // are.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    stopDownloadListen();
    // The panels are children of the top view and the guide is a child of the album's view, so
    // they do not go with this object by themselves. The pointers are null for those already
    // deleted.
    delete mSwitchTipView.data();
    delete mSwitchProgressView.data();
    delete mGuideView.data();
    // A PDF view that has a parent is deleted by that parent; only one without a parent is left to
    // delete here.
    if (mWebView && !mWebView->parentWidget())
        delete mWebView.data();
}

bool DocConsumer::isRenderable(const std::shared_ptr<File> &file)
{
    return file && QFZorvFileNameUtility::detectFileType(file->mName) == kPdfType;
}

// Tells the original from its pages. The pages are copies with the same path and node id, so the
// name has to be compared too. The field comparison also recognises the original when a callback
// brings another File object for it.
bool DocConsumer::isOriginal(const std::shared_ptr<File> &file) const
{
    return file && mOriginalFileItem
        && (file == mOriginalFileItem || (file->mName == mOriginalFileItem->mName && file->mPath == mOriginalFileItem->mPath
                                          && file->mNodeId == mOriginalFileItem->mNodeId));
}

void DocConsumer::viewDidLoad()
{
    PhotoConsumer::viewDidLoad();
    // Kept now because the model's list is later replaced by the pages, after which its current
    // item is a page and no longer the document.
    mOriginalFileItem = fileModel()->fileItem();
    mImageAlbum->setSlideOrientation(QFImageAlbum::kVertical);
    // While this is false imageDidSlide updates titles and page numbers but downloads nothing,
    // since the pages' addresses are not known yet.
    mIsStartDownload = false;
    mIsCancelHighQualitySwith = false;
    // Taps stay off until the conversion's answer, and each path through getDocPreviewInfoRet
    // turns them on again.
    setTapActionEnabled(false);
    mTryAutoHighQuality = true;
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification), [this](const ZorvNotification &n) {
            if (auto ret = QFDownloadRet::fromNotification(n))
                downloadCompleted(ret);
        });
    // Unlike the pictures' album, which shows at once, the pages wait for the conversion's answer:
    // the host's waiting view shows until it comes.
    if (mOriginalFileItem
        && FeedZorv::instance()->getDocPreviewInfoForFolderUser(mOriginalFileItem->mUserId, mOriginalFileItem->mNodeId,
                                                                nullptr, this) == 0
        && controller())
        controller()->addWaitingView();
}

void DocConsumer::hideHostProgress()
{
    if (controller())
        controller()->progressView()->hide();
}

void DocConsumer::getDocPreviewInfoRet(const std::shared_ptr<DocPreviewInfo> &info, qint32 retCode, void *)
{
    if (!controller()) {
        setTapActionEnabled(true);
        return;
    }
    controller()->removeWaitingView();
    // A conversion of no pages counts as none.
    const qint32 pages = retCode == 0 && info ? std::min(info->mTotalNum, kMaxPages) : 0;
    const bool renderable = isRenderable(mOriginalFileItem);
    // A failure, a missing answer, zero pages and an empty address all lead here. What follows
    // depends on the file: other types get their own view, a local PDF opens at once, and a PDF
    // not yet local is downloaded first.
    if (pages <= 0 || !info || info->mUrl.isEmpty()) {
        mDocMode = NoConversion;
        mImageAlbum->setToolbarMode(0);
        setToolbarMode(0);
        setTapActionEnabled(true);
        mImageAlbum->view()->hide();
        if (!renderable) {
            showOtherTypesView();
            return;
        }
        const QString local = localPathForFile(mOriginalFileItem);
        if (ZorvFileSystemUtility::isFileExist(local)) {
            openDocWithWebView(local);
            return;
        }
        mIsStartDownload = true;
        // Raised before the download starts, because originalDownloadEnded ignores an end that
        // comes while this is false.
        mOriginalInFlight = true;
        controller()->setProgress(0, 0);
        controller()->progressView()->show();
        downloadFile(mOriginalFileItem);
        return;
    }
    mTotalPageNo = pages;
    mCurPageNo = 1;
    fileModel()->setIsPreviewDoc(true);
    // Only a PDF has an original to switch to.
    mImageAlbum->setToolbarMode(renderable ? QFImageAlbum::kToolbarModeSwitch : 0);
    setToolbarMode(renderable ? kToolbarModeSwitch : 0);
    mCanSwitchMode = renderable;
    setTapActionEnabled(true);
    QFFileItems list;
    QStringList paths;
    // Each page is a copy of the document's File with its own name and address. Page numbers start
    // at 1 and list positions at 0, so page 3 lies at index 2. The items and the paths are filled
    // in step, which lets one index serve both the model and the album.
    for (qint32 n = 1; n <= pages; ++n) {
        auto page = std::make_shared<File>(*mOriginalFileItem);
        page->mName = FileManager::manager().getDocPreviewCloudPath(mOriginalFileItem->mName, n);
        page->mDownloadURL = info->getPreViewUrlForPageNo(n);
        page->mThumb.clear();
        list << page;
        paths << QFFileViewerModel::localPathOfFile(page);
    }
    setFileItemList(list, 0);
    mImageAlbum->setImageList(paths, 0);
    // Raised only after both lists are set. The direct call below then starts the first page,
    // which a slide reported earlier would not have done.
    mIsStartDownload = true;
    imageDidSlide(mImageAlbum, paths.first(), 0);
}

void DocConsumer::showOtherTypesView()
{
    mOtherTypesView = new UnknowFileView(QRect(), view());
    mOtherTypesView->setConsumer(this);
    mOtherTypesView->setFileItem(mOriginalFileItem);
    mOtherTypesView->show();
}

// Joins the document's name, the page on show counted from 1 and the number of pages: for a.pdf at
// index 2 of 12 the title ends in 3/12.
QString DocConsumer::albumTitle() const
{
    const auto &list = const_cast<DocConsumer *>(this)->fileModel()->fileItemList();
    const int total = list ? int(list->size()) : 0;
    const QString name = mOriginalFileItem ? mOriginalFileItem->mName : QString();
    return QStringLiteral("%1    %2/%3").arg(name).arg(mImageAlbum->curIndex() + 1).arg(total);
}

void DocConsumer::imageDidSlide(QFImageAlbum *, const QString &path, quint32 index)
{
    if (controller())
        controller()->setCurrentPage(qint32(index) + 1, mTotalPageNo);
    mImageAlbum->setTitle(albumTitle());
    // Makes the page on show the model's current item. downloadCurrentFile below needs this, and
    // so do the callbacks that compare a file with the current item.
    fileModel()->changeCurrentIndexTo(qint32(index));
    removeErrorView();
    if (!mIsStartDownload)
        return;
    if (ZorvFileSystemUtility::isFileExist(path)) {
        hideHostProgress();
        fileDidLoad();
    } else {
        if (controller()) {
            controller()->setProgress(0, 0);
            controller()->progressView()->show();
        }
        downloadCurrentFile();
    }
    // Runs whether or not the page on show was already local, so the pages after it are fetched
    // ahead in both cases.
    preDownloadFileWithRange(qint32(index) + 1, kPreDownloadCount, kPageType);
}

void DocConsumer::viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode)
{
    // The original must be sorted out first, as its end drives the mode switch and not the album's
    // pictures.
    if (isOriginal(file)) {
        originalDownloadEnded(retCode);
        return;
    }
    if (file && retCode == 0)
        mImageAlbum->updateImageWithPath(QFFileViewerModel::localPathOfFile(file));
    else if (retCode != 0 && mDocMode != NoConversion)
        addImageErrorViewWithPath(QString());
    fileDidLoad();
    // Pages share the document's node id: only the page on show drives the host's progress.
    if (file && file == fileModel()->fileItem())
        hideHostProgress();
}

// The document file's own download watch: its end may come from here or from the viewer base,
// and counts once.
void DocConsumer::downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret)
{
    // Downloads are matched by address. An empty address is refused, since two empty ones would
    // compare equal and a foreign download would pass for the original.
    if (!mOriginalFileItem || ret->mDownloadURL.isEmpty() || ret->mDownloadURL != mOriginalFileItem->mDownloadURL)
        return;
    originalDownloadEnded(ret->mRetCode);
}

void DocConsumer::originalDownloadEnded(qint32 retCode)
{
    // The first report lowers the flag and later ones for the same download stop here. A report
    // that arrives after onCancelSwitchToHighQuality stops here too, because the cancel has
    // lowered the flag already.
    if (!mOriginalInFlight)
        return;
    mOriginalInFlight = false;
    mCanSwitchMode = mDocMode != NoConversion && isRenderable(mOriginalFileItem);
    stopDownloadListen();
    mImageAlbum->setSwitchItemEnabled(true);
    // onClickBackBtn raised this flag while the file was on its way, so nothing opens by itself
    // now, whatever the result. switchToHighQualityMode lowers the flag for each new download.
    if (mDocMode != NoConversion && mIsCancelHighQualitySwith) {
        removeSwitchProgressView();
        hideHostProgress();
        return;
    }
    if (retCode != 0) {
        // onSwitchDocMode changed the mode and the titles before the download began, so a failure
        // has to put both back. Without converted pages there is no mode to return to and only the
        // progress is hidden.
        if (mDocMode != NoConversion) {
            mDocMode = Pages;
            setSwitchTitles(kHigh);
            ZorvUIManager::showHintAtCenter(QStringLiteral("文件下载失败，请重试"), 1.5);
            removeSwitchProgressView();
        }
        hideHostProgress();
        return;
    }
    openDocWithWebView(localPathForFile(mOriginalFileItem));
    // Only a switch the user asked for goes on to full screen, and the album leaves its own full
    // screen before the PDF view enters. A document without pages stays in the viewer's frame.
    if (mDocMode == HighQuality) {
        mImageAlbum->exitFullScreen();
        if (mSwitchProgressView)
            mSwitchProgressView->setProgress(1, 1);
        removeSwitchProgressView();
        webViewEnterFullScreen();
    }
    hideHostProgress();
}

void DocConsumer::viewerControllerProgressForFile(const std::shared_ptr<File> &file, const std::shared_ptr<FileTaskInfo> &info)
{
    if (!info || !controller())
        return;
    if (isOriginal(file)) {
        // While the switch panel exists it shows the original's progress through
        // switchDownloadStatus, and the host's bar is left alone.
        if (!mSwitchProgressView)
            controller()->setProgress(info->mOperatedSize.load(), info->mFileSize.load());
        return;
    }
    if (file && file == fileModel()->fileItem())
        controller()->setProgress(info->mOperatedSize.load(), info->mFileSize.load());
}

void DocConsumer::switchDownloadStatus(const std::shared_ptr<FileTaskInfo> &info)
{
    if (!info)
        return;
    if (mSwitchProgressView)
        mSwitchProgressView->setProgress(info->mOperatedSize.load(), info->mFileSize.load());
    else if (controller())
        controller()->setProgress(info->mOperatedSize.load(), info->mFileSize.load());
}

void DocConsumer::startDownloadListen()
{
    // Any earlier listener is stopped first, so that one download is not reported through two
    // listeners.
    stopDownloadListen();
    mListener = new QFFileDownloadListener(mOriginalFileItem, this);
    mSwitchWatch.owner = this;
    mListener->setDelegate(&mSwitchWatch);
    mListener->startListen();
}

void DocConsumer::stopDownloadListen()
{
    if (!mListener)
        return;
    mListener->stopListen();
    // Deletion waits for the event loop, so a call still running inside the listener can finish.
    mListener->deleteLater();
    mListener.clear();
}

// The album's toolbar and this viewer's own each carry a switch item, and both must read the same.
// The title names the mode a tap leads to, not the one on show.
void DocConsumer::setSwitchTitles(const QString &title)
{
    mImageAlbum->setSwitchModeItemTitle(title);
    setSwitchModeItemTitle(title);
}

// ---- switching

void DocConsumer::albumSwitchDocMode(QFImageAlbum *)
{
    if (mDocMode == NoConversion)
        return;
    // Going back to the pages needs no question, nor does an original smaller than kAskSize.
    // Otherwise the question panel comes first, and its OK button calls onSwitchDocMode.
    if (mDocMode == HighQuality || !mOriginalFileItem || quint64(mOriginalFileItem->mSize) < kAskSize)
        onSwitchDocMode();
    else
        addSwitchTipView();
}

void DocConsumer::onSwitchDocMode()
{
    removeSwitchTipView();
    // mCanSwitchMode is false while the original is being downloaded, so a second request in that
    // time changes nothing.
    if (mDocMode == NoConversion || !mCanSwitchMode)
        return;
    // The mode flips before the work is done. The download's failure and the cancel therefore each
    // set it back to Pages.
    mDocMode = mDocMode == Pages ? HighQuality : Pages;
    setSwitchTitles(mDocMode == HighQuality ? kNormal : kHigh);
    switchDocViewMode(mDocMode);
}

void DocConsumer::switchDocViewMode(int mode)
{
    if (mode == HighQuality) {
        switchToHighQualityMode();
        return;
    }
    setViewExitFullScreen(false);
    tapImageAlbum(mImageAlbum);
}

void DocConsumer::switchToHighQualityMode()
{
    const QString local = localPathForFile(mOriginalFileItem);
    // With the file already local there is nothing to wait for: the album leaves full screen, the
    // PDF is loaded and its view takes over.
    if (ZorvFileSystemUtility::isFileExist(local)) {
        mImageAlbum->exitFullScreen();
        openDocWithWebView(local);
        webViewEnterFullScreen();
        return;
    }
    mIsStartDownload = true;
    mIsCancelHighQualitySwith = false;
    // Blocks further switching until the download ends or is cancelled.
    // onCancelSwitchToHighQuality also reads it, and does nothing while switching is allowed.
    mCanSwitchMode = false;
    mOriginalInFlight = true;
    if (controller())
        controller()->setProgress(0, 0);
    addSwitchProgressView(false);
    downloadFile(mOriginalFileItem);
    startDownloadListen();
    mImageAlbum->setSwitchItemEnabled(false);
}

// Takes back a switch whose download is still running. Leaving the album's full screen calls this
// too, so it returns early when switching is allowed, which is taken to mean that there is nothing
// to cancel.
void DocConsumer::onCancelSwitchToHighQuality()
{
    if (mCanSwitchMode || mDocMode == NoConversion)
        return;
    cancelDownloadWithFile(mOriginalFileItem);
    // Lowered so that an end already on its way is ignored and does not open the original after
    // the cancel.
    mOriginalInFlight = false;
    removeSwitchProgressView();
    mCanSwitchMode = true;
    mDocMode = Pages;
    setSwitchTitles(kHigh);
    stopDownloadListen();
    mImageAlbum->setSwitchItemEnabled(true);
}

// Runs some time after the album went full screen, so it checks again that the album is still
// there. It switches only to a local original and never starts a download for it. A large file
// still brings up the question, because the call goes through albumSwitchDocMode. The flag then
// drops whatever the outcome, and onClickBackBtn raises it again.
void DocConsumer::automaticSwitchToHighQuality()
{
    const bool cached = ZorvFileSystemUtility::isFileExist(localPathForFile(mOriginalFileItem));
    if (mTryAutoHighQuality && cached && mImageAlbum->isFullScreen())
        albumSwitchDocMode(mImageAlbum);
    mTryAutoHighQuality = false;
}

QWidget *DocConsumer::topView() const
{
    ZorvViewController *top = ZorvUIManager::getNavigationControllerTopViewController();
    return top ? top->view() : mImageAlbum->view();
}

void DocConsumer::addSwitchTipView()
{
    // One question at a time: a repeated tap on the switch leaves the panel that is already up.
    if (mSwitchTipView)
        return;
    QWidget *top = topView();
    auto *panel = new QWidget(top);
    panel->setObjectName(QStringLiteral("switchTip"));
    panel->setGeometry(QRect(QPoint((top->width() - kPanelSize.width()) / 2, (top->height() - kPanelSize.height()) / 2),
                             kPanelSize));
    panel->setStyleSheet(QStringLiteral("#switchTip { background: rgba(0, 0, 0, %1); border-radius: 6px; }")
                             .arg(kPanelColor.alpha()));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *text = new QLabel(QStringLiteral("该文档有点大，打开可能不稳定\n确定切换预览模式？"), panel);
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(10, 30, kPanelSize.width() - 20, 60);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(ZorvView::systemFont(16));
    text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    mTipOk = imageButton(panel, QStringLiteral("doc_switch_ok"), QStringLiteral("doc_switch_ok_hover"), QRect(24, 115, 100, 36));
    mTipCancel = imageButton(panel, QStringLiteral("doc_switch_cancel"), QStringLiteral("doc_switch_cancel_hover"),
                             QRect(144, 115, 100, 36));
    connect(mTipOk, &QPushButton::clicked, this, [this] { onSwitchDocMode(); });
    connect(mTipCancel, &QPushButton::clicked, this, [this] { cancelSwitch(); });
    panel->show();
    panel->raise();
    mSwitchTipView = panel;
}

void DocConsumer::cancelSwitch()
{
    removeSwitchTipView();
}

void DocConsumer::removeSwitchTipView()
{
    ZorvDismissal::remove(mSwitchTipView);
    // Cleared at once, since addSwitchTipView builds no new panel while this pointer is set.
    mSwitchTipView.clear();
}

// The switch's progress panel, or (loading) the original's loading panel in the same place.
void DocConsumer::addSwitchProgressView(bool loading)
{
    QWidget *top = topView();
    if (!mSwitchProgressView) {
        mSwitchProgressView = new DownloadProgressView(QRect(QPoint(0, 0), kPanelSize), top);
        mSwitchProgressView->setStyleSheet(QString());
        mSwitchProgressView->setPanelColor(kPanelColor);
        mSwitchCancel = imageButton(mSwitchProgressView, QStringLiteral("doc_switch_cancel"),
                                    QStringLiteral("doc_switch_cancel_hover"), QRect(84, 130, 100, 36));
    }
    // The panel may be left from an earlier call, and the top view may have changed since. Setting
    // a parent hides a widget, which is why the panel is shown again at the end.
    mSwitchProgressView->setParent(top);
    mSwitchProgressView->move((top->width() - kPanelSize.width()) / 2, (top->height() - kPanelSize.height()) / 2);
    mSwitchProgressView->setActivityHidden(!loading);
    mSwitchProgressView->setProgressHidden(loading);
    // The spinner or the bar, the tip under it and the cancel button under that, together in the
    // panel's middle.
    constexpr int kSpinner = 45, kTipHeight = 20, kGap = 14;
    const int first = loading ? kSpinner : int(DownloadProgressView::kBarHeight);
    const QRect cancel = mSwitchCancel->geometry();
    // Centres the stack of indicator, tip and button. With the spinner and a button 36 high it is
    // 45 + 14 + 20 + 14 + 36 = 129, so a panel 200 high would give y = 35, the tip at 94 and the
    // button at 128.
    const int y = (kPanelSize.height() - (first + kGap + kTipHeight + kGap + cancel.height())) / 2;
    mSwitchProgressView->setActivityFrame(QRect((kPanelSize.width() - kSpinner) / 2, y, kSpinner, kSpinner));
    mSwitchProgressView->setProgressCenter(QPointF(kPanelSize.width() / 2.0, y + first / 2.0));
    mSwitchProgressView->setTipLabelFrame(QRect(0, y + first + kGap, kPanelSize.width(), kTipHeight),
                                          QStringLiteral("正在切换模式..."));
    mSwitchCancel->move(cancel.x(), y + first + kGap + kTipHeight + kGap);
    mSwitchProgressView->setProgress(0, 0);
    // The button is reused with its panel. Without this the connections of an earlier call would
    // fire as well, and one tap would run both the loading and the download action.
    mSwitchCancel->disconnect(this);
    // Its cancel takes the panel away: a second tap there reaches nothing under it.
    connect(mSwitchCancel, &QPushButton::clicked, this, [this] { ZorvDismissal::fadeOut(mSwitchProgressView); });
    // While the PDF loads its download is over, so cancelling means switching back to the pages.
    // During the download the transfer itself has to be stopped.
    if (loading)
        connect(mSwitchCancel, &QPushButton::clicked, this, [this] { onSwitchDocMode(); });
    else
        connect(mSwitchCancel, &QPushButton::clicked, this, [this] { onCancelSwitchToHighQuality(); });
    mSwitchProgressView->show();
    mSwitchProgressView->raise();
}

void DocConsumer::removeSwitchProgressView()
{
    // Deferred because the panel's own cancel button can lead here, and it must outlive its click.
    // The pointers are cleared right away, so the next switch builds a new panel and the progress
    // callbacks no longer see this one.
    if (mSwitchProgressView)
        mSwitchProgressView->deleteLater();
    mSwitchProgressView.clear();
    mSwitchCancel.clear();
}

// ---- the original

void DocConsumer::openDocWithWebView(const QString &localPath)
{
    if (!mWebView) {
        mWebView = ZorvPdfView::create(view());
        if (mWebView) {
            mWebView->viewport()->installEventFilter(this);
            // Allows the loading panel once for this PDF view: the first Loading status uses it
            // up, and later loads show no panel.
            mShowWebViewLoading = true;
            connect(mWebView, &ZorvPdfView::statusChanged, this, [this](ZorvPdfView::Status status) {
                if (status == ZorvPdfView::Status::Loading && mDocMode != NoConversion && mShowWebViewLoading) {
                    addSwitchProgressView(true);
                    mShowWebViewLoading = false;
                } else if (status == ZorvPdfView::Status::Ready || status == ZorvPdfView::Status::Error) {
                    if (mDocMode != NoConversion && mSwitchProgressView && mSwitchProgressView->isVisible())
                        removeSwitchProgressView();
                }
            });
        }
    }
    if (mWebView) {
        // After full screen the view may still have another parent and is brought back here.
        // During full screen it must stay where it is.
        if (mWebView->parentWidget() != view() && !mInFullScreen)
            mWebView->setParent(view());
        mWebView->setGeometry(QRect(QPoint(0, 0), view()->size()));
        mWebView->show();
        mWebView->raise();
        // A view that is already Ready keeps its document, so switching back and forth does not
        // load the file again.
        if (mWebView->status() != ZorvPdfView::Status::Ready)
            mWebView->load(localPath);
    }
    // A PDF that does not open, or no renderer to open it, shows the error label instead.
    if (!mWebView || mWebView->status() == ZorvPdfView::Status::Error) {
        if (!mPdfErrorLabel) {
            mPdfErrorLabel = new QLabel(QString::fromUtf8(kErrorText), view());
            mPdfErrorLabel->setTextFormat(Qt::PlainText);
            mPdfErrorLabel->setAlignment(Qt::AlignCenter);
            mPdfErrorLabel->setFont(ZorvView::systemFont(16));
            mPdfErrorLabel->setStyleSheet(QStringLiteral("background: black; color: white;"));
        }
        mPdfErrorLabel->setGeometry(QRect(QPoint(0, 0), view()->size()));
        mPdfErrorLabel->show();
        mPdfErrorLabel->raise();
    }
}

// Connects the toolbar's buttons once, as soon as the toolbar exists. A second connection would
// run onSwitchDocMode twice for one tap, and the mode would flip there and back.
void DocConsumer::wireToolbar()
{
    if (mToolbarWired || !toolbar())
        return;
    mToolbarWired = true;
    const auto items = toolbar()->items();
    // The items act by themselves; the band filter covers the band while the toolbar is hidden.
    connect(items.first()->button(), &QPushButton::clicked, this, [this] { onClickBackBtn(); });
    if (modeSwitchItem() && modeSwitchItem()->button())
        connect(modeSwitchItem()->button(), &QPushButton::clicked, this, [this] {
            if (mCanSwitchMode)
                onSwitchDocMode();
        });
}

void DocConsumer::webViewEnterFullScreen()
{
    if (!mWebView || !enterFullScreenOnTap(mWebView))
        return;
    // Done on each entry because the toolbar may not have existed before; later calls return at
    // once.
    wireToolbar();
    if (mDocMode == HighQuality)
        setSwitchModeItemTitle(kNormal);
    setTitle(mOriginalFileItem ? mOriginalFileItem->mName : QString());
}

void DocConsumer::onClickBackBtn()
{
    // Leaving the original with back returns to the pages, not full screen.
    if (mInFullScreen && mDocMode != NoConversion) {
        mDocMode = Pages;
        setSwitchTitles(kHigh);
        mTryAutoHighQuality = true;
    }
    // The test above has to come before this call, since leaving full screen clears mInFullScreen.
    PhotoConsumer::onClickBackBtn();
    // Keeps an original that is still being downloaded from opening by itself after the user has
    // gone back.
    mIsCancelHighQualitySwith = true;
    mTryAutoHighQuality = true;
}

void DocConsumer::onExitFullScreen()
{
    mInFullScreen = false;
    if (mDocMode == NoConversion) {
        if (mWebView) {
            // Setting the parent hides the view and it needs the frame of its new parent, so the
            // geometry and show must follow.
            mWebView->setParent(view());
            mWebView->setGeometry(QRect(QPoint(0, 0), view()->size()));
            mWebView->show();
        }
        return;
    }
    // With pages to return to, the PDF view is only hidden. It keeps its loaded document, and the
    // next switch can show it without loading.
    mCanSwitchMode = isRenderable(mOriginalFileItem);
    removeSwitchProgressView();
    if (mWebView)
        mWebView->hide();
}

// Taps on the original: a tap opens it full screen or toggles the toolbar; in full screen the
// toolbar's band leaves (back, x 10 to 50) or switches (x beyond 900) while the toolbar is hidden.
bool DocConsumer::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on the guide takes it away and keeps the toolbar shown. The guide goes out of sight at
    // once and is deleted after the press it is receiving.
    if (mGuideView && watched == mGuideView && event->type() == QEvent::MouseButtonPress) {
        ZorvDismissal::remove(mGuideView);
        mGuideView.clear();
        // Remembered for onDidTapImageAlbum, which brings the toolbar back once if the album has
        // hidden it in the meantime.
        mNeedShowToolbar = true;
        if (mImageAlbum->isToolbarHide())
            mImageAlbum->showToolbar();
        return true;
    }
    if (!mWebView || watched != mWebView->viewport())
        return PhotoConsumer::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        // The event's position is relative to the viewport, while the band is measured from the
        // top of the whole PDF view.
        const QPoint p = mWebView->viewport()->mapTo(mWebView, e->position().toPoint());
        mWebTap.press(e);
        if (mInFullScreen && p.y() < kBandHeight) {
            // A press in the band must not count as a tap on the page when it is released. In full
            // screen a press there at x 30 goes back, one at x 950 switches if that is allowed,
            // and one at x 500 does neither.
            mWebTap.cancel();
            if (p.x() >= 10 && p.x() <= 50) {
                onClickBackBtn();
                return true;
            }
            if (p.x() > 900 && mCanSwitchMode) {
                onSwitchDocMode();
                return true;
            }
        }
        // The press is only noted and still reaches the PDF view, which needs it for its own
        // handling.
        return false;
    }
    if (event->type() == QEvent::MouseMove)
        mWebTap.move(static_cast<QMouseEvent *>(event));
    // Only a release that mWebTap still accepts as a tap is acted on and kept from the PDF view.
    // Other releases pass through.
    if (event->type() == QEvent::MouseButtonRelease && mWebTap.isPressed()
        && mWebTap.release(static_cast<QMouseEvent *>(event))) {
        webViewEnterFullScreen();
        return true;
    }
    return false;
}

// ---- full screen of the pages

void DocConsumer::albumEnterToFullScreen(QFImageAlbum *)
{
    // Only a PDF with converted pages has the switch toolbar, so the guide and the automatic
    // switch are for it alone.
    if (mDocMode == NoConversion || mImageAlbum->toolbarMode() != QFImageAlbum::kToolbarModeSwitch)
        return;
    const QString key = QString::fromLatin1(kGuideKey);
    // The stored string only marks that the guide has been shown, and just its presence counts.
    // The first entry shows the guide, and later ones start the delay before the automatic switch.
    // The timer is bound to this object and does not fire once it is destroyed.
    if (!ZorvFileSystemUtility::getPersistStringForKey(key).isNull()) {
        QTimer::singleShot(ZorvTimeScale::scaledMs(kAutoSwitchSeconds), this, [this] { automaticSwitchToHighQuality(); });
        return;
    }
    ZorvFileSystemUtility::persistString(key, key);
    auto *guide = new ZorvImageView(ZorvImage::named(QStringLiteral("doc_switch_guide")), mImageAlbum->view());
    guide->setObjectName(QStringLiteral("docSwitchGuide"));
    guide->setGeometry(0, -20, 1024, 768);
    // The guide has to receive the mouse itself, because the event filter removes it on a press.
    guide->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    guide->installEventFilter(this);
    guide->show();
    guide->raise();
    // The album shows its toolbar once it has told of the full screen: the guide lies over that too.
    QTimer::singleShot(0, guide, [guide] { guide->raise(); });
    mGuideView = guide;
    // A user who is still reading the guide is not switched away from the pages.
    mTryAutoHighQuality = false;
}

void DocConsumer::onDidTapImageAlbum()
{
    if (mNeedShowToolbar) {
        if (mImageAlbum->isToolbarHide())
            mImageAlbum->showToolbar();
        mNeedShowToolbar = false;
    }
}

void DocConsumer::albumWillExitFromeFullScreen(QFImageAlbum *album)
{
    PhotoConsumer::albumWillExitFromeFullScreen(album);
    // The base has done its part by now; a switch download still running is cancelled so that it
    // cannot open the original over the small view.
    onCancelSwitchToHighQuality();
    // The guide pointer becomes null with the deletion, so the destructor and the event filter
    // find nothing left.
    delete mGuideView.data();
}
