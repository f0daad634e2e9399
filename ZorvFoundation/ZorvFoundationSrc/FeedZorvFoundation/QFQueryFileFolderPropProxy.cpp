/*
 * Fetches a folder, its properties and optionally a file through separate FeedZorv requests and
 * joins the answers into one delegate call. A query takes a new generation number, which travels
 * as userData; an answer carrying another number is ignored. Answers store their code and record,
 * raise mRetCount and let checkRet compare it with the number the query type needs, so their order
 * does not matter. A request that could not be issued is counted at once, so the remaining answers
 * are enough to finish the query.
 */
#include "QFQueryFileFolderPropProxy.h"

#include "FeedZorv.h"
#include "FileNodeList.h"
#include "Folder.h"
#include "FolderProp.h"
#include "QFFoldersProxy.h"
#include "ZorvFoundationLog.h"

QFQueryFileFolderPropProxy::~QFQueryFileFolderPropProxy() = default;

void *QFQueryFileFolderPropProxy::queryContext() const
{
    // The number itself is the pointer value, so it must not be dereferenced.
    return reinterpret_cast<void *>(mGeneration);
}

bool QFQueryFileFolderPropProxy::isCurrent(void *userData) const
{
    return userData == queryContext();
}

void QFQueryFileFolderPropProxy::beginQuery(qint32 type)
{
    // The return codes are left as they were: an answer or a refusal overwrites those a query
    // reports before its delegate call.
    mQueryTypeValue = type;
    mTheFolder.reset();
    mTheFile.reset();
    mTheFolderProp.reset();
    mRetCount = 0;
    // Skipping 0 on wrap-around keeps a null userData from passing as current.
    if (++mGeneration == 0)
        mGeneration = 1;
}

qint32 QFQueryFileFolderPropProxy::queryFileWithFileNodeID(const QString &fileNodeId, const QString &fileOwnerUserId)
{
    mTheFile.reset();
    if (fileNodeId.isNull() || fileOwnerUserId.isNull())
        return -1;
    return FeedZorv::instance()->getFileAndStatus(fileOwnerUserId, fileNodeId, queryContext(), this) == 0 ? 0 : -1;
}

qint32 QFQueryFileFolderPropProxy::queryFolderWithFolderNodeID(const QString &folderNodeId,
                                                               const QString &folderOwnerUserId)
{
    mTheFolder.reset();
    if (folderNodeId.isNull() || folderOwnerUserId.isNull())
        return -1;
    return FeedZorv::instance()->getFolders(QFFoldersProxy::oneElementList(folderOwnerUserId),
                                            QFFoldersProxy::oneElementList(folderNodeId), queryContext(), this) == 0
               ? 0
               : -1;
}

qint32 QFQueryFileFolderPropProxy::queryFolderPropWithFolderNodeID(const QString &folderNodeId,
                                                                   const QString &folderOwnerUserId)
{
    mTheFolderProp.reset();
    if (folderNodeId.isNull() || folderOwnerUserId.isNull())
        return -1;
    // Here the node id goes before the owner id, the reverse of getFileAndStatus.
    return FeedZorv::instance()->getFolderProp(folderNodeId, folderOwnerUserId, queryContext(), this) == 0 ? 0 : -1;
}

void QFQueryFileFolderPropProxy::countRefused(qint32 code, qint32 *retCode)
{
    *retCode = code;
    // checkRet is not called here, so a refusal by itself does not call the delegate. If the
    // folder is refused, the count starts at 1 and the answers for the properties and the file
    // bring it to 3.
    ++mRetCount;
}

int QFQueryFileFolderPropProxy::issueFolderAndProp(const QString &folderNodeId, const QString &ownerUserId)
{
    int started = 0;
    if (queryFolderWithFolderNodeID(folderNodeId, ownerUserId) == 0)
        ++started;
    else
        countRefused(-1, &mRetCodeFolder);
    if (queryFolderPropWithFolderNodeID(folderNodeId, ownerUserId) == 0)
        ++started;
    else
        countRefused(-1, &mRetCodeProp);
    return started;
}

qint32 QFQueryFileFolderPropProxy::queryFileAndFolderAndFolderPropInfoWithFileNodeID(const QString &fileNodeId,
                                                                                     const QString &folderNodeId,
                                                                                     const QString &ownerUserId)
{
    // Runs before the null check, so even a call that returns -1 drops the query in progress.
    beginQuery(FileFolderAndProp);
    if (fileNodeId.isNull() || folderNodeId.isNull() || ownerUserId.isNull())
        return -1;
    int started = issueFolderAndProp(folderNodeId, ownerUserId);
    if (queryFileWithFileNodeID(fileNodeId, ownerUserId) == 0) {
        ++started;
    } else {
        countRefused(-1, &mRetCodeFile);
        // A refused file has no status from the service, so -1 replaces one left by an earlier
        // query.
        mRetStatus = -1;
    }
    return started > 0 ? 0 : -1;
}

qint32 QFQueryFileFolderPropProxy::queryFolderAndFolderPropInfoWithFolderNodeID(const QString &folderNodeId,
                                                                                const QString &ownerUserId)
{
    beginQuery(FolderAndProp);
    if (folderNodeId.isNull() || ownerUserId.isNull())
        return -1;
    return issueFolderAndProp(folderNodeId, ownerUserId) > 0 ? 0 : -1;
}

void QFQueryFileFolderPropProxy::answered()
{
    ++mRetCount;
    checkRet(mRetCount);
}

void QFQueryFileFolderPropProxy::checkRet(qint32 n)
{
    QPQueryFileFolderPropProxyDelegate *d = mDelegate.get();
    if (!d)
        return;
    if (mQueryTypeValue == FolderAndProp && n >= 2)
        d->queryFolderAndFolderPropProxyCallback(mRetCodeFolder, mTheFolder, mRetCodeProp, mTheFolderProp);
    else if (mQueryTypeValue == FileFolderAndProp && n >= 3)
        d->queryFileFolderPropProxyCallback(mRetCodeFile, mRetStatus, mTheFile, mRetCodeFolder, mTheFolder,
                                            mRetCodeProp, mTheFolderProp);
}

void QFQueryFileFolderPropProxy::getFileAndStatusRet(const std::shared_ptr<FileNodeList> &list, qint32 status,
                                                     qint32 retCode, void *userData)
{
    if (!isCurrent(userData))
        return;
    qCDebug(lcQueryProxy, "get file status is %d", status);
    // The status refuses only a file the service did give; another failure keeps its own code.
    mRetCodeFile = (retCode == 0 && status != 1) ? kFileStatusRefused : retCode;
    mRetStatus = status;
    // With retCode 0 and status 2 the code is 603, yet the file is still stored; with retCode 5
    // the code stays 5 and no file is stored.
    if (retCode == 0 && list)
        mTheFile = list->mFileNode;
    answered();
}

void QFQueryFileFolderPropProxy::getFoldersRet(const QList<std::shared_ptr<Folder>> &folders, qint32 retCode,
                                               void *userData)
{
    if (!isCurrent(userData))
        return;
    mRetCodeFolder = retCode;
    // When several folders come back, the last one counts; an empty list leaves mTheFolder null
    // although the code is 0.
    if (retCode == 0 && !folders.isEmpty())
        mTheFolder = folders.last();
    answered();
}

void QFQueryFileFolderPropProxy::getFolderPropRet(const std::shared_ptr<FolderProp> &prop, qint32 retCode,
                                                  void *userData)
{
    if (!isCurrent(userData))
        return;
    mRetCodeProp = retCode;
    if (retCode == 0)
        mTheFolderProp = prop;
    answered();
}

void QFQueryFileFolderPropProxy::resignProxy()
{
    // Answers still arrive and are recorded; checkRet then finds no delegate and stops.
    mDelegate.reset();
}
