/*
 * Shows the taken photos as a list, one tile to a row, with a button for taking another in the
 * footer. The list view asks this controller for its rows, which come straight from the shared
 * photo array, so a change to the array needs a reloadData() to show. Tiles report deletion here,
 * and the footer button is passed on to the delegate.
 */
#include "TakedPhotoListViewController.h"

#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvListCell.h"

TakedPhotoListViewController::TakedPhotoListViewController(const QSize &viewSize, QObject *parent)
    : ZorvViewController(parent)
    , mTakedPhotoInfoArray(std::make_shared<QList<ZorvMediaInfoRef>>())
    , mViewSize(viewSize)
{
    mTakedPhotoInfoArray->reserve(5);
}

void TakedPhotoListViewController::loadView()
{
    auto *list = new ZorvListView;
    list->setObjectName(QStringLiteral("takedPhotoList"));
    list->setDataSource(this);
    list->setDelegate(this);
    setView(list);
}

ZorvListView *TakedPhotoListViewController::tableView()
{
    // The cast holds because loadView() sets a ZorvListView as the view.
    return static_cast<ZorvListView *>(view());
}

int TakedPhotoListViewController::rowHeight() const
{
    // Keeps the 4:3 shape of 1024 by 768: a width of 540 gives 405. Multiplying first matters,
    // since 768 / 1024 alone is 0 in integers.
    return mViewSize.width() * 768 / 1024;
}

void TakedPhotoListViewController::viewDidLoad()
{
    ZorvListView *list = tableView();
    list->setGeometry(0, 0, mViewSize.width(), mViewSize.height());
    list->setRowHeight(rowHeight());
    mFooterView = new QWidget;
    mFooterView->setObjectName(QStringLiteral("takedPhotoFooter"));
    mFooterView->resize(mViewSize.width(), kFooterHeight);
    mContinueTakePhoto = new ZorvButton(mFooterView);
    mContinueTakePhoto->setObjectName(QStringLiteral("continueTakePhoto"));
    mContinueTakePhoto->setBackgroundImage(ZorvImage::named(QStringLiteral("continueTakePhoto_normal")));
    mContinueTakePhoto->setBackgroundImage(ZorvImage::named(QStringLiteral("continueTakePhoto_hover")),
                                           ZorvButton::Highlighted);
    // Centred in the footer: at a width of 540, x is 131.
    mContinueTakePhoto->setGeometry((mViewSize.width() - 278) / 2, (kFooterHeight - 33) / 2, 278, 33);
    connect(mContinueTakePhoto, &ZorvButton::clicked, this, &TakedPhotoListViewController::takePhoto);
    list->setFooterView(mFooterView);
    list->reloadData();
}

void TakedPhotoListViewController::takePhoto()
{
    if (TakedPhotoListViewControllerDelegate *d = mTakedPhotoDelegate.get())
        d->continueTakePhoto();
}

int TakedPhotoListViewController::numberOfRows(ZorvListView *)
{
    return int(mTakedPhotoInfoArray->size());
}

ZorvListCell *TakedPhotoListViewController::cellForRow(ZorvListView *list, int row)
{
    auto *cell = new ZorvListCell;
    cell->setSelectionStyle(ZorvListCell::SelectionStyle::None);
    const int h = rowHeight();
    cell->resize(list->width(), h);
    // A row outside the array gets an empty cell, not a read past the end.
    if (row >= 0 && row < mTakedPhotoInfoArray->size()) {
        // The tile is a child of the cell and goes with it. For a row of 540 by 405, the margin of
        // 10 leaves 520 by 385.
        auto *tile = new TakedPhotoItemView(QRect(10, 10, mViewSize.width() - 20, h - 20),
                                            mTakedPhotoInfoArray->at(row), cell);
        tile->setDelegate(this);
    }
    return cell;
}

TakedPhotoItemView *TakedPhotoListViewController::tileForRow(int row)
{
    ZorvListCell *cell = tableView()->cellForRow(row);
    return cell ? cell->findChild<TakedPhotoItemView *>() : nullptr;
}

void TakedPhotoListViewController::deleteTakedPhotoItemView(TakedPhotoItemView *tile)
{
    qCDebug(lcUploadScreens) << "deleteTakedPhotoItemView" << tile;
    // Found by its media info, not by row, because a tile does not know its row and rows move up
    // after a deletion. Other holders of the shared array see the removal at once, before the
    // queued reload.
    mTakedPhotoInfoArray->removeOne(tile->mMediaInfo);
    qCDebug(lcUploadScreens) << "deleteTakedPhotoItemView mTakedPhotoInfoArray count=" << mTakedPhotoInfoArray->size();
    // The tile goes with its row; do the reload once its click has returned.
    QMetaObject::invokeMethod(this, [this] { tableView()->reloadData(); }, Qt::QueuedConnection);
}
