/*
 * Serves the files of one folder under two URL prefixes, as they are stored or scaled down to PNG
 * thumbnails. Both handlers cut their prefix off the request path, resolve the rest inside the
 * folder, ask the access check if one is set, and only then reply. Rendered thumbnails are kept in
 * a cache that the mutex guards. The routes capture this object, so it must live as long as the
 * server can call them.
 */
#include "FileServing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Empty components are refused too, so "a//b", "/a" and "a/" all fail.
bool componentAllowed(const QString &c)
{
    return !c.isEmpty() && c != QLatin1String(".") && c != QLatin1String("..") && !c.contains(QLatin1Char('\\'))
           && !c.contains(QChar(0));
}

StandInReply notFound() { return StandInReply::json({{"rtn", 404}}, 404); }

} // namespace

// The canonical path of a folder that does not exist is empty, and resolve() then refuses every
// request.
FileServing::FileServing(StandInServer *server, const QString &folder, const QString &filesPrefix,
                         const QString &thumbPrefix)
    : mServer(server)
    , mFolder(QFileInfo(folder).canonicalFilePath())
    , mFilesPrefix(filesPrefix)
    , mThumbPrefix(thumbPrefix)
{
    mServer->route(mFilesPrefix, [this](const RecordedRequest &r) { return serveFile(r); });
    mServer->route(mThumbPrefix, [this](const RecordedRequest &r) { return serveThumb(r); });
}

QString FileServing::fileUrl(const QString &relativePath) const
{
    // The slash is left unencoded so that folders stay separate components: "a b/c#.png" becomes
    // "a%20b/c%23.png".
    return mServer->baseUrl() + mFilesPrefix + QString::fromUtf8(QUrl::toPercentEncoding(relativePath, "/"));
}

QString FileServing::thumbUrl(const QString &relativePath) const
{
    return mServer->baseUrl() + mThumbPrefix + QString::fromUtf8(QUrl::toPercentEncoding(relativePath, "/"));
}

// Maps a requested path to a file on disk; a null string means that there is nothing to serve.
QString FileServing::resolve(const QString &relative) const
{
    if (mFolder.isEmpty())
        return QString();
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &c : parts)
        if (!componentAllowed(c))
            return QString();
    // Canonical paths have symbolic links followed, so a link that leads out of the folder fails
    // the prefix test. The added slash keeps "/data/files2" from passing as part of "/data/files".
    const QString canonical = QFileInfo(mFolder + QLatin1Char('/') + relative).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(mFolder + QLatin1Char('/')) || !QFileInfo(canonical).isFile())
        return QString();
    return canonical;
}

StandInReply FileServing::serveFile(const RecordedRequest &request) const
{
    const QString relative = request.path.mid(mFilesPrefix.size());
    const QString path = resolve(relative);
    if (path.isNull())
        return notFound();
    if (mAccess && !mAccess(request, relative))
        return StandInReply::json({{"rtn", 403}}, 403);
    return StandInReply::file(path);
}

// An invalid size means a refused parameter. A number too large for int converts to 0 and fails
// the range checks.
QSize FileServing::thumbnailSize(const QString &parameter, const QSize &source)
{
    static const QRegularExpression box(QStringLiteral("^(\\d+)[xX](\\d+)$"));
    static const QRegularExpression width(QStringLiteral("^(\\d+)[xX]$"));
    static const QRegularExpression square(QStringLiteral("^sq[xX](\\d+)$"));
    const int limit = 4096;
    if (source.isEmpty())
        return QSize();
    auto m = square.match(parameter);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        return n > 0 && n <= limit ? QSize(n, n) : QSize();
    }
    m = width.match(parameter);
    if (m.hasMatch()) {
        const int w = m.captured(1).toInt();
        if (w <= 0 || w > limit)
            return QSize();
        // The product is taken in 64 bits. For a 4000 x 3000 source, "200x" gives 3000 * 200 /
        // 4000 = 150 rows; very flat pictures still get one.
        return QSize(w, qMax(1, int(qint64(source.height()) * w / source.width())));
    }
    m = box.match(parameter);
    if (m.hasMatch()) {
        const int w = m.captured(1).toInt();
        const int h = m.captured(2).toInt();
        if (w <= 0 || h <= 0 || w > limit || h > limit)
            return QSize();
        // The box is an outer bound: "200x200" turns 4000 x 3000 into 200 x 150.
        return source.scaled(w, h, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    return QSize();
}

StandInReply FileServing::serveThumb(const RecordedRequest &request)
{
    const QString relative = request.path.mid(mThumbPrefix.size());
    const QString path = resolve(relative);
    if (path.isNull())
        return notFound();
    if (mAccess && !mAccess(request, relative))
        return StandInReply::json({{"rtn", 403}}, 403);
    const QString parameter = request.query.value(QStringLiteral("s"));
    if (parameter.isEmpty())
        return StandInReply::file(path, "image/png");
    const QString key = path + QLatin1Char('?') + parameter;
    {
        // The lock covers the lookup but not the rendering. Two requests may therefore render the
        // same thumbnail, and the later insert replaces the earlier one.
        QMutexLocker lock(&mMutex);
        auto it = mThumbCache.constFind(key);
        if (it != mThumbCache.constEnd())
            return StandInReply::raw(it.value(), "image/png");
    }
    QImage source(path);
    if (source.isNull()) {
        // Not a picture: a plain square stands for it.
        source = QImage(256, 256, QImage::Format_RGB32);
        source.fill(QColor(0x4a, 0x90, 0xd9));
    }
    const QSize size = thumbnailSize(parameter, source.size());
    if (!size.isValid())
        return StandInReply::json({{"rtn", 400}}, 400);
    QImage thumb;
    if (parameter.startsWith(QLatin1String("sq"))) {
        // Scale until the square is covered, then cut its middle: "sqx100" makes 133 x 100 from
        // 4000 x 3000 and copies from x = 16.
        const QImage covered = source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        thumb = covered.copy((covered.width() - size.width()) / 2, (covered.height() - size.height()) / 2,
                             size.width(), size.height());
    } else {
        // The size already has the source's proportions, so ignoring them here just hits the
        // rounded size exactly.
        thumb = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    thumb.save(&buffer, "PNG");
    {
        QMutexLocker lock(&mMutex);
        mThumbCache.insert(key, png);
    }
    return StandInReply::raw(png, "image/png");
}

bool FileServing::writeGeneratedFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    // 1 MiB is a multiple of the pattern's 256-byte period, so each byte depends only on its
    // offset in the file, across pieces too.
    for (qsizetype i = 0; i < piece.size(); ++i)
        piece[i] = char((i * 131 + 7) & 0xff);
    qint64 left = size;
    while (left > 0) {
        const qint64 n = qMin<qint64>(left, piece.size());
        // A short write gives up and leaves the partial file in place.
        if (file.write(piece.constData(), n) != n)
            return false;
        left -= n;
    }
    return file.flush();
}
