/*
 * Shows one file's thumbnail as a whole tile. The constructor asks the download centre for a sized
 * version of the picture and displays it at once if a local path comes back. Otherwise the URL is
 * kept as pending, and a later notification, matched by URL, delivers the picture.
 */
#include "CompoundedListingImageView.h"

#include "PopularItemData.h"
#include "QFDownloadCenter.h"
#include "TileServices.h"
#include "WfFile.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"

CompoundedListingImageView::CompoundedListingImageView(const std::shared_ptr<ModelFrameInfo> &info,
                                                       const std::shared_ptr<PopularItemData> &data, QWidget *parent)
    : CompoundedListingSubView(info, parent), mPopularData(data)
{
    if (info)
        setGeometry(info->frame().toRect());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(239, 239, 239));
    setPalette(pal);
    mImageView = new ZorvImageView(this);
    mImageView->setObjectName(QStringLiteral("imageView"));
    mImageView->setContentMode(ZorvImageView::ScaleAspectFill);
    mImageView->setGeometry(rect());
    // Registered before the request below, so that a result posted while the request is being made
    // is not missed.
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
        [this](const ZorvNotification &n) { downloadCompleted(QFDownloadRet::fromNotification(n)); });
    const std::shared_ptr<WfFile> file = mPopularData ? mPopularData->mWfFile : nullptr;
    if (!file || !TileServices::isWebUrl(file->mThumb))
        return;
    // The sized URL is written back to the shared WfFile, because downloadCompleted compares
    // incoming results with file->mThumb.
    file->mThumb = QFDownloadCenter::thumbURLForBase(file->mThumb, 104);
    const QString local = QFDownloadCenter::defaultCenter()->requestThumbWithURL(file->mThumb);
    if (!local.isEmpty())
        mImageView->setImageWithContentsOfFile(local);
    else
        mRequested = file->mThumb;
}

CompoundedListingImageView::~CompoundedListingImageView()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    // Still set only if no matching result has arrived, so an answered request is not cancelled.
    if (!mRequested.isEmpty())
        QFDownloadCenter::defaultCenter()->cancelRequestThumbWithURL(mRequested);
}

void CompoundedListingImageView::downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret)
{
    const std::shared_ptr<WfFile> file = mPopularData ? mPopularData->mWfFile : nullptr;
    if (!ret || !file || ret->mDownloadURL != file->mThumb)
        return;
    // Cleared before the result code is checked: a failed download is finished too and needs no
    // cancelling.
    if (ret->mDownloadURL == mRequested)
        mRequested.clear();
    if (ret->mRetCode == 0)
        mImageView->setImageWithContentsOfFile(ret->mLocalPath);
}
