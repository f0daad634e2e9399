/*
 * Runs one topic's screen by feeding two listings, a picture wall and a file grid, into one shared
 * paging view. The paging callbacks ask isGridShown() which listing to serve; when the view wants
 * more, the matching request goes out, and its answer fills that list and reloads the view. Each
 * listing keeps its own "nothing more" flag, in-flight flag and saved page, and a refresh resets
 * the flags of the listing on show. The topic is queried from the constructor, so its answer may
 * come before or after the view is loaded, and both cases must set up the head buttons. Batch
 * deletion ends in a refresh, a topic change in a new query whose answer reloads the lists.
 */
#include "UserThemeRoom.h"

#include "CompoundedListingFactory.h"
#include "CreateOrModifyDirController.h"
#include "EmailInviteModalViewController.h"
#include "EmailShareModalViewController.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileItemView.h"
#include "FileList.h"
#include "Folder.h"
#include "FolderProp.h"
#include "GridFactory.h"
#include "GuestbookView.h"
#include "HintView.h"
#include "IlegalFileItem.h"
#include "IlegalFileView.h"
#include "MyStatus.h"
#include "QFChmod.h"
#include "QFQueryFileFolderPropProxy.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "RoomParts.h"
#include "UserHomeUtil.h"
#include "UserInfo.h"
#include "WfFile.h"
#include "WfFileList.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationParticularItem.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvSegmentedControl.h"
#include "ZorvUIManager.h"
#include "promotedView.h"

namespace {
// Stands in for the user's own nickname; showNoItemsView compares against it to recognise the
// user's own room.
const QString kMe = QStringLiteral("我");
const QRect kShareFrame(250, 30, 599, 340);
} // namespace

UserThemeRoom::UserThemeRoom(const QString &userId, const QString &nickName, const QString &folderUserId,
                             const QString &folderNodeId, const QString &folderName, QObject *parent)
    : UserFolderRoom(userId, nickName, parent), mFolderUserId(folderUserId), mFolderNodeId(folderNodeId),
      mCurRemotePath(folderName)
{
    // No view exists yet, so the answers to this query must check isViewLoaded() before they touch
    // widgets.
    getHelp();
}

// A null folder gives null strings throughout; the null name then marks the topic's name as
// unknown, which an empty string would not.
UserThemeRoom::UserThemeRoom(const QString &userId, const QString &nickName, const std::shared_ptr<Folder> &folder,
                             QObject *parent)
    : UserThemeRoom(userId, nickName, folder ? folder->mUserId : QString(), folder ? folder->mNodeId : QString(),
                    folder ? folder->mName : QString(), parent)
{
}

UserThemeRoom::~UserThemeRoom()
{
    // The observer's callback captures this, so its registration must not outlive the room.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (mQueryProxy)
        mQueryProxy->resignProxy();
}

bool UserThemeRoom::ownRoom() const
{
    return mOwnRoom;
}

bool UserThemeRoom::isGridShown() const
{
    // Segment 1 is the grid and segment 0 the wall. Before viewDidLoad has made the switch, the
    // answer is false, so the wall counts as shown.
    return mSwitchView && mSwitchView->selectedSegmentIndex() == 1;
}

// ---- topic query, title

void UserThemeRoom::getHelp()
{
    // A null nickname means unknown. The user's own name needs no request, since setTitleInfo
    // fills it in.
    if (!UserHomeUtil::isCurUser(mUserId) && mUserNickName.isNull())
        mFeedZorv->getUserInfo(mUserId, nullptr, this);
    // The assignment below destroys the old proxy, so it is resigned first. This matters when a
    // topic change starts a second query.
    if (mQueryProxy)
        mQueryProxy->resignProxy();
    mQueryProxy = std::make_unique<QFQueryFileFolderPropProxy>();
    mQueryProxy->setDelegate(this);
    mQueryProxy->queryFolderAndFolderPropInfoWithFolderNodeID(mFolderNodeId, mFolderUserId);
}

void UserThemeRoom::queryFolderAndFolderPropProxyCallback(qint32, const std::shared_ptr<Folder> &folder, qint32,
                                                          const std::shared_ptr<FolderProp> &folderProp)
{
    mCurFolder = folder;
    mCurFolderProp = folderProp;
    // The name is null when the caller did not know it and after onModifyTopicDone has cleared it.
    // A name that is already set is kept, and the lists are not reloaded.
    if (mCurRemotePath.isNull() && folder) {
        // onRefresh may drop only the list on show, so both are dropped here and the hidden one
        // starts over with its next request.
        mWaterfallList.reset();
        mPoolList.reset();
        // Must be set before onRefresh, because requestPoolFileList sends nothing while the name
        // is null.
        mCurRemotePath = folder->mName;
        if (isViewLoaded()) {
            onRefresh();
            setTitleInfo();
        }
    }
    // When the answer beats the view, these calls are skipped here and viewDidLoad makes them at
    // its end.
    if (isViewLoaded()) {
        showEditView();
        showFollowView();
    }
    // A guestbook built before the topic was known loads now.
    if (mCommentView && folder && !mCommentView->folder())
        mCommentView->setFolder(folder);
}

void UserThemeRoom::getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *)
{
    // A failed answer leaves the nickname as it was, so a later getHelp can ask again.
    if (retCode != 0 || !info)
        return;
    mUserNickName = info->mUserNickName;
    if (isViewLoaded())
        setTitleInfo();
}

void UserThemeRoom::setTitleInfo()
{
    if (UserHomeUtil::isCurUser(mUserId))
        mUserNickName = kMe;
    setTitleMenuArray(RoomParts::roomMenu(mUserNickName));
    setTitle(zformat(QStringLiteral("%@的主题-%@"), {RoomParts::shownName(mUserNickName), mCurRemotePath}));
}

// ---- building

void UserThemeRoom::viewDidLoad()
{
    // Calls BasedMainViewController's version past the direct base: an override in UserFolderRoom
    // would not run for this room.
    BasedMainViewController::viewDidLoad();
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, CreateOrModifyDirController::kModifyDirDoneNotification,
        [this](const ZorvNotification &n) { onModifyDirDoneNotifycation(n.object); });
    setTitleInfo();
    // Despite its name, true means that wall pages remain, so the first call of
    // moreDataForZorvPagingView may request page 1.
    mIsDataFinished = true;
    isFresh = listnotHaveData = notHaveData = deleteFile = deleteFileAllFresh = false;
    gridCurPage = compoundedListingCurPage = 0;

    loadHeadButtons();
    // Stays hidden until showEditView knows the topic and can check whose it is.
    if (mUploadView)
        mUploadView->hide();
    connect(mMoreView, &ZorvButton::clicked, this, &UserThemeRoom::onMore);
    // The follow button exists only in other people's rooms, so each method that uses mFollowView
    // has to allow for null.
    if (!mOwnRoom) {
        mFollowView = new ZorvButton(mHeadView());
        mFollowView->setObjectName(QStringLiteral("roomFollowButton"));
        mFollowView->hide();
        connect(mFollowView, &ZorvButton::clicked, this, &UserThemeRoom::onFollow);
        // If the topic arrives first, the button appears as "not following"; this answer then
        // redraws it with the real state.
        mFeedZorv->getMyStatus(mFolderUserId, mFolderNodeId, nullptr, this);
    }

    // The page bar marks the footer page with the guestbook's sign.
    auto *normal = new ZorvImageView(ZorvImage::named(QStringLiteral("theme_comment_normal")));
    auto *selected = new ZorvImageView(ZorvImage::named(QStringLiteral("theme_comment_hover")));
    loadListingViews(1, {new ZorvPaginationParticularItem(QRect(0, 0, 24, 24), normal, selected, QVariant())});
    compoundListingView = new CompoundedListingFactory(QRect(18, 24, 988, 595), this);
    // Tiles of files that belong to this topic lose their link to it, as it would lead back to
    // this same room.
    compoundListingView->setSpecialNodeId(mFolderNodeId);

    QWidget *body = mBodyView();
    mSwitchView = new ZorvSegmentedControl({QStringLiteral("混排"), QStringLiteral("列表")}, body);
    mSwitchView->setObjectName(QStringLiteral("roomSwitch"));
    mSwitchView->setGeometry(804, 638, 180, 40);
    connect(mSwitchView, &ZorvSegmentedControl::valueChanged, this, &UserThemeRoom::onSwitch);

    mSwitchView->show();

    if (QFSystem::isLoged())
        mFeedZorv->folderDetailContentPageViewReport(QMUserCenterManager::getUserIDString(), mFolderNodeId);
    // Segment 0 makes the room open on the wall. The wall's factory exists by now, which the
    // paging callbacks need.
    mSwitchView->setSelectedSegmentIndex(0);
    // Catches up on a topic answer that came before the view was loaded.
    if (mCurFolder || mCurFolderProp) {
        showEditView();
        showFollowView();
    }
}

// ---- paging

quint32 UserThemeRoom::numberOfContentPageInZorvPagingView(ZorvPagingView *)
{
    // The choice is made anew at each call, so after the switch has changed the paging view must
    // be reloaded, as onSwitch does, or it would mix pages of both listings.
    return isGridShown() ? mGridManager->getTotalPageNum() : compoundListingView->getTotalPageNum();
}

QWidget *UserThemeRoom::zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page)
{
    return isGridShown() ? mGridManager->getPageWithPageNo(page) : compoundListingView->getPageWithPageNo(page);
}

QWidget *UserThemeRoom::zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32)
{
    // A fresh guestbook each time the page is built: it loads its lists again.
    auto *page = new ZorvPagingCellView(view->rect());
    page->setObjectName(QStringLiteral("roomFooterPage"));
    mFooterPage = page;
    mCommentView = new GuestbookView(QRect(10, 20, 0, 0), page);
    // The topic may still be null here; queryFolderAndFolderPropProxyCallback then hands it over
    // when it arrives.
    mCommentView->setFolder(mCurFolder);
    return page;
}

void UserThemeRoom::zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page)
{
    // Each listing remembers its own page, so that onSwitch can return to it.
    if (isGridShown())
        gridCurPage = page;
    else
        compoundedListingCurPage = page;
    paginationView()->setCurrentPage(int(page));
    // The switch disappears on the last page. In edit mode it is left alone, because
    // enterEditModel has hidden it and it must stay hidden.
    if (!deleteFile)
        mSwitchView->setVisible(page != view->getTotalPageNumber());
}

bool UserThemeRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (isGridShown()) {
        // The grid comes in one answer, so a kept list means there is nothing more to ask for. The
        // wall below comes page by page.
        if (listnotHaveData || mPoolList)
            return false;
        requestPoolFileList();
        return true;
    }
    if (!notHaveData && mIsDataFinished) {
        // The result is true even if a page is already on its way: requestNextWaterfllFileList
        // then returns without sending a second request.
        requestNextWaterfllFileList();
        return true;
    }
    return false;
}

// ---- the listing

void UserThemeRoom::requestPoolFileList()
{
    // mListAsked lets one request run at a time; the current answer clears it, and so does a
    // refresh of the grid.
    if (mCurRemotePath.isNull() || mListAsked)
        return;
    mListAsked = true;
    refreshButton()->setEnabled(false);
    mFeedZorv->getUserFileListWithNodeId(mFolderUserId, mFolderNodeId, requestContext(), this);
}

void UserThemeRoom::getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData)
{
    // A superseded answer must leave before the flag is cleared, since mListAsked may by then
    // belong to a newer request.
    if (!isCurrent(userData) || !isViewLoaded())
        return;
    mListAsked = false;
    refreshButton()->setEnabled(true);
    QList<std::any> items;
    if (list) {
        // While the topic is unknown, both states are passed as 0.
        const qint32 topicStatus = mCurFolder ? mCurFolder->mDirStatus : 0;
        const qint32 followStatus = mCurFolder ? mCurFolder->mFollowStatus : 0;
        RoomParts::stampListing(*list, mFolderUserId, mFolderNodeId, topicStatus, followStatus, &items);
    }
    if (retCode == 0 && list) {
        // Missing rights are reported, yet the list is still kept and shown below; the flag only
        // stops further requests.
        if (list->mAuth == 0) {
            ZorvUIManager::showHintAtCenter(QStringLiteral("您的权限不足"), kToastSeconds);
            listnotHaveData = true;
        }
        mPoolList = list;
        // The tip needs both a node count of 0 and no items to show. It is drawn only if the grid
        // is on show; otherwise the flag lets onSwitch draw it later.
        if (list->mNodesNum == 0 && items.isEmpty()) {
            if (isGridShown())
                showNoItemsView();
            listnotHaveData = true;
        }
        backToFirstPageIfFresh();
        mGridManager->staticOnGetItems(retCode, items);
        pagingView()->reloadData();
    } else {
        ZorvUIManager::showHintAtCenter(QStringLiteral("获取文件列表失败"), kToastSeconds);
        // Set before reloadData, so that a call for more data does not repeat the failed request
        // at once. A refresh of the grid clears it.
        listnotHaveData = true;
        pagingView()->reloadData();
    }
    updatePageBarMax();
}

// ---- the picture wall

void UserThemeRoom::requestNextWaterfllFileList()
{
    if (mIsWfFileRefresh)
        return;
    // With no list kept the first page is asked for; with mCurPageNum at 3 the next request is for
    // page 4.
    const qint32 page = mWaterfallList ? mWaterfallList->mCurPageNum + 1 : 1;
    mIsWfFileRefresh = true;
    refreshButton()->setEnabled(false);
    mFeedZorv->getWaterfallByFolder(mFolderUserId, page, mFolderNodeId, wallContext(), this);
}

void UserThemeRoom::getWaterfallByFolderRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData)
{
    // Example: a page is asked for in generation 1 and a refresh raises it to 2. The late answer
    // still carries 1 and is dropped here, before it can clear the flag of the new request.
    if (userData != wallContext() || !isViewLoaded())
        return;
    mIsWfFileRefresh = false;
    refreshButton()->setEnabled(true);
    // The last page has already been taken in, so a further answer is ignored.
    if (!mIsDataFinished)
        return;
    if (retCode != 0 || !list) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("获取文件列表失败"), kToastSeconds);
        // Stops further requests after a failure, until resetWaterfall clears the flag.
        notHaveData = true;
        pagingView()->reloadData();
        updatePageBarMax();
        return;
    }
    QList<std::any> pageItems;
    for (const auto &f : list->mFileList)
        pageItems.append(f);
    if (mWaterfallList) {
        // Only a page with a new number is added. With page 2 kept, an answer for page 3 is
        // appended, while page 2 coming again changes neither the list nor the layout.
        if (mWaterfallList->mCurPageNum != list->mCurPageNum) {
            mWaterfallList->mCurPageNum = list->mCurPageNum;
            mWaterfallList->mRemainedFlag = list->mRemainedFlag;
            mWaterfallList->mFileList.append(list->mFileList);
            compoundListingView->dynamicOnGetItems(retCode, pageItems);
        }
    } else {
        // The first answer itself becomes the collecting list. Later pages add their files and
        // update the page number and remaining flag, but mIsNodesFilted stays that of the first
        // page.
        mWaterfallList = list;
        compoundListingView->staticOnGetItems(retCode, pageItems);
    }
    const std::shared_ptr<WfFileList> kept = mWaterfallList;
    if (kept->mIsNodesFilted != 0)
        waterFallhasIlegalItem = true;
    bool pageGotIlegal = false;
    // The notice waits for the last page, so its tile follows all the files. If a single page
    // carries the value 2, kept and list are the same object and the second branch applies.
    if (kept->mRemainedFlag == 0 && waterFallhasIlegalItem) {
        // The first test reads the first page's flag, the second this page's.
        std::shared_ptr<IlegalFileItem> item;
        if (kept->mIsNodesFilted == 1) {
            item = std::make_shared<IlegalFileItem>();
            item->myIlegalFile = false;
        } else if (list->mIsNodesFilted == 2) {
            item = std::make_shared<IlegalFileItem>();
            item->myIlegalFile = true;
        }
        if (item) {
            compoundListingView->dynamicOnGetItems(0, {item});
            pageGotIlegal = true;
        }
    }
    // A remaining flag of 0 turns this false, and moreDataForZorvPagingView stops asking.
    mIsDataFinished = list->mRemainedFlag != 0;
    // A wall that holds just the withheld notice counts as filled, so the empty tip is not laid
    // over it.
    if (compoundListingView->listItems.isEmpty() && list->mRemainedFlag == 0 && list->mFileList.isEmpty()
        && !pageGotIlegal) {
        if (!isGridShown())
            showNoItemsView();
        notHaveData = true;
        mIsDataFinished = false;
    }
    backToFirstPageIfFresh();
    pagingView()->reloadData();
    updatePageBarMax();
}

// ---- switch, refresh

void UserThemeRoom::showNoItemsView()
{
    // setTitleInfo must have run before this, as it puts kMe into the nickname of the user's own
    // room.
    pagingView()->showNoItemTipView(UserHomeUtil::getNullContentViewForUser(
        QString(), RoomParts::noFilesText(mUserNickName == kMe)));
}

void UserThemeRoom::onSwitch()
{
    // The tip belongs to the listing just left; the new one gets its own below if it is known to
    // be empty.
    pagingView()->removeNoItemTipView();
    const bool grid = isGridShown();
    if (grid ? listnotHaveData : notHaveData)
        showNoItemsView();
    pagingView()->clearCache();
    pagingView()->reloadData();
    updatePageBarMax();
    // A wall left on page 3 comes back on page 3. A saved 0 means the listing has not reported a
    // page yet, so it opens on page 1.
    const quint32 saved = grid ? gridCurPage : compoundedListingCurPage;
    pagingView()->jumpToPage(saved ? saved : 1);
}

void UserThemeRoom::resetWaterfall()
{
    notHaveData = false;
    mWaterfallList.reset();
    mIsDataFinished = true;
    compoundListingView->refresh();
    // Read by the next answer through backToFirstPageIfFresh, before the new pages are shown.
    isFresh = true;
    // Answers of the pages asked for so far are dropped.
    ++mWallGeneration;
    // A dropped answer returns before it clears this flag, so without the reset no wall page could
    // be requested again.
    mIsWfFileRefresh = false;
}

void UserThemeRoom::onRefresh(QObject *)
{
    if (!isViewLoaded())
        return;
    waterFallhasIlegalItem = false;
    // On the footer page only the guestbook reloads; both listings keep their data and flags.
    if (pagingView()->currentPageIsFooterPage()) {
        if (mCommentView)
            mCommentView->refresh();
        return;
    }
    if (isGridShown()) {
        listnotHaveData = false;
        mPoolList.reset();
        mGridManager->refresh();
        isFresh = true;
        startOver();
        // The answer under way is now superseded and will not clear the flag itself, so the new
        // request would be blocked without this.
        mListAsked = false;
        // A grid refresh normally leaves the wall alone. After a batch delete the wall may still
        // show the deleted files, so it starts over too.
        if (deleteFileAllFresh) {
            resetWaterfall();
            deleteFileAllFresh = false;
        }
    } else {
        resetWaterfall();
    }
    pagingView()->removeNoItemTipView();
    // Pages already built show the old items, so they must go before the reload.
    pagingView()->clearCache();
    pagingView()->reloadData();
    updatePageBarMax();
}

void UserThemeRoom::onModifyDirDoneNotifycation(const QVariant &object)
{
    // The notification tells of any changed folder; only this topic's node id leads to a refresh.
    // While the topic is unknown it is ignored.
    if (mCurFolder && object.toString() == mCurFolder->mNodeId)
        onRefresh();
}

// ---- tiles

QWidget *UserThemeRoom::viewForGridWithData(const std::any &item)
{
    return RoomParts::tileFor(item, QStringLiteral("部分资源合法性存疑,未予公开"), QStringLiteral("部分资源合法性存疑,未予显示"));
}

void UserThemeRoom::onItemWithData(const std::any &item)
{
    openItem(item, true);
}

// ---- head buttons

void UserThemeRoom::showEditView()
{
    if (!mUploadView)
        return;
    // A topic of another user also qualifies if its follow status is 22. The button still needs
    // the user's own room and is kept hidden in edit mode.
    const bool mine = mCurFolder && (UserHomeUtil::isCurUser(mCurFolder->mUserId) || mCurFolder->mFollowStatus == 22);
    mUploadView->setVisible(mOwnRoom && mine && !deleteFile);
}

void UserThemeRoom::showFollowView()
{
    if (mOwnRoom || !mFollowView || !mCurFolder || mCurFolder->mDirStatus == 2)
        return;
    // The two pictures differ in width, so the left edge moves to keep the right one nearly in
    // place: 853 + 103 = 956 and 833 + 121 = 954.
    if (mFollowStatus) {
        mFollowView->setGeometry(853, 11, 103, 32);
        mFollowView->setBackgroundImage(ZorvImage::named(QStringLiteral("cancel_follow_normal")), ZorvButton::Normal);
        mFollowView->setBackgroundImage(ZorvImage::named(QStringLiteral("cancel_follow_hover")),
                                        ZorvButton::Highlighted);
    } else {
        mFollowView->setGeometry(833, 11, 121, 32);
        mFollowView->setBackgroundImage(ZorvImage::named(QStringLiteral("follow_this_normal")), ZorvButton::Normal);
        mFollowView->setBackgroundImage(ZorvImage::named(QStringLiteral("follow_this_hover")), ZorvButton::Highlighted);
    }
    mFollowView->show();
}

qint32 UserThemeRoom::getMyStatusRet(const std::shared_ptr<MyStatus> &status, qint32 retCode, void *)
{
    if (!isViewLoaded())
        return 0;
    if (retCode == 0) {
        // A successful answer without a status object counts as not following.
        mFollowStatus = status && status->mStatus != 0;
        showFollowView();
    } else if (retCode == 102) {
        if (mFollowView)
            mFollowView->setEnabled(false);
    }
    return 0;
}

void UserThemeRoom::onFollow()
{
    if (!requireSignIn() || !mFollowView)
        return;
    // Blocks a second tap while the request runs; both answer methods enable the button again,
    // whether they report success or failure.
    mFollowView->setEnabled(false);
    if (mFollowStatus)
        mFeedZorv->removeFolderFoller(mFolderUserId, mFolderNodeId, nullptr, this);
    else
        mFeedZorv->newFolderFollower(mFolderUserId, mFolderNodeId, nullptr, this);
}

qint32 UserThemeRoom::newFolderFollowerRet(qint32 retCode, void *)
{
    if (!mFollowView)
        return 0;
    mFollowView->setEnabled(true);
    if (retCode == 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("关注成功"), kToastSeconds, HintView::Success);
        // Changed only on success, so after a failure the button still offers the same action.
        mFollowStatus = true;
        showFollowView();
    } else {
        ZorvUIManager::showHintAtCenter(QStringLiteral("关注失败"), kToastSeconds, HintView::Failure);
    }
    return 0;
}

qint32 UserThemeRoom::removeFolderFollerRet(qint32 retCode, void *)
{
    if (!mFollowView)
        return 0;
    mFollowView->setEnabled(true);
    if (retCode == 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("取消成功"), kToastSeconds, HintView::Success);
        mFollowStatus = false;
        showFollowView();
    } else {
        ZorvUIManager::showHintAtCenter(QStringLiteral("取消失败"), kToastSeconds, HintView::Failure);
    }
    return 0;
}

QStringList UserThemeRoom::getMoreBtnMenu()
{
    QStringList entries;
    // An empty menu stands for an unknown topic as well as for one without rights; onMore picks
    // the text that tells them apart.
    if (!mCurFolder)
        return entries;
    const QFChmod rights(mCurFolder->mDirStatus, mCurFolder->mFollowStatus, true,
                         mCurFolder->mUserId == QMUserCenterManager::getUserIDString());
    if (rights.EmailShareEnable())
        entries << QStringLiteral("分享");
    if (rights.EmailInviteViewerEnable()) {
        entries << QStringLiteral("邀请");
        // Remembered for the invite dialog, which opens only through the entry added here, so the
        // value is up to date by then.
        mInviteEditerEnable = rights.EmailInviteEditorEnable();
    }
    if (rights.DeleteFileEnable() && mOwnRoom && isGridShown())
        entries << QStringLiteral("编辑");
    if (rights.EditeTopicInfoEnable())
        entries << QStringLiteral("修改主题");
    return entries;
}

void UserThemeRoom::onMore()
{
    mMoreMenuItemArray = getMoreBtnMenu();
    // The sheet is kept so that actionSheetClickedButtonAtIndex can tell it from the room's other
    // sheets.
    mMoreMenu = RoomParts::showMoreMenu(this, view(), mMoreView, mMoreMenuItemArray,
                                        mCurFolder ? QStringLiteral("该主题为受邀浏览的私密主题,无更多操作")
                                                   : QStringLiteral("正在获取信息,请稍候"));
}

void UserThemeRoom::actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex)
{
    const QString choice = RoomParts::chosenTitle(sheet, buttonIndex);
    if (choice.isNull())
        return;
    // Uploads go to the topic itself; nowhere while a value is missing.
    QVariantList destination;
    // A topic "Trip" gives the path "/Trip", then its node id twice and its user id.
    if (!mCurRemotePath.isEmpty() && !mFolderNodeId.isEmpty() && !mFolderUserId.isEmpty())
        destination = {QStringLiteral("/") + mCurRemotePath, mFolderNodeId, mFolderNodeId, mFolderUserId};
    // The base class gets the first chance at each sheet. What it does not take goes on only if it
    // came from the more menu and is not the plain "OK".
    if (tookSheetChoice(sheet, choice, destination, QRect(884, 10, 66, 33)) || sheet != mMoreMenu
        || choice == QStringLiteral("OK"))
        return;
    if (!requireSignIn())
        return;
    // Choices are matched by their visible text, so these strings must stay equal to those in
    // getMoreBtnMenu.
    if (choice == QStringLiteral("邀请")) {
        if (auto *d = EmailInviteModalViewController::create(kShareFrame, mCurRemotePath, mFolderNodeId, mFolderUserId,
                                                             mInviteEditerEnable))
            ZorvUIManager::showModelViewControllerInTopView(d, true);
    } else if (choice == QStringLiteral("分享")) {
        if (auto *d = EmailShareModalViewController::create(kShareFrame, mCurRemotePath, mFolderNodeId, mFolderUserId, 1))
            ZorvUIManager::showModelViewControllerInTopView(d, true);
    } else if (choice == QStringLiteral("编辑")) {
        enterEditModel();
    } else if (choice == QStringLiteral("修改主题")) {
        // The dialog reports back through onModifyTopicDone and onDeleteTopicDone, which reload or
        // close the room.
        auto *dialog = new CreateOrModifyTopicController(1, mCurFolder, mCurFolderProp);
        dialog->setDelegate(this);
        mModifyTopic = dialog;
        ZorvUIManager::showModelViewControllerInTopView(dialog, true);
    }
}

// ---- edit mode

void UserThemeRoom::enterEditModel()
{
    if (!mDeleteView)
        return;
    UserFolderRoom::enterEditModel();
    mSwitchView->hide();
    refreshButton()->hide();
    // While this is set, showEditView keeps the upload button hidden and page changes do not bring
    // the switch back.
    deleteFile = true;
}

void UserThemeRoom::exitEditModel()
{
    if (!mDeleteView)
        return;
    UserFolderRoom::exitEditModel();
    // Must be cleared before showEditView, which would otherwise keep the upload button hidden.
    deleteFile = false;
    showEditView();
    refreshButton()->show();
    mSwitchView->setVisible(!pagingView()->currentPageIsFooterPage());
}

void UserThemeRoom::deleteFiles()
{
    const QList<std::shared_ptr<File>> files = RoomParts::filesOf(mWillDeleteFiles);
    if (files.isEmpty())
        return;
    mFeedZorv->batchDeleteFile(zformat(QStringLiteral("/%@/"), {mCurRemotePath}), files, mFolderUserId, mFolderNodeId,
                               nullptr, this);
}

void UserThemeRoom::deleteFileRet(const std::shared_ptr<FileProxy> &, qint32 retCode, void *)
{
    if (!isViewLoaded())
        return;
    // The selection is dropped even when the deletion failed, so the user has to choose again.
    mWillDeleteFiles.clear();
    showDeleteResult(retCode);
    // The selection is empty either way: the caption says so.
    updateCaption();
    QMUserCenterManager::instance()->refreshUserSpace();
    // Set before onRefresh so that it renews the wall as well. If the footer page is on show,
    // onRefresh returns early and the flag waits for the next grid refresh.
    deleteFileAllFresh = true;
    onRefresh();
}

// ---- topic dialog

void UserThemeRoom::onCreateTopicDone(CreateOrModifyTopicController *, bool success, const QVariant &)
{
    // This room opens the dialog only to modify a topic, so a creation is merely logged.
    qCInfo(lcZorvApp) << "onCreateTopicDone" << success;
}

void UserThemeRoom::onModifyTopicDone(CreateOrModifyTopicController *, bool, const QVariant &, const QVariantMap &)
{
    // Null, not empty: this makes the query's answer take over the new name and reload the lists.
    // Until then uploads from here get no destination and no grid request is sent.
    mCurRemotePath = QString();
    getHelp();
}

void UserThemeRoom::onDeleteTopicDone(CreateOrModifyTopicController *, bool success, const QVariant &)
{
    // Only a topic that is gone (deleted or left) closes the room.
    if (success)
        disappearView();
}
