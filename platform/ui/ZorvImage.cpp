#include "ZorvImage.h"
#include "ZorvPlatformLog.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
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

// One picture of the bundle, read on first use.
struct ZorvImage::Picture {
    QString path;
    QString name;
    bool read = false;
    std::unique_ptr<QSvgRenderer> renderer; // null once read: it cannot be read
};

ZorvImage ZorvImage::named(const QString &name)
{
    ZorvImage image;
    if (!exists(name)) {
        qCWarning(lcPlatformUi) << "no image named" << name;
        return image;
    }
    static QHash<QString, std::shared_ptr<Picture>> cache;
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
    if (mLeftCap == 0 && mTopCap == 0) {
        r->render(painter, target);
        return;
    }
    const QSize natural = size();
    // The caps are in points: the source is drawn one pixel a point.
    QPixmap source(natural);
    source.fill(Qt::transparent);
    {
        QPainter p(&source);
        r->render(&p, QRectF(QPointF(0, 0), QSizeF(natural)));
    }
    const int right = mLeftCap > 0 ? qMax(0, natural.width() - mLeftCap - 1) : 0;
    const int bottom = mTopCap > 0 ? qMax(0, natural.height() - mTopCap - 1) : 0;
    const QMargins margins(mLeftCap, mTopCap, right, bottom);
    qDrawBorderPixmap(painter, target.toAlignedRect(), margins, source);
}
