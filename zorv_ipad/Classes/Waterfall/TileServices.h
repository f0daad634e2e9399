#pragma once

#include <QString>

// What the tiles ask of screens and managers outside their own area, in one place.
namespace TileServices {
// The local portrait of a user, null when there is none yet (the portrait manager then fetches it
// and posts "NOTIFICATION_User_Portrait_Update"). A user id that is not decimal has no portrait.
QString queryUserPortrait(const QString &userId);
// The portrait file of a user that the update notification announced, null when absent.
QString portraitFileOf(const QString &userId);
bool isDecimalUserId(const QString &userId);

// Opens a web page (an http(s) link) in the in-app page viewer over the top screen.
void openWebPage(const QString &url, const QString &title);

bool isWebUrl(const QString &url);
} // namespace TileServices
