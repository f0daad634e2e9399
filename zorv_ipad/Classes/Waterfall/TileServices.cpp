#include "TileServices.h"

#include "FileManager.h"
#include "ZorvUrlOpener.h"

#include <QUrl>

namespace TileServices {
namespace {
WebPageOpener &opener()
{
    static WebPageOpener o;
    return o;
}
} // namespace

bool isDecimalUserId(const QString &userId)
{
    if (userId.isEmpty())
        return false;
    for (QChar c : userId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString portraitFileOf(const QString &userId)
{
    if (!isDecimalUserId(userId))
        return QString();
    const FileManager fm = FileManager::manager();
    return fm.isUserIconExist(userId) ? fm.getUserIconPath(userId) : QString();
}

QString queryUserPortrait(const QString &userId)
{
    return portraitFileOf(userId);
}

bool isWebUrl(const QString &url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

void openWebPage(const QString &url, const QString &title)
{
    if (!isWebUrl(url))
        return;
    if (opener())
        opener()(url, title);
    else
        ZorvUrlOpener::openUrl(QUrl(url));
}

WebPageOpener setWebPageOpener(WebPageOpener o)
{
    WebPageOpener previous = opener();
    opener() = std::move(o);
    return previous;
}
} // namespace TileServices
