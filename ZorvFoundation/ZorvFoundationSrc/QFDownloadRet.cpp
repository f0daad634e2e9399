/*
 * Unpacks the download result a notification carries in its variant object, or gives null for
 * another type.
 */
#include "QFDownloadRet.h"

#include "ZorvNotificationCenter.h"

std::shared_ptr<QFDownloadRet> QFDownloadRet::fromNotification(const ZorvNotification &notification)
{
    if (!notification.object.canConvert<std::shared_ptr<QFDownloadRet>>())
        return nullptr;
    return notification.object.value<std::shared_ptr<QFDownloadRet>>();
}
