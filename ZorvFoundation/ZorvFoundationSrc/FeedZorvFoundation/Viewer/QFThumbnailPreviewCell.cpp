#include "QFThumbnailPreviewCell.h"

#include "ZorvFoundationLog.h"
#include "ZorvImageView.h"

#include <QFile>
#include <QMouseEvent>

QFThumbnailPreviewCell::QFThumbnailPreviewCell(const QString &imagePath, qint32 index, QWidget *parent)
    : QWidget(parent)
    , mIndexInList(index)
    , mImagePath(imagePath)
{
    setGeometry(kThumbFrame);
    mImageView = new ZorvImageView(this);
    mImageView->setContentMode(ZorvImageView::ScaleAspectFit);
    mImageView->setGeometry(kThumbFrame);
    refresh();
}

QFThumbnailPreviewCell::~QFThumbnailPreviewCell() = default;

void QFThumbnailPreviewCell::setBGView(ZorvImageView *view)
{
    if (view == mBGView)
        return;
    delete mBGView.data();
    mBGView = view;
    if (view) {
        view->setParent(this);
        view->lower();
        view->show();
    }
}

void QFThumbnailPreviewCell::setBGActiveView(ZorvImageView *view)
{
    if (view == mBgActiveView)
        return;
    delete mBgActiveView.data();
    mBgActiveView = view;
    if (view) {
        view->setParent(this);
        view->lower();
        view->setVisible(mActive);
    }
}

void QFThumbnailPreviewCell::setActivity(bool active)
{
    qCDebug(lcAlbum, "current index: %d, offset x: %f\n", mIndexInList, double(x()));
    if (active == mActive)
        return;
    mActive = active;
    mImageView->setGeometry(active ? kActiveThumbFrame : kThumbFrame);
    if (mBgActiveView)
        mBgActiveView->setVisible(active);
    if (mBGView)
        mBGView->show();
    mImageView->raise();
}

void QFThumbnailPreviewCell::refresh()
{
    if (!mImagePath.isEmpty() && QFile::exists(mImagePath))
        mImageView->setImageWithContentsOfFile(mImagePath);
    else
        mImageView->clear();
}

void QFThumbnailPreviewCell::mousePressEvent(QMouseEvent *event)
{
    if (auto *d = mDelegate.get())
        d->touchThumbnailWithIndex(mIndexInList);
    event->accept();
}
