#include "PortraitImageView.h"

#include <QPainter>

PortraitImageView::PortraitImageView(QWidget *parent)
    : ZorvImageView(parent)
{
}

bool PortraitImageView::showsPlaceholder() const
{
    // A picture stands in once one size of it is decoded; until then, or when it never decodes, the
    // silhouette does.
    return image().isNull() && !decodedSize().isValid();
}

void PortraitImageView::paintEvent(QPaintEvent *event)
{
    // The picture is asked for by the image view's own painting.
    ZorvImageView::paintEvent(event);
    if (!showsPlaceholder())
        return;
    QPainter p(this);
    ZorvImage::named(QStringLiteral("default_portrait")).draw(&p, QRectF(rect()));
}
