/*
 * Reads the photo library into an ordered list of PhotoItem records and shows them as rows of
 * tiles. Batches arrive in onScan, which appends records and reloads the list; the list then asks
 * cellForRow for rows, and each row built queues thumbnail reads on mPool. Finished reads return
 * through the application object's event loop to thumbnailRead, which stores the image, repaints
 * the tile and drops images of distant rows. mScanYield links the two flows: every hold taken on
 * it needs one release, or the later batches stay behind the reads.
 */
#include "LocalPhotoListViewController.h"

#include "UploadTipView.h"
#include "ZorvAppLog.h"
#include "ZorvListCell.h"
#include "ZorvTimeScale.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr int kTipHeight = 40;
constexpr int kKeepRows = 2; // rows around the screen that keep their thumbnails
constexpr int kScanBatch = 512; // photos a later scan batch brings
} // namespace

LocalPhotoListViewController::LocalPhotoListViewController(const QSize &viewSize, const QSize &photoItemSize,
                                                           QObject *parent)
    : ZorvViewController(parent)
    , mViewSize(viewSize)
    , mPhotoItemSize(photoItemSize)
{
    mPhotoItemArray.reserve(50);
    // Never below one, because row counts, row height and column widths divide by it.
    mPhotoNumberPreLine = photoItemSize.width() > 0 ? qMax(1, viewSize.width() / photoItemSize.width()) : 1;
    // Makes the gap between rows equal to the gap between columns. A 320 wide view with 75 x 60
    // tiles has 4 columns of 80, so a gap of 5 and rows of 80 - 75 + 60 = 65.
    mLineHeight = viewSize.width() / mPhotoNumberPreLine - photoItemSize.width() + photoItemSize.height();
    mPool.setMaxThreadCount(kThumbnailThreads);
}

LocalPhotoListViewController::~LocalPhotoListViewController()
{
    // Reads in flight hand their result to the application object and find this grid gone.
    mPool.clear();
    // clear() only removes reads that have not started; this blocks until the running ones, at
    // most kThumbnailThreads, have ended.
    mPool.waitForDone();
    // Reads that were cleared never release their hold: a scan waiting behind them stops.
    if (mScanYield)
        mScanYield->cancel();
}

void LocalPhotoListViewController::loadView()
{
    auto *list = new ZorvListView;
    list->setObjectName(QStringLiteral("photoGrid"));
    list->setGeometry(0, 0, mViewSize.width(), mViewSize.height());
    list->setRowHeight(mLineHeight);
    list->setAutoFillBackground(true);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Window, Qt::white);
    list->setPalette(pal);
    list->setDataSource(this);
    list->setDelegate(this);
    setView(list);
}

ZorvListView *LocalPhotoListViewController::tableView()
{
    // The cast holds because loadView installs a ZorvListView as the view.
    return static_cast<ZorvListView *>(view());
}

void LocalPhotoListViewController::viewDidLoad()
{
    // With this object as the timer's context, the call is dropped if the grid is destroyed before
    // the delay ends.
    QTimer::singleShot(ZorvTimeScale::scaledMs(kLoadDelaySeconds), this, [this] { getLibPhoto(); });
}

void LocalPhotoListViewController::getLibPhoto()
{
    // Read once for the life of the grid.
    if (mScanStarted)
        return;
    mScanStarted = true;
    // The rows on screen and those kept around them come first; the rest follows in batches.
    const int screenRows = mLineHeight > 0 ? (mViewSize.height() + mLineHeight - 1) / mLineHeight : 1;
    mScanYield = std::make_shared<ZorvPhotoLibrary::ScanYield>();
    // Taken before the scan starts, so that the second batch cannot slip in before the first rows
    // have queued their reads.
    mScanYield->hold();
    mFirstBatchHeld = true;
    // The first batch is the view's height rounded up to whole rows, plus kKeepRows. A height of
    // 700 with rows of 80 gives 9 rows, so with 4 photos a line (9 + 2) * 4 = 44 photos.
    ZorvPhotoLibrary::scanPhotosInBatches(
        this, (screenRows + kKeepRows) * mPhotoNumberPreLine, kScanBatch,
        [this](const ZorvPhotoLibrary::PhotoScan &scan, bool last) { onScan(scan, last); }, mScanYield);
}

void LocalPhotoListViewController::onScan(const ZorvPhotoLibrary::PhotoScan &scan, bool last)
{
    if (scan.error != 0) {
        // A failed scan counts as loaded too, and libraryLoaded is still emitted, so listeners are
        // not left waiting.
        mLoaded = true;
        qCWarning(lcUploadScreens) << "Group enumeration Error =" << scan.error;
        if (scan.error == ZorvPhotoLibrary::kDataUnavailable)
            showTip(QStringLiteral("无法查看本地相册"));
        else if (scan.error == ZorvPhotoLibrary::kAccessDenied)
            showTip(QStringLiteral("请至设置--定位服务中允许OmbrixPellivo使用定位服务"));
        else
            qCWarning(lcUploadScreens) << "!message";
        releaseFirstBatchHold();
        Q_EMIT libraryLoaded();
        return;
    }
    // Only the record is made here; mImage stays null until a row that needs it is built.
    for (const auto &photo : scan.photos) {
        auto item = std::make_shared<PhotoItem>();
        item->mAssetUrl = photo.url;
        item->mPath = photo.path;
        item->mPixelSize = photo.size;
        mPhotoItemArray.append(item);
    }
    // Photos only ever join at the end, so the rows above keep their tiles' places.
    if (!scan.photos.isEmpty())
        tableView()->reloadData();
    // The rows on screen have asked for their thumbnails by now: those reads hold the scan instead.
    releaseFirstBatchHold();
    if (!last)
        return;
    mLoaded = true;
    qCDebug(lcUploadScreens) << "   .....group == nil,stop";
    // Decided on the last batch only, since the total is not known before it.
    if (mPhotoItemArray.isEmpty())
        showTip(QStringLiteral("您的相册库没有照片"));
    Q_EMIT libraryLoaded();
}

void LocalPhotoListViewController::releaseFirstBatchHold()
{
    // onScan calls this for every batch, but the hold was taken once. Without the flag, later
    // batches would release holds that belong to thumbnail reads.
    if (mFirstBatchHeld) {
        mFirstBatchHeld = false;
        mScanYield->release();
    }
}

void LocalPhotoListViewController::showTip(const QString &text)
{
    // Only one tip exists at a time; the pointer is null if there was none or its widget is
    // already gone.
    delete mTipView.data();
    const int w = mViewSize.width(), h = mViewSize.height();
    mTipView = UploadTipView::create(view(), QRect(30, h / 2 - 40, w - 60, kTipHeight), text);
}

int LocalPhotoListViewController::numberOfRows(ZorvListView *)
{
    // Rounds up so that a part-filled last row counts: 9 photos at 4 a line give (9 + 3) / 4 = 3
    // rows, and no photos give 0.
    return int((mPhotoItemArray.size() + mPhotoNumberPreLine - 1) / mPhotoNumberPreLine);
}

ZorvListCell *LocalPhotoListViewController::cellForRow(ZorvListView *list, int row)
{
    auto *cell = new ZorvListCell;
    cell->setSelectionStyle(ZorvListCell::SelectionStyle::None);
    cell->resize(list->width(), mLineHeight);
    // Kept fractional so that rounding errors do not add up across the row. A width of 322 with 4
    // columns gives 80.5, and centres at 40 for the first and 282 for the last.
    const double column = double(mViewSize.width()) / mPhotoNumberPreLine;
    for (int i = 0; i < mPhotoNumberPreLine && row * mPhotoNumberPreLine + i < mPhotoItemArray.size(); ++i) {
        const PhotoItemRef &item = mPhotoItemArray.at(row * mPhotoNumberPreLine + i);
        const QPoint centre(qRound((i + 0.5) * column), mLineHeight / 2);
        const QRect frame(centre - QPoint(mPhotoItemSize.width() / 2, mPhotoItemSize.height() / 2), mPhotoItemSize);
        auto *tile = new PhotoItemView(frame, item, cell);
        // A rebuilt row replaces the entry of its photo. The QPointer turns null when the cell
        // deletes the tile, so stale entries do no harm in tileFor.
        mTiles.insert(item.get(), tile);
    }
    requestThumbnails(row);
    // Reads one row ahead. Past the last photo the index check in requestThumbnails ends the call
    // at once.
    requestThumbnails(row + 1);
    return cell;
}

void LocalPhotoListViewController::cellDidLeave(ZorvListView *list, ZorvListCell *cell)
{
    ZorvListDataSource::cellDidLeave(list, cell);
    dropFarThumbnails();
}

void LocalPhotoListViewController::requestThumbnails(int row)
{
    const int side = qMax(mPhotoItemSize.width(), mPhotoItemSize.height());
    for (int i = 0; i < mPhotoNumberPreLine; ++i) {
        const int index = row * mPhotoNumberPreLine + i;
        // Indexes only grow within a row, so the first one past the end finishes it.
        if (index < 0 || index >= mPhotoItemArray.size())
            return;
        const PhotoItemRef item = mPhotoItemArray.at(index);
        // Keeps one read per photo in flight. A read that gave a null image is tried again when
        // the row is next requested.
        if (!item->mImage.isNull() || item->mLoading)
            continue;
        item->mLoading = true;
        QPointer<LocalPhotoListViewController> self(this);
        const QString path = item->mPath;
        // Taken when the read is queued, not when it runs: onScan drops the first batch's hold
        // right after the reload, while reads may still be waiting in the pool.
        if (mScanYield)
            mScanYield->hold();
        // The worker uses only its copies of the path and side. The captured item keeps the record
        // alive, and its fields are changed only in the posted call.
        mPool.start([self, item, path, side, yield = mScanYield] {
            const QImage image = ZorvPhotoLibrary::squareThumbnail(path, side);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, item, image] {
                    if (self)
                        self->thumbnailRead(item, image);
                },
                Qt::QueuedConnection);
            // After the result is posted, so that a batch the scan then hands over comes behind it.
            if (yield)
                yield->release();
        });
    }
}

void LocalPhotoListViewController::thumbnailRead(const PhotoItemRef &item, const QImage &image)
{
    item->mLoading = false;
    item->mImage = image;
    // The row may have scrolled away during the read, in which case there is no tile to repaint.
    if (PhotoItemView *tile = tileFor(item))
        tile->updateImage();
    // For the same reason the image just stored may already be out of range, and is given back
    // here.
    dropFarThumbnails();
}

void LocalPhotoListViewController::dropFarThumbnails()
{
    if (!isViewLoaded())
        return;
    const QList<int> visible = tableView()->visibleRows();
    if (visible.isEmpty())
        return;
    const auto [lo, hi] = std::minmax_element(visible.begin(), visible.end());
    // With rows 5 to 10 visible and 4 photos a line, first is (5 - 2) * 4 = 12 and last is (10 +
    // 3) * 4 = 52, so photos 12 to 51 keep their images. Near the top first goes negative, which
    // simply excludes nothing.
    const int first = (*lo - kKeepRows) * mPhotoNumberPreLine;
    const int last = (*hi + kKeepRows + 1) * mPhotoNumberPreLine;
    for (int i = 0; i < mPhotoItemArray.size(); ++i)
        if ((i < first || i >= last) && !mPhotoItemArray.at(i)->mImage.isNull())
            mPhotoItemArray.at(i)->mImage = QImage();
}

// Selection lives in the records, not the tiles, so photos scrolled off screen are included.
QList<PhotoItemRef> LocalPhotoListViewController::selectedItems() const
{
    QList<PhotoItemRef> out;
    for (const auto &item : mPhotoItemArray)
        if (item->mIsSelect)
            out.append(item);
    return out;
}

PhotoItemView *LocalPhotoListViewController::tileFor(const PhotoItemRef &item) const
{
    const QPointer<PhotoItemView> tile = mTiles.value(item.get());
    // Checks both that the tile still exists and that it shows this very record, since the map is
    // keyed by bare address.
    return tile && tile->item() == item ? tile.data() : nullptr;
}

int LocalPhotoListViewController::thumbnailsHeld() const
{
    int n = 0;
    for (const auto &item : mPhotoItemArray)
        n += item->mImage.isNull() ? 0 : 1;
    return n;
}
