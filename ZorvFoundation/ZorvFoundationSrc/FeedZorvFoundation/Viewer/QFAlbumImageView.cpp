/*
 * Paints one picture centred in its frame. The geometry is worked out at scale 1 from the natural
 * and layout sizes alone, and paintEvent stretches the result to the widget's present size, so
 * zooming needs no new setImage.
 */
#include "QFAlbumImageView.h"

#include <QPainter>

QFAlbumImageView::QFAlbumImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QFAlbumImageView::setImage(const QImage &image, const QSize &naturalSize, const QSize &layoutSize)
{
    mImage = image;
    mNatural = naturalSize;
    mLayout = layoutSize;
    update();
}

bool QFAlbumImageView::isFitted() const
{
    return mNatural.width() > mLayout.width() || mNatural.height() > mLayout.height();
}

QRectF QFAlbumImageView::shownRect() const
{
    if (mNatural.isEmpty() || mLayout.isEmpty())
        return {};
    // A picture of 800x400 in a 400x400 frame shrinks to 400x200 and lies at (0, 100); one of
    // 100x50 keeps its size and lies at (150, 175).
    const QSizeF size = isFitted() ? QSizeF(mNatural).scaled(QSizeF(mLayout), Qt::KeepAspectRatio) : QSizeF(mNatural);
    return QRectF(QPointF((mLayout.width() - size.width()) / 2, (mLayout.height() - size.height()) / 2), size);
}

void QFAlbumImageView::paintEvent(QPaintEvent *)
{
    if (mImage.isNull() || mLayout.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400 wide layout shown 800 wide gives sx = 2. The empty layout was turned away above, so
    // neither division is by zero.
    const double sx = double(width()) / mLayout.width();
    const double sy = double(height()) / mLayout.height();
    const QRectF r = shownRect();
    p.drawImage(QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy), mImage);
}
