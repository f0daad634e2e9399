/*
 * Compares user ids with the signed-in one and builds the view for empty rooms; the comparison
 * rejects empty ids first, since two empty ones would match.
 */
#include "UserHomeUtil.h"

#include "FeedZorv.h"
#include "promotedView.h"

bool UserHomeUtil::isCurUser(const QString &userId)
{
    const QString current = FeedZorv::instance()->getUserId();
    return !userId.isEmpty() && !current.isEmpty() && userId == current;
}

promotedView *UserHomeUtil::getNullContentViewForUser(const QString &userId, const QString &info)
{
    Q_UNUSED(userId);
    return new promotedView(QRect(0, 5, 1024, 630), info);
}
