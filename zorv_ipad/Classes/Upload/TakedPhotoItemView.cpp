/*
 * Draws one taken photo and manages its delete button. Presses flip a touch flag, and the long
 * press reads that flag to switch editing on or off, which adds or removes the button. A click on
 * it is handed to the delegate, which has to remove the photo and the tile.
 */
#include "TakedPhotoItemView.h"

#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvLongPressGestureRecognizer.h"

#include <QMouseEvent>
#include <QPainter>

TakedPhotoItemView::TakedPhotoItemView(const QRect &frame, const ZorvMediaInfoRef &info, QWidget *parent)
    : QWidget(parent)
    , mMediaInfo(info)
{
    setObjectName(QStringLiteral("takedPhotoItem"));
    setGeometry(frame);
    new ZorvLongPressGestureRecognizer(this, [this](ZorvLongPressGestureRecognizer *) { imageLongPress(); });
}

void TakedPhotoItemView::mousePressEvent(QMouseEvent *event)
{
    // Flips between 0 and 1. The first press gives 1, so holding it turns editing on; the next
    // gives 0, so holding that turns it off. Short taps count too.
    mTouches = mTouches ? 0 : 1;
    qCDebug(lcUploadScreens) << "touchesBegan";
    QWidget::mousePressEvent(event);
}

void TakedPhotoItemView::imageLongPress()
{
    qCDebug(lcUploadScreens) << "imageLongPress";
    setEdit(mTouches == 1);
}

void TakedPhotoItemView::setEdit(bool edit)
{
    if (edit == mEditing)
        return;
    mEditing = edit;
    if (edit)
        addEditMask();
    else
        removeEditMask();
}

void TakedPhotoItemView::addEditMask()
{
    if (mEditMask)
        return;
    auto *b = new ZorvButton(this);
    b->setObjectName(QStringLiteral("deleteTag"));
    // Flush with the top right corner: on a tile 300 wide, x is 262.
    b->setGeometry(width() - kDeleteSide, 0, kDeleteSide, kDeleteSide);
    b->setImage(ZorvImage::named(QStringLiteral("uploadlist_delete_tag")));
    connect(b, &ZorvButton::clicked, this, &TakedPhotoItemView::onDelete);
    b->show();
    mEditMask = b;
}

void TakedPhotoItemView::removeEditMask()
{
    delete mEditMask.data();
    mEditMask = nullptr;
}

void TakedPhotoItemView::onDelete()
{
    if (TakedPhotoItemViewDelegate *d = mDelegate.get())
        d->deleteTakedPhotoItemView(this);
}

void TakedPhotoItemView::paintEvent(QPaintEvent *)
{
    if (!mMediaInfo || mMediaInfo->originalImage.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), mMediaInfo->originalImage);
}
