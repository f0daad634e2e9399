/*
 * Offers to cache a file that has no preview, stop the caching or open the file in another app,
 * all with one button whose action follows the current status. setFileItem sends two requests for
 * an app to recommend and takes the first status from the cache; the replies decide whether the
 * button is shown. Downloads are started and cancelled through the consumer, which may be null, so
 * each use checks for that.
 */
#include "UnknowFileView.h"

#include "ClippedImageView.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileAdapterInfo.h"
#include "FileConsumer.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvView.h"
#include "ZorvWindow.h"

#include <QLabel>
#include <QPainter>
#include <cmath>

namespace {
constexpr int W = UnknowFileView::kWidth;
const QColor kBackground(107, 107, 107);
const QColor kGreyText(161, 161, 161);
constexpr int kButtonHeight = 49;
constexpr int kButtonGap = 70;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr double kToastSeconds = 1.5;
constexpr int kFailureToast = 228;

// Callers give the horizontal alignment; vertical centring is added here. Plain text format shows
// app names from the replies as written, with no markup read in them.
QLabel *label(const QRect &frame, const QColor &color, qreal size, Qt::Alignment align, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setFont(ZorvView::systemFont(size));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

struct StatusLook {
    const char *title;
    const char *normal;
    const char *hover;
    int width;
};
// Indexed by the status value, so the rows must stay in the order not cached, caching, cached.
const StatusLook kLooks[] = {
    {"该文件不支持在线预览.", "save_to_local_normal.png", "save_to_local_hover.png", 197},
    {"正在缓存...", "stop_normal.png", "stop_hover.png", 197},
    {"文件缓存成功！", "open_with_normal.png", "open_with_hover.png", 217},
};
} // namespace

UnknowFileView::UnknowFileView(const QRect &, QWidget *parent)
    : QWidget(parent)
{
    // Whatever frame is given, the view has its own.
    setGeometry(0, 0, W, kHeight);
    mTitleLabel = label(QRect(0, 118, W, 22), Qt::white, 18, Qt::AlignHCenter, this);
    mTitleLabel->setText(QString::fromUtf8(kLooks[0].title));
    mTipLabel = label(QRect(0, 160, W, 20), kGreyText, 16, Qt::AlignHCenter, this);
    mTipLabel->setText(QStringLiteral("您可以选择缓存到本地后使用其他本地应用打开"));
    mTipLabel->hide();
    mDownloadButton = new ZorvButton(this);
    connect(mDownloadButton, &ZorvButton::clicked, this, &UnknowFileView::download);
    mDownloadButton->hide();
    const QRect bar((W - int(kBarWidth)) / 2, 160, int(kBarWidth), 10);
    mStatusViewBkg = new ZorvImageView(ZorvImage::named(QStringLiteral("file_download_progress_bg.png")), this);
    mStatusViewBkg->setGeometry(bar);
    mProgressSlider = new ClippedImageView(ZorvImage::named(QStringLiteral("file_download_progress")), bar.size(), this);
    mProgressSlider->setGeometry(bar.x(), bar.y(), 0, bar.height());
    mRecommandLabel = label(QRect(0, 490, 370, 20), kGreyText, 16, Qt::AlignRight, this);
    mAppstoreButton = new ZorvButton(this);
    mAppstoreButton->setGeometry(375, 471, 194, 64);
    mAppstoreButton->setImage(ZorvImage::named(QStringLiteral("appstore_normal.png")));
    mAppstoreButton->setImage(ZorvImage::named(QStringLiteral("appstore_hover.png")), ZorvButton::Highlighted);
    connect(mAppstoreButton, &ZorvButton::clicked, this, &UnknowFileView::gotoAppstore);
    mAppstoreButton->hide();
    // The bars show from status 1 on.
    mStatusViewBkg->hide();
    mProgressSlider->hide();
}

UnknowFileView::~UnknowFileView()
{
    // download turns the idle timer off and cancelDownload does not turn it on again, so it is
    // done when the view goes.
    ZorvApplication::setIdleTimerDisabled(false);
}

void UnknowFileView::setFileItem(const std::shared_ptr<File> &file)
{
    mFileItem = file;
    // Without a file neither request is sent and the button stays hidden.
    if (file) {
        FeedZorv *fz = FeedZorv::instance();
        fz->getRecommendApp(file->mName, nullptr, this);
        fz->getFileAdapterInfo(file->mGCId, ZorvScreen::systemVersion(), kScreenWidth, kScreenHeight, nullptr, this);
    }
    checkCurrentStatus();
}

void UnknowFileView::checkCurrentStatus()
{
    changeStatus(isCurrentFileExist() ? Cached : NotCached);
}

bool UnknowFileView::isCurrentFileExist() const
{
    FileConsumer *c = consumer();
    return c && c->isCurrentFileExist();
}

void UnknowFileView::changeStatus(int status)
{
    mCurStatus = status;
    // A status out of range is stored but has no row in kLooks; download does nothing for it.
    if (status < NotCached || status > Cached)
        return;
    const StatusLook &look = kLooks[status];
    mStatusViewBkg->setVisible(status != NotCached);
    mProgressSlider->setVisible(status != NotCached);
    // The tip and the bar both start at y 160, so the tip gives way.
    if (status != NotCached)
        mTipLabel->hide();
    mTitleLabel->setText(QString::fromUtf8(look.title));
    mDownloadButton->setImage(ZorvImage::named(QString::fromLatin1(look.normal)));
    mDownloadButton->setImage(ZorvImage::named(QString::fromLatin1(look.hover)), ZorvButton::Highlighted);
    // Even hidden, the tip gives the button its place: its frame runs from y 160 to 179, so the
    // top is 179 + 1 + 70 = 250.
    const int top = mTipLabel->geometry().bottom() + 1 + kButtonGap;
    mDownloadButton->setGeometry((W - look.width) / 2, top, look.width, kButtonHeight);
    // Equal values fill the bar and leave the title just set alone.
    if (status == Cached)
        setProgress(1, 1, 0);
}

void UnknowFileView::setProgress(quint64 done, quint64 total, qint32 bytesPerSecond)
{
    // A total of 0 gives an empty bar instead of a division by zero. With 512 of 2048 bytes done
    // at 204800 bytes a second, a quarter of the bar is filled and the title reads 25%, 200KB/s.
    mFilledWidth = total == 0 ? 0 : double(done) / double(total) * kBarWidth;
    const QRect g = mProgressSlider->geometry();
    mProgressSlider->setGeometry(g.x(), g.y(), int(std::lround(mFilledWidth)), g.height());
    if (done != total) {
        const double percent = total == 0 ? 0 : double(done) / double(total) * 100;
        mTitleLabel->setText(zformat(QStringLiteral("正在缓存...已完成%.0f%%, %dKB/s"), {percent, bytesPerSecond / 1024}));
    }
}

void UnknowFileView::download()
{
    FileConsumer *c = consumer();
    switch (mCurStatus) {
    case NotCached:
        ZorvApplication::setIdleTimerDisabled(true);
        // Caching first: a copy found at once moves the view on to status 2.
        changeStatus(Caching);
        if (c)
            c->downloadCurrentFile();
        reportDownload();
        break;
    case Caching:
        ZorvApplication::setIdleTimerDisabled(false);
        if (c)
            c->cancelCurrentDownload();
        changeStatus(NotCached);
        break;
    case Cached:
        openLocalFileWithOtherApp(c ? c->currentLocalPath() : QString());
        break;
    default:
        break;
    }
}

void UnknowFileView::downloadFailed()
{
    // A failure that arrives after the user has stopped the download is ignored, so no hint
    // appears for it.
    if (mCurStatus != Caching)
        return;
    ZorvApplication::setIdleTimerDisabled(false);
    changeStatus(NotCached);
    ZorvUIManager::showHintAtCenter(QStringLiteral("文件下载失败，请重试"), kToastSeconds, kFailureToast);
}

void UnknowFileView::cancelDownload()
{
    if (mCurStatus == Caching)
        if (FileConsumer *c = consumer())
            c->cancelCurrentDownload();
}

void UnknowFileView::gotoAppstore()
{
    if (!mAppStoreURL.isEmpty())
        ZorvUrlOpener::openUrl(QUrl(mAppStoreURL));
}

void UnknowFileView::reportDownload()
{
    if (FileConsumer *c = consumer())
        c->reportDownload();
}

QRect UnknowFileView::sheetRect() const
{
    const QRect b = mDownloadButton->geometry();
    // The anchor starts 20 left of the button and at half its height: with the button at y 250,
    // 250 + 24.5 is cut to 274.
    return QRect(b.x() - 20, int(b.y() + 24.5), 32, 32);
}

void UnknowFileView::openLocalFileWithOtherApp(const QString &path)
{
    mOpenIn.toggle(path, mFileItem ? mFileItem->mName : QString(), sheetRect(), this);
}

// The button starts hidden and is shown only here, so it cannot start a download until one of the
// two requests has been answered.
void UnknowFileView::showRecommendationControls()
{
    if (mCurStatus != Cached)
        mTipLabel->show();
    mDownloadButton->show();
}

void UnknowFileView::getRecommendAppRet(qint32 retCode, const QString &name, const QString &downloadUrl, void *)
{
    // The flag is cleared once the adapter reply names an app, so a later answer here cannot
    // replace that one.
    if (retCode != 0 || !mResponseToRecommend || name.isEmpty())
        return;
    mRecommandLabel->setText(zformat(QStringLiteral("我们推荐您使用%@打开该文件"), {name}));
    mAppStoreURL = downloadUrl;
    mAppstoreButton->show();
    showRecommendationControls();
}

void UnknowFileView::getFileAdapterInfoRet(qint32 retCode, const std::shared_ptr<FileAdapterInfo> &info, void *)
{
    // Name and link are both needed for this recommendation to win. It then overwrites one that
    // came earlier and shuts out a later getRecommendAppRet, so it holds whichever reply comes
    // first.
    if (retCode == 0 && info && !info->mAppName.isEmpty() && !info->mRefererUrl.isEmpty()) {
        mRecommandLabel->setText(zformat(QStringLiteral("我们推荐您使用%@"), {info->mAppName}));
        mAppStoreURL = info->mRefererUrl;
        mAppstoreButton->show();
        mDownloadButton->hide();
        mResponseToRecommend = false;
        return;
    }
    if (!mResponseToRecommend)
        return;
    // A failed or incomplete reply still shows the button, so the file can be cached without a
    // recommendation.
    showRecommendationControls();
}

void UnknowFileView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The labels have transparent backgrounds, so this grey shows behind their text.
    p.fillRect(rect(), kBackground);
}
