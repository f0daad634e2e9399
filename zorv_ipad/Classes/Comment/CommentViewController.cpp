/*
 * Gives the comment list its subject and carries a written comment to the service. A new file or
 * topic goes through showSubject, which empties the list, sets the new ids and starts loading.
 * Writing opens a modal CommentWriteView, which calls back into sendComment; the service's answer
 * arrives in addCommentRet, where success reloads the list and failure is shown to the user. The
 * host must set canReply and cellSize before the view is first used, because loadView reads them.
 */
#include "CommentViewController.h"

#include "CommentView.h"
#include "CommentWriteView.h"
#include "FeedZorv.h"
#include "File.h"
#include "Folder.h"
#include "ModalViewController.h"
#include "QFSystem.h"
#include "ZorvAlertView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvScrollView.h"
#include "ZorvUIManager.h"

namespace {
// The service's answer to a comment sent too soon after the last one (its 14, as the client passes it).
constexpr qint32 kTooFast = 1001;
constexpr int kHintFailure = 228;
} // namespace

CommentViewController::CommentViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

CommentViewController::~CommentViewController()
{
    // Cleared by hand because the list's QPointer would turn null only later, in QObject's
    // destructor, when this class's part is already gone.
    if (mCommentView)
        mCommentView->setController(nullptr);
}

void CommentViewController::loadView()
{
    auto *list = new CommentView(QRect(0, 0, 280, 480));
    mCommentView = list;
    setView(list);
    list->setCanReply(mCanReply);
    // The controller goes in before setupMoreBtn, which takes the row width from it; otherwise the
    // row would be as wide as the list's start frame.
    list->setController(this);
    list->setupMoreBtn();
}

void CommentViewController::viewDidLoad() {}

CommentView *CommentViewController::commentView()
{
    // Called for its effect: the view has to be loaded before mCommentView points to anything, and
    // showSubject uses the result unchecked.
    view();
    return mCommentView;
}

void CommentViewController::showSubject(const QString &userId, const QString &nodeId)
{
    CommentView *list = commentView();
    // Clearing wipes the ids too, so it has to precede the setters, and loading begins once both
    // ids are in place. A null node id means no subject and leaves the list empty.
    list->clearComments();
    if (nodeId.isNull())
        return;
    list->setUserId(userId);
    list->setNodeId(nodeId);
    list->viewBeginShow();
}

void CommentViewController::setFileInfo(const std::shared_ptr<File> &file)
{
    // The same node id keeps the loaded list and its pages; the newly passed object is then not
    // stored.
    if (file && mFileInfo && file->mNodeId == mFileInfo->mNodeId)
        return;
    if (!file && !mFileInfo)
        return;
    mFileInfo = file;
    showSubject(file ? file->mUserId : QString(), file ? file->mNodeId : QString());
}

void CommentViewController::setTopicInfo(const std::shared_ptr<Folder> &topic)
{
    // Same rule as in setFileInfo: comments reload only when the node id changes or the topic
    // comes or goes.
    if (topic && mTopicFolderInfo && topic->mNodeId == mTopicFolderInfo->mNodeId)
        return;
    if (!topic && !mTopicFolderInfo)
        return;
    mTopicFolderInfo = topic;
    showSubject(topic ? topic->mUserId : QString(), topic ? topic->mNodeId : QString());
}

void CommentViewController::writeCommentToReplyUserId(const QString &userId, const QString &userName)
{
    // The request ends here; the write dialog does not open by itself after signing in.
    if (!QFSystem::isLoged()) {
        ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_LOGIN"));
        return;
    }
    auto *modal = new ModalViewController(QRect(200, 30, 650, 300));
    auto *writer = new CommentWriteView(QRect(0, 0, 650, 300), modal->contentView()->contentView());
    writer->setReplytoUserId(userId);
    writer->setReplytoUserName(userName);
    writer->setFileOwnerUserId(mFileInfo ? mFileInfo->mUserId : mTopicFolderInfo ? mTopicFolderInfo->mUserId : QString());
    writer->setCommentcontroller(this);
    writer->setModalController(modal);
    // A new comment has no name to answer, so its dialog gets no tip.
    if (!userName.isEmpty())
        writer->setInputTip(QStringLiteral("回复\"%1\"的评论").arg(userName));
    ZorvUIManager::showModelViewControllerInTopView(modal, true);
}

void CommentViewController::sendComment(const QString &text, const QString &fileOwnerId, const QString &replyTo)
{
    if (text.isEmpty() || !mCommentView)
        return;
    // "0" tells the service that the comment answers nobody.
    const QString replied = replyTo.isEmpty() ? QStringLiteral("0") : replyTo;
    // A non-zero result means the request was not sent, so it is reported the same way as a failed
    // answer.
    if (FeedZorv::instance()->addComment(text, fileOwnerId, mCommentView->nodeId(), replied, nullptr, this) != 0)
        addCommentRet(-1, nullptr);
}

void CommentViewController::refresh()
{
    if (mCommentView)
        mCommentView->refreshList();
}

void CommentViewController::addCommentRet(qint32 retCode, void *)
{
    // By now the write dialog has been told to close, so the outcome has to be shown from here.
    // Reloading starts at page 1.
    if (retCode == 0) {
        refresh();
        return;
    }
    if (retCode == kTooFast) {
        (new ZorvAlertView(QString(), QStringLiteral("您的操作太快了，请休息一会儿再试"), nullptr, QStringLiteral("知道了")))
            ->show();
        return;
    }
    ZorvUIManager::showHintAtCenter(QStringLiteral("评论提交失败"), 1.5, kHintFailure);
}
