#pragma once

#include <QMetaType>
#include <QString>
#include <memory>

struct ZorvNotification;

// The result every listener of "DownloadCenter_Download_CallBack_Notification" receives as its object.
struct QFDownloadRet {
    qint32 mRetCode = -1;  // 0 done, -1 otherwise
    QString mDownloadURL;  // the thumbnail URL as asked, or the file record's download URL
    QString mLocalPath;    // the cache path (for a file, also after a failure)

    // The result a notification carries; null for any other object.
    static std::shared_ptr<QFDownloadRet> fromNotification(const ZorvNotification &notification);
};

Q_DECLARE_METATYPE(std::shared_ptr<QFDownloadRet>)
