#include "QMNewsfeedDataManager.h"
#include "ZorvServiceCodes.h"

#include "NewFeedList.h"
#include "ZorvFoundationLog.h"

namespace {
constexpr qsizetype kInitialRoom = 40;
// The entries of the kinds a list shows: new file, new follower, invitation.
bool isListedKind(qint32 type)
{
    return type == ZorvFeedKind::NewFile || type == ZorvFeedKind::NewFollower || type == ZorvFeedKind::Invitation;
}
} // namespace

QMNewsfeedDataManager::QMNewsfeedDataManager()
{
    mListValue.reserve(kInitialRoom);
}

QMNewsfeedDataManager::~QMNewsfeedDataManager()
{
    mLastRetValue.reset();
    closeManager();
}

bool QMNewsfeedDataManager::openManager()
{
    return !mOwnerUserIDValue.isNull();
}

bool QMNewsfeedDataManager::openManagerWithUserID(const QString &userId)
{
    if (userId.isNull())
        return false;
    mOwnerUserIDValue = userId;
    return openManager();
}

void QMNewsfeedDataManager::clearData()
{
    mListValue.clear();
}

void QMNewsfeedDataManager::resetManager()
{
    clearData();
    mLastRetValue.reset();
}

void QMNewsfeedDataManager::closeManager()
{
    clearData();
    mOwnerUserIDValue = QString();
    mDelegate.reset();
    resignProxy();
}

bool QMNewsfeedDataManager::getDataForNewsfeedList(quint32 more, qint32 mode, void *)
{
    QString cursor;
    if (more && mLastRetValue) {
        if (!mLastRetValue->mIsRemain)
            return false;
        cursor = mLastRetValue->mMin;
    }
    if (!isLocked())
        mMode = mode;
    return getFeedList(mOwnerUserIDValue, cursor, nullptr, this) == 0;
}

void QMNewsfeedDataManager::onGetFeedListRet(const std::shared_ptr<NewFeedList> &list, qint32 retCode,
                                             void *userData)
{
    if (retCode != 0) {
        qCInfo(lcData, "getFeedListRet error = %i", retCode);
        callbackNewsfeedDataGetNewsfeedListRet(retCode, std::nullopt, userData, quint32(mMode));
        return;
    }
    if (!list || list->mList.isEmpty()) {
        callbackNewsfeedDataGetNewsfeedListRet(0, std::nullopt, userData, quint32(mMode));
        return;
    }
    mLastRetValue = list;
    const QList<std::shared_ptr<NewFeed>> fresh = filterNewFeedList(list);
    callbackNewsfeedDataGetNewsfeedListRet(0, fresh.isEmpty() ? std::nullopt : std::make_optional(fresh), userData,
                                           quint32(mMode));
}

bool QMNewsfeedDataManager::appendNewFeed(const std::shared_ptr<NewFeed> &feed)
{
    for (auto &known : mListValue) {
        if (known->mFeedId == feed->mFeedId) {
            known = feed;
            return false;
        }
    }
    mListValue.append(feed);
    return true;
}

QList<std::shared_ptr<NewFeed>> QMNewsfeedDataManager::filterNewFeedList(const std::shared_ptr<NewFeedList> &list)
{
    QList<std::shared_ptr<NewFeed>> fresh;
    if (!list)
        return fresh;
    for (const auto &feed : list->mList) {
        if (!feed || feed->mFeedNodeId == QLatin1String("_ao_") || !isListedKind(feed->mFeedType))
            continue;
        if (appendNewFeed(feed))
            fresh.append(feed);
    }
    return fresh;
}

void QMNewsfeedDataManager::callbackNewsfeedDataGetNewsfeedListRet(
    qint32 retCode, const std::optional<QList<std::shared_ptr<NewFeed>>> &list, void *userData, quint32 mode)
{
    if (QPNewsfeedDataDelegate *d = mDelegate.get())
        d->newsfeedDataGetNewsfeedListRet(retCode, list, userData, mode);
}
