/*
 * Shows one of two sources, a bundle image or a local picture, and a non-empty mLocalPath selects
 * the picture. Setters only record state and schedule a repaint; painting works out the drawn size
 * and asks ZorvImageDecoder for the picture at that size. The answer is stored and triggers
 * another paint, which finds its key already decoded and draws it. Until then the replaced bundle
 * image is drawn.
 */
#include "ZorvImageView.h"

#include "ZorvImageDecoder.h"

#include <QPainter>
#include <QtMath>
#include <utility>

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
    // Makes a header read still under way fail its serial check, so it can't replace this image
    // later.
    ++mImageSerial;
    mImage = image;
    mStandIn = ZorvImage();
    mLocalPath.clear();
    mPictureSize = QSize();
    mModified = 0;
    dropDecoded();
    update();
}

void ZorvImageView::dropDecoded()
{
    // An answer still on its way is for a picture no longer shown: it is dropped when it comes.
    mDecoded = QImage();
    mDecodedKey.clear();
    mPendingKey.clear();
    mFailedKey.clear();
}

bool ZorvImageView::setImageWithContentsOfFile(const QString &path)
{
    const ZorvImageDecoder::Header header = ZorvImageDecoder::readHeader(path);
    if (!header.readable)
        return false;
    takePicture(path, header);
    return true;
}

void ZorvImageView::setImageWithContentsOfFileInBackground(const QString &path, std::function<void(bool)> done)
{
    // The first answer to arrive wins: if two reads both start at serial 4, the first taken moves
    // it to 5 and the second reports false.
    const quint64 serial = mImageSerial;
    ZorvImageDecoder::readHeader(path, this, [this, path, serial, done = std::move(done)](
                                                 const ZorvImageDecoder::Header &header) {
        const bool taken = header.readable && serial == mImageSerial;
        if (taken)
            takePicture(path, header);
        if (done)
            done(taken);
    });
}

void ZorvImageView::takePicture(const QString &path, const ZorvImageDecoder::Header &header)
{
    ++mImageSerial;
    if (!mImage.isNull()) {
        mStandIn = std::exchange(mImage, ZorvImage());
        mStandInModeSet = mImageModeSet;
        mStandInMode = mMode;
    }
    mLocalPath = path;
    mPictureSize = header.size;
    mModified = header.modified;
    dropDecoded();
    update();
}

ZorvImage ZorvImageView::shownImage() const
{
    if (mLocalPath.isEmpty())
        return mImage;
    return mDecoded.isNull() ? mStandIn : ZorvImage();
}

void ZorvImageView::clear()
{
    setImage(ZorvImage());
}

void ZorvImageView::setContentMode(ContentMode mode)
{
    mMode = mode;
    mImageModeSet = true;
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
        // A 400x200 source in 100x100 bounds gives sx 0.25 and sy 0.5: fit draws 100x50 at y 25,
        // fill draws 200x100 at x -50.
        const qreal s = mode == ScaleAspectFit ? qMin(sx, sy) : qMax(sx, sy);
        const QSizeF drawn(source.width() * s, source.height() * s);
        return QRectF(bounds.center().x() - drawn.width() / 2, bounds.center().y() - drawn.height() / 2,
                      drawn.width(), drawn.height());
    }
    }
    return bounds;
}

void ZorvImageView::requestDecoded(const QSize &drawSize)
{
    // Pictures shown smaller than they are are decoded at the size they are drawn.
    const bool smaller = drawSize.width() < mPictureSize.width() || drawSize.height() < mPictureSize.height();
    // An invalid size means the picture's own, so enlarging the view beyond that keeps the same
    // key and decodes nothing new.
    const QSize size = smaller ? drawSize : QSize();
    const QString key = ZorvImageDecoder::keyFor(mLocalPath, size, mModified);
    // Every paint comes through here; the failed key keeps repaints from retrying an unreadable
    // file until dropDecoded() clears it.
    if (key == mDecodedKey || key == mPendingKey || key == mFailedKey)
        return;
    const QImage hit = ZorvImageDecoder::cached(key);
    if (!hit.isNull()) {
        // No update() is needed, as paintEvent() draws mDecoded right after this call.
        mDecoded = hit;
        mDecodedKey = key;
        mPendingKey.clear();
        return;
    }
    mPendingKey = key;
    ZorvImageDecoder::decode(mLocalPath, size, mModified, this, [this, key](const QImage &image) {
        // After a resize a newer key is pending, and the answer for the old size is ignored.
        if (key != mPendingKey)
            return;
        mPendingKey.clear();
        if (image.isNull()) {
            mFailedKey = key;
            return;
        }
        mDecoded = image;
        mDecodedKey = key;
        update();
    });
}

void ZorvImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mBackground.alpha() > 0)
        p.fillRect(rect(), mBackground);
    p.setClipRect(rect());
    if (!mLocalPath.isEmpty()) {
        const QRectF target = targetRect(QSizeF(mPictureSize), QRectF(rect()), mMode);
        // A very flat picture can round to nothing: 1000x1 fitted into 100x100 is 100x0.1,
        // requested as 100x1.
        requestDecoded(target.size().toSize().expandedTo(QSize(1, 1)));
        // Until the picture at this size comes, one decoded at another size stands in.
        if (!mDecoded.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, mDecoded);
        } else {
            drawImage(p, mStandIn, mStandInModeSet, mStandInMode);
        }
        return;
    }
    drawImage(p, mImage, mImageModeSet, mMode);
}

void ZorvImageView::drawImage(QPainter &p, const ZorvImage &image, bool modeSet, ContentMode mode) const
{
    if (image.isNull())
        return;
    // Images with caps are stretched over the whole view even when a content mode is set.
    if (!modeSet || mode == ScaleToFill || image.leftCapWidth() || image.topCapHeight()) {
        image.draw(&p, rect());
        return;
    }
    image.draw(&p, targetRect(QSizeF(image.size()), QRectF(rect()), mode));
}
