#include "ZorvImage.h"
#include "ZorvPlatformLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPaintDevice>
#include <QThread>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>
#include <qdrawutil.h>

static void initImageResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(done);
}

QString ZorvImage::resourcePath(const QString &name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || base.endsWith(QLatin1String(".svg")))
        base.chop(4);
    return QStringLiteral(":/images/") + base + QStringLiteral(".svg");
}

bool ZorvImage::exists(const QString &name)
{
    initImageResources();
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name));
}

// One picture of the bundle, read on first use. Drawing a picture (its text above all) costs far more
// than copying pixels, so the picture is kept drawn at the few sizes it is shown at.
struct ZorvImage::Picture {
    static constexpr int kRasters = 4;
    static constexpr qint64 kMaxRasterPixels = 512 * 512; // larger ones (backgrounds) are drawn each time

    struct Raster {
        QSize pixels;
        qreal ratio = 0;
        QPixmap pixmap;
    };

    QString path;
    QString name;
    bool read = false;
    std::unique_ptr<QSvgRenderer> renderer; // null once read: it cannot be read
    QPixmap natural;                          // the source of a stretchable draw, one pixel a point
    Raster rasters[kRasters];
    int nextRaster = 0;

    void dropRasters()
    {
        natural = QPixmap();
        for (Raster &r : rasters)
            r = Raster();
    }

    // The picture drawn at `pixels` device pixels; null when it is too large to keep.
    QPixmap raster(const QSize &pixels, qreal ratio)
    {
        if (qint64(pixels.width()) * pixels.height() > kMaxRasterPixels)
            return QPixmap();
        for (const Raster &r : rasters)
            if (r.pixels == pixels && r.ratio == ratio)
                return r.pixmap;
        QPixmap pm(pixels);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        pm.setDevicePixelRatio(ratio);
        rasters[nextRaster] = Raster{pixels, ratio, pm};
        nextRaster = (nextRaster + 1) % kRasters;
        return pm;
    }
};

// Every picture named so far, by resource path. The drawn copies go with the application object:
// pixmaps do not outlive it.
static QHash<QString, std::shared_ptr<ZorvImage::Picture>> &pictures()
{
    static QHash<QString, std::shared_ptr<ZorvImage::Picture>> cache;
    static const bool hooked = [] {
        qAddPostRoutine([] {
            for (const auto &picture : std::as_const(cache))
                picture->dropRasters();
        });
        return true;
    }();
    Q_UNUSED(hooked);
    return cache;
}

ZorvImage ZorvImage::named(const QString &name)
{
    ZorvImage image;
    if (!exists(name)) {
        qCWarning(lcPlatformUi) << "no image named" << name;
        return image;
    }
    QHash<QString, std::shared_ptr<Picture>> &cache = pictures();
    const QString path = resourcePath(name);
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, std::make_shared<Picture>(Picture{path, name}));
    image.mPicture = it.value();
    image.mName = name;
    return image;
}

QSvgRenderer *ZorvImage::renderer() const
{
    if (!mPicture)
        return nullptr;
    Picture &p = *mPicture;
    if (!p.read) {
        p.read = true;
        auto renderer = std::make_unique<QSvgRenderer>(p.path);
        if (renderer->isValid())
            p.renderer = std::move(renderer);
        else
            qCWarning(lcPlatformUi) << "image cannot be read" << p.name;
    }
    return p.renderer.get();
}

QSize ZorvImage::size() const
{
    QSvgRenderer *r = renderer();
    return r ? r->defaultSize() : QSize();
}

ZorvImage ZorvImage::stretchable(int leftCapWidth, int topCapHeight) const
{
    ZorvImage copy = *this;
    copy.mLeftCap = qMax(0, leftCapWidth);
    copy.mTopCap = qMax(0, topCapHeight);
    return copy;
}

QPixmap ZorvImage::pixmap(const QSize &size) const
{
    if (isNull() || size.isEmpty())
        return QPixmap();
    QPixmap pm(size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    draw(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

void ZorvImage::draw(QPainter *painter, const QRectF &target) const
{
    QSvgRenderer *r = target.isEmpty() ? nullptr : renderer();
    if (!r)
        return;
    // Pixmaps belong to the GUI thread; a turned or scaled painter gets the picture drawn afresh.
    const QCoreApplication *app = QCoreApplication::instance();
    const bool keep = app && QThread::currentThread() == app->thread() && painter->device() &&
                      painter->worldTransform().type() <= QTransform::TxTranslate;
    if (mLeftCap == 0 && mTopCap == 0) {
        if (keep) {
            const qreal ratio = painter->device()->devicePixelRatio();
            const QSize pixels(qCeil(target.width() * ratio), qCeil(target.height() * ratio));
            const QPixmap pm = mPicture->raster(pixels, ratio);
            if (!pm.isNull()) {
                painter->drawPixmap(target, pm, QRectF(0, 0, target.width() * ratio, target.height() * ratio));
                return;
            }
        }
        r->render(painter, target);
        return;
    }
    const QSize natural = size();
    // The caps are in points: the source is drawn one pixel a point.
    QPixmap source = keep ? mPicture->natural : QPixmap();
    if (source.isNull()) {
        source = QPixmap(natural);
        source.fill(Qt::transparent);
        {
            QPainter p(&source);
            r->render(&p, QRectF(QPointF(0, 0), QSizeF(natural)));
        }
        if (keep)
            mPicture->natural = source;
    }
    const int right = mLeftCap > 0 ? qMax(0, natural.width() - mLeftCap - 1) : 0;
    const int bottom = mTopCap > 0 ? qMax(0, natural.height() - mTopCap - 1) : 0;
    const QMargins margins(mLeftCap, mTopCap, right, bottom);
    qDrawBorderPixmap(painter, target.toAlignedRect(), margins, source);
}
