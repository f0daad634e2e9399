#include "ZorvTopicControllerCoreData.h"

#include "FileList.h"
#include "Folder.h"
#include "FolderProp.h"
#include "QFQueryFileFolderPropProxy.h"
#include "WfFileList.h"

#include <QTimer>

ZorvTopicControllerCoreData::ZorvTopicControllerCoreData(const std::shared_ptr<Folder> &topic, const QString &userId)
    : mTopic(topic)
    , mUserId(userId)
{
    if (topic) {
        mTopicNodeId = topic->mNodeId;
        mTopicUserId = topic->mUserId;
    }
    lauchTopicInfo();
}

ZorvTopicControllerCoreData::ZorvTopicControllerCoreData(const QString &folderNodeId, const QString &folderUserId,
                                                         const QString &userId)
    : mUserId(userId)
    , mTopicNodeId(folderNodeId)
    , mTopicUserId(folderUserId)
{
    lauchTopicInfo();
}

ZorvTopicControllerCoreData::~ZorvTopicControllerCoreData()
{
    if (mQueryProxy)
        mQueryProxy->resignProxy();
}

void ZorvTopicControllerCoreData::lauchTopicInfo()
{
    if (mQueryProxy)
        return;
    mIsLauchingTopic = !mTopic;
    mQueryProxy = std::make_shared<QFQueryFileFolderPropProxy>();
    mQueryProxy->setDelegate(this);
    if (mQueryProxy->queryFolderAndFolderPropInfoWithFolderNodeID(mTopicNodeId, mTopicUserId) != 0) {
        // Nothing was sent (an id missing, the client refusing): no answer will come, so the load
        // ends here as a failure and can be tried again.
        const bool hadTopic = !mIsLauchingTopic;
        finishQuery();
        report(hadTopic, -1, -1);
    }
}

void ZorvTopicControllerCoreData::queryFolderAndFolderPropProxyCallback(qint32 retCodeFolder,
                                                                        const std::shared_ptr<Folder> &folder,
                                                                        qint32 retCodeProp,
                                                                        const std::shared_ptr<FolderProp> &folderProp)
{
    const bool hadTopic = bool(mTopic);
    if (retCodeFolder == 0 && folder)
        mTopic = folder;
    if (retCodeProp == 0 && folderProp)
        mTopicProp = folderProp;
    finishQuery();
    report(hadTopic, retCodeFolder, retCodeProp);
}

// Lets the query go; it is released on a later turn, as this may run inside its own answer.
void ZorvTopicControllerCoreData::finishQuery()
{
    mIsLauchingTopic = false;
    if (!mQueryProxy)
        return;
    mQueryProxy->resignProxy();
    QTimer::singleShot(0, [proxy = std::move(mQueryProxy)] {});
    mQueryProxy.reset();
}

void ZorvTopicControllerCoreData::report(bool hadTopic, qint32 retCodeFolder, qint32 retCodeProp)
{
    const ObserverRef<ZorvTopicControllerCoreDataDelegate> delegate = mDelegate;
    if (!hadTopic && delegate)
        delegate->lauchTopicResult(retCodeFolder);
    if (ZorvTopicControllerCoreDataDelegate *d = delegate.get())
        d->lauchTopicPropResult(retCodeProp);
}
