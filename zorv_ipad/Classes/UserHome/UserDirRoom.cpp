#include "UserDirRoom.h"

#include "EmailShareModalViewController.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileList.h"
#include "FilePreviewController.h"
#include "GridFactory.h"
#include "HintView.h"
#include "QFChmod.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "RoomParts.h"
#include "UserHomeUtil.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvUIManager.h"
#include "promotedView.h"

namespace {
void *token(quintptr generation)
{
    return reinterpret_cast<void *>(generation);
}
} // namespace

UserDirRoom::UserDirRoom(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName,
                         QObject *parent)
    : BasedMainViewController(parent), mUserId(userId), mUserNickName(userNickName), mCurDir(dir),
      mFeedZorv(FeedZorv::instance())
{
}

UserDirRoom *UserDirRoom::create(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName,
                                 QObject *parent)
{
    if (!dir || !dir->mIsDir)
        return nullptr;
    return new UserDirRoom(dir, userId, userNickName, parent);
}

UserDirRoom::~UserDirRoom()
{
    if (mPaginationView)
        mPaginationView->setDelegate(nullptr);
    if (mGridManager)
        mGridManager->setDelegate(nullptr);
    if (mPagingView)
        mPagingView->setDelegate(nullptr);
}

QString UserDirRoom::folderPath() const
{
    return zformat(QStringLiteral("%@%@/"), {mCurDir->mPath, mCurDir->mName});
}

bool UserDirRoom::requireSignIn()
{
    if (QFSystem::isLoged())
        return true;
    ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_LOGIN"));
    return false;
}

void UserDirRoom::setTitleInfo()
{
    setTitle(mCurDir->mName);
    setTitleMenuArray(RoomParts::roomMenu(mUserNickName));
}

void UserDirRoom::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    BasedMainViewController::didSelectMenuIndex(index, menuItem);
    RoomParts::openRoomOfMenu(index, mUserId, mUserNickName);
}

void UserDirRoom::viewDidLoad()
{
    BasedMainViewController::viewDidLoad();
    setTitleInfo();
    isFresh = hasNoData = false;
    QWidget *head = mHeadView();
    mOwnRoom = UserHomeUtil::isCurUser(mUserId);
    if (mOwnRoom) {
        mUploadView = RoomParts::headButton(head, QRect(870, 11, 84, 32), QStringLiteral("theme_upload"));
        mUploadView->setObjectName(QStringLiteral("roomUploadButton"));
        connect(mUploadView, &ZorvButton::clicked, this, &UserDirRoom::onUpload);
        mDeleteView = RoomParts::deleteButton(head);
        connect(mDeleteView, &ZorvButton::clicked, this, &UserDirRoom::onDelete);
        mCompletedView = RoomParts::doneButton(head);
        connect(mCompletedView, &ZorvButton::clicked, this, &UserDirRoom::onCompleted);
    }
    mMoreView = RoomParts::headButton(head, QRect(964, 11, 39, 32), QStringLiteral("theme_more"));
    mMoreView->setObjectName(QStringLiteral("roomMoreButton"));
    connect(mMoreView, &ZorvButton::clicked, this, &UserDirRoom::onMore);

    QWidget *body = mBodyView();
    mPagingView = new ZorvPagingView(QRect(0, 5, 1024, 630), 0, body);
    mPagingView->setObjectName(QStringLiteral("roomPagingView"));
    mPagingView->setDelegate(this);
    mGridManager = new GridFactory(mPagingView->rect(), QMarginsF(10, 5, 10, 5), 3, 4, this);
    mGridManager->setDelegate(this);
    mPaginationView = new ZorvPaginationView(QRect(262, 638, 500, 40), body);
    mPaginationView->setObjectName(QStringLiteral("roomPageBar"));
    mPaginationView->setDelegate(this);
    mRefreshView = RoomParts::refreshButton(body);
    connect(mRefreshView, &ZorvButton::clicked, this, [this] { onRefresh(); });
    mPaginationView->show();
    mRefreshView->show();
    mPagingView->show();
    mPagingView->reloadData();
    updatePageBarMax();
}

void UserDirRoom::viewWillAppear(bool animated)
{
    BasedMainViewController::viewWillAppear(animated);
    if (mPagingView)
        mPagingView->loadCache();
}

void UserDirRoom::viewWillDisappear(bool animated)
{
    if (mPagingView)
        mPagingView->clearCache();
    BasedMainViewController::viewWillDisappear(animated);
}

void UserDirRoom::updatePageBarMax()
{
    mPaginationView->setMaxPage(int(mPagingView->getTotalPageNumber()));
}

quint32 UserDirRoom::numberOfContentPageInZorvPagingView(ZorvPagingView *)
{
    return mGridManager->getTotalPageNum();
}

QWidget *UserDirRoom::zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page)
{
    return mGridManager->getPageWithPageNo(page);
}

QWidget *UserDirRoom::zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32)
{
    return nullptr;
}

void UserDirRoom::zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page)
{
    mPaginationView->setMaxPage(int(view->getTotalPageNumber()));
    mPaginationView->setCurrentPage(int(page));
}

bool UserDirRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (hasNoData || mFiles)
        return false;
    requestFileList();
    return true;
}

void UserDirRoom::zorvPaginationViewOnPageChanged(int page)
{
    mPagingView->jumpToPage(quint32(qMax(1, page)));
}

void UserDirRoom::requestFileList()
{
    if (mFiles)
        return;
    mRefreshView->setEnabled(false);
    mFeedZorv->getUserFileList(mCurDir->mUserId, folderPath(), token(mListGeneration), this);
}

void UserDirRoom::getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData)
{
    if (userData != token(mListGeneration) || !isViewLoaded())
        return;
    mRefreshView->setEnabled(true);
    QList<std::any> items;
    if (list)
        RoomParts::stampListing(*list, mCurDir->mUserId, mCurDir->mTopicNodeId, mCurDir->mTopicStatus,
                                mCurDir->mTopicFollowerStatus, &items);
    if (retCode != 0 || !list || list->mAuth == 0) {
        ZorvUIManager::showHintAtCenter(retCode != 0 || !list ? QStringLiteral("获取文件列表失败")
                                                             : QStringLiteral("您的权限不足"),
                                        kToastSeconds);
        hasNoData = true;
        mPaginationView->setMaxPage(1);
        mPagingView->reloadData();
        return;
    }
    if (list->mNodesNum == 0) {
        // No node left: the no-items view, whatever withheld-files item was appended.
        mPaginationView->setMaxPage(1);
        mPagingView->showNoItemTipView(UserHomeUtil::getNullContentViewForUser(
            QString(), RoomParts::noFilesText(mUserNickName == QStringLiteral("我"))));
        hasNoData = true;
        mPagingView->reloadData();
        updatePageBarMax();
        return;
    }
    mFiles = list;
    mGridManager->staticOnGetItems(retCode, items);
    if (isFresh) {
        mPagingView->jumpToPage(1);
        mPaginationView->setCurrentPage(1);
        isFresh = false;
    }
    mPagingView->reloadData();
    updatePageBarMax();
}

void UserDirRoom::onRefresh(QObject *)
{
    if (!isViewLoaded())
        return;
    hasNoData = false;
    mFiles.reset();
    mGridManager->refresh();
    isFresh = true;
    ++mListGeneration; // the listing in flight is superseded
    mPagingView->removeNoItemTipView();
    mPagingView->clearCache();
    mPagingView->reloadData();
    updatePageBarMax();
}

QWidget *UserDirRoom::viewForGridWithData(const std::any &item)
{
    return RoomParts::tileFor(item, QStringLiteral("该主题内有文件合法性存疑暂不公开"),
                              QStringLiteral("该主题内有文件合法性存疑暂不显示"));
}

void UserDirRoom::onItemWithData(const std::any &item)
{
    const auto *file = std::any_cast<std::shared_ptr<File>>(&item);
    if (!file || !*file)
        return;
    if ((*file)->mIsDir) {
        if (UserDirRoom *room = UserDirRoom::create(*file, mUserId, mUserNickName))
            ZorvUIManager::showViewControllerWithNavigationController(room, true);
        return;
    }
    auto *preview = new FilePreviewController;
    preview->launchWithFileItem(*file);
    ZorvUIManager::showViewControllerWithNavigationController(preview, true);
}

void UserDirRoom::updateCaption()
{
    if (mDeleteView)
        mDeleteView->setTitle(zformat(QStringLiteral("删除(%d)"), {int(mWillDeleteFiles.size())}));
}

void UserDirRoom::selectDeleteItemWithData(const std::any &item)
{
    if (RoomParts::toggleSelection(&mWillDeleteFiles, item, true))
        updateCaption();
}

void UserDirRoom::disselectDeleteItemWithData(const std::any &item)
{
    if (RoomParts::toggleSelection(&mWillDeleteFiles, item, false))
        updateCaption();
}

void UserDirRoom::onUpload()
{
    // The upload sheet and starter come with the upload screens.
    requireSignIn();
}

QStringList UserDirRoom::getMoreBtnMenu() const
{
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
    mMoreMenu = RoomParts::showMoreMenu(this, view(), getMoreBtnMenu(),
                                        QStringLiteral("该主题为受邀浏览的私密主题,无更多操作"));
}

void UserDirRoom::actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex)
{
    const QString choice = RoomParts::chosenTitle(sheet, buttonIndex);
    if (choice.isNull())
        return;
    if (sheet == mDeleteConfirmMenu) {
        if (choice == QStringLiteral("删除文件"))
            deleteFiles();
        return;
    }
    if (sheet != mMoreMenu)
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
    mCurDir->mName = newName;
    setTitle(newName);
}

void UserDirRoom::enterEditModel()
{
    if (!mDeleteView)
        return;
    mUploadView->hide();
    mMoreView->hide();
    mDeleteView->show();
    mCompletedView->show();
    mPagingView->setEditing(true, false);
    mWillDeleteFiles.clear();
    updateCaption();
}

void UserDirRoom::exitEditModel()
{
    if (!mDeleteView)
        return;
    mDeleteView->hide();
    mCompletedView->hide();
    mUploadView->show();
    mMoreView->show();
    mPagingView->setEditing(false, false);
    mWillDeleteFiles.clear();
}

void UserDirRoom::onCompleted()
{
    exitEditModel();
}

void UserDirRoom::onDelete()
{
    mDeleteConfirmMenu = RoomParts::showDeleteConfirm(this, view());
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
    if (retCode == 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("删除成功"), kToastSeconds, HintView::Success);
        mWillDeleteFiles.clear();
        updateCaption();
    } else {
        ZorvUIManager::showHintAtCenter(QStringLiteral("删除失败"), kToastSeconds, HintView::Failure);
    }
    QMUserCenterManager::instance()->refreshUserSpace();
    onRefresh();
}
