/*
 * Shows a user's topics and files in one paging view, fed by mGrid or mWall according to the
 * two-segment control. Each list has its own request, end and failure flags, saved page and
 * generation number, so one can be refreshed without resetting the other. The paging view's
 * question for more data starts a request, the matching Ret method hands the answer to the
 * factory, and reloadPages shows it. The follow button runs a separate cycle of request and answer
 * around mFollowing.
 */
#include "UserMainRoom.h"

#include "CompoundedListingFactory.h"
#include "FeedZorv.h"
#include "GridFactory.h"
#include "QMUserCenterManager.h"
#include "SzFolder.h"
#include "SzFolderList.h"
#include "TopicItemView.h"
#include "UserHomeUtil.h"
#include "UserThemeRoom.h"
#include "WfFile.h"
#include "WfFileList.h"
#include "ZorvButton.h"
#include "ZorvDismissal.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvSegmentedControl.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvUIManager.h"
#include "promotedView.h"

namespace {
// The generation number travels as the request's userData and is cast back in the answer; it is
// not an address and must not be dereferenced.
void *context(quintptr generation)
{
    return reinterpret_cast<void *>(generation);
}
} // namespace

UserMainRoom::UserMainRoom(const QString &userId, const QString &nickName, QObject *parent)
    : UserSocialRoom(kMainRoom, userId, nickName, parent)
{
    ZorvNotificationCenter::defaultCenter().addObserver(this, QStringLiteral("CREATEORMODIFYTOPIC_NOTIFICATION_DELETE_TOPIC_DONE"),
                                                        [this](const ZorvNotification &) { onRefresh(nullptr); });
}

UserMainRoom::~UserMainRoom()
{
    // The observer's lambda holds `this`, so it must go before the room does. The grid is a child
    // object of the room and is deleted after the room's delegate part is gone, hence the cleared
    // delegate.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (mGrid)
        mGrid->setDelegate(nullptr);
}

void UserMainRoom::viewDidLoad()
{
    UserSocialRoom::viewDidLoad();
    mIsDataUnfinished = true;
    hasNoData = notHaveData = notHaveData2 = false;
    isFistIn = true;
    if (!isOwnRoom()) {
        auto *follow = new ZorvButton(mHeadView());
        follow->setObjectName(QStringLiteral("followButton"));
        follow->setGeometry(832, 11, 171, 32);
        connect(follow, &ZorvButton::clicked, this, &UserMainRoom::onFollowing);
        // Hidden until the service reports the follow state, which decides its picture and place.
        follow->hide();
        mFollowButton = follow;
        FeedZorv::instance()->getFollowUserState(mUserId, nullptr, this);
    }
    QWidget *body = mBodyView();
    ZorvPagingView *paging = addPagingView(QRect(0, 5, 1024, 630), body);
    mGrid = new GridFactory(paging->rect(), QMarginsF(10, 10, 10, 10), 2, 4);
    mGrid->setDelegate(this);
    mGrid->setParent(this);
    mWall = new CompoundedListingFactory(QRect(18, 24, 988, 595), this);
    mWall->setSpecialUserId(QMUserCenterManager::getUserIDString());
    addPageBar(QRect(262, 638, 500, 40), body);
    addRefreshButton(QRect(20, 638, 42, 42), body, [this] { onRefresh(nullptr); });
    auto *segments = new ZorvSegmentedControl({QStringLiteral("文件"), QStringLiteral("主题")}, body);
    segments->setObjectName(QStringLiteral("roomSwitch"));
    segments->setGeometry(804, 638, 180, 40);
    segments->setSelectedSegmentIndex(kTopics);
    // Connected after the topics segment is preset, so the preset does not run onSwitch before the
    // page factory is set.
    connect(segments, &ZorvSegmentedControl::valueChanged, this, &UserMainRoom::onSwitch);
    segments->show();
    mSwitch = segments;
    setPageFactory(mGrid);
    reloadPages();
}

int UserMainRoom::shownSegment() const
{
    return mSwitch ? mSwitch->selectedSegmentIndex() : kTopics;
}

void UserMainRoom::zorvPagingViewChangedToPage(ZorvPagingView *, quint32 page)
{
    if (shownSegment() == kTopics)
        gridCurPage = page;
    else
        compoundedListingCurPage = page;
    if (paginationView())
        paginationView()->setCurrentPage(int(page));
}

bool UserMainRoom::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (shownSegment() == kTopics) {
        if (hasNoData || notHaveData)
            return false;
        if (isFistIn) {
            isFistIn = false;
            return getNextData();
        }
        // The topics come in one answer: a held list is all there is.
        if (mTopics)
            return false;
        return getNextData();
    }
    // A failure stops further questions until a switch to the files or a refresh; the last page
    // stops them until a refresh.
    if (notHaveData2 || !mIsDataUnfinished)
        return false;
    return requestNextFileList();
}

bool UserMainRoom::getNextData()
{
    if (mTopics)
        return false;
    // A request is already on its way: the answer is still true, but no second request is sent.
    if (mIsTopicRefresh)
        return true;
    mIsTopicRefresh = true;
    setRefreshEnabled(false);
    FeedZorv::instance()->getUserStyleZorv(mUserId, context(mTopicGeneration), this);
    return true;
}

bool UserMainRoom::requestNextFileList()
{
    if (mIsFileRefresh)
        return true;
    // With files kept up to page 2 this asks for page 3; without a kept list, for page 1.
    const qint32 page = mFiles ? mFiles->mCurPageNum + 1 : 1;
    mIsFileRefresh = true;
    setRefreshEnabled(false);
    const qint32 sent = FeedZorv::instance()->getWaterfallByUser(mUserId, page, context(mFileGeneration), this);
    // A non-zero code means the request did not go out, so the failure is handled here as an
    // answer: that clears mIsFileRefresh, enables the refresh button and shows the hint. The
    // context must be the current generation, or the handler would drop the call.
    if (sent != 0) {
        getWaterfallByUserRet(nullptr, sent, context(mFileGeneration));
        return false;
    }
    return true;
}

QString UserMainRoom::emptyText() const
{
    // Relies on setTitleInfo, which stores this nickname in one's own room when the view loads.
    return mUserNickName == QStringLiteral("我") ? QStringLiteral("您还没有主题,快上传文件建立一个吧")
                                                  : QStringLiteral("他还没有建立主题,您可以返回查看其它内容");
}

void UserMainRoom::showEmptyView()
{
    if (pagingView())
        pagingView()->showNoItemTipView(UserHomeUtil::getNullContentViewForUser(mUserId, emptyText()));
}

void UserMainRoom::getUserStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData)
{
    // An outdated answer must leave before the flags are touched, since they now belong to the
    // newer generation.
    if (reinterpret_cast<quintptr>(userData) != mTopicGeneration || !pagingView())
        return;
    mIsTopicRefresh = false;
    setRefreshEnabled(true);
    // A topics answer that arrives while the files are shown is not kept. mTopics stays null, so
    // the paging view's question after switching back requests the list again.
    if (retCode != 0 || !list) {
        showFailure(QStringLiteral("获取主题列表失败"));
        notHaveData = true;
    } else if (shownSegment() == kTopics) {
        if (list->mTotalFolderNum != 0 && !list->mFolderList.isEmpty()) {
            mTopics = list;
            QList<std::any> items;
            for (const std::shared_ptr<SzFolder> &t : list->mFolderList)
                items << std::any(t);
            mGrid->staticOnGetItems(retCode, items);
        } else {
            showEmptyView();
            hasNoData = true;
        }
    }
    reloadPages();
}

void UserMainRoom::getWaterfallByUserRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData)
{
    if (reinterpret_cast<quintptr>(userData) != mFileGeneration || !pagingView())
        return;
    mIsFileRefresh = false;
    setRefreshEnabled(true);
    if (!mIsDataUnfinished)
        return;
    if (retCode != 0 || !list) {
        showFailure(QStringLiteral("获取主题文件列表失败"));
        notHaveData2 = true;
    } else if (list->mTotalFileNum != 0) {
        mIsDataUnfinished = list->mRemainedFlag != 0;
        QList<std::any> items;
        for (const std::shared_ptr<WfFile> &f : list->mFileList)
            items << std::any(f);
        // With page 1 kept, page 2 is appended to both mFiles and the wall, while a repeated page
        // 1 adds nothing.
        if (mFiles) {
            if (mFiles->mCurPageNum != list->mCurPageNum) {
                mFiles->mCurPageNum = list->mCurPageNum;
                mFiles->mFileList.append(list->mFileList);
                mWall->dynamicOnGetItems(retCode, items);
            }
        } else {
            mFiles = list;
            mWall->staticOnGetItems(retCode, items);
        }
    } else {
        mFilesEmpty = true;
        // While the topics are shown only the flag is kept, and showSegment puts up the empty view
        // on switching.
        if (shownSegment() == kFiles)
            showEmptyView();
        mIsDataUnfinished = false;
    }
    // The end and failure flags are set before this reload, so its question for more data cannot
    // restart a failed or finished list.
    reloadPages();
}

void UserMainRoom::showSegment(int segment)
{
    setPageFactory(segment == kTopics ? static_cast<ZorvPagingViewItemFactory *>(mGrid) : mWall);
    pagingView()->removeNoItemTipView();
    if (segment == kTopics ? hasNoData : mFilesEmpty)
        showEmptyView();
}

void UserMainRoom::onSwitch()
{
    if (!pagingView())
        return;
    const int segment = shownSegment();
    // Forgetting an earlier failure lets the reload below request the chosen list again.
    if (segment == kTopics)
        notHaveData = false;
    else
        notHaveData2 = false;
    showSegment(segment);
    pagingView()->clearCache();
    reloadPages();
    const quint32 saved = segment == kTopics ? gridCurPage : compoundedListingCurPage;
    // 0 means no page was reported for this segment yet, so page 1 is shown.
    pagingView()->jumpToPage(saved ? saved : 1);
}

void UserMainRoom::onRefresh(QObject *)
{
    if (!pagingView())
        return;
    if (shownSegment() == kTopics) {
        // A request sent with generation 1 is answered with 1; once this is 2, that answer is
        // dropped. A dropped answer does not clear mIsTopicRefresh, so it is cleared here; left
        // set, it would make getNextData return true without sending a request.
        ++mTopicGeneration;
        mIsTopicRefresh = false;
        notHaveData = hasNoData = false;
        isFistIn = true;
        mTopics.reset();
        mGrid->refresh();
    } else {
        ++mFileGeneration;
        mIsFileRefresh = false;
        notHaveData2 = false;
        mFilesEmpty = false;
        // Left false after the last page, this would keep the refreshed wall from asking for page
        // 1.
        mIsDataUnfinished = true;
        mFiles.reset();
        mWall->refresh();
    }
    setRefreshEnabled(true);
    pagingView()->removeNoItemTipView();
    pagingView()->clearCache();
    reloadPages();
}

QWidget *UserMainRoom::viewForGridWithData(const std::any &item)
{
    const auto *topic = std::any_cast<std::shared_ptr<SzFolder>>(&item);
    return topic && *topic ? TopicItemView::create(*topic) : nullptr;
}

void UserMainRoom::onItemWithData(const std::any &item)
{
    const auto *topic = std::any_cast<std::shared_ptr<SzFolder>>(&item);
    if (!topic || !*topic)
        return;
    const SzFolder &t = **topic;
    ZorvUIManager::showViewControllerWithNavigationController(
        new UserThemeRoom(mUserId, QString(), t.mUserId, t.mNodeId, t.mName), true);
}

// ---- Following

void UserMainRoom::getFollowUserStateRet(qint32 retCode, qint32 followState, void *)
{
    // A failed query leaves the button hidden, and so does a state other than 0 or 1, since
    // showFollowingView is what shows it.
    if (retCode != 0 || !mFollowButton)
        return;
    if (followState == 0 || followState == 1) {
        mFollowing = followState == 1;
        showFollowingView();
    } else {
        mFollowButton->setEnabled(false);
    }
}

void UserMainRoom::showFollowingView()
{
    if (!mFollowButton)
        return;
    const QString base = mFollowing ? QStringLiteral("cancel_follow") : QStringLiteral("follow_all");
    // Both pictures end at the same right edge: 900 + 103 and 832 + 171 are both 1003.
    mFollowButton->setGeometry(mFollowing ? QRect(900, 11, 103, 32) : QRect(832, 11, 171, 32));
    mFollowButton->setBackgroundImage(ZorvImage::named(base + QStringLiteral("_normal.png")));
    mFollowButton->setBackgroundImage(ZorvImage::named(base + QStringLiteral("_hover.png")), ZorvButton::Highlighted);
    if (!mFollowing)
        addGuide();
    mFollowButton->show();
}

void UserMainRoom::onFollowing()
{
    if (!mFollowButton)
        return;
    // Disabled until the answer, so that a second click cannot send another request meanwhile. A
    // request that does not go out is passed to its answer method, which enables the button again
    // and leaves mFollowing as it was.
    mFollowButton->setEnabled(false);
    FeedZorv *fz = FeedZorv::instance();
    const qint32 sent = mFollowing ? fz->removeFollowUser(mUserId, nullptr, this) : fz->followOtherUser(mUserId, nullptr, this);
    if (sent != 0) {
        if (mFollowing)
            removeFollowUserRet(sent, nullptr);
        else
            followOtherUserRet(sent, nullptr);
    }
}

void UserMainRoom::followOtherUserRet(qint32 retCode, void *)
{
    if (mFollowButton)
        mFollowButton->setEnabled(true);
    if (retCode != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("关注失败"), 1.5, 228);
        return;
    }
    ZorvUIManager::showHintAtCenter(QStringLiteral("关注成功"), 1.5, 227);
    mFollowing = true;
    showFollowingView();
}

void UserMainRoom::removeFollowUserRet(qint32 retCode, void *)
{
    if (mFollowButton)
        mFollowButton->setEnabled(true);
    if (retCode != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("取消失败"), 1.5, 228);
        return;
    }
    ZorvUIManager::showHintAtCenter(QStringLiteral("取消成功"), 1.5, 227);
    mFollowing = false;
    showFollowingView();
}

// ---- The one-time guide

void UserMainRoom::addGuide()
{
    const QString key = QString::fromLatin1(kGuideKey);
    if (!ZorvFileSystemUtility::getPersistStringForKey(key).isNull())
        return;
    // Recorded before the guide is shown, so it counts as seen even if it is never tapped; the key
    // doubles as the value because only its presence is tested.
    ZorvFileSystemUtility::persistString(key, key);
    auto *guide = new ZorvImageView(ZorvImage::named(QStringLiteral("someBodyattention_topic_guide.png")), view());
    guide->setObjectName(QStringLiteral("followGuide"));
    guide->setGeometry(0, -20, 1024, 768);
    guide->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    new ZorvTapGestureRecognizer(guide, [this](ZorvTapGestureRecognizer *) { onTapGuide(); });
    guide->show();
    guide->raise();
    mGuide = guide;
}

void UserMainRoom::onTapGuide()
{
    ZorvDismissal::remove(mGuide);
    mGuide = nullptr;
}
