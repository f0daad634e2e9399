/*
 * Keeps the signed-in session's values in one function-local static behind static accessors, and
 * sends the quota and log-out requests through a replaceable QMSessionRequests object. A quota
 * refresh passes the stored user id and this object as observer; the answer comes back to
 * getUserSpaceInfoRet(), which stores it and then posts. Log-out goes the other way: request,
 * clearing, notification. The values belong to the process, not to the QMUserCenterManager object,
 * so they outlive freeInstance().
 */
#include "QMUserCenterManager.h"

#include "FeedZorv.h"

#include "ZorvNotificationCenter.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>

namespace {
struct SessionValues {
    QString account;
    QString userId;
    QString sessionId;
    QString jumpKey;
    QString loginCookie;
    quint64 quota = 0;
    quint64 used = 0;
};

// Built on the first call, so an accessor works even during another file's static initialisation.
// The language guards that construction only; the fields have no lock of their own.
SessionValues &values()
{
    static SessionValues v;
    return v;
}

std::unique_ptr<QMUserCenterManager> &sharedInstance()
{
    static std::unique_ptr<QMUserCenterManager> instance;
    return instance;
}

// The session store's requests go to the service client unless a test sets others.
class FeedZorvSessionRequests : public QMSessionRequests
{
public:
    int getUserSpaceInfo(const QString &userId, QMUserCenterManager *observer) override
    {
        return FeedZorv::instance()->getUserSpaceInfo(userId, nullptr, observer);
    }
    int logout() override { return FeedZorv::instance()->logout(nullptr, nullptr); }
};

// Starts out with the service client's implementation. After a null is set here,
// refreshUserSpace() and userLogOut() skip their request, but log-out still clears and posts.
std::shared_ptr<QMSessionRequests> &requestsSlot()
{
    static std::shared_ptr<QMSessionRequests> requests = std::make_shared<FeedZorvSessionRequests>();
    return requests;
}
} // namespace

QMSessionRequests::~QMSessionRequests() = default;

const QString QMUserCenterManager::kSpaceChangedNotification = QStringLiteral("NOTIFICATION_USER_ZORV_SPACE_CHANGED");
const QString QMUserCenterManager::kLogoutNotification = QStringLiteral("NOTIFICATION_USER_LOGOUT");

void QMUserCenterManager::refreshUserSpace()
{
    // The local shared_ptr keeps the request object alive through the call even if
    // setSessionRequests() replaces it meanwhile.
    if (auto requests = sessionRequests())
        requests->getUserSpaceInfo(getUserIDString(), this);
}

void QMUserCenterManager::getUserSpaceInfoRet(quint64 quota, quint64 used, qint32 retCode, void *)
{
    if (retCode != 0)
        return;
    // Both copies are written before the post, so a listener sees the new figures whether it asks
    // the static getters or the instance.
    setUserSpaceCapability(quota);
    setUserSpaceUsedSize(used);
    mCapability = quota;
    mUsedSize = used;
    qCInfo(lcSession) << "ostNotificationName:NOTIFICATION_USER_ZORV_SPACE_CHANGED ";
    ZorvNotificationCenter::defaultCenter().postNotification(kSpaceChangedNotification);
}

QMUserCenterManager *QMUserCenterManager::instance()
{
    auto &slot = sharedInstance();
    if (!slot)
        slot.reset(new QMUserCenterManager);
    return slot.get();
}

// Destroys the object only. The next instance() call makes one whose own two figures are 0, while
// getUserSpaceCapability() and getUserSpaceUsedSize() still return the last stored ones.
void QMUserCenterManager::freeInstance()
{
    sharedInstance().reset();
}

void QMUserCenterManager::setUserSpaceCapability(quint64 bytes) { values().quota = bytes; }
quint64 QMUserCenterManager::getUserSpaceCapability() { return values().quota; }
void QMUserCenterManager::setUserSpaceUsedSize(quint64 bytes) { values().used = bytes; }
quint64 QMUserCenterManager::getUserSpaceUsedSize() { return values().used; }
void QMUserCenterManager::setUserAccount(const QString &account) { values().account = account; }
QString QMUserCenterManager::getUserAccount() { return values().account; }
QString QMUserCenterManager::getUserIDString() { return values().userId; }
void QMUserCenterManager::setUserIDString(const QString &userId) { values().userId = userId; }
QString QMUserCenterManager::getSessionID() { return values().sessionId; }
void QMUserCenterManager::setSessionIDString(const QString &sessionId) { values().sessionId = sessionId; }
void QMUserCenterManager::setJumpKey(const QString &jumpKey) { values().jumpKey = jumpKey; }
QString QMUserCenterManager::getJumpKey() { return values().jumpKey; }
void QMUserCenterManager::setLoginCookie(const QString &cookie) { values().loginCookie = cookie; }
QString QMUserCenterManager::getLoginCookie() { return values().loginCookie; }

void QMUserCenterManager::userLogOut()
{
    // The service is told first, while the client still holds the session it ends.
    if (auto requests = sessionRequests())
        requests->logout();
    // Nothing issued from here on may carry the old session's secrets.
    SessionValues &v = values();
    v.sessionId = QString();
    v.jumpKey = QString();
    v.loginCookie = QString();
    // Posted last, so a listener that reads the session id, jump key or cookie in its handler
    // already finds a null string.
    ZorvNotificationCenter::defaultCenter().postNotification(kLogoutNotification);
}

void QMUserCenterManager::setSessionRequests(std::shared_ptr<QMSessionRequests> requests)
{
    requestsSlot() = std::move(requests);
}

std::shared_ptr<QMSessionRequests> QMUserCenterManager::sessionRequests()
{
    return requestsSlot();
}
