#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdlib>

// Checks on the pixels of a region: what a screen shows there, never an exact image.
namespace Pixels {

inline bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The share (0..1) of the region's pixels near `colour`.
inline double shareNear(const QImage &image, const QRect &region, QRgb colour, int tolerance = 24)
{
    const QRect r = region & image.rect();
    if (r.isEmpty())
        return 0;
    qint64 hits = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            hits += near(image.pixel(x, y), colour, tolerance);
    return double(hits) / (qint64(r.width()) * r.height());
}

// The share of the region's pixels whose colour differs between two pictures.
inline double shareChanged(const QImage &a, const QImage &b, const QRect &region, int tolerance = 24)
{
    const QRect r = region & a.rect() & b.rect();
    if (r.isEmpty())
        return 0;
    qint64 hits = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            hits += !near(a.pixel(x, y), b.pixel(x, y), tolerance);
    return double(hits) / (qint64(r.width()) * r.height());
}

// The mean brightness (0..255) of a region.
inline double brightness(const QImage &image, const QRect &region)
{
    const QRect r = region & image.rect();
    if (r.isEmpty())
        return 0;
    qint64 sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return double(sum) / (qint64(r.width()) * r.height());
}

// The number of distinct colours in a region (up to `cap`): a drawn picture or text has many, a
// plain fill or an empty band one or two.
inline int colours(const QImage &image, const QRect &region, int cap = 64)
{
    const QRect r = region & image.rect();
    QList<QRgb> seen;
    for (int y = r.top(); y <= r.bottom() && seen.size() < cap; ++y)
        for (int x = r.left(); x <= r.right() && seen.size() < cap; ++x)
            if (!seen.contains(image.pixel(x, y) | 0xff000000))
                seen << (image.pixel(x, y) | 0xff000000);
    return int(seen.size());
}

// The rows of a region with at least one pixel off `background`: where ink (text, an icon) lies.
// First and last such row; (-1, -1) when none.
inline QPair<int, int> inkRows(const QImage &image, const QRect &region, QRgb background, int tolerance = 48)
{
    const QRect r = region & image.rect();
    int first = -1, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!near(image.pixel(x, y), background, tolerance)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// The rightmost column of the region holding a pixel near `colour` (where a line of text ends), or -1.
inline int inkRight(const QImage &image, const QRect &region, QRgb colour, int tolerance = 24)
{
    const QRect r = region & image.rect();
    for (int x = r.right(); x >= r.left(); --x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (near(image.pixel(x, y), colour, tolerance))
                return x;
    return -1;
}

// The rows of a column range that are one colour across it, near `colour`: a drawn line or edge.
inline QList<int> linesNear(const QImage &image, const QRect &region, QRgb colour, int tolerance = 12)
{
    QList<int> rows;
    const QRect r = region & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (shareNear(image, QRect(r.left(), y, r.width(), 1), colour, tolerance) > 0.95)
            rows << y;
    return rows;
}

inline QString describe(const QRect &r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace Pixels
