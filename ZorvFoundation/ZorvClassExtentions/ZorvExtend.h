#pragma once

#include <QImage>
#include <QMarginsF>
#include <QString>

class QPainter;

// An image with the edges that stay unstretched when it is drawn larger.
struct ZorvResizableImage {
    QImage image;
    QMargins capInsets;

    bool isNull() const { return image.isNull(); }
    // Corners unscaled, edges stretched along one axis, the centre in both.
    void draw(QPainter *painter, const QRect &target) const;
};

// Image helpers.
class ZorvExtend
{
public:
    // The bundled image of that full file name ("menu_line.png"); null when there is none.
    static QImage imageWithFileName(const QString &fileName);
    // Insets top, left, bottom, right; each cut to a whole number.
    static ZorvResizableImage zorvResizableImageWithCapInsets(const QImage &image, const QMarginsF &insets);
};
