/*
 * Reduces a URL to its lower-case host. Text without a scheme parses as a path and gives null.
 */
#include "ZorvExtention.h"

#include <QUrl>

QString ZorvExtention::getSiteFirstLevelRealmName(const QString &urlText)
{
    if (urlText.isEmpty())
        return QString();
    const QString host = QUrl(urlText).host().toLower();
    if (host.isEmpty())
        return QString();
    if (host.startsWith(QLatin1String("www.")))
        return host.mid(4);
    return host;
}
