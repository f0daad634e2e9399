/*
 * Sends the checkIp request under task id 63 and passes the matching answer's code to the
 * UserListener; other ids return false.
 */
#include "FeedZorv.h"

qint32 FeedZorv::checkIP(void *userData, UserListener *observer)
{
    return issueGet(QStringLiteral("%@/userInfo/checkIp"), {}, userData, observer, 63);
}

bool FeedZorv::handleUserAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    case 63:
        if (UserListener *o = a.observerAs<UserListener>())
            o->checkIPRet(a.code, a.cData);
        return true;
    default:
        return false;
    }
}
