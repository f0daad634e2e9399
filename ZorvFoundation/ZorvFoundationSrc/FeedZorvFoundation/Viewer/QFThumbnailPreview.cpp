#include "QFThumbnailPreview.h"

#include "File.h"
#include "QFDownloadCenter.h"
#include "QFDownloadRet.h"
#include "QFImageAlbum.h"
#include "ZorvFoundationLog.h"
#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvScrollView.h"

#include <QFile>

namespace {
// A background from a picture file, or from a bundle image of that name.
ZorvImageView *backgroundView(const QString &path, const QRect &frame)
{
    auto *view = new ZorvImageView;
    view->setGeometry(frame);
    if (!path.isEmpty() && QFile::exists(path))
        view->setImageWithContentsOfFile(path);
    else if (!path.isEmpty())
        view->setImage(ZorvImage::named(path));
    return view;
}
} // namespace

QFThumbnailPreview::QFThumbnailPreview(QObject *parent)
    : ZorvViewController(parent)
{
}

QFThumbnailPreview::~QFThumbnailPreview()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

void QFThumbnailPreview::loadView()
{
    setView(new QWidget);
    if (!mThumbnailScrollView) {
        mThumbnailScrollView = new ZorvScrollView(view());
        mThumbnailScrollView->setScrollDirections(Qt::Horizontal);
        mThumbnailScrollView->setShowsHorizontalScrollIndicator(false);
        mThumbnailScrollView->setShowsVerticalScrollIndicator(false);
    }
    connect(mThumbnailScrollView, &ZorvScrollView::didEndDragging, this, [this](bool) { loadVisible(); });
    connect(mThumbnailScrollView, &ZorvScrollView::didEndDecelerating, this, [this] { loadVisible(); });
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification), [this](const ZorvNotification &n) {
            if (auto ret = QFDownloadRet::fromNotification(n))
                downloadComplete(ret);
        });
}

void QFThumbnailPreview::setScrollSize(const QSize &size)
{
    mScrollSize = size;
    view()->setGeometry(QRect(QPoint(0, 0), size));
    mThumbnailScrollView->setGeometry(QRect(QPoint(0, 0), size));
}

void QFThumbnailPreview::setFileItemList(const QList<std::shared_ptr<File>> &list)
{
    view();
    const qsizetype first = mFileItemList.size();
    mFileItemList = list;
    // As tall as the active background, which reaches below the tiles.
    mThumbnailScrollView->setContentSize(
        QSize(kTileWidth * int(list.size()), QFThumbnailPreviewCell::kActiveBackgroundFrame.bottom() + 1));
    for (qsizetype i = first; i < list.size(); ++i) {
        auto *tile = new QFThumbnailPreviewCell(QFDownloadCenter::thumbnailPathForFile(list[i]), qint32(i),
                                                mThumbnailScrollView->contentView());
        tile->setBGActiveView(backgroundView(mThumbnailbackgroundPathActive, QFThumbnailPreviewCell::kActiveBackgroundFrame));
        tile->setBGView(backgroundView(mThumbnailbackgroundPath, QFThumbnailPreviewCell::kBackgroundFrame));
        tile->setDelegate(this);
        tile->setGeometry(kTilePitch * int(i), 0, kTileWidth, kTileHeight);
        tile->show();
        mImageArray.append(tile);
    }
}

void QFThumbnailPreview::setActiveIndex(qint32 index, bool movement)
{
    if (index == mActiveIndex || index < 0 || index >= mFileItemList.size() || index >= mImageArray.size())
        return;
    if (mActiveIndex >= 0 && mActiveIndex < mImageArray.size())
        mImageArray[mActiveIndex]->setActivity(false);
    mImageArray[index]->setActivity(true);
    mImageArray[index]->raise();
    mActiveIndex = index;
    if (movement)
        insureThumbnailVisible();
    if (mAlbum)
        mAlbum->slideToIndex(index, false);
    loadVisible();
}

void QFThumbnailPreview::touchThumbnailWithIndex(qint32 index)
{
    setActiveIndex(index, true);
}

void QFThumbnailPreview::setOffsetTo(const QPoint &offset, bool animated)
{
    mThumbnailScrollView->setContentOffset(offset, animated);
}

void QFThumbnailPreview::insureThumbnailVisible()
{
    if (mActiveIndex < 0 || mActiveIndex >= mImageArray.size())
        return;
    // From where the strip is going: a move still under way counts as made, so that quick changes
    // of the active tile each go one page on from the last.
    const int x0 = mThumbnailScrollView->destinationOffset().x();
    const int W = mThumbnailScrollView->width();
    const QRect tile = mImageArray[mActiveIndex]->geometry();
    int offset;
    if (tile.x() > x0 + W - tile.width()) {
        downloadThumbnail(quint32(mActiveIndex), kPageRequest);
        offset = x0 + W - tile.width();
    } else if (tile.x() < x0) {
        downloadThumbnail(quint32(std::max(mActiveIndex - kPageRequest, 0)), kPageRequest);
        offset = x0 - W;
    } else {
        return;
    }
    // A page step alone can leave the tile out of view (one page back from a tile that starts just
    // before the left edge puts it just past the right one): the step is held so that the tile and
    // its active frame stand whole in view.
    const QRect frame = QFThumbnailPreviewCell::kActiveBackgroundFrame.translated(tile.topLeft());
    if (frame.width() <= W)
        offset = std::clamp(offset, frame.right() + 1 - W, frame.left());
    offset = std::min(offset, mThumbnailScrollView->contentSize().width() - W);
    offset = std::max(offset, 0);
    mThumbnailScrollView->setContentOffset(QPoint(offset, 0), true);
}

// The range starts at the first tile in view; it reaches 8 tiles further unless the active tile
// lies within 5 tiles past it (the comparison is unsigned, so no active tile gives the long range).
QPair<quint32, quint32> QFThumbnailPreview::visibleRange(double offsetX) const
{
    const double W = mThumbnailScrollView->width();
    const auto first = quint32(offsetX / kThumbSide);
    const auto count = quint32((offsetX + W) / kThumbSide - first + 1);
    qCDebug(lcAlbum, "Cur:%d, Range:%d, %d\n", mActiveIndex, int(first), int(count));
    const bool near = first + count + 5 > quint32(mActiveIndex);
    return {first, near ? count : count + 8};
}

void QFThumbnailPreview::loadVisible()
{
    const auto [first, length] = visibleRange(mThumbnailScrollView->contentOffset().x());
    downloadThumbnail(first, length);
}

void QFThumbnailPreview::downloadThumbnail(quint32 start, quint32 length)
{
    for (quint32 i = start; i < start + length && i < quint32(mFileItemList.size()); ++i) {
        const std::shared_ptr<File> &file = mFileItemList[qsizetype(i)];
        if (!file || file->mThumb.isEmpty() || QFDownloadCenter::isThumbnailExistForFile(file))
            continue;
        const QString url = QFDownloadCenter::thumbURLForBase(file->mThumb, QSizeF(kThumbSide, kThumbSide));
        file->mThumb = url;
        const QString local = QFDownloadCenter::defaultCenter()->requestThumbWithURL(url);
        if (!local.isEmpty()) {
            auto ret = std::make_shared<QFDownloadRet>();
            ret->mRetCode = 0;
            ret->mDownloadURL = url;
            ret->mLocalPath = local;
            downloadComplete(ret);
        }
    }
}

void QFThumbnailPreview::downloadComplete(const std::shared_ptr<QFDownloadRet> &ret)
{
    if (!ret || ret->mRetCode != 0)
        return;
    for (qsizetype i = 0; i < mFileItemList.size(); ++i) {
        if (mFileItemList[i] && mFileItemList[i]->mThumb == ret->mDownloadURL) {
            refreshIndex(qint32(i));
            return;
        }
    }
}

void QFThumbnailPreview::refreshIndex(qint32 index)
{
    if (index >= 0 && index < mImageArray.size())
        mImageArray[index]->refresh();
}
