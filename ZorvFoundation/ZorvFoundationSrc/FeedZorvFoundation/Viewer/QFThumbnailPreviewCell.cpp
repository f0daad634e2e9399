/*
 * Draws one tile of the strip and reports presses on it to the delegate. The tile's own child is
 * the thumbnail; its two backgrounds are siblings, which Qt neither moves, hides nor restacks with
 * it. Setters, activity changes and the tile's own events therefore all end in one routine that
 * puts both backgrounds back in place.
 */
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

QFThumbnailPreviewCell::~QFThumbnailPreviewCell()
{
    // As children of the tile's parent, the backgrounds would outlive the tile; the QPointers are
    // null if the parent deleted them first.
    delete mBG.view.data();
    delete mBgActive.view.data();
}

// Takes ownership of the view and deletes the one it replaces; null just empties the slot.
void QFThumbnailPreviewCell::adoptBackground(Background &slot, ZorvImageView *view)
{
    if (view == slot.view)
        return;
    delete slot.view.data();
    slot.view = view;
    if (view) {
        // Must be read before placement moves the view into parent coordinates: {7, 7, 82, 54} for
        // a tile at (94, 0) becomes {101, 7, 82, 54}.
        slot.frame = view->geometry(); // in tile coordinates
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    placeBackgrounds();
}

void QFThumbnailPreviewCell::setBGView(ZorvImageView *view)
{
    adoptBackground(mBG, view);
}

void QFThumbnailPreviewCell::setBGActiveView(ZorvImageView *view)
{
    adoptBackground(mBgActive, view);
}

// A child widget is cut to its parent's rectangle, and the active background reaches 7 points past the
// tile on every side, so the backgrounds live beside the tile in its parent, just under it.
void QFThumbnailPreviewCell::placeBackgrounds()
{
    QWidget *host = parentWidget();
    // The inactive background first, so that the active one lies over it.
    for (const Background *bg : {&mBG, &mBgActive}) {
        ZorvImageView *view = bg->view;
        if (!view)
            continue;
        // setParent hides the widget, so visibility is set again below.
        if (view->parentWidget() != host)
            view->setParent(host);
        view->setGeometry(bg->frame.translated(pos()));
        if (!host) {
            view->hide();
            continue;
        }
        view->stackUnder(this);
        // isHidden is false for a tile merely waiting for its parent to show, so its backgrounds
        // are ready too.
        view->setVisible(!isHidden() && (bg == &mBG || mActive));
    }
}

bool QFThumbnailPreviewCell::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::ZOrderChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        placeBackgrounds();
        break;
    default:
        break;
    }
    return handled;
}

void QFThumbnailPreviewCell::setActivity(bool active)
{
    qCDebug(lcAlbum, "current index: %d, offset x: %f\n", mIndexInList, double(x()));
    if (active == mActive)
        return;
    mActive = active;
    mImageView->setGeometry(active ? kActiveThumbFrame : kThumbFrame);
    placeBackgrounds();
}

void QFThumbnailPreviewCell::refresh()
{
    // The file may arrive later; until a refresh finds it, the thumbnail stays empty.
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
