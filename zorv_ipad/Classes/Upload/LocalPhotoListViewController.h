#pragma once

#include "PhotoItemView.h"
#include "ZorvListView.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <memory>

// The photo grid of the library upload screen: every picture of the library in rows of equal tiles;
// a press on a tile selects or deselects it. The library is read once, 0.1 s after the view loads,
// the photos of the first screen first and the rest in batches behind them; the rest waits while
// thumbnails are being read, so that the first screen's come first.
// Thumbnails are read on a small pool for the rows on screen and the next one; rows far off screen
// give theirs back.
class LocalPhotoListViewController : public ZorvViewController, public ZorvListDataSource, public ZorvListDelegate
{
    Q_OBJECT
public:
    static constexpr double kLoadDelaySeconds = 0.1;
    static constexpr int kThumbnailThreads = 2;

    LocalPhotoListViewController(const QSize &viewSize, const QSize &photoItemSize, QObject *parent = nullptr);
    ~LocalPhotoListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    ZorvListView *tableView();

    void getLibPhoto();
    void showTip(const QString &text);

    // Every photo, in library order.
    QList<PhotoItemRef> mPhotoItemArray;
    int photoNumberPreLine() const { return mPhotoNumberPreLine; }
    int lineHeight() const { return mLineHeight; }
    QWidget *tipView() const { return mTipView; }
    // Whether the library has been read to its end.
    bool isLoaded() const { return mLoaded; }
    // The selected photos, in grid order.
    QList<PhotoItemRef> selectedItems() const;
    // The tile shown for a photo, else null.
    PhotoItemView *tileFor(const PhotoItemRef &item) const;
    // How many photos hold a decoded thumbnail now.
    int thumbnailsHeld() const;

    // ZorvListDataSource / ZorvListDelegate
    int numberOfRows(ZorvListView *list) override;
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override;
    int heightForRow(ZorvListView *list, int row) override { return mLineHeight; }
    bool willSelectRow(ZorvListView *list, int row) override { return false; }

Q_SIGNALS:
    // The library has been read to its end (whatever it held).
    void libraryLoaded();

private:
    void onScan(const ZorvPhotoLibrary::PhotoScan &scan, bool last);
    void releaseFirstBatchHold();
    void requestThumbnails(int row);
    void dropFarThumbnails();
    void thumbnailRead(const PhotoItemRef &item, const QImage &image);

    QSize mViewSize;
    QSize mPhotoItemSize;
    int mPhotoNumberPreLine = 1;
    int mLineHeight = 0;
    QPointer<QWidget> mTipView;
    QThreadPool mPool;
    // Held by every thumbnail read in flight, and by the first batch until its rows asked for theirs.
    std::shared_ptr<ZorvPhotoLibrary::ScanYield> mScanYield;
    bool mFirstBatchHeld = false;
    QHash<PhotoItem *, QPointer<PhotoItemView>> mTiles;
    bool mLoaded = false;
    bool mScanStarted = false;
};
