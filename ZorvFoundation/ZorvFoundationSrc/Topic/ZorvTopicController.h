#pragma once

#include "FeedZorvListeners.h"
#include "ZorvTopicControllerCoreData.h"
#include "ZorvViewController.h"

#include <memory>

// What a topic screen hears of its controller's requests. Every method is optional.
class ZorvTopicControllerMainViewDelegate : public virtual ZorvObserver
{
public:
    virtual void fileListWithPathRet(qint32 retCode, const std::shared_ptr<FileList> &fileList,
                                     const QString &fileListPath) {}
    // `dataOver` is YES while the wall says more pages remain.
    virtual void waterfallListRet(qint32 retCode, const std::shared_ptr<WfFileList> &waterfallListSection,
                                  const std::shared_ptr<WfFileList> &waterfallListFull, bool dataOver) {}
    virtual void lauchTopicPropResult(qint32 retCode) {}
    virtual void lauchTopicResult(qint32 retCode) {}
    virtual void followRet(qint32 retCode) {}
    virtual void removeFollowRet(qint32 retCode) {}
};

// Base of the screens that show one topic: loads the topic and its properties, lists its folders,
// pages through its picture wall, follows and unfollows it, and tells every result to the
// main-view delegate that draws the screen.
class ZorvTopicController : public ZorvViewController,
                            public FileListener,
                            public WaterfallListener,
                            public FollowListener,
                            public ZorvTopicControllerCoreDataDelegate
{
    Q_OBJECT
public:
    ZorvTopicController(const std::shared_ptr<Folder> &topic, const QString &userId, QObject *parent = nullptr);
    ZorvTopicController(const QString &folderNodeId, const QString &folderUserId, const QString &userId,
                        QObject *parent = nullptr);
    ~ZorvTopicController() override;

    // Lists a folder of the topic (the topic itself, by its name, for a null path). NO while a
    // listing is outstanding.
    bool fileListWithPath(const QString &path);
    // Asks for the next picture-wall page. NO while one is outstanding, while the topic loads, or
    // when the wall is over.
    bool waterfallListGetMore();
    void getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData) override;
    void getWaterfallByFolderRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) override;
    bool isTopicMine() const;
    void reloadTopicAndTopicProp();
    void lauchTopicPropResult(qint32 retCode) override;
    void lauchTopicResult(qint32 retCode) override;
    virtual bool canUpload() const;
    virtual void doUpload() {}
    virtual void doShare() {}
    virtual void doInvite() {}
    virtual void doEdit() {}
    virtual bool canShare() const { return false; }
    virtual bool canInvite() const { return false; }
    virtual bool canEdit() const { return false; }
    bool canFollow() const;
    bool follow();
    bool removeFollow();
    qint32 newFolderFollowerRet(qint32 retCode, void *userData) override;
    qint32 removeFolderFollerRet(qint32 retCode, void *userData) override;

    ZorvTopicControllerCoreData *topicCoreData() const { return mTopicCoreData.get(); }
    ZorvTopicControllerMainViewDelegate *mainViewDelegate() const { return mMainViewDelegate.get(); }
    void setMainViewDelegate(ZorvTopicControllerMainViewDelegate *delegate) { mMainViewDelegate.reset(delegate); }

    bool isLauchingFileList() const { return mIsLauchingFileList; }
    bool isLauchingWaterfallList() const { return mIsLauchingWaterfallList; }
    bool needRequestFileListAfterTopicLauching() const { return mNeedRequestFileListAfterTopicLauching; }
    bool needRequestWaterfallListAfterTopicLauching() const { return mNeedRequestWaterfallListAfterTopicLauching; }

private:
    void sendDeferredRequests();

    ObserverRef<ZorvTopicControllerMainViewDelegate> mMainViewDelegate;
    std::unique_ptr<ZorvTopicControllerCoreData> mTopicCoreData;
    bool mIsLauchingFileList = false;
    bool mIsLauchingWaterfallList = false;
    bool mNeedRequestFileListAfterTopicLauching = false;
    bool mNeedRequestWaterfallListAfterTopicLauching = false;
    QString mDeferredFileListPath;  // the path of a listing asked for while the topic loaded
    QString mPendingFileListPath;   // the path of the listing outstanding
};
