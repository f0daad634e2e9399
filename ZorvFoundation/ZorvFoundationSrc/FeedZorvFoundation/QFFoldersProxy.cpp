/*
 * Looks up folders through FeedZorv by optional lists of owner and node ids and relays the answer
 * to the caller's observer. The single-folder call is only a shorter way into the list call, so
 * its answer also arrives as a list.
 */
#include "QFFoldersProxy.h"

#include "FeedZorv.h"

qint32 QFFoldersProxy::getFolders(const std::optional<QStringList> &userIds, const std::optional<QStringList> &nodeIds,
                                  void *userData, FolderListener *observer)
{
    return issueRequest(observer,
                        [&] { return FeedZorv::instance()->getFolders(userIds, nodeIds, userData, this); });
}

qint32 QFFoldersProxy::getFolder(const QString &userId, const QString &nodeId, void *userData,
                                 FolderListener *observer)
{
    return getFolders(oneElementList(userId), oneElementList(nodeId), userData, observer);
}

void QFFoldersProxy::getFoldersRet(const QList<std::shared_ptr<Folder>> &folders, qint32 retCode, void *userData)
{
    deliverAnswer([&] { onGetFoldersRet(folders, retCode, userData); });
}

void QFFoldersProxy::onGetFoldersRet(const QList<std::shared_ptr<Folder>> &folders, qint32 retCode, void *userData)
{
    if (auto *o = observerAs<FolderListener>())
        o->getFoldersRet(folders, retCode, userData);
}

std::optional<QStringList> QFFoldersProxy::oneElementList(const QString &id)
{
    // Only a null id counts as missing: an empty but non-null string still gives a list with one
    // empty element.
    if (id.isNull())
        return std::nullopt;
    return QStringList{id};
}
