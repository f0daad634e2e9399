#pragma once

#include <QString>

class promotedView;

// What every room asks: whether a user is the signed-in one, and the room's no-items view.
class UserHomeUtil
{
public:
    UserHomeUtil() = delete;

    // Whether the id is the signed-in user's; NO while nobody is signed in, and for none.
    static bool isCurUser(const QString &userId);
    // The no-items view of a room, at (0, 5) of 1024 x 630, showing the text; the user id changes
    // nothing. The caller owns it.
    static promotedView *getNullContentViewForUser(const QString &userId, const QString &info);
};
