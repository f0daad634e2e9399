/*
 * Looks up user portraits and opens web pages for the tiles, filtering the input before any
 * manager is called. Both portrait functions let through only ids made of digits: one asks the
 * file manager for an existing icon, the other asks the portrait manager. Links that are not http
 * or https are dropped without a message.
 */
#include "TileServices.h"

#include "BrowserController.h"
#include "FileManager.h"
#include "QFUserPortraitManager.h"
#include "ZorvUIManager.h"

namespace TileServices {

bool isDecimalUserId(const QString &userId)
{
    if (userId.isEmpty())
        return false;
    for (QChar c : userId) {
        // A plain range check, since QChar::isDigit would also accept the digits of other scripts.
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
    if (!isDecimalUserId(userId))
        return QString();
    return QFUserPortraitManager::defaultManager()->queryUserPortraitWithUserID(userId);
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
    // The dialog manager keeps the page until it closes itself.
    ZorvUIManager::showModelViewControllerInTopView(new BrowserController(url, title), true);
}
} // namespace TileServices
