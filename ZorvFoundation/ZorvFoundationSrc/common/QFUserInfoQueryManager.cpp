/*
 * Answers lookups of user records from a small cache and asks the service through FeedZorv on a
 * miss. Each request carries a token that leads its answer back to the id asked for. Two kinds of
 * waiting run side by side: delegates that want the whole record, and ids whose nickname is to be
 * announced by notification. getUserInfoRet serves both: it tidies the cache, hands the record to
 * the delegates, then posts the nickname.
 */
#include "QFUserInfoQueryManager.h"

#include "FeedZorv.h"
#include "UserInfo.h"
#include "ZorvClock.h"
#include "ZorvNotificationCenter.h"
#include "ZorvFoundationLog.h"

namespace {
constexpr qsizetype kInitialRoom = 16;
constexpr qsizetype kWaiterRoom = 4;
} // namespace

const QString QFUserInfoQueryManager::kNicknameUpdateNotification = QStringLiteral("NOTIFICATION_User_Nickname_Update");
const QString QFUserInfoQueryManager::kNicknameParam = QStringLiteral("NOTIFY_PARAM_NICKNAME");

QFUserInfoQueryManager *QFUserInfoQueryManager::instance()
{
    static QFUserInfoQueryManager manager;
    return &manager;
}

QFUserInfoQueryManager::QFUserInfoQueryManager()
    : mCreateDate(ZorvClock::now())
{
    mUserInfoDic.reserve(kInitialRoom);
    mDelegateDicForNickName.reserve(kInitialRoom);
    mDelegateDicForUserInfo.reserve(kInitialRoom);
}

QFUserInfoQueryManager::~QFUserInfoQueryManager() = default;

void QFUserInfoQueryManager::resetCache()
{
    mUserInfoDic.clear();
    mUserInfoDic.reserve(kInitialRoom);
}

void QFUserInfoQueryManager::tidyUserInfoDic()
{
    // The limit is tested before an insert, so the cache can reach 65 records; the next answer
    // finds 65 > 64 and empties it. This leaves mCreateDate alone.
    if (mUserInfoDic.size() > kMaxCachedRecords)
        resetCache();
    const QDateTime now = ZorvClock::now();
    // The age is that of the whole cache, not of a record: one added after 59 s goes with the rest
    // once more than 60000 ms have passed. Within this class only an arriving answer triggers the
    // check, so until then older records are still given out.
    if (mCreateDate.msecsTo(now) > qint64(kCacheLifetime * 1000)) {
        resetCache();
        mCreateDate = now;
    }
}

std::shared_ptr<UserInfo> QFUserInfoQueryManager::queryUserInfoFromLocalWithUserIDString(const QString &userIdString)
{
    qCDebug(lcUserInfo) << "queryUserInfoFromLocalWithUserIDString userIDString=" << userIdString;
    if (userIdString.isNull())
        return nullptr;
    return mUserInfoDic.value(userIdString);
}

bool QFUserInfoQueryManager::queryUserInfoFromServerWithUserIDString(const QString &userIdString)
{
    if (userIdString.isNull())
        return false;
    // The token travels as the opaque context pointer and is never dereferenced here. It advances
    // even when the request is refused, so no number is used twice.
    const quintptr token = mNextRequestToken++;
    if (FeedZorv::instance()->getUserInfo(userIdString, reinterpret_cast<void *>(token), this) != 0)
        return false;
    // Recorded only after the service accepted the request, so the answer has to arrive after this
    // call; an unknown token is ignored.
    mRequestIds.insert(token, userIdString);
    return true;
}

void QFUserInfoQueryManager::notificationNickname(const QString &nickname, const QString &userId)
{
    if (nickname.isNull() || userId.isNull())
        return;
    ZorvNotificationCenter::defaultCenter().postNotification(kNicknameUpdateNotification, userId,
                                                             {{kNicknameParam, nickname}});
}

QString QFUserInfoQueryManager::nicknameFromLocalWithUserIDString(const QString &userIdString)
{
    const std::shared_ptr<UserInfo> info = queryUserInfoFromLocalWithUserIDString(userIdString);
    // Null means no record or a record without a nickname, and callers treat both as a miss. An
    // empty but non-null nickname counts as found.
    return info ? info->mUserNickName : QString();
}

bool QFUserInfoQueryManager::nicknameFromServerWithUserIDString(const QString &userIdString)
{
    return queryUserInfoFromServerWithUserIDString(userIdString);
}

QString QFUserInfoQueryManager::userNicknameWithUserIDString(const QString &userIdString)
{
    const QString nickname = queryUserNicknameWithUserIDString(userIdString);
    return nickname.isNull() ? QString(userIdString) : nickname;
}

QString QFUserInfoQueryManager::queryUserNicknameWithUserIDString(const QString &userIdString)
{
    if (userIdString.isNull())
        return QString();
    const QString nickname = nicknameFromLocalWithUserIDString(userIdString);
    if (!nickname.isNull())
        return nickname;
    // Each issued request adds its own entry, so an id can be listed twice; each answer for that
    // id removes one.
    if (nicknameFromServerWithUserIDString(userIdString))
        mDelegateDicForNickName.append(userIdString);
    return QString();
}

std::shared_ptr<UserInfo> QFUserInfoQueryManager::queryUserInfoWithUserIDString(
    const QString &userIdString, QPUserInfoQueryGetUserInfoDelegate *notifiedPart)
{
    if (userIdString.isNull())
        return nullptr;
    qCDebug(lcUserInfo) << "userIDString=" << userIdString;
    if (std::shared_ptr<UserInfo> cached = mUserInfoDic.value(userIdString))
        return cached;
    // Every miss asks again, also while a request for the same id is under way.
    if (queryUserInfoFromServerWithUserIDString(userIdString) && notifiedPart) {
        auto &waiters = mDelegateDicForUserInfo[userIdString];
        if (waiters.isEmpty())
            waiters.reserve(kWaiterRoom);
        // No check for duplicates: a delegate that asks twice before the answer is listed twice,
        // and the first answer calls it twice.
        waiters.append(ObserverRef<QPUserInfoQueryGetUserInfoDelegate>(notifiedPart));
    }
    return nullptr;
}

qsizetype QFUserInfoQueryManager::waiterCount(const QString &userIdString) const
{
    return mDelegateDicForUserInfo.value(userIdString).size();
}

void QFUserInfoQueryManager::getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32, void *userData)
{
    // The context names the id asked for; an answer to no request of ours is ignored.
    const auto request = mRequestIds.constFind(reinterpret_cast<quintptr>(userData));
    if (request == mRequestIds.constEnd())
        return;
    const QString userId = *request;
    // Forgotten before anything is called, so a repeated answer with this token does nothing. The
    // id was copied because erasing invalidates the iterator.
    mRequestIds.erase(request);

    tidyUserInfoDic();
    // The waiters are taken first: a waiter may ask again from inside its callback.
    const QList<ObserverRef<QPUserInfoQueryGetUserInfoDelegate>> waiters = mDelegateDicForUserInfo.take(userId);
    for (const auto &ref : waiters) {
        QPUserInfoQueryGetUserInfoDelegate *waiter = ref.get();
        if (!waiter)
            continue;
        if (info) {
            // Caching happens inside the loop, so a record is kept only if a living delegate
            // waited for it; an answer wanted for its nickname alone is not stored.
            mUserInfoDic.insert(userId, info);
            waiter->userInfoQueryManagerGetUserInfoCallback(0, QString(userId), info);
        } else {
            waiter->userInfoQueryManagerGetUserInfoCallback(-1, QString(userId), nullptr);
        }
    }

    const qsizetype waiting = mDelegateDicForNickName.indexOf(userId);
    if (waiting >= 0) {
        // Removed even when there is no nickname to post, and before posting, so an observer that
        // asks again adds a fresh entry.
        mDelegateDicForNickName.removeAt(waiting);
        if (info && !info->mUserNickName.isNull())
            notificationNickname(info->mUserNickName, userId);
    }
}
