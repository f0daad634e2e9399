#pragma once

#include "FeedZorvListeners.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

struct File;
struct Folder;
struct Follower;
class CommentViewController;
class UserPortraitView;
class ZorvImageView;

// A topic room's last page: the topic's comments with a row for writing one, and the portraits of
// the topic's eight latest followers, each opening that user's home room.
class GuestbookView : public QWidget, public FollowListener
{
    Q_OBJECT
public:
    static constexpr int kMaxFollowers = 8;

    // Keeps the frame's origin; 968 x 586, so that both panels fit.
    explicit GuestbookView(const QRect &frame, QWidget *parent = nullptr);
    ~GuestbookView() override;

    // Shows the topic's comments and followers; without a node id nothing is asked.
    void setFolder(const std::shared_ptr<Folder> &folder);
    // Shows a file's comments instead.
    void setFileItem(const std::shared_ptr<File> &file);
    // The comments and the followers again.
    void refresh();
    void writeComment();
    qint32 getFolderFollListRet(const std::shared_ptr<FollowerList> &list, qint32 retCode, void *userData) override;
    void setUserPortrait(const QString &userId);

    std::shared_ptr<Folder> folder() const { return mFolder; }
    std::shared_ptr<File> fileItem() const { return mFileItem; }
    CommentViewController *commentController() const;
    QWidget *rightView() const { return mRightView; }
    ZorvImageView *myPortraitImageView() const { return mMyPortrait; }
    // The follower portraits shown, in the order laid out.
    QList<UserPortraitView *> followerViews() const { return mFollowerViews; }
    UserPortraitView *followerView(const QString &userId) const { return mFollowerDic.value(userId); }

private:
    void doInit();
    void getFollower();
    void setupFollowerImage(const QList<std::shared_ptr<Follower>> &followers);

    ZorvImageView *mMyPortrait = nullptr;
    QPointer<CommentViewController> mComments;
    std::shared_ptr<File> mFileItem;
    std::shared_ptr<Folder> mFolder;
    QWidget *mRightView = nullptr;
    QHash<QString, UserPortraitView *> mFollowerDic;
    QList<UserPortraitView *> mFollowerViews;
    // Follower answers for an earlier topic or before a refresh are dropped.
    quintptr mGeneration = 1;
};
