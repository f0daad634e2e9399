#pragma once

#include "ZorvImage.h"
#include "ZorvImageDecoder.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

// A view that shows a bundle image or a local picture, or its background colour without one.
// Bundle images are stretched over the bounds unless a content mode is set; local pictures are
// placed by the content mode (fill by default) and decoded no larger than they are drawn, off the main
// thread: until the decoded picture arrives the view shows the bundle image it showed before (a type
// icon, a silhouette), or only its background.
// It takes no touches of its own: they go on to the view under it.
class ZorvImageView : public QWidget
{
    Q_OBJECT
public:
    enum ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ZorvImageView(QWidget *parent = nullptr);
    ZorvImageView(const ZorvImage &image, QWidget *parent = nullptr);

    ZorvImage image() const { return mImage; }
    // The bundle image drawn now: the one set, or while a local picture is not decoded yet the one it
    // replaced; null when none is.
    ZorvImage shownImage() const;
    // A bundle image; drops a local picture.
    void setImage(const ZorvImage &image);
    // A local picture; false (and the view unchanged) when the file is no readable picture.
    bool setImageWithContentsOfFile(const QString &path);
    // The same with the file's header read off the main thread: the view is unchanged until `done`
    // runs on the main thread with the outcome; false also when another image was set meanwhile (the
    // view keeps that). Nothing runs once the view is destroyed.
    void setImageWithContentsOfFileInBackground(const QString &path, std::function<void(bool)> done = {});
    // The local picture shown, empty when none.
    QString localPath() const { return mLocalPath; }
    // The local picture's size as shown (its orientation applied).
    QSize pictureSize() const { return mPictureSize; }
    bool hasPicture() const { return !mLocalPath.isEmpty(); }
    // The local picture is decoded for the view's last paint and drawn.
    bool isPictureReady() const { return hasPicture() && !mDecoded.isNull() && mPendingKey.isEmpty(); }
    // The size the local picture was decoded at, invalid before it is.
    QSize decodedSize() const { return mDecoded.isNull() ? QSize() : mDecoded.size(); }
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
    // Asks for the picture decoded at `drawSize` unless it is shown or asked for already.
    void requestDecoded(const QSize &drawSize);
    void dropDecoded();
    void takePicture(const QString &path, const ZorvImageDecoder::Header &header);

    void drawImage(QPainter &p, const ZorvImage &image, bool modeSet, ContentMode mode) const;

    ZorvImage mImage;
    bool mImageModeSet = false;
    // The bundle image a local picture replaced, drawn as it was until the picture is decoded.
    ZorvImage mStandIn;
    bool mStandInModeSet = false;
    ContentMode mStandInMode = ScaleToFill;
    QString mLocalPath;
    QSize mPictureSize;
    qint64 mModified = 0;
    QImage mDecoded;
    QString mDecodedKey;
    QString mPendingKey;
    QString mFailedKey;
    // Counts the images set: a header read in the background applies only if none was set since.
    quint64 mImageSerial = 0;
    ContentMode mMode = ScaleToFill;
    QColor mBackground = Qt::transparent;
};
