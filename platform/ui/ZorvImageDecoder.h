#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class QImageReader;

// Decodes local pictures on worker threads for the views that draw them, and keeps the last few
// decoded ones. Called on the main thread only; answers come back there.
class ZorvImageDecoder
{
public:
    using Done = std::function<void(const QImage &)>;

    // What a picture file's header says: its size as shown (orientation applied) and the file's time.
    struct Header {
        bool readable = false;
        QSize size;
        qint64 modified = 0; // ms since epoch
    };
    using HeaderDone = std::function<void(const Header &)>;

    // What `reader.read()` gives, but right for palette pictures too: the image plugins scale a 1-bit
    // palette picture down into black and white, so those are read whole (no more than a byte a pixel)
    // and scaled and clipped here. The reader's scaled size, clip and orientation are honoured as
    // QImageReader honours them: size and clip before the orientation.
    static QImage read(QImageReader &reader);
    // `image` turned and mirrored as QImageReader applies `t`: the mirroring first, in place, then the
    // quarter turn clockwise.
    static QImage oriented(QImage image, QImageIOHandler::Transformations t);

    // Reads the header of `path` here and now.
    static Header readHeader(const QString &path);
    // Reads it on a worker thread: `done` runs on the main thread unless `context` is destroyed before.
    static void readHeader(const QString &path, QObject *context, HeaderDone done);

    // The key of `path` decoded at `size` (invalid: its own size) as it was at `modified` (ms since epoch).
    static QString keyFor(const QString &path, const QSize &size, qint64 modified);
    // The picture decoded for `key` lately, else a null image.
    static QImage cached(const QString &key);
    // Decodes `path` with its orientation applied, scaled to `size` as drawn when `size` is valid. `done`
    // runs on the main thread with the picture (null when the file is no readable picture) unless `context`
    // is destroyed before; requests of one key share one decode.
    static void decode(const QString &path, const QSize &size, qint64 modified, QObject *context, Done done);
    // Decodes and header reads requested and not answered yet.
    static int pendingDecodes();
    // Runs the main thread's events until no decode is pending or `timeoutMs` has passed; true when none is.
    static bool waitForPendingDecodes(int timeoutMs = 10000);
    // Drops the decoded pictures kept.
    static void clearCache();
};
