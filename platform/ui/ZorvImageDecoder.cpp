/*
 * Decodes image files on a small thread pool and hands the results back on the application
 * object's thread. A request is keyed by path, size and file time, and one for a key already being
 * decoded joins its waiting list, so one decode answers them all. The result returns as a queued
 * call, which fills the cache and then runs the callbacks. Workers touch neither the lists, the
 * count nor the cache, so these carry no lock and the calls using them belong on that thread.
 */
#include "ZorvImageDecoder.h"

#include "ZorvPictureBound.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageIOHandler>
#include <QImageReader>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTransform>

namespace {
// Decoded pictures kept for repeated views (about three screens of them), in KiB.
constexpr int kCacheKiB = 8 * 1024;
// Decodes run beside the main thread; the machine's other cores stay for the network and the rest.
constexpr int kDecodeThreads = 2;

// Runs on a worker. `size` is meant as seen after orientation: for a file with a quarter turn, a
// request for 300x400 goes to the reader as 400x300. An invalid size asks for no scaling.
QImage decodeFile(const QString &path, QSize size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (size.isValid()) {
        // The scaled size is applied before the orientation: a quarter turn swaps its sides.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        reader.setScaledSize(size);
    }
    return ZorvPictureBound::read(reader).image;
}

bool isPalette(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

class Dispatcher : public QObject
{
    Q_OBJECT
public:
    struct Waiter {
        QPointer<QObject> context;
        ZorvImageDecoder::Done done;
    };

    explicit Dispatcher(QObject *parent)
        : QObject(parent)
    {
        mPool.setMaxThreadCount(kDecodeThreads);
        mCache.setMaxCost(kCacheKiB);
    }
    ~Dispatcher() override
    {
        // No worker may post to this object once it is going.
        mPool.clear();
        // Jobs not yet started are dropped above; those running still use `this` to post their
        // result, so they are waited for.
        mPool.waitForDone();
    }

    void decode(const QString &key, const QString &path, const QSize &size, Waiter waiter)
    {
        // Counts requests, not jobs: three for one key add three here, and deliver() takes all
        // three off at once.
        ++mPending;
        auto it = mWaiters.find(key);
        if (it != mWaiters.end()) {
            it->append(std::move(waiter));
            return;
        }
        mWaiters.insert(key, {std::move(waiter)});
        mPool.start([this, key, path, size] {
            QImage image = decodeFile(path, size);
            QMetaObject::invokeMethod(
                this, [this, key, image = std::move(image)] { deliver(key, image); }, Qt::QueuedConnection);
        });
    }

    void readHeader(const QString &path, QPointer<QObject> context, ZorvImageDecoder::HeaderDone done)
    {
        ++mPending;
        mPool.start([this, path, context, done = std::move(done)] {
            const ZorvImageDecoder::Header header = ZorvImageDecoder::readHeader(path);
            QMetaObject::invokeMethod(
                this,
                [this, context, done, header] {
                    --mPending;
                    if (context)
                        done(header);
                    if (mPending == 0)
                        Q_EMIT idle();
                },
                Qt::QueuedConnection);
        });
    }

    void deliver(const QString &key, const QImage &image)
    {
        // Taken out before any callback runs, so a callback asking for the same key again starts a
        // new entry instead of changing the list being walked.
        const QList<Waiter> waiters = mWaiters.take(key);
        mPending -= int(waiters.size());
        // The cost is in KiB: 1000x1000 pixels of four bytes give 3907. It is capped because
        // QCache refuses an object costing more than its limit; a capped picture pushes out all
        // the others. A failed decode is not kept, so a later request tries again.
        if (!image.isNull())
            mCache.insert(key, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes() / 1024 + 1, kCacheKiB)));
        for (const Waiter &w : waiters) {
            if (w.context)
                w.done(image);
        }
        // Checked after the callbacks, since one of them may have asked for more.
        if (mPending == 0)
            Q_EMIT idle();
    }

    QImage cached(const QString &key) const
    {
        const QImage *hit = mCache.object(key);
        return hit ? *hit : QImage();
    }

    int mPending = 0;
    QCache<QString, QImage> mCache;

Q_SIGNALS:
    void idle();

private:
    QThreadPool mPool;
    QHash<QString, QList<Waiter>> mWaiters;
};

QPointer<Dispatcher> gDispatcher;

Dispatcher *dispatcher()
{
    if (!gDispatcher) {
        Q_ASSERT(QCoreApplication::instance());
        gDispatcher = new Dispatcher(QCoreApplication::instance());
    }
    Q_ASSERT(QThread::currentThread() == gDispatcher->thread());
    return gDispatcher;
}
} // namespace

// Palette pictures to be scaled are read at full size, then scaled, clipped and oriented here, in
// that order, because the clip is given in scaled, not yet turned coordinates. The reader's
// settings are put back even when reading fails.
QImage ZorvImageDecoder::read(QImageReader &reader)
{
    const QSize scaled = reader.scaledSize();
    if (!scaled.isValid() || scaled.isEmpty() || !isPalette(reader.imageFormat()))
        return reader.read();
    const QRect clip = reader.scaledClipRect();
    const bool autoTransform = reader.autoTransform();
    const QImageIOHandler::Transformations transformation = reader.transformation();
    reader.setScaledSize(QSize());
    reader.setScaledClipRect(QRect());
    reader.setAutoTransform(false);
    QImage image = reader.read();
    reader.setScaledSize(scaled);
    reader.setScaledClipRect(clip);
    reader.setAutoTransform(autoTransform);
    if (image.isNull())
        return image;
    // A quick step keeps the palette down to twice the size, so that the smooth one works on few pixels.
    if (image.width() > 2 * scaled.width() && image.height() > 2 * scaled.height())
        image = image.scaled(scaled * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (clip.isValid())
        image = image.copy(clip);
    return autoTransform ? oriented(std::move(image), transformation) : image;
}

QImage ZorvImageDecoder::oriented(QImage image, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone)
        return image;
    // Qt's 270 value is the mirror, flip and 90 bits together. The steps below would get there by
    // a half turn and a quarter turn; this takes one pass.
    if (t == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = std::move(image).mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

ZorvImageDecoder::Header ZorvImageDecoder::readHeader(const QString &path)
{
    Header header;
    if (path.isEmpty())
        return header;
    QImageReader reader(path);
    QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return header;
    // The bit is also set for 270 and the mirrored quarter turns, so these swap the sides too.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    header.readable = true;
    header.size = size;
    // The open file's own time: no second look-up of the path.
    const auto *file = qobject_cast<QFile *>(reader.device());
    header.modified = (file ? file->fileTime(QFileDevice::FileModificationTime) : QFileInfo(path).lastModified())
                          .toMSecsSinceEpoch();
    return header;
}

void ZorvImageDecoder::readHeader(const QString &path, QObject *context, HeaderDone done)
{
    dispatcher()->readHeader(path, context, std::move(done));
}

// The file time makes a rewritten file miss its old entry. Size 40x30 and time 5 for /a.png give
// "40x30|5|/a.png"; an invalid size gives 0x0. The path is added after the arg() calls, so a "%1"
// in it stays as it is.
QString ZorvImageDecoder::keyFor(const QString &path, const QSize &size, qint64 modified)
{
    const QSize s = size.isValid() ? size : QSize(0, 0);
    return QStringLiteral("%1x%2|%3|").arg(s.width()).arg(s.height()).arg(modified) + path;
}

QImage ZorvImageDecoder::cached(const QString &key)
{
    return gDispatcher ? gDispatcher->cached(key) : QImage();
}

// Does not look in the cache; cached() does, given the same key.
void ZorvImageDecoder::decode(const QString &path, const QSize &size, qint64 modified, QObject *context, Done done)
{
    dispatcher()->decode(keyFor(path, size, modified), path, size, {context, std::move(done)});
}

int ZorvImageDecoder::pendingDecodes()
{
    return gDispatcher ? gDispatcher->mPending : 0;
}

bool ZorvImageDecoder::waitForPendingDecodes(int timeoutMs)
{
    if (pendingDecodes() == 0)
        return true;
    // Results arrive as queued calls on this thread, so the wait runs an event loop instead of
    // blocking; other events are handled meanwhile.
    QEventLoop loop;
    QObject::connect(dispatcher(), &Dispatcher::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return pendingDecodes() == 0;
}

// Decodes under way still add their pictures when they finish.
void ZorvImageDecoder::clearCache()
{
    if (gDispatcher)
        gDispatcher->mCache.clear();
}

#include "ZorvImageDecoder.moc"
