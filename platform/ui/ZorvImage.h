#pragma once

#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

// A bundle image, found by its name among the images compiled into the program
// (":/images/<name>.svg"). A name may carry a ".png" extension, which is ignored.
// An image may be made stretchable: the caps are kept, the middle stretches (9-slice).
// A picture is read when it is first needed (its size, drawing, or whether it is null), so that
// images of views not yet shown cost nothing; each is read once.
class ZorvImage
{
public:
    ZorvImage() = default;

    // Null (and a log line) when the program holds no image of that name.
    static ZorvImage named(const QString &name);
    static bool exists(const QString &name);
    // The resource path an image name resolves to (it may not exist).
    static QString resourcePath(const QString &name);

    // True also for an image whose picture cannot be read (logged once).
    bool isNull() const { return !renderer(); }
    QString name() const { return mName; }
    QSize size() const;

    // The left and top caps stay, one column/row right/below them stretches.
    ZorvImage stretchable(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return mLeftCap; }
    int topCapHeight() const { return mTopCap; }

    // Draws the image into the target rectangle, stretched (by its caps when stretchable).
    void draw(QPainter *painter, const QRectF &target) const;
    QPixmap pixmap(const QSize &size) const;

    struct Picture;

private:
    QSvgRenderer *renderer() const;

    std::shared_ptr<Picture> mPicture;
    QString mName;
    int mLeftCap = 0;
    int mTopCap = 0;
};
