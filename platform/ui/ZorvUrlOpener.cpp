/*
 * Checks a web link or a file path and passes it to the installed handler or, if none is set, to
 * QDesktopServices. A mutex guards the handler variable, not the call.
 */
#include "ZorvUrlOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>

namespace ZorvUrlOpener {
namespace {
QMutex &lock()
{
    static QMutex m;
    return m;
}
Handler &current()
{
    static Handler h;
    return h;
}
bool dispatch(const QUrl &url, Kind kind)
{
    // The handler is copied under the lock and called after it, so one that calls setHandler()
    // itself does not deadlock.
    Handler h;
    {
        QMutexLocker locker(&lock());
        h = current();
    }
    if (h)
        return h(url, kind);
    return QDesktopServices::openUrl(url);
}
} // namespace

bool openUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return dispatch(url, Kind::Link);
}

bool openLocalFile(const QString &path)
{
    const QFileInfo info(path);
    // Folders and missing paths are refused.
    if (path.isEmpty() || !info.isFile())
        return false;
    return dispatch(QUrl::fromLocalFile(info.absoluteFilePath()), Kind::LocalFile);
}

Handler setHandler(Handler handler)
{
    QMutexLocker locker(&lock());
    Handler previous = std::move(current());
    current() = std::move(handler);
    return previous;
}

} // namespace ZorvUrlOpener
