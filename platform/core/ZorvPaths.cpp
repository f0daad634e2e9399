#include "ZorvPaths.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace {
// The folders made already, by the path asked for, with their clean form: each is made once, not on
// every call. Keyed by the path, so that a changed $ZORV_HOME gets its own folders.
QString made(const QString &dir)
{
    static QMutex lock;
    static QHash<QString, QString> folders;
    {
        QMutexLocker locker(&lock);
        const auto it = folders.constFind(dir);
        if (it != folders.cend())
            return *it;
    }
    const QString clean = QDir::cleanPath(dir);
    if (QDir().mkpath(dir)) {
        QMutexLocker locker(&lock);
        folders.insert(dir, clean);
    }
    return clean;
}
} // namespace

namespace ZorvPaths {

QString dataFolder()
{
    QString dir = qEnvironmentVariable("ZORV_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.zorv");
    return made(dir);
}

QString documentsFolder()
{
    return made(dataFolder() + QStringLiteral("/Documents"));
}

} // namespace ZorvPaths
