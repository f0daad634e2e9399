#pragma once

#include <QImage>
#include <QWidget>

// The picture of an album page: drawn fitted into its frame keeping the aspect ratio when larger
// than the frame, else at its natural size in the middle; when the frame is scaled (zoom) the
// picture scales with it. Takes no touches of its own.
class QFAlbumImageView : public QWidget
{
    Q_OBJECT
public:
    explicit QFAlbumImageView(QWidget *parent = nullptr);

    // The picture, the size it has, and the frame size it is laid out in at scale 1.
    void setImage(const QImage &image, const QSize &naturalSize, const QSize &layoutSize);
    const QImage &image() const { return mImage; }
    bool hasImage() const { return !mImage.isNull(); }
    QSize naturalSize() const { return mNatural; }
    // Where the picture lies at scale 1, in the view's own coordinates.
    QRectF shownRect() const;
    // Whether the picture is fitted (larger than the frame) rather than at its natural size.
    bool isFitted() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage mImage;
    QSize mNatural;
    QSize mLayout;
};
