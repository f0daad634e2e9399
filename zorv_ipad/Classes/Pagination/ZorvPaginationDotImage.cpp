/*
 * Paints one round dot whose colour is fixed at construction from the image name: blue for
 * "page_pagenum_dot", grey for other names.
 */
#include "ZorvPaginationDotImage.h"

#include <QPainter>

ZorvPaginationDotImage::ZorvPaginationDotImage(const QString &imageName, QWidget *parent)
    : QWidget(parent)
    , mColor(imageName == QLatin1String("page_pagenum_dot") ? QColor(0x3a, 0x8e, 0xe6) : QColor(200, 200, 200))
{
    setObjectName(imageName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(6, 7);
}

void ZorvPaginationDotImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(mColor);
    // At most 6 across: the usual 6 x 7 widget gives 6, a smaller one shrinks the dot.
    const double d = std::min(width(), height()) > 6 ? 6.0 : std::min(width(), height());
    p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}
