/*
 * Shows a category's picture in a frame and opens the category on a tap. The constructor starts
 * listening for finished downloads, and initView builds the frame and calls updataViewInfo, which
 * takes the picture from disk or requests it. onDownloaded picks this tile's notification out by
 * its address and ends the wait. mRequested marks a request still open, so that the destructor
 * knows whether to cancel one.
 */
#include "TopicImageView.h"

#include "CategoryMenu.h"
#include "QFDownloadCenter.h"
#include "QFDownloadRet.h"
#include "TopicFromExcellentTopicViewController.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

namespace {
// Only addresses of the web are fetched.
QString webUrl(const QString &url)
{
    // Anything else becomes an empty string, which callers treat as no picture.
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")) ? url : QString();
}
} // namespace

TopicImageView::TopicImageView(const QRect &frame, const std::shared_ptr<CategoryMenu> &info, QWidget *parent)
    : QWidget(parent), mInfo(info)
{
    setGeometry(frame);
    ZorvNotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
                                                        [this](const ZorvNotification &n) { onDownloaded(n); });
}

TopicImageView::~TopicImageView()
{
    // The handler captures this, so it must be removed before the tile is gone.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (mRequested && mInfo)
        QFDownloadCenter::defaultCenter()->cancelRequestThumbWithURL(webUrl(mInfo->mImgUrl));
}

void TopicImageView::initView()
{
    if (mFrame || !mInfo)
        return;
    // Ten pixels of border on each side: a 100 by 60 picture gets a 120 by 80 frame and stands at
    // (10, 10).
    const QSize outer(mInfo->mWidth + 20, mInfo->mHeight + 20);
    mFrame = new QWidget(this);
    mFrame->setObjectName(QStringLiteral("TopicImageBkg"));
    mFrame->setGeometry(QRect(QPoint(0, 0), outer));
    auto *bkg = new ZorvImageView(ZorvImage::named(QStringLiteral("itemViewBkg.png")).stretchable(3, 3), mFrame);
    bkg->setObjectName(QStringLiteral("itemViewBkg"));
    bkg->setGeometry(mFrame->rect());
    mImage = new ZorvImageView(mFrame);
    mImage->setObjectName(QStringLiteral("fileImage"));
    mImage->setGeometry((outer.width() - mInfo->mWidth) / 2, (outer.height() - mInfo->mHeight) / 2, mInfo->mWidth,
                        mInfo->mHeight);
    mImage->setContentMode(ZorvImageView::ScaleAspectFit);
    new ZorvTapGestureRecognizer(mImage, [this](ZorvTapGestureRecognizer *) { onDetailInfo(); });
    updataViewInfo();
}

void TopicImageView::updataViewInfo()
{
    const QString url = webUrl(mInfo ? mInfo->mImgUrl : QString());
    if (url.isEmpty())
        return;
    QFDownloadCenter *centre = QFDownloadCenter::defaultCenter();
    if (QFDownloadCenter::isThumbnailExistForURL(url)) {
        showPicture(QFDownloadCenter::thumbnailPathForURL(url));
        return;
    }
    // Needs mFrame, so initView must have run before. A spinner already there is kept on a
    // repeated call.
    if (!mActivity) {
        auto *spinner = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, mFrame);
        spinner->setObjectName(QStringLiteral("imageLoadingActivity"));
        spinner->setAutoFillBackground(true);
        QPalette p = spinner->palette();
        p.setColor(QPalette::Window, Qt::white);
        spinner->setPalette(p);
        spinner->setGeometry(ZorvView::centeredRect(QSize(20, 20), QRectF(mFrame->rect()).center()));
        spinner->show();
        spinner->startAnimating();
        mActivity = spinner;
    }
    mRequested = true;
    const QString held = centre->requestThumbWithURL(url);
    // A path returned at once means that nothing is left to wait for or cancel.
    if (!held.isEmpty()) {
        mRequested = false;
        delete mActivity.data();
        showPicture(held);
    }
}

void TopicImageView::onDownloaded(const ZorvNotification &notification)
{
    const std::shared_ptr<QFDownloadRet> ret = QFDownloadRet::fromNotification(notification);
    const QString url = webUrl(mInfo ? mInfo->mImgUrl : QString());
    // Downloads for other tiles arrive here too and are dropped by their address.
    if (!ret || url.isEmpty() || ret->mDownloadURL != url)
        return;
    mRequested = false;
    // Deleting through the QPointer resets it, so a later updataViewInfo can show a spinner again.
    // A failed download ends here with the picture area left as it was.
    delete mActivity.data();
    if (ret->mRetCode != 0)
        return;
    showPicture(ret->mLocalPath);
}

void TopicImageView::showPicture(const QString &path)
{
    if (mImage && !path.isEmpty())
        mImage->setImageWithContentsOfFile(path);
}

void TopicImageView::onDetailInfo()
{
    if (!mInfo)
        return;
    ZorvUIManager::showViewControllerWithNavigationController(new TopicFromExcellentTopicViewController(mInfo->mName, mInfo),
                                                              true);
}
