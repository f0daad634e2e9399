#pragma once

#include "QPUserInfoQueryGetUserInfoDelegate.h"
#include "TaskListeners.h"

#include <QHash>
#include <QString>

// Users' portraits: the local copy when the store has it; otherwise the user's record is asked for
// and its avatar downloaded into the user-icon folder, then announced with
// "NOTIFICATION_User_Portrait_Update" (object: the user id). Main thread only.
class QFUserPortraitManager : public ThumbTaskListener, public QPUserInfoQueryGetUserInfoDelegate
{
public:
    static const QString kPortraitUpdateNotification; // "NOTIFICATION_User_Portrait_Update"

    static QFUserPortraitManager *defaultManager();
    // The portrait's path in the store, whether it exists or not; null for a null or refused id.
    static QString userPortraitIconPath(const QString &userId);

    QFUserPortraitManager();
    ~QFUserPortraitManager() override;

    // The stored portrait's path, or null while it is fetched (the notification follows).
    QString queryUserPortraitWithUserID(const QString &userId);
    // Starts the download of the record's avatar into its user's portrait file, once per URL.
    void downloadPortraitWithUesrInfo(const std::shared_ptr<UserInfo> &userInfo);

    void onDownloadThumbCompleted(const QString &localPath, qint32 success,
                                  const std::shared_ptr<ThumbTask> &task) override;
    // The end of the download of the icon URL: announced for its record's user, then forgotten.
    void onDownloadThumbCompleted(const QString &iconUrl, const QString &thumbPath);
    // Code 0 with a record of the user asked for starts its download; anything else is ignored.
    void userInfoQueryManagerGetUserInfoCallback(qint32 code, const QString &userIdString,
                                                 const std::shared_ptr<UserInfo> &userInfo) override;

    qsizetype downloadCount() const { return mUserInfoDic.size(); }
    bool isDownloading(const QString &iconUrl) const { return mUserInfoDic.contains(iconUrl); }

private:
    // Starts the download for the user asked for, when the record names that user.
    void downloadFor(const QString &userId, const std::shared_ptr<UserInfo> &userInfo);
    void finishDownload(const QString &iconUrl, bool announce);

    // The records of the downloads under way, by icon URL.
    QHash<QString, std::shared_ptr<UserInfo>> mUserInfoDic;
};
