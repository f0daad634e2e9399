#pragma once

#include "QPQueryFileFolderPropProxyDelegate.h"
#include "ZorvObserver.h"

#include <QString>
#include <memory>

struct FileList;
struct Folder;
struct FolderProp;
struct WfFileList;
class QFQueryFileFolderPropProxy;

// Told when the topic's record and its properties have loaded.
class ZorvTopicControllerCoreDataDelegate : public virtual ZorvObserver
{
public:
    virtual void lauchTopicPropResult(qint32 retCode) {}
    virtual void lauchTopicResult(qint32 retCode) {}
};

// The records of one topic: the topic itself with the viewer's follow status, its properties, the
// last file listing and the picture wall so far. The topic and its properties load together
// through the combined folder query.
class ZorvTopicControllerCoreData : public QPQueryFileFolderPropProxyDelegate
{
public:
    ZorvTopicControllerCoreData(const std::shared_ptr<Folder> &topic, const QString &userId);
    ZorvTopicControllerCoreData(const QString &folderNodeId, const QString &folderUserId, const QString &userId);
    ~ZorvTopicControllerCoreData() override;

    // Loads the topic and its properties; nothing while a load runs.
    void lauchTopicInfo();
    void queryFolderAndFolderPropProxyCallback(qint32 retCodeFolder, const std::shared_ptr<Folder> &folder,
                                               qint32 retCodeProp,
                                               const std::shared_ptr<FolderProp> &folderProp) override;

    std::shared_ptr<Folder> topic() const { return mTopic; }
    void setTopic(const std::shared_ptr<Folder> &topic) { mTopic = topic; }
    std::shared_ptr<FolderProp> topicProp() const { return mTopicProp; }
    void setTopicProp(const std::shared_ptr<FolderProp> &prop) { mTopicProp = prop; }
    QString userId() const { return mUserId; }
    void setUserId(const QString &id) { mUserId = id; }
    QString topicNodeId() const { return mTopicNodeId; }
    void setTopicNodeId(const QString &id) { mTopicNodeId = id; }
    QString topicUserId() const { return mTopicUserId; }
    void setTopicUserId(const QString &id) { mTopicUserId = id; }
    std::shared_ptr<FileList> topicFileList() const { return mTopicFileList; }
    void setTopicFileList(const std::shared_ptr<FileList> &list) { mTopicFileList = list; }
    std::shared_ptr<WfFileList> topicWaterFallList() const { return mTopicWaterFallList; }
    void setTopicWaterFallList(const std::shared_ptr<WfFileList> &list) { mTopicWaterFallList = list; }
    bool isLauchingTopic() const { return mIsLauchingTopic; }
    ZorvTopicControllerCoreDataDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(ZorvTopicControllerCoreDataDelegate *delegate) { mDelegate.reset(delegate); }
    QString fileListPath() const { return mFileListPath; }
    void setFileListPath(const QString &path) { mFileListPath = path; }
    QFQueryFileFolderPropProxy *queryProxy() const { return mQueryProxy.get(); }

private:
    void finishQuery();
    void report(bool hadTopic, qint32 retCodeFolder, qint32 retCodeProp);

    std::shared_ptr<Folder> mTopic;
    std::shared_ptr<FolderProp> mTopicProp;
    QString mUserId;
    QString mTopicNodeId;
    QString mTopicUserId;
    std::shared_ptr<FileList> mTopicFileList;
    std::shared_ptr<WfFileList> mTopicWaterFallList;
    bool mIsLauchingTopic = false;
    ObserverRef<ZorvTopicControllerCoreDataDelegate> mDelegate;
    QString mFileListPath;
    std::shared_ptr<QFQueryFileFolderPropProxy> mQueryProxy;
};
