#pragma once

#include "FeedZorvListeners.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <QSize>
#include <memory>

struct File;
struct Folder;
class CommentView;

// The comment panel of a file or a topic: the list of its comments, and writing a comment or a
// reply for a signed-in user. The host sets canReply and cellSize, takes the view, places it and
// gives the panel its subject.
class CommentViewController : public ZorvViewController, public CommentListener
{
    Q_OBJECT
public:
    // Comments are at most this many UTF-16 units long.
    static constexpr int kMaxCommentLength = 255;

    explicit CommentViewController(QObject *parent = nullptr);
    ~CommentViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    // Opens the write dialog (null id and name: a new comment), or asks for a sign-in.
    void writeCommentToReplyUserId(const QString &userId, const QString &userName);
    void setFileInfo(const std::shared_ptr<File> &file);
    void setTopicInfo(const std::shared_ptr<Folder> &topic);
    void sendComment(const QString &text, const QString &fileOwnerId, const QString &replyTo);
    void refresh();
    void addCommentRet(qint32 retCode, void *userData) override;

    std::shared_ptr<File> fileInfo() const { return mFileInfo; }
    std::shared_ptr<Folder> topicFolderInfo() const { return mTopicFolderInfo; }
    bool canReply() const { return mCanReply; }
    void setCanReply(bool on) { mCanReply = on; }
    CommentView *commentView();
    QSize cellSize() const { return mCellSize; }
    void setCellSize(const QSize &size) { mCellSize = size; }

private:
    void showSubject(const QString &userId, const QString &nodeId);

    std::shared_ptr<Folder> mTopicFolderInfo;
    std::shared_ptr<File> mFileInfo;
    QPointer<CommentView> mCommentView;
    bool mCanReply = false;
    QSize mCellSize;
};
