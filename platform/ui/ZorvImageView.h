#pragma once

#include "ZorvImage.h"

#include <QColor>
#include <QWidget>

// A view that shows an image stretched over its bounds, or its background colour without one.
// It takes no touches of its own: they go on to the view under it.
class ZorvImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ZorvImageView(QWidget *parent = nullptr);
    ZorvImageView(const ZorvImage &image, QWidget *parent = nullptr);

    ZorvImage image() const { return mImage; }
    void setImage(const ZorvImage &image);

    QColor backgroundColor() const { return mBackground; }
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZorvImage mImage;
    QColor mBackground = Qt::transparent;
};
