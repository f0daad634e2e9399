#pragma once

#include "ZorvImage.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// A view that shows a bundle image or a local picture, or its background colour without one.
// Bundle images are stretched over the bounds unless a content mode is set; local pictures are
// placed by the content mode (fill by default) and decoded no larger than they are drawn.
// It takes no touches of its own: they go on to the view under it.
class ZorvImageView : public QWidget
{
    Q_OBJECT
public:
    enum ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ZorvImageView(QWidget *parent = nullptr);
    ZorvImageView(const ZorvImage &image, QWidget *parent = nullptr);

    ZorvImage image() const { return mImage; }
    // A bundle image; drops a local picture.
    void setImage(const ZorvImage &image);
    // A local picture; false (and the view unchanged) when the file is no readable picture.
    bool setImageWithContentsOfFile(const QString &path);
    // The local picture shown, empty when none.
    QString localPath() const { return mLocalPath; }
    QSize pictureSize() const { return mPictureSize; }
    bool hasPicture() const { return !mLocalPath.isEmpty(); }
    void clear();

    ContentMode contentMode() const { return mMode; }
    void setContentMode(ContentMode mode);
    QColor backgroundColor() const { return mBackground; }
    void setBackgroundColor(const QColor &color);

    // Where a picture of `source` size is drawn in `bounds` by `mode`.
    static QRectF targetRect(const QSizeF &source, const QRectF &bounds, ContentMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage decoded(const QSize &drawSize);

    ZorvImage mImage;
    bool mImageModeSet = false;
    QString mLocalPath;
    QSize mPictureSize;
    QImage mDecoded;
    ContentMode mMode = ScaleToFill;
    QColor mBackground = Qt::transparent;
};
