#include "ZorvImageView.h"

#include <QImageReader>
#include <QPainter>
#include <QtMath>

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
    mLocalPath.clear();
    mPictureSize = QSize();
    mDecoded = QImage();
    update();
}

bool ZorvImageView::setImageWithContentsOfFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return false;
    mImage = ZorvImage();
    mLocalPath = path;
    mPictureSize = size;
    mDecoded = QImage();
    update();
    return true;
}

void ZorvImageView::clear()
{
    setImage(ZorvImage());
}

void ZorvImageView::setContentMode(ContentMode mode)
{
    mMode = mode;
    mImageModeSet = true;
    mDecoded = QImage();
    update();
}

void ZorvImageView::setBackgroundColor(const QColor &color)
{
    mBackground = color;
    update();
}

QRectF ZorvImageView::targetRect(const QSizeF &source, const QRectF &bounds, ContentMode mode)
{
    if (source.isEmpty() || bounds.isEmpty())
        return bounds;
    switch (mode) {
    case ScaleToFill:
        return bounds;
    case Center: {
        return QRectF(bounds.center().x() - source.width() / 2, bounds.center().y() - source.height() / 2,
                      source.width(), source.height());
    }
    case ScaleAspectFit:
    case ScaleAspectFill: {
        const qreal sx = bounds.width() / source.width();
        const qreal sy = bounds.height() / source.height();
        const qreal s = mode == ScaleAspectFit ? qMin(sx, sy) : qMax(sx, sy);
        const QSizeF drawn(source.width() * s, source.height() * s);
        return QRectF(bounds.center().x() - drawn.width() / 2, bounds.center().y() - drawn.height() / 2,
                      drawn.width(), drawn.height());
    }
    }
    return bounds;
}

QImage ZorvImageView::decoded(const QSize &drawSize)
{
    if (!mDecoded.isNull() && mDecoded.size() == drawSize)
        return mDecoded;
    QImageReader reader(mLocalPath);
    reader.setAutoTransform(true);
    // Pictures shown smaller than they are are decoded at the size they are drawn.
    if (drawSize.width() < mPictureSize.width() || drawSize.height() < mPictureSize.height())
        reader.setScaledSize(drawSize);
    mDecoded = reader.read();
    return mDecoded;
}

void ZorvImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mBackground.alpha() > 0)
        p.fillRect(rect(), mBackground);
    p.setClipRect(rect());
    if (!mLocalPath.isEmpty()) {
        const QRectF target = targetRect(QSizeF(mPictureSize), QRectF(rect()), mMode);
        const QSize drawSize = target.size().toSize().expandedTo(QSize(1, 1));
        const QImage img = decoded(drawSize);
        if (!img.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, img);
        }
        return;
    }
    if (mImage.isNull())
        return;
    if (!mImageModeSet || mMode == ScaleToFill || mImage.leftCapWidth() || mImage.topCapHeight()) {
        mImage.draw(&p, rect());
        return;
    }
    mImage.draw(&p, targetRect(QSizeF(mImage.size()), QRectF(rect()), mMode));
}
