/*
 * Shows one folder's listing as a paged grid. The paging view's question for data leads to a
 * single request, whose answer either fills the grid or sets hasNoData; mFiles and hasNoData then
 * hold back further requests until a refresh clears both. A refresh also starts a new generation,
 * so an answer still on its way is dropped when it arrives. The more menu, the rename dialog and
 * the batch delete all work on the shared node mCurDir.
 */
#include "UserDirRoom.h"

#include "EmailShareModalViewController.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileList.h"
#include "GridFactory.h"
#include "QFChmod.h"
#include "QMUserCenterManager.h"
#include "RoomParts.h"
#include "UserHomeUtil.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvUIManager.h"
#include "promotedView.h"

UserDirRoom::UserDirRoom(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName,
                         QObject *parent)
    : UserFolderRoom(userId, userNickName, parent), mCurDir(dir)
{
}

UserDirRoom *UserDirRoom::create(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName,
                                 QObject *parent)
{
    // The constructor is private, so this check is what lets the other methods use mCurDir without
    // testing it for null.
    if (!dir || !dir->mIsDir)
        return nullptr;
    return new UserDirRoom(dir, userId, userNickName, parent);
}

UserDirRoom::~UserDirRoom() = default;

QString UserDirRoom::folderPath() const
{
    // No slash is put between the two parts, so the parent path must bring its own: "/a/" and "b"
    // give "/a/b/".
    return zformat(QStringLiteral("%@%@/"), {mCurDir->mPath, mCurDir->mName});
}

void UserDirRoom::setTitleInfo()
{
    setTitle(mCurDir->mName);
    setTitleMenuArray(RoomParts::roomMenu(mUserNickName));
}

void UserDirRoom::viewDidLoad()
{
    BasedMainViewController::viewDidLoad();
    setTitleInfo();
    isFresh = hasNoData = false;
    loadHeadButtons();
    // The button exists only after loadHeadButtons, which leaves its click unconnected for the
    // room to decide.
    connect(mMoreView, &ZorvButton::clicked, this, &UserDirRoom::onMore);

    loadListingViews(0);
    reloadPages();
}

bool UserDirRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    // The whole folder comes in one answer, so a kept listing means there is no next page. While
    // the request is in flight neither condition holds and the answer is true, but requestFileList
    // then sends nothing new.
    if (hasNoData || mFiles)
        return false;
    requestFileList();
    return true;
}

void UserDirRoom::requestFileList()
{
    if (mFiles || mListAsked)
        return;
    // Set before the call, so that an answer delivered from within it could still clear the flag.
    mListAsked = true;
    refreshButton()->setEnabled(false);
    mFeedZorv->getUserFileList(mCurDir->mUserId, folderPath(), requestContext(), this);
}

void UserDirRoom::getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData)
{
    // An answer of an earlier generation must leave before mListAsked is cleared, since the flag
    // then belongs to the newer request.
    if (!isCurrent(userData) || !isViewLoaded())
        return;
    mListAsked = false;
    refreshButton()->setEnabled(true);
    // Stamping comes before the checks below because it drops nodes and lowers the counts: a list
    // of three nodes that all have a status other than 0 reaches the mNodesNum test as 0 and shows
    // the no-items view.
    QList<std::any> items;
    if (list)
        RoomParts::stampListing(*list, mCurDir->mUserId, mCurDir->mTopicNodeId, mCurDir->mTopicStatus,
                                mCurDir->mTopicFollowerStatus, &items);
    // A failed call or a null list gives the fetch-failed text, a list with mAuth 0 the
    // no-permission text. The null test has to stand before the mAuth test.
    if (retCode != 0 || !list || list->mAuth == 0) {
        ZorvUIManager::showHintAtCenter(retCode != 0 || !list ? QStringLiteral("获取文件列表失败")
                                                             : QStringLiteral("您的权限不足"),
                                        kToastSeconds);
        // Set before reloadData, so that a question from the reloading view is answered with false
        // instead of sending the failed request again.
        hasNoData = true;
        paginationView()->setMaxPage(1);
        pagingView()->reloadData();
        return;
    }
    if (list->mNodesNum == 0) {
        // No node left: the no-items view, whatever withheld-files item was appended.
        paginationView()->setMaxPage(1);
        pagingView()->showNoItemTipView(UserHomeUtil::getNullContentViewForUser(
            QString(), RoomParts::noFilesText(mUserNickName == QStringLiteral("我"))));
        hasNoData = true;
        pagingView()->reloadData();
        updatePageBarMax();
        return;
    }
    // The list is kept before the reload for the same reason: moreDataForZorvPagingView then
    // reports nothing further to fetch.
    mFiles = list;
    mGridManager->staticOnGetItems(retCode, items);
    backToFirstPageIfFresh();
    pagingView()->reloadData();
    updatePageBarMax();
}

void UserDirRoom::onRefresh(QObject *)
{
    if (!isViewLoaded())
        return;
    hasNoData = false;
    mFiles.reset();
    mGridManager->refresh();
    // Used up by the next answer that has nodes; a failed or empty one leaves it set for a later
    // success.
    isFresh = true;
    startOver(); // the listing in flight is superseded
    // The superseded answer returns at the isCurrent check and never clears this flag, so without
    // this line requestFileList would refuse every later request. No request is made here; the
    // reload below makes the paging view ask again.
    mListAsked = false;
    pagingView()->removeNoItemTipView();
    pagingView()->clearCache();
    pagingView()->reloadData();
    updatePageBarMax();
}

QWidget *UserDirRoom::viewForGridWithData(const std::any &item)
{
    return RoomParts::tileFor(item, QStringLiteral("该主题内有文件合法性存疑暂不公开"),
                              QStringLiteral("该主题内有文件合法性存疑暂不显示"));
}

void UserDirRoom::onItemWithData(const std::any &item)
{
    openItem(item, false);
}

QStringList UserDirRoom::getMoreBtnMenu() const
{
    // The rights follow from the topic's status, the follower status and whether the folder
    // belongs to the signed-in user. Editing also needs mOwnRoom, because the delete and done
    // buttons exist only in one's own room. With no entry left, showMoreMenu shows its title over
    // one "OK".
    const QFChmod rights(mCurDir->mTopicStatus, mCurDir->mTopicFollowerStatus, false,
                         mCurDir->mUserId == QMUserCenterManager::getUserIDString());
    QStringList entries;
    if (rights.EmailShareEnable())
        entries << QStringLiteral("分享");
    if (rights.DeleteFileEnable() && mOwnRoom)
        entries << QStringLiteral("编辑");
    if (rights.NewDirEnable())
        entries << QStringLiteral("修改目录信息");
    return entries;
}

void UserDirRoom::onMore()
{
    mMoreMenu = RoomParts::showMoreMenu(this, view(), mMoreView, getMoreBtnMenu(),
                                        QStringLiteral("该主题为受邀浏览的私密主题,无更多操作"));
}

void UserDirRoom::actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex)
{
    const QString choice = RoomParts::chosenTitle(sheet, buttonIndex);
    if (choice.isNull())
        return;
    QVariantList destination;
    if (mCurDir)
        destination = {folderPath(), mCurDir->mTopicNodeId, mCurDir->mNodeId, mCurDir->mUserId};
    // The upload and delete sheets are dealt with by the base class, so only the more menu's
    // choices go on. They are matched by their text, which must stay equal to the entries of
    // getMoreBtnMenu.
    if (tookSheetChoice(sheet, choice, destination, QRect(880, 10, 20, 20)) || sheet != mMoreMenu)
        return;
    if (choice == QStringLiteral("分享")) {
        if (!requireSignIn())
            return;
        if (auto *d = EmailShareModalViewController::create(QRect(250, 30, 599, 340), mCurDir->mFolderNodeName,
                                                            mCurDir->mTopicNodeId, mCurDir->mUserId, 1))
            ZorvUIManager::showModelViewControllerInTopView(d, true);
    } else if (choice == QStringLiteral("编辑")) {
        enterEditModel();
    } else if (choice == QStringLiteral("修改目录信息")) {
        if (auto *d = CreateOrModifyDirController::createModifyWithFileInfo(mCurDir)) {
            d->setDelegate(this);
            mModifyDir = d;
            ZorvUIManager::showModelViewControllerInTopView(d, true);
        }
    }
}

void UserDirRoom::onCreateOrModifyDirWillAppear(CreateOrModifyDirController *, bool)
{
    qCInfo(lcZorvApp) << "onCreateOrModifyDirWillAppear";
}

void UserDirRoom::onCreateDirResult(CreateOrModifyDirController *, bool, const QVariant &)
{
    onRefresh();
}

void UserDirRoom::onModifyDirResult(CreateOrModifyDirController *, const QString &newName, bool success,
                                    const QVariant &)
{
    if (!success || newName.isNull())
        return;
    // The node is shared with whoever opened this room, so they see the new name too, and
    // folderPath uses it from the next request on: "/a/b/" becomes "/a/c/".
    mCurDir->mName = newName;
    setTitle(newName);
}

void UserDirRoom::exitEditModel()
{
    UserFolderRoom::exitEditModel();
    // Null in another user's room, where the base method has also returned early.
    if (mUploadView)
        mUploadView->show();
}

void UserDirRoom::deleteFiles()
{
    const QList<std::shared_ptr<File>> files = RoomParts::filesOf(mWillDeleteFiles);
    if (files.isEmpty())
        return;
    mFeedZorv->batchDeleteFile(folderPath(), files, mCurDir->mUserId, mCurDir->mTopicNodeId, nullptr, this);
}

void UserDirRoom::deleteFileRet(const std::shared_ptr<FileProxy> &, qint32 retCode, void *)
{
    if (!isViewLoaded())
        return;
    showDeleteResult(retCode);
    if (retCode == 0) {
        // The selection is emptied only after a successful delete, and the caption goes back to 0.
        // The user's space and the listing are fetched again after either outcome.
        mWillDeleteFiles.clear();
        updateCaption();
    }
    QMUserCenterManager::instance()->refreshUserSpace();
    onRefresh();
}
