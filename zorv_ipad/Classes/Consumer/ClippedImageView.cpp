/*
 * Paints an image at a stored width and the widget's current height, clipped to the widget, so
 * widening the widget uncovers more instead of stretching the image.
 */
#include "ClippedImageView.h"

#include <QPainter>

ClippedImageView::ClippedImageView(const ZorvImage &image, const QSize &imageSize, QWidget *parent)
    : QWidget(parent)
    , mImage(image)
    , mImageSize(imageSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClippedImageView::setImageSize(const QSize &size)
{
    mImageSize = size;
    update();
}

void ClippedImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setClipRect(rect());
    mImage.draw(&p, QRectF(0, 0, mImageSize.width(), height()));
}
