/*
 * Sends a topic screen's listing, picture-wall and follow requests to FeedZorv and passes the
 * answers to the main-view delegate. Topic, ids, last listing and wall live in the core data,
 * which reports its loads back here. A listing or wall page asked for while the topic loads is
 * remembered and sent once the properties answer. One flag for listings and one for wall pages
 * keep a single request of each kind outstanding; the answer lowers the flag after the delegate
 * has returned, so asking again from inside that callback is refused.
 */
#include "ZorvTopicController.h"

#include "FeedZorv.h"
#include "FileList.h"
#include "Folder.h"
#include "WfFileList.h"

#include <algorithm>

namespace {
// Follow status values of the viewer on a topic.
constexpr qint32 kFollowNone = 0;
constexpr qint32 kFollowOwner = 1;
constexpr qint32 kFollowFollower = 11;
constexpr qint32 kFollowCollaborator = 22;
} // namespace

ZorvTopicController::ZorvTopicController(const std::shared_ptr<Folder> &topic, const QString &userId, QObject *parent)
    : ZorvViewController(parent)
    , mTopicCoreData(std::make_unique<ZorvTopicControllerCoreData>(topic, userId))
{
    // Routes the core data's load results to lauchTopicResult and lauchTopicPropResult, which also
    // release the deferred requests.
    mTopicCoreData->setDelegate(this);
}

ZorvTopicController::ZorvTopicController(const QString &folderNodeId, const QString &folderUserId,
                                         const QString &userId, QObject *parent)
    : ZorvViewController(parent)
    , mTopicCoreData(std::make_unique<ZorvTopicControllerCoreData>(folderNodeId, folderUserId, userId))
{
    mTopicCoreData->setDelegate(this);
}

ZorvTopicController::~ZorvTopicController() = default;

bool ZorvTopicController::fileListWithPath(const QString &path)
{
    if (mIsLauchingFileList)
        return false;
    if (mTopicCoreData->isLauchingTopic()) {
        // True here means accepted, not sent. One path is held, so a second call during the load
        // replaces the first.
        mNeedRequestFileListAfterTopicLauching = true;
        mDeferredFileListPath = path;
        return true;
    }
    const std::shared_ptr<Folder> topic = mTopicCoreData->topic();
    // Only a null path falls back to the topic's name; an empty but non-null one is sent as it is.
    const QString listed = !path.isNull() ? path : topic ? topic->mName : QString();
    // Flag and path are set before sending, so an answer arriving within the call would find them
    // and its lowering of the flag would last.
    mIsLauchingFileList = true;
    mPendingFileListPath = listed;
    if (FeedZorv::instance()->getUserFileList(mTopicCoreData->topicUserId(), listed, nullptr, this) != 0) {
        // Not sent: nothing is outstanding.
        mIsLauchingFileList = false;
        return false;
    }
    return true;
}

void ZorvTopicController::getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *)
{
    const QString path = mPendingFileListPath;
    // A failed listing leaves the previous list and its path in place, still matching each other;
    // the delegate gets the failure code with the path that was asked for.
    if (retCode == 0) {
        mTopicCoreData->setTopicFileList(list);
        mTopicCoreData->setFileListPath(path);
    }
    if (ZorvTopicControllerMainViewDelegate *d = mMainViewDelegate.get())
        d->fileListWithPathRet(retCode, list, path);
    mIsLauchingFileList = false;
}

bool ZorvTopicController::waterfallListGetMore()
{
    if (mIsLauchingWaterfallList)
        return false;
    if (mTopicCoreData->isLauchingTopic()) {
        // Unlike a deferred listing, this returns false although the page will be asked for later.
        // Repeated calls still lead to one request.
        mNeedRequestWaterfallListAfterTopicLauching = true;
        return false;
    }
    const std::shared_ptr<WfFileList> wall = mTopicCoreData->topicWaterFallList();
    // Pages count from 1. With no wall yet page 1 is asked for; a wall at page 3 with a positive
    // mRemainedFlag asks for page 4.
    qint32 page = 1;
    if (wall) {
        // The wall is over when its last page said nothing remains.
        if (wall->mRemainedFlag <= 0)
            return false;
        page = wall->mCurPageNum + 1;
    }
    mIsLauchingWaterfallList = true;
    if (FeedZorv::instance()->getWaterfallByFolder(mTopicCoreData->topicUserId(), page, mTopicCoreData->topicNodeId(),
                                                   nullptr, this)
        != 0) {
        mIsLauchingWaterfallList = false;
        return false;
    }
    return true;
}

void ZorvTopicController::getWaterfallByFolderRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *)
{
    std::shared_ptr<WfFileList> wall = mTopicCoreData->topicWaterFallList();
    if (retCode == 0 && list) {
        // Keeps pages from being appended twice: with the wall at page 3, an answer for page 3 or
        // lower is dropped without telling the delegate, and page 4 is appended.
        if (wall && list->mCurPageNum <= wall->mCurPageNum) {
            // A page older than the wall: dropped, the request is over.
            mIsLauchingWaterfallList = false;
            return;
        }
        if (!wall) {
            // The wall is a record of its own: the page handed on stays as it came.
            wall = std::make_shared<WfFileList>(*list);
            mTopicCoreData->setTopicWaterFallList(wall);
        } else {
            wall->mTotalFileNum = list->mTotalFileNum;
            wall->mCurPageNum = list->mCurPageNum;
            wall->mRemainedFlag = list->mRemainedFlag;
            // The highest value of the pages so far is kept, so a later page with a lower one
            // cannot reset it.
            wall->mIsNodesFilted = std::max(wall->mIsNodesFilted, list->mIsNodesFilted);
            wall->mFileList.append(list->mFileList);
        }
    }
    // Taken from the wall, not the answer: after a failure it still reflects the last good page,
    // and it is false when there is no wall.
    const bool dataOver = wall && wall->mRemainedFlag > 0;
    if (ZorvTopicControllerMainViewDelegate *d = mMainViewDelegate.get())
        d->waterfallListRet(retCode, list, wall, dataOver);
    mIsLauchingWaterfallList = false;
}

bool ZorvTopicController::isTopicMine() const
{
    return mTopicCoreData->topicUserId() == mTopicCoreData->userId();
}

void ZorvTopicController::reloadTopicAndTopicProp()
{
    mTopicCoreData->lauchTopicInfo();
}

void ZorvTopicController::lauchTopicResult(qint32 retCode)
{
    if (ZorvTopicControllerMainViewDelegate *d = mMainViewDelegate.get())
        d->lauchTopicResult(retCode);
}

void ZorvTopicController::lauchTopicPropResult(qint32 retCode)
{
    // The delegate may delete this controller during the call; the guarded pointer then turns null
    // and no member is touched afterwards.
    QPointer<ZorvTopicController> self(this);
    if (ZorvTopicControllerMainViewDelegate *d = mMainViewDelegate.get())
        d->lauchTopicPropResult(retCode);
    // Every load answers with the properties last: what waited for the topic goes out now.
    if (self)
        sendDeferredRequests();
}

void ZorvTopicController::sendDeferredRequests()
{
    if (mNeedRequestFileListAfterTopicLauching) {
        // Lowered before the call, because the call raises it again if the topic is loading once
        // more; lowering it afterwards would lose that request.
        mNeedRequestFileListAfterTopicLauching = false;
        fileListWithPath(mDeferredFileListPath);
    }
    if (mNeedRequestWaterfallListAfterTopicLauching) {
        mNeedRequestWaterfallListAfterTopicLauching = false;
        waterfallListGetMore();
    }
}

bool ZorvTopicController::canUpload() const
{
    const std::shared_ptr<Folder> topic = mTopicCoreData->topic();
    // A plain follower may not upload, nor may anyone while no topic is loaded.
    return topic && (topic->mFollowStatus == kFollowOwner || topic->mFollowStatus == kFollowCollaborator);
}

bool ZorvTopicController::canFollow() const
{
    const std::shared_ptr<Folder> topic = mTopicCoreData->topic();
    return topic && topic->mFollowStatus == kFollowNone;
}

bool ZorvTopicController::follow()
{
    if (!canFollow())
        return false;
    return FeedZorv::instance()->newFolderFollower(mTopicCoreData->topicUserId(), mTopicCoreData->topicNodeId(),
                                                   nullptr, this)
           == 0;
}

bool ZorvTopicController::removeFollow()
{
    const std::shared_ptr<Folder> topic = mTopicCoreData->topic();
    // Only a plain follower can unfollow; owner and collaborator are turned away before a request
    // is sent.
    if (!topic || topic->mFollowStatus != kFollowFollower)
        return false;
    return FeedZorv::instance()->removeFolderFoller(mTopicCoreData->topicUserId(), mTopicCoreData->topicNodeId(),
                                                    nullptr, this)
           == 0;
}

qint32 ZorvTopicController::newFolderFollowerRet(qint32 retCode, void *)
{
    // The local status changes before the delegate is told, so canFollow and canUpload already
    // give the new answer inside followRet. A failure leaves it unchanged.
    if (retCode == 0)
        if (const std::shared_ptr<Folder> topic = mTopicCoreData->topic())
            topic->mFollowStatus = kFollowFollower;
    if (ZorvTopicControllerMainViewDelegate *d = mMainViewDelegate.get())
        d->followRet(retCode);
    return 0;
}

qint32 ZorvTopicController::removeFolderFollerRet(qint32 retCode, void *)
{
    if (retCode == 0)
        if (const std::shared_ptr<Folder> topic = mTopicCoreData->topic())
            topic->mFollowStatus = kFollowNone;
    if (ZorvTopicControllerMainViewDelegate *d = mMainViewDelegate.get())
        d->removeFollowRet(retCode);
    return 0;
}
