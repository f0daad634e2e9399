#pragma once

#include "ZorvScrollView.h"

#include <QPointer>
#include <QSize>

#include "QFAlbumImageView.h"
#include <QLabel>
#include <QMovie>

// One page of the image album: a zooming view of one local picture. A still picture is fitted into
// the layout size the album gives and can be pinched (or Ctrl+wheeled) from 1.0 to 2.0; an animated
// GIF plays in a label fitted to the page and does not zoom. The page can carry one overlay view.
// The album makes the pages and reuses them for other indexes.
class QFImageAlbumCell : public ZorvScrollView
{
    Q_OBJECT
public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 2.0;
    // After a pinch, a picture not larger than this in both directions springs back to the middle.
    static constexpr int kFreeWidth = 1024;
    static constexpr int kFreeHeight = 768;
    static constexpr double kSpringSeconds = 0.25;
    // The frame of a GIF that does not decode.
    static constexpr QRect kBrokenGifFrame{400, 200, 100, 100};
    static constexpr const char *kBrokenImage = "album_broken_image";

    explicit QFImageAlbumCell(const QRect &frame, QWidget *parent = nullptr);
    ~QFImageAlbumCell() override;

    // A new picture: the previous one and the overlay go, then the file loads.
    void displayImagePath(const QString &path, const QSize &size);
    // Loads the same file again (it has arrived); the overlay stays.
    void updateImage();
    // Whether a still picture shows (a GIF page never counts).
    bool isSuccessLoadImage() const;
    void addCustomView(QWidget *view);
    void removeCustomView();

    quint32 index() const { return mIndex; }
    void setIndex(quint32 index) { mIndex = index; }
    QString imagePath() const { return mImagePath; }
    QSize imageSize() const { return mImageSize; }
    QWidget *customView() const { return mCustomView; }
    QFAlbumImageView *imageView() const { return mImageView; }
    // The label that plays a GIF, or shows the broken picture in a GIF's place; null when none.
    QLabel *webView() const { return mWebView; }
    // The label that shows the broken picture for a still that does not decode; null when none.
    QLabel *brokenView() const { return mBrokenView; }
    QPointF originCenter() const { return mOriginCenter; }

private:
    void load();
    void loadGif();
    void loadStill();
    void clearContent();
    void endZooming(double scale);
    QLabel *brokenLabel(const QRect &frame);

    quint32 mIndex = 0;
    QString mImagePath;
    QSize mImageSize;
    QPointer<QFAlbumImageView> mImageView;
    QPointer<QLabel> mWebView;
    QPointer<QMovie> mMovie;
    QPointer<QLabel> mBrokenView;
    QPointer<QWidget> mCustomView;
    QPointF mOriginCenter;
};
