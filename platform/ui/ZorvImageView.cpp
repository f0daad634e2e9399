#include "ZorvImageView.h"

#include <QPainter>

ZorvImageView::ZorvImageView(QWidget *parent)
    : QWidget(parent)
{
}

ZorvImageView::ZorvImageView(const ZorvImage &image, QWidget *parent)
    : QWidget(parent), mImage(image)
{
}

void ZorvImageView::setImage(const ZorvImage &image)
{
    mImage = image;
    update();
}

void ZorvImageView::setBackgroundColor(const QColor &color)
{
    mBackground = color;
    update();
}

void ZorvImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mBackground.alpha() > 0)
        p.fillRect(rect(), mBackground);
    mImage.draw(&p, rect());
}
