/*
 * Fills a paged grid with similar users or recommended topics, the screen's title deciding at each
 * branch which of the two is asked for, built and opened. Data is pulled: reloading the paged view
 * leads to moreDataForZorvPagingView, which sends a request, and the matching answer method passes
 * the items to the grid factory and reloads again. mNotHaveData and mIsOverData close that loop,
 * so they must be set before the reload that follows an answer. A refresh starts a new generation,
 * clears both flags and lets the same pull begin anew.
 */
#include "HomePageInterestViewController.h"

#include "FeedZorv.h"
#include "GridFactory.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "RecommandUser.h"
#include "SimilarUsersList.h"
#include "SzFolder.h"
#include "SzFolderList.h"
#include "TopicItemView.h"
#include "UserItemView.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "ZorvButton.h"
#include "ZorvPagingView.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QLabel>
#include <QTimer>

namespace {
const QRect kPagingFrame(0, 5, 1024, 630);
const QRect kPagingFrameUnderNotice(0, 120, 1024, 554);
const QRect kBarFrame(50, 700, 924, 30);
// In view() coordinates, whereas the paged view's frames are relative to the body view, so the two
// cannot be compared number for number.
const QRect kNoticeFrame(0, 70, 1024, 100);
// A few similar users are followed by the popular ones.
constexpr int kFewSimilarUsers = 5;
// Must not exceed the rows times columns of makeGrid(true), 3 x 4.
constexpr int kPopularUsersShownAlone = 12;
// Stands in for the service's return code when a request was not accepted; any nonzero value takes
// the failure branch.
constexpr qint32 kRefused = -1;

template <typename T>
std::shared_ptr<T> itemAs(const std::any &item)
{
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The match is
    // exact: the item must hold a shared_ptr of T itself, not of a derived class.
    if (const auto *p = std::any_cast<std::shared_ptr<T>>(&item))
        return *p;
    return nullptr;
}

// Keeps the element type as shared_ptr<RecommandUser>, the one itemAs looks for when a tile is
// built or tapped.
QList<std::any> items(const QList<std::shared_ptr<RecommandUser>> &users)
{
    QList<std::any> out;
    for (const auto &u : users)
        out << std::any(u);
    return out;
}
} // namespace

HomePageInterestViewController::HomePageInterestViewController(const QString &title, const QStringList &,
                                                               QObject *parent)
    : HomeChannelController(title, parent)
{
    setTitleMenuArray({menuItem(kFollowedTitle), menuItem(kAllLikeTitle),
                       menuItem(isSimilarUsers() ? kTopicsTitle : kSimilarUsersTitle)});
}

HomePageInterestViewController::~HomePageInterestViewController()
{
    // The base class still has the grid when this destructor ends, but this object is then no
    // longer a delegate, so the link is cut here. There is no grid if the view never loaded.
    if (GridFactory *grid = mGridManager())
        grid->setDelegate(nullptr);
}

GridFactory *HomePageInterestViewController::mGridManager() const
{
    // The cast holds only because each factory installed by this class comes from makeGrid. Null
    // until buildChannel has run.
    return static_cast<GridFactory *>(factory());
}

void HomePageInterestViewController::viewDidLoad()
{
    HomeChannelController::viewDidLoad();
    // The paging state is set before reloadData, since the paged view's questions are answered
    // from it. No request is sent here directly.
    mNotHaveData = false;
    setFresh(false);
    mCurrentPageNum = 1;
    mTotalPageNum = 0;
    mIsOverData = false;
    buildChannel(kPagingFrame, kBarFrame, makeGrid(false));
    mPagingView()->reloadData();
    if (QFSystem::isLoged()) {
        const QString me = QMUserCenterManager::getUserIDString();
        if (isSimilarUsers())
            FeedZorv::instance()->recommendSimilarUserPageViewReport(me);
        else
            FeedZorv::instance()->recommendFolderPageViewReport(me);
    }
}

GridFactory *HomePageInterestViewController::makeGrid(bool underNotice)
{
    GridFactory *grid;
    // The margins leave 554 - 10 - 86 = 458 for three rows, about 152.7 each; a full page leaves
    // 630 - 20 = 610 for four, 152.5 each. A change to either frame height needs the bottom margin
    // of 86 worked out again.
    if (underNotice) {
        // At most 12 users show under the notice: three rows of four, spaced as on the full
        // pages, on pages as high as the shrunken paged view (which centres its pages), so that
        // no row is cut off and none reaches the refresh button.
        grid = new GridFactory(QRect(QPoint(0, 0), kPagingFrameUnderNotice.size()), QMarginsF(10, 10, 10, 86), 3, 4);
    } else if (isSimilarUsers()) {
        grid = new GridFactory(QRect(QPoint(0, 0), kPagingFrame.size()), QMarginsF(10, 10, 10, 10), 4, 4);
    } else {
        grid = new GridFactory(QRect(QPoint(0, 0), kPagingFrame.size()), QMarginsF(10, 5, 10, 5), 2, 4);
    }
    // Needed for each new grid, also one made as a replacement: tiles and taps come back through
    // the delegate.
    grid->setDelegate(this);
    return grid;
}

void HomePageInterestViewController::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    BasedMainViewController::didSelectMenuIndex(index, menuItem);
    openChannel(menuItem);
}

// ---- fetching ----

bool HomePageInterestViewController::moreDataForZorvPagingView(ZorvPagingView *)
{
    // Either flag ends the asking: mNotHaveData after a failure or an empty result, mIsOverData
    // once the last page is in. True is returned only when a request was made.
    if (mNotHaveData || mIsOverData)
        return false;
    if (isSimilarUsers()) {
        requestUsers();
        // All users come in one answer, so the channel counts as finished as soon as it has asked;
        // a second question while the answer is pending sends nothing.
        mIsOverData = true;
    } else {
        requestTopics();
    }
    return true;
}

void HomePageInterestViewController::requestUsers()
{
    if (btnFresh())
        btnFresh()->setEnabled(false);
    // Taken once, so that a refusal delivered later still carries the generation it was sent in
    // and is dropped if a refresh came between. The zero timer lets the paged view's question
    // return before the failure reloads it, and does not fire once this object is gone.
    void *context = generationContext();
    if (FeedZorv::instance()->getSimilarityUser(QMUserCenterManager::getUserIDString(), 0, context, this) != 0)
        QTimer::singleShot(0, this, [this, context] { getSimilarityUserRet(nullptr, kRefused, context); });
}

void HomePageInterestViewController::requestTopics()
{
    if (btnFresh())
        btnFresh()->setEnabled(false);
    // Asks for mCurrentPageNum as it stands; the number moves on only when a good answer arrives.
    FeedZorv::instance()->getRecommendFolderStyleZorv(mCurrentPageNum, QMUserCenterManager::getUserIDString(),
                                                      generationContext(), this);
}

void HomePageInterestViewController::answered()
{
    // Called after the generation check, so a late answer cannot enable the button while a newer
    // request is running.
    if (btnFresh())
        btnFresh()->setEnabled(true);
}

void HomePageInterestViewController::failed()
{
    failureToast(kToastSeconds);
    // Set before the reload; otherwise the reload could ask again at once and a lasting failure
    // would repeat itself.
    mNotHaveData = true;
    mPagingView()->reloadData();
}

void HomePageInterestViewController::getSimilarityUserRet(const std::shared_ptr<SimilarUsersList> &list,
                                                          qint32 retCode, void *userData)
{
    // A request sent in generation 1 and answered after a refresh made it 2 ends here, before it
    // touches the button, the flags or the grid.
    if (!isCurrent(userData) || !mPagingView())
        return;
    answered();
    mIsOverData = true;
    if (retCode != 0 || !list) {
        failed();
        return;
    }
    if (list->mSimilarUsers.isEmpty() && list->mHotUsers.isEmpty()) {
        mNotHaveData = true;
        showEmptyPanel(QStringLiteral("主题数目为空"));
        mPagingView()->reloadData();
        return;
    }
    dropEmptyPanel();
    updateBarMaximum();
    const QList<std::any> similar = items(list->mSimilarUsers);
    mItems << similar;
    mGridManager()->dynamicOnGetItems(0, similar);
    // mItems counts similar users only, as popular ones are never added to it. With 1 to 5 similar
    // users the popular ones follow in the same grid, with 6 or more they are left out, and with 0
    // the notice and the smaller grid are used.
    if (!mItems.isEmpty() && mItems.size() <= kFewSimilarUsers) {
        mGridManager()->dynamicOnGetItems(0, items(list->mHotUsers));
    } else if (mItems.isEmpty()) {
        if (!mPromotedInfo) {
            auto *notice = new QLabel(view());
            notice->setTextFormat(Qt::PlainText);
            notice->setGeometry(kNoticeFrame);
            notice->setFont(ZorvView::systemFont(20));
            notice->setAlignment(Qt::AlignCenter);
            notice->setStyleSheet(QStringLiteral("background: transparent;"));
            notice->setText(QStringLiteral("暂时没有和您兴趣相似的人,我们为您推荐以下热门用户"));
            notice->show();
            mPromotedInfo = notice;
        }
        // Cached pages were built by the old grid, so they are cleared before replaceFactory lets
        // it go. The new grid starts empty, and mGridManager() must be called again to reach it.
        mPagingView()->setGeometry(kPagingFrameUnderNotice);
        mPagingView()->clearCache();
        replaceFactory(makeGrid(true));
        mGridManager()->staticOnGetItems(0, items(list->mHotUsers.mid(0, kPopularUsersShownAlone)));
    }
    backToFirstPageIfFresh();
    mPagingView()->reloadData();
    updateBarMaximum();
}

void HomePageInterestViewController::getRecommendFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &list,
                                                                    qint32 retCode, void *userData)
{
    if (!isCurrent(userData) || !mPagingView())
        return;
    answered();
    if (retCode != 0 || !list) {
        failed();
        return;
    }
    if (list->mTotalFolderNum == 0 && mItems.isEmpty()) {
        mNotHaveData = true;
        showEmptyPanel(QStringLiteral("主题数目为空"));
        mPagingView()->reloadData();
        return;
    }
    dropEmptyPanel();
    mTotalPageNum = list->mTotalPageNum;
    // With 3 pages in total, the answers to pages 1 and 2 move the number to 2 and 3, and the
    // answer to page 3 ends the fetching. A total of 1 ends it at once.
    if (mCurrentPageNum < mTotalPageNum)
        ++mCurrentPageNum;
    else
        mIsOverData = true;
    QList<std::any> topics;
    for (const auto &t : list->mFolderList)
        topics << std::any(t);
    mGridManager()->dynamicOnGetItems(0, topics);
    mPagingView()->reloadData();
    updateBarMaximum();
    backToFirstPageIfFresh();
}

void HomePageInterestViewController::undoNotice()
{
    if (!mPromotedInfo)
        return;
    // Deleting the label also clears the QPointer, so a later answer without similar users makes a
    // new notice. Without a notice the full-size grid is already in place and is kept.
    delete mPromotedInfo.data();
    mPagingView()->setGeometry(kPagingFrame);
    mPagingView()->clearCache();
    replaceFactory(makeGrid(false));
}

void HomePageInterestViewController::refreshView()
{
    // Comes first, so that no answer still under way can fill the state cleared below.
    newGeneration();
    mCurrentPageNum = 1;
    mTotalPageNum = 0;
    mNotHaveData = false;
    mIsOverData = false;
    mItems.clear();
    undoNotice();
    // After undoNotice, which may have replaced the factory: the one in use now is the one to
    // empty.
    factory()->refresh();
    setFresh(true);
    mPagingView()->clearCache();
    mPagingView()->reloadData();
}

// ---- tiles ----

QWidget *HomePageInterestViewController::viewForGridWithData(const std::any &item)
{
    // An item of the other channel's type gives no tile rather than a wrong cast.
    if (isSimilarUsers()) {
        if (itemAs<RecommandUser>(item))
            return UserItemView::create(item, true);
        return nullptr;
    }
    if (auto topic = itemAs<SzFolder>(item))
        return TopicItemView::create(topic);
    return nullptr;
}

void HomePageInterestViewController::onItemWithData(const std::any &item)
{
    // Login matters only for the click reports; the room opens either way.
    const QString me = QMUserCenterManager::getUserIDString();
    if (isSimilarUsers()) {
        const auto user = itemAs<RecommandUser>(item);
        if (!user)
            return;
        if (QFSystem::isLoged())
            FeedZorv::instance()->recommendSimilarUserPageUserClickReport(me, user->mUserId);
        (new UserMainRoom(user->mUserId, user->mNickName))->appearView();
        return;
    }
    const auto topic = itemAs<SzFolder>(item);
    if (!topic)
        return;
    if (QFSystem::isLoged())
        FeedZorv::instance()->recommendPageFolderClickReport(me, topic->mNodeId);
    ZorvUIManager::showViewControllerWithNavigationController(
        new UserThemeRoom(topic->mUserId, QString(), topic->mUserId, topic->mNodeId, topic->mName), true);
}

QLabel *HomePageInterestViewController::promotedInfo() const
{
    // Null unless the notice is showing, because undoNotice deletes the label.
    return mPromotedInfo;
}
