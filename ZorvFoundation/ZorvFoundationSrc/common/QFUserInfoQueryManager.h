#pragma once

#include "FeedZorvListeners.h"
#include "QPUserInfoQueryGetUserInfoDelegate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A short-lived cache of user records by user id, with the waiters of each id. A record is cached
// only when a waiter asked for it; the cache is emptied past 64 records and 60 s after it was
// created or last emptied by age (read from ZorvClock). Late nicknames are announced with
// "NOTIFICATION_User_Nickname_Update". Main thread only.
class QFUserInfoQueryManager : public UserListener
{
public:
    static constexpr qsizetype kMaxCachedRecords = 64;
    static constexpr double kCacheLifetime = 60.0; // seconds
    static const QString kNicknameUpdateNotification; // "NOTIFICATION_User_Nickname_Update"
    static const QString kNicknameParam;              // "NOTIFY_PARAM_NICKNAME"

    static QFUserInfoQueryManager *instance();
    static QFUserInfoQueryManager *defaultManager() { return instance(); }

    QFUserInfoQueryManager();
    ~QFUserInfoQueryManager() override;

    // Empties the cache when it is too full or too old (before every answer is handled).
    void tidyUserInfoDic();
    std::shared_ptr<UserInfo> queryUserInfoFromLocalWithUserIDString(const QString &userIdString);
    // Asks the service for the user's record; true when the request was issued.
    bool queryUserInfoFromServerWithUserIDString(const QString &userIdString);
    // Posts the nickname update when both are set.
    void notificationNickname(const QString &nickname, const QString &userId);
    QString nicknameFromLocalWithUserIDString(const QString &userIdString);
    bool nicknameFromServerWithUserIDString(const QString &userIdString);
    // The cached nickname; else a copy of the id, shown until the nickname is announced.
    QString userNicknameWithUserIDString(const QString &userIdString);
    // The cached nickname, or null; a miss asks the service and announces the answer.
    QString queryUserNicknameWithUserIDString(const QString &userIdString);
    // The cached record at once (the waiter is not listed); on a miss the service is asked and the
    // waiter listed for the answer, and null is given.
    std::shared_ptr<UserInfo> queryUserInfoWithUserIDString(const QString &userIdString,
                                                            QPUserInfoQueryGetUserInfoDelegate *notifiedPart);

    // UserListener
    void getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData) override;

    QDateTime _createDate() const { return mCreateDate; }
    void set_createDate(const QDateTime &date) { mCreateDate = date; }
    // Ids of requests under way (for tests and diagnostics).
    qsizetype pendingRequestCount() const { return mRequestIds.size(); }
    qsizetype cachedRecordCount() const { return mUserInfoDic.size(); }
    qsizetype waiterCount(const QString &userIdString) const;

private:
    void resetCache();

    QHash<QString, std::shared_ptr<UserInfo>> mUserInfoDic;
    QStringList mDelegateDicForNickName;
    QHash<QString, QList<ObserverRef<QPUserInfoQueryGetUserInfoDelegate>>> mDelegateDicForUserInfo;
    QDateTime mCreateDate;
    // The context of each request under way, mapped back to the id it asked for.
    QHash<quintptr, QString> mRequestIds;
    quintptr mNextRequestToken = 1;
};
