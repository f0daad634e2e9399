#include "QMCommentDataManager.h"

#include "Comment.h"
#include "CommentList.h"
#include "ZorvFoundationLog.h"

namespace {
constexpr qsizetype kInitialRoom = 40;
} // namespace

QMCommentDataManager::QMCommentDataManager()
{
    mListValue.reserve(kInitialRoom);
}

QMCommentDataManager::~QMCommentDataManager()
{
    mLastRetValue.reset();
    mLastListValue.reset();
    closeManager();
}

bool QMCommentDataManager::openManager()
{
    return !mOwnerUserIDValue.isNull() && !mNodeIDValue.isNull();
}

bool QMCommentDataManager::openManagerWithUserID(const QString &userId, const QString &nodeId)
{
    if (userId.isNull() || nodeId.isNull())
        return false;
    mOwnerUserIDValue = userId;
    mNodeIDValue = nodeId;
    return openManager();
}

void QMCommentDataManager::clearData()
{
    mListValue.clear();
    mListedIds.clear();
}

void QMCommentDataManager::setMList(const QList<std::shared_ptr<Comment>> &list)
{
    mListValue = list;
    mListedIds.clear();
    for (const auto &comment : list)
        if (comment)
            mListedIds.insert(comment->mCommentId);
}

void QMCommentDataManager::resetManager()
{
    clearData();
    mLastRetValue.reset();
}

void QMCommentDataManager::closeManager()
{
    clearData();
    mOwnerUserIDValue = QString();
    mNodeIDValue = QString();
    mDelegate.reset();
    resignProxy();
}

bool QMCommentDataManager::getDataForCommentList(quint32 pageNo, qint32 mode, void *userData)
{
    qint32 page = qint32(pageNo);
    if (!isLocked()) {
        mMode = mode;
        mShouldRecordLastRet = true;
        if (page == 0) {
            // The last page known; page 1 while no page count above 0 is known.
            if (mLastRetValue && mLastRetValue->mPageCount > 0) {
                page = mLastRetValue->mPageCount;
                mShouldRecordLastRet = false;
            } else {
                page = 1;
            }
        }
    }
    return getCommentList(mOwnerUserIDValue, mNodeIDValue, page, userData, this) == 0;
}

void QMCommentDataManager::onGetCommentListRet(const std::shared_ptr<CommentList> &list, qint32 retCode,
                                               void *userData)
{
    if (retCode != 0) {
        qCInfo(lcData, "getCommentListRet error = %i", retCode);
        callbackCommentDataGetCommentListRet(retCode, false, std::nullopt, userData, quint32(mMode));
        return;
    }
    if (!list || list->mList.isEmpty()) {
        callbackCommentDataGetCommentListRet(0, false, std::nullopt, userData, quint32(mMode));
        return;
    }
    if (mShouldRecordLastRet)
        mLastRetValue = list;
    if (list->mPageNo == list->mPageCount)
        mLastListValue = list;
    const QList<std::shared_ptr<Comment>> fresh = filterList(list);
    callbackCommentDataGetCommentListRet(0, list->mPageNo < list->mPageCount,
                                         fresh.isEmpty() ? std::nullopt : std::make_optional(fresh), userData,
                                         quint32(mMode));
}

bool QMCommentDataManager::appendNewElement(const std::shared_ptr<Comment> &comment)
{
    if (!comment || mListedIds.contains(comment->mCommentId))
        return false;
    mListedIds.insert(comment->mCommentId);
    mListValue.append(comment);
    return true;
}

QList<std::shared_ptr<Comment>> QMCommentDataManager::filterList(const std::shared_ptr<CommentList> &list)
{
    QList<std::shared_ptr<Comment>> fresh;
    if (!list)
        return fresh;
    for (const auto &comment : list->mList) {
        if (appendNewElement(comment))
            fresh.append(comment);
    }
    return fresh;
}

void QMCommentDataManager::callbackCommentDataGetCommentListRet(
    qint32 retCode, bool hasNew, const std::optional<QList<std::shared_ptr<Comment>>> &list, void *userData,
    quint32 mode)
{
    if (QPCommentDataDelegate *d = mDelegate.get())
        d->commentDataGetCommentListRet(retCode, hasNew, list, userData, mode);
}
