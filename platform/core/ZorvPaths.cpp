#include "ZorvPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace ZorvPaths {

QString dataFolder()
{
    QString dir = qEnvironmentVariable("ZORV_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.zorv");
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

QString documentsFolder()
{
    const QString dir = dataFolder() + QStringLiteral("/Documents");
    QDir().mkpath(dir);
    return dir;
}

} // namespace ZorvPaths
