#pragma once

#include "ZorvImage.h"

#include <QWidget>

// An image drawn at a fixed size from the view's left edge and cut off at its right: the filled
// part of a progress bar, whose width grows over the whole image.
class ClippedImageView : public QWidget
{
    Q_OBJECT
public:
    ClippedImageView(const ZorvImage &image, const QSize &imageSize, QWidget *parent = nullptr);

    void setImageSize(const QSize &size);
    ZorvImage image() const { return mImage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZorvImage mImage;
    QSize mImageSize;
};
