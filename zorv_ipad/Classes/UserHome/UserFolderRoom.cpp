/*
 * Holds what the rooms showing a file listing share: head buttons, paged grid, edit mode and
 * sheets. A derived room calls loadHeadButtons and loadListingViews as it loads, then fetches its
 * own listing. In the edit mode, tile taps collect items in mWillDeleteFiles; the delete button
 * asks for confirmation, and only the confirmed choice reaches the derived room's deleteFiles.
 */
#include "UserFolderRoom.h"

#include "FeedZorv.h"
#include "File.h"
#include "FilePreviewController.h"
#include "GridFactory.h"
#include "HintView.h"
#include "QFSystem.h"
#include "RoomParts.h"
#include "UploadMenu.h"
#include "UserDirRoom.h"
#include "UserHomeUtil.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationView.h"
#include "ZorvPaginationParticularItem.h"
#include "ZorvPagingView.h"
#include "ZorvUIManager.h"

UserFolderRoom::UserFolderRoom(const QString &userId, const QString &nickName, QObject *parent)
    : PagedRoomScreen(parent), mUserId(userId), mUserNickName(nickName), mFeedZorv(FeedZorv::instance())
{
}

UserFolderRoom::~UserFolderRoom()
{
    // The factory holds this room as its delegate and may outlive this destructor, so the pointer
    // is cleared first. It is null when the listing views were never loaded.
    if (mGridManager)
        mGridManager->setDelegate(nullptr);
}

bool UserFolderRoom::requireSignIn()
{
    if (QFSystem::isLoged())
        return true;
    // The caller gives up its action on false; nothing here resumes it after the sign-in, so the
    // user has to start it again.
    ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_LOGIN"));
    return false;
}

void UserFolderRoom::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    BasedMainViewController::didSelectMenuIndex(index, menuItem);
    RoomParts::openRoomOfMenu(index, mUserId, mUserNickName);
}

void UserFolderRoom::loadHeadButtons()
{
    QWidget *head = mHeadView();
    mOwnRoom = UserHomeUtil::isCurUser(mUserId);
    // In another user's room these three pointers stay null, which is why the methods below test
    // them before use.
    if (mOwnRoom) {
        mUploadView = RoomParts::headButton(head, QRect(870, 11, 84, 32), QStringLiteral("theme_upload"));
        mUploadView->setObjectName(QStringLiteral("roomUploadButton"));
        connect(mUploadView, &ZorvButton::clicked, this, &UserFolderRoom::onUpload);
        mDeleteView = RoomParts::deleteButton(head);
        connect(mDeleteView, &ZorvButton::clicked, this, &UserFolderRoom::onDelete);
        mCompletedView = RoomParts::doneButton(head);
        connect(mCompletedView, &ZorvButton::clicked, this, &UserFolderRoom::onCompleted);
    }
    mMoreView = RoomParts::headButton(head, QRect(964, 11, 39, 32), QStringLiteral("theme_more"));
    mMoreView->setObjectName(QStringLiteral("roomMoreButton"));
}

void UserFolderRoom::loadListingViews(quint32 footerPages, const QList<ZorvPaginationParticularItem *> &marks)
{
    QWidget *body = mBodyView();
    ZorvPagingView *paging = addPagingView(QRect(0, 5, 1024, 630), body, footerPages);
    // The grid takes its size from the paging view, so that view has to be added first.
    mGridManager = new GridFactory(paging->rect(), QMarginsF(10, 5, 10, 5), 3, 4, this);
    mGridManager->setDelegate(this);
    setPageFactory(mGridManager);
    addPageBar(QRect(262, 638, 500, 40), body, marks);
    addRefreshButton(QRect(20, 638, 42, 42), body, [this] { onRefresh(); });
}

void UserFolderRoom::updatePageBarMax()
{
    paginationView()->setMaxPage(int(pagingView()->getTotalPageNumber()));
}

void UserFolderRoom::backToFirstPageIfFresh()
{
    // Only the first filled answer after a refresh goes back to page 1; later ones leave the user
    // on the page he is reading.
    if (!isFresh)
        return;
    backToFirstPage();
    isFresh = false;
}

void UserFolderRoom::openItem(const std::any &item, bool fileNeedsSignIn)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so a tap on
    // the withheld-files tile does nothing.
    const auto *file = std::any_cast<std::shared_ptr<File>>(&item);
    if (!file || !*file)
        return;
    if ((*file)->mIsDir) {
        // Folders open without a sign-in whatever fileNeedsSignIn says; the flag is looked at only
        // for files.
        if (UserDirRoom *room = UserDirRoom::create(*file, mUserId, mUserNickName))
            ZorvUIManager::showViewControllerWithNavigationController(room, true);
        return;
    }
    if (fileNeedsSignIn && !requireSignIn())
        return;
    auto *preview = new FilePreviewController;
    preview->launchWithFileItem(*file);
    ZorvUIManager::showViewControllerWithNavigationController(preview, true);
}

void UserFolderRoom::updateCaption()
{
    // Three chosen tiles give "删除(3)".
    if (mDeleteView)
        mDeleteView->setTitle(zformat(QStringLiteral("删除(%d)"), {int(mWillDeleteFiles.size())}));
}

void UserFolderRoom::selectDeleteItemWithData(const std::any &item)
{
    if (RoomParts::toggleSelection(&mWillDeleteFiles, item, true))
        updateCaption();
}

void UserFolderRoom::disselectDeleteItemWithData(const std::any &item)
{
    if (RoomParts::toggleSelection(&mWillDeleteFiles, item, false))
        updateCaption();
}

void UserFolderRoom::onUpload()
{
    if (!requireSignIn())
        return;
    // The former menu is deleted first, so at most one is open. The QPointer turns null when its
    // menu goes away by itself, and deleting null does nothing.
    delete mUploadMenu.data();
    mUploadMenu = UploadMenu::show(this, RoomParts::anchorOf(mUploadView, view(), QRect(880, 10, 20, 20)), view());
}

void UserFolderRoom::onDelete()
{
    if (!requireSignIn())
        return;
    // Nothing is deleted yet: the sheet's answer comes back through tookSheetChoice.
    mDeleteConfirmMenu = RoomParts::showDeleteConfirm(this, view(), mDeleteView);
}

void UserFolderRoom::onCompleted()
{
    exitEditModel();
}

bool UserFolderRoom::tookSheetChoice(ZorvActionSheet *sheet, const QString &choice,
                                     const QVariantList &uploadDestination, const QRect &uploadFrom)
{
    // Both sheets count as taken whatever the choice was, so the caller does not go on to match
    // the text against its own entries.
    if (sheet == mUploadMenu) {
        UploadMenu::choose(mUploadManager, choice, view(), uploadDestination, uploadFrom, this);
        return true;
    }
    if (sheet == mDeleteConfirmMenu) {
        if (choice == QStringLiteral("删除文件"))
            deleteFiles();
        return true;
    }
    return false;
}

void UserFolderRoom::enterEditModel()
{
    // Without a delete button this is another user's room, which has no edit mode.
    if (!mDeleteView)
        return;
    if (mUploadView)
        mUploadView->hide();
    mMoreView->hide();
    mDeleteView->show();
    mCompletedView->show();
    pagingView()->setEditing(true, false);
    // Each edit session begins with no selection, and updateCaption then brings the button back to
    // "删除(0)".
    mWillDeleteFiles.clear();
    updateCaption();
}

void UserFolderRoom::exitEditModel()
{
    if (!mDeleteView)
        return;
    mDeleteView->hide();
    mCompletedView->hide();
    mMoreView->show();
    pagingView()->setEditing(false, false);
    // The caption is left as it is, since the button is hidden now and enterEditModel sets it
    // anew.
    mWillDeleteFiles.clear();
}

void UserFolderRoom::showDeleteResult(qint32 retCode)
{
    if (retCode == 0)
        ZorvUIManager::showHintAtCenter(QStringLiteral("删除成功"), kToastSeconds, HintView::Success);
    else
        ZorvUIManager::showHintAtCenter(QStringLiteral("删除失败"), kToastSeconds, HintView::Failure);
}
