#pragma once

#include "FeedZorvListeners.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct File;

using QFFileItems = QList<std::shared_ptr<File>>;

class QFFileGroupDelegate : public virtual ZorvObserver
{
public:
    // The picked-out list; none when the listing failed.
    virtual void getFileGroupRet(const std::optional<QFFileItems> &list) {}
};

// The plain files of one folder, fetched from the service (or handed over), and the ones of one kind
// picked out of them. Main thread only.
class QFFileGroup : public FileListener, public std::enable_shared_from_this<QFFileGroup>
{
public:
    // What a grouping picks out; also the context of the listing request.
    enum GroupNumber : qint32 {
        GroupFailed = -1,
        GroupAll = 0,
        GroupImage = 1,
        GroupAudio = 2,
        GroupDocument = 3,
        GroupVideo = 4,
    };
    // The kind of a file name, +getFileGroupTypeWithName:.
    enum NameKind : qint32 {
        KindVideo = 0,
        KindAudio = 1,
        KindImage = 2,
        KindDocument = 3,
        KindArchive = 4,
        KindOther = 5,
    };

    QFFileGroup() = default;
    explicit QFFileGroup(const QFFileItems &fileList);
    ~QFFileGroup() override = default;

    // Picks the entries of the number out of fileList and hands them to the delegate; a number
    // outside 0 to 4 hands over none.
    void groupFileList(qint32 number);
    void getImageFileList() { fetchOrGroup(GroupImage); }
    void getAudioFileList() { fetchOrGroup(GroupAudio); }
    void getDocFileList() { fetchOrGroup(GroupDocument); }
    void getVideoFileList() { fetchOrGroup(GroupVideo); }
    void getAllFileList() { fetchOrGroup(GroupAll); }

    void getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData) override;

    static NameKind getFileGroupTypeWithName(const QString &name);
    // Whether a name belongs to a group number (false outside 0 to 4).
    static bool isInGroup(const QString &name, qint32 number);

    const std::optional<QFFileItems> &fileList() const { return mFileList; }
    void setFileList(const std::optional<QFFileItems> &list) { mFileList = list; }
    QFFileGroupDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QFFileGroupDelegate *delegate) { mDelegate.reset(delegate); }
    QString userID() const { return mUserID; }
    void setUserID(const QString &id) { mUserID = id; }
    QString path() const { return mPath; }
    void setPath(const QString &path) { mPath = path; }
    QString topicNodeId() const { return mTopicNodeId; }
    void setTopicNodeId(const QString &id) { mTopicNodeId = id; }
    qint32 topicStatus() const { return mTopicStatus; }
    void setTopicStatus(qint32 status) { mTopicStatus = status; }
    qint32 topicFollowerStatus() const { return mTopicFollowerStatus; }
    void setTopicFollowerStatus(qint32 status) { mTopicFollowerStatus = status; }

private:
    void fetchOrGroup(qint32 number);

    std::optional<QFFileItems> mFileList;
    ObserverRef<QFFileGroupDelegate> mDelegate;
    QString mUserID;
    QString mPath;
    QString mTopicNodeId;
    qint32 mTopicStatus = 0;
    qint32 mTopicFollowerStatus = 0;
};
