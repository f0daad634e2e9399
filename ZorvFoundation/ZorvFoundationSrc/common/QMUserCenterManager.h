#pragma once

#include "FeedZorvListeners.h"

#include <QObject>
#include <QString>
#include <memory>

class QMUserCenterManager;

// The two requests the session store issues through the service client.
class QMSessionRequests
{
public:
    virtual ~QMSessionRequests();
    // The storage quota of userId; the answer goes to observer->getUserSpaceInfoRet().
    virtual int getUserSpaceInfo(const QString &userId, QMUserCenterManager *observer) = 0;
    // Ends the session at the service; nobody waits for the answer.
    virtual int logout() = 0;
};

// The signed-in session's values, one copy per process, all in memory and empty at start.
class QMUserCenterManager : public QObject, public UserListener
{
    Q_OBJECT
public:
    // Asks for the quota of the stored user id; the answer updates and announces it.
    void refreshUserSpace();
    // Answer of the quota request: on code 0 stores both figures (class level, then this
    // instance) and posts "NOTIFICATION_USER_ZORV_SPACE_CHANGED"; otherwise changes nothing.
    void getUserSpaceInfoRet(quint64 quota, quint64 used, qint32 retCode, void *userData) override;

    quint64 mUserSpaceCapability() const { return mCapability; }
    quint64 mUserSpaceUsedSize() const { return mUsedSize; }

    static const QString kSpaceChangedNotification; // "NOTIFICATION_USER_ZORV_SPACE_CHANGED"
    static const QString kLogoutNotification;       // "NOTIFICATION_USER_LOGOUT"

    static QMUserCenterManager *instance();
    static void freeInstance();

    static void setUserSpaceCapability(quint64 bytes);
    static quint64 getUserSpaceCapability();
    static void setUserSpaceUsedSize(quint64 bytes);
    static quint64 getUserSpaceUsedSize();
    static void setUserAccount(const QString &account);
    static QString getUserAccount();
    static QString getUserIDString();
    static void setUserIDString(const QString &userId);
    static QString getSessionID();
    static void setSessionIDString(const QString &sessionId);
    static void setJumpKey(const QString &jumpKey);
    static QString getJumpKey();
    static void setLoginCookie(const QString &cookie);
    static QString getLoginCookie();

    // Ends the session at the service, forgets the session id, jump key and login cookie (user
    // id, account and quota stay until the next sign-in), and posts "NOTIFICATION_USER_LOGOUT".
    static void userLogOut();

    // The service client's side of the two requests; null: none issued.
    static void setSessionRequests(std::shared_ptr<QMSessionRequests> requests);
    static std::shared_ptr<QMSessionRequests> sessionRequests();

private:
    QMUserCenterManager() = default;
    friend struct std::default_delete<QMUserCenterManager>;

    quint64 mCapability = 0;
    quint64 mUsedSize = 0;
};
