#pragma once

#include <QString>
#include <functional>

// What the tiles ask of screens and managers outside their own area, in one place.
namespace TileServices {
// The local portrait of a user, null when there is none yet (the portrait manager then fetches it
// and posts "NOTIFICATION_User_Portrait_Update"). A user id that is not decimal has no portrait.
QString queryUserPortrait(const QString &userId);
// The portrait file of a user that the update notification announced, null when absent.
QString portraitFileOf(const QString &userId);
bool isDecimalUserId(const QString &userId);

// Opens a web page (an http(s) link) in the in-app page viewer.
using WebPageOpener = std::function<void(const QString &url, const QString &title)>;
void openWebPage(const QString &url, const QString &title);
// Replaces the opener (an empty one restores the default); returns the previous one.
WebPageOpener setWebPageOpener(WebPageOpener opener);

bool isWebUrl(const QString &url);
} // namespace TileServices
