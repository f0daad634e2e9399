/*
 * Finds a user's portrait in the store or sets its download going. The record needed for that
 * comes from QFUserInfoQueryManager, either at once or through the callback, and both ways meet in
 * downloadFor. The end of a successful download posts a notification, after which a new query can
 * find the file. mUserInfoDic holds the record of each running download by URL, which also
 * prevents a second download of the same URL.
 */
#include "QFUserPortraitManager.h"

#include "FileManager.h"
#include "QFUserInfoQueryManager.h"
#include "ThumbTask.h"
#include "UserInfo.h"
#include "ZorvNotificationCenter.h"
#include "ZorvFoundationLog.h"

namespace {
constexpr qsizetype kInitialRoom = 16;
} // namespace

const QString QFUserPortraitManager::kPortraitUpdateNotification = QStringLiteral("NOTIFICATION_User_Portrait_Update");

QFUserPortraitManager *QFUserPortraitManager::defaultManager()
{
    static QFUserPortraitManager manager;
    return &manager;
}

QString QFUserPortraitManager::userPortraitIconPath(const QString &userId)
{
    if (userId.isNull())
        return QString();
    return FileManager::manager().getUserIconPath(userId);
}

QFUserPortraitManager::QFUserPortraitManager()
{
    mUserInfoDic.reserve(kInitialRoom);
}

// A download still running ends into the store; its task holds only a guard on this manager.
QFUserPortraitManager::~QFUserPortraitManager() = default;

QString QFUserPortraitManager::queryUserPortraitWithUserID(const QString &userId)
{
    if (userId.isNull())
        return QString();
    const FileManager store = FileManager::manager();
    if (store.isUserIconExist(userId))
        return store.getUserIconPath(userId);
    // A cached record is returned without calling the delegate, so it is handled here; on a miss
    // this manager is listed and the callback takes over. The caller gets null either way.
    if (std::shared_ptr<UserInfo> cached = QFUserInfoQueryManager::defaultManager()->queryUserInfoWithUserIDString(userId, this))
        downloadFor(userId, cached);
    return QString();
}

void QFUserPortraitManager::userInfoQueryManagerGetUserInfoCallback(qint32 code, const QString &userIdString,
                                                                    const std::shared_ptr<UserInfo> &userInfo)
{
    // A failed lookup leaves nothing behind in this class, so the next query simply asks again.
    if (code == 0)
        downloadFor(userIdString, userInfo);
}

void QFUserPortraitManager::downloadFor(const QString &userId, const std::shared_ptr<UserInfo> &userInfo)
{
    // The portrait goes into the file of the user asked for, and only with that user's avatar.
    if (!userInfo || userInfo->mUserId != userId) {
        qCDebug(lcUserInfo) << "portrait record does not name the user asked for:" << userId;
        return;
    }
    downloadPortraitWithUesrInfo(userInfo);
}

void QFUserPortraitManager::downloadPortraitWithUesrInfo(const std::shared_ptr<UserInfo> &userInfo)
{
    if (!userInfo || userInfo->mUserId.isEmpty() || userInfo->mIconPath.isEmpty())
        return;
    const QString iconUrl = userInfo->mIconPath;
    if (mUserInfoDic.contains(iconUrl))
        return;
    const QString path = userPortraitIconPath(userInfo->mUserId);
    // The path is null for an id the store refuses; there is then no file to download into.
    if (path.isEmpty())
        return;
    std::shared_ptr<ThumbTask> task = ThumbTask::create(iconUrl, path, this);
    if (!task)
        return;
    // Entered before the start, so an early completion finds its record, and after the task was
    // created, so a failed creation does not block the URL.
    mUserInfoDic.insert(iconUrl, userInfo);
    task->start();
}

void QFUserPortraitManager::onDownloadThumbCompleted(const QString &, qint32 success,
                                                     const std::shared_ptr<ThumbTask> &task)
{
    if (!task)
        return;
    // A failure is not announced but still frees the URL, so a later query can try again.
    finishDownload(task->mThumbURL, success == ThumbTask::kSuccess);
}

void QFUserPortraitManager::onDownloadThumbCompleted(const QString &iconUrl, const QString &)
{
    finishDownload(iconUrl, true);
}

void QFUserPortraitManager::finishDownload(const QString &iconUrl, bool announce)
{
    // Taken out before posting: observers no longer see the URL as downloading, and a second
    // completion for it finds no record and posts nothing.
    const std::shared_ptr<UserInfo> userInfo = mUserInfoDic.take(iconUrl);
    if (announce && userInfo && !userInfo->mUserId.isEmpty())
        ZorvNotificationCenter::defaultCenter().postNotification(kPortraitUpdateNotification,
                                                                 QString(userInfo->mUserId));
}
