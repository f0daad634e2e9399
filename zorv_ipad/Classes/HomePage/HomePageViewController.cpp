/*
 * Feeds a picture wall page by page: when the paged view asks for more, getList picks one of three
 * requests by title and category, and the answer goes to the wall factory and reloads the view.
 * Three fields gate the next request: mNotHaveData blocks until a refresh, mIsFail until the user
 * drags, and mRemainFlag carries the service's word on whether more is left. They must be up to
 * date before each reload, which may ask again. A category choice arrives as a notification and
 * restarts the whole cycle through refreshView.
 */
#include "HomePageViewController.h"

#include "AllLikeCategoryMenu.h"
#include "CompoundedListingFactory.h"
#include "FeedZorv.h"
#include "PeopleLikeCategoryChoiceController.h"
#include "PeopleLikeCategoryChoiceView.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "WfFile.h"
#include "WfFileList.h"
#include "WfFileListFileUpdate.h"
#include "ZorvButton.h"
#include "ZorvDismissal.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvScrollView.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvUIManager.h"
#include "ZorvUserDefaults.h"

#include <QTimer>

namespace {
const QRect kPagingFrame(0, 24, 1024, 595);
const QRect kWaterfallPageFrame(18, 24, 988, 595);
// Centred on the 1024 width: from 512 - 270 = 242 to 782. The wall's page frame is centred too, 18
// + 988 + 18 = 1024.
const QRect kBarFrame(512 - 270, 716 - 10, 540, 20);
const QRect kGuideFrame(0, -20, 1024, 768);
const QSize kChooserSize(373, 631);
const QColor kCategoryTitleColor(126, 184, 6);
constexpr double kToastSeconds = 1.5;
// Passed to the answer methods when a request was not accepted; they test only for nonzero.
constexpr qint32 kRefused = -1;
// Keys inside the map stored under kCategoryChoiceKey. Renaming one makes choices already stored
// unreadable, and the channel then falls back to all categories.
const char *const kNameKey = "PeopleLikeCategoryChoiceName";
const char *const kCodeKey = "PeopleLikeCategoryChoiceCode";

QList<ZorvPagingViewItemFactory::Item> items(const QList<std::shared_ptr<WfFile>> &files)
{
    QList<ZorvPagingViewItemFactory::Item> out;
    out.reserve(files.size());
    for (const auto &f : files)
        out << ZorvPagingViewItemFactory::Item(f);
    return out;
}
} // namespace

HomePageViewController::HomePageViewController(const QString &title, const QStringList &, QObject *parent)
    : HomeChannelController(title, parent)
{
    // The channel's own title is left out of its menu.
    if (isAllLike())
        setTitleMenuArray({menuItem(kFollowedTitle), menuItem(kSimilarUsersTitle), menuItem(kTopicsTitle)});
    else
        setTitleMenuArray({menuItem(kAllLikeTitle), menuItem(kSimilarUsersTitle), menuItem(kTopicsTitle)});
}

HomePageViewController::~HomePageViewController()
{
    // The observer's lambda holds a bare `this`, so it has to go before the object does.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    releaseChooser();
}

std::shared_ptr<AllLikeCategoryMenu> HomePageViewController::storedCategory()
{
    const QVariantMap stored = ZorvUserDefaults::value(QString::fromLatin1(kCategoryChoiceKey)).toMap();
    const QString name = stored.value(QString::fromLatin1(kNameKey)).toString();
    const QString code = stored.value(QString::fromLatin1(kCodeKey)).toString();
    // A missing entry converts to an empty map and so ends here as well.
    if (name.isEmpty() || code.isEmpty())
        return nullptr;
    auto category = std::make_shared<AllLikeCategoryMenu>();
    category->mName = name;
    category->mCode = code;
    return category;
}

CompoundedListingFactory *HomePageViewController::compoundListingView() const
{
    // The cast relies on viewDidLoad installing a CompoundedListingFactory and on this class never
    // replacing it. Null before that.
    return static_cast<CompoundedListingFactory *>(factory());
}

void HomePageViewController::viewDidLoad()
{
    HomeChannelController::viewDidLoad();
    if (isAllLike()) {
        // Read before the button is titled and before the first reload, so that both the title and
        // the first request use the stored category.
        mAllLikeCategory = storedCategory();
        auto *button = new ZorvButton(mHeadView());
        button->setGeometry(view()->width() - 132, 10, 108, 32);
        button->setBackgroundImage(ZorvImage::named(QStringLiteral("alllike_top_button_normal.png")));
        button->setBackgroundImage(ZorvImage::named(QStringLiteral("alllike_top_button_hover.png")),
                                   ZorvButton::Highlighted);
        button->setTitleColor(kCategoryTitleColor);
        button->setTitle(mAllLikeCategory ? mAllLikeCategory->mName : QStringLiteral("全部分类"));
        connect(button, &ZorvButton::clicked, this, &HomePageViewController::onSelectCategory);
        button->show();
        mCategoryButton = button;
        // A null pointer in the notification is a valid choice: it means all categories.
        ZorvNotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(PeopleLikeCategoryChoiceController::kChangeNotification),
            [this](const ZorvNotification &n) {
                onAllLikeCategoryChange(n.object.value<std::shared_ptr<AllLikeCategoryMenu>>());
            });
    }
    mCurrentPageNum = 1;
    mIsHasData = mIsFail = mNotHaveData = false;
    // Nothing is known about further pages yet; 1 lets the first question through.
    mRemainFlag = 1;
    setFresh(false);
    auto *wall = new CompoundedListingFactory(kWaterfallPageFrame);
    wall->setAllLikeReport(isAllLike());
    buildChannel(kPagingFrame, kBarFrame, wall);
    // A drag is the user's retry after a failed page. The content view exists only after
    // buildChannel, so this cannot move up.
    connect(mPagingView()->contentView(), &ZorvScrollView::willBeginDragging, this, [this] { mIsFail = false; });
    if (isAllLike()) {
        if (QFSystem::isLoged())
            FeedZorv::instance()->allLikePageViewReport(QMUserCenterManager::getUserIDString());
    } else {
        addGuide();
    }
    mPagingView()->reloadData();
}

void HomePageViewController::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    BasedMainViewController::didSelectMenuIndex(index, menuItem);
    // Switching channels needs a login; without one the request to log in is posted and the
    // current channel stays.
    if (!QFSystem::isLoged()) {
        ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_LOGIN"));
        return;
    }
    openChannel(menuItem);
}

// ---- fetching ----

bool HomePageViewController::moreDataForZorvPagingView(ZorvPagingView *)
{
    if (mNotHaveData)
        return false;
    // After a failed page nothing is asked until the user pages on again.
    if (mIsFail)
        return false;
    // Any nonzero value counts as more to come. True is returned only when getList has run.
    if (mRemainFlag != 0) {
        getList();
        return true;
    }
    return false;
}

void HomePageViewController::getList()
{
    if (btnFresh())
        btnFresh()->setEnabled(false);
    FeedZorv *fz = FeedZorv::instance();
    void *context = generationContext();
    qint32 issued;
    // The followed channel passes the cursor, which is empty for the first page; the other two
    // pass the page number.
    if (!isAllLike())
        issued = fz->getNewsfeedWaterfall(QMUserCenterManager::getUserIDString(), mNsFeedMax, context, this);
    else if (mAllLikeCategory)
        issued = fz->getAllLikeWaterfallWithMenu(mAllLikeCategory->mCode, mCurrentPageNum, context, this);
    else
        issued = fz->getAllLikeWaterfall(mCurrentPageNum, context, this);
    // Advanced when asking, not when answered: asking for page 1 leaves 2 here. The category
    // answer takes the step back on failure. The followed channel counts too but does not send the
    // number.
    ++mCurrentPageNum;
    if (issued != 0) {
        // A refused request answers as a failure, after the paged view's question has returned.
        const bool followed = !isAllLike();
        // Both choices are captured as they were when sending, so the failure reaches the answer
        // method that belongs to the request. A refresh in between changes the generation, and the
        // call is then dropped.
        const bool withCategory = bool(mAllLikeCategory);
        QTimer::singleShot(0, this, [this, context, followed, withCategory] {
            if (followed)
                getNewsfeedWaterfallRet(nullptr, kRefused, context);
            else if (withCategory)
                getAllLikeWaterfallWithMenuRet(nullptr, kRefused, context);
            else
                getAllLikeWaterfallRet(nullptr, kRefused, context);
        });
    }
}

void HomePageViewController::answered()
{
    if (btnFresh())
        btnFresh()->setEnabled(true);
}

void HomePageViewController::getNewsfeedWaterfallRet(const std::shared_ptr<WfFileListFileUpdate> &list,
                                                     qint32 retCode, void *userData)
{
    // Late answers leave before answered(), so they cannot enable the refresh button during a
    // newer fetch.
    if (!isCurrent(userData) || !mPagingView())
        return;
    answered();
    if (retCode != 0 || !list) {
        // With mNotHaveData set as well, a drag is not enough to resume this channel; it takes a
        // refresh. Both are set before the reload, which could otherwise ask again at once.
        mIsFail = true;
        mNotHaveData = true;
        failureToast(kToastSeconds);
        mPagingView()->reloadData();
        return;
    }
    // The empty panel is for a channel that has shown nothing. Once an answer has brought files,
    // an empty one goes through addPage, which ends the fetching and keeps the wall.
    if (!list->mFileList.isEmpty() || mIsHasData) {
        mIsHasData = true;
        dropEmptyPanel();
        mRemainFlag = list->mRemainFlag ? 1 : 0;
        // Handed back as the cursor of the next request, so it must be stored before addPage
        // reloads.
        mNsFeedMax = list->mFeedIdMin;
        addPage(list->mFileList);
        return;
    }
    showNothing(QStringLiteral("关注暂无更新,看看大家都喜欢吧"));
}

void HomePageViewController::getAllLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode,
                                                    void *userData)
{
    if (!isCurrent(userData) || !mPagingView())
        return;
    answered();
    if (retCode != 0 || !list) {
        // Fetching stops until a refresh, which starts again at page 1, so the page number
        // advanced by getList needs no correction here.
        mNotHaveData = true;
        failureToast(kToastSeconds);
        mPagingView()->reloadData();
        return;
    }
    allLikeAnswer(list, retCode, false);
}

void HomePageViewController::getAllLikeWaterfallWithMenuRet(const std::shared_ptr<WfFileList> &list, qint32 retCode,
                                                            void *userData)
{
    if (!isCurrent(userData) || !mPagingView())
        return;
    answered();
    if (mRemainFlag == 0) {
        mRemainFlag = 1;
        return;
    }
    if (retCode != 0 || !list) {
        // The failure ends the loading page; the failed page is the one asked for next, so
        // that none is skipped.
        mIsFail = true;
        // If page 3 failed, getList had already moved the number to 4; this makes it 3 again.
        // mIsFail, set first, keeps the reload below from asking for it before the user drags.
        --mCurrentPageNum;
        failureToast(kToastSeconds);
        mPagingView()->reloadData();
        return;
    }
    allLikeAnswer(list, retCode, true);
}

void HomePageViewController::allLikeAnswer(const std::shared_ptr<WfFileList> &list, qint32, bool)
{
    // The total decides whether the channel is empty, not this page's list. A page without files
    // under a nonzero total goes to addPage and ends the fetching there.
    if (list->mTotalFileNum != 0) {
        dropEmptyPanel();
        mRemainFlag = list->mRemainedFlag;
        addPage(list->mFileList);
        return;
    }
    showNothing(QStringLiteral("大家都喜欢的主题不存在"));
}

void HomePageViewController::addPage(const QList<std::shared_ptr<WfFile>> &files)
{
    // An answer without files ends fetching until a refresh, whatever it says remains.
    if (files.isEmpty())
        mNotHaveData = true;
    // The files go in before the reload and the bar update, since the page count depends on them.
    compoundListingView()->dynamicOnGetItems(0, items(files));
    mPagingView()->reloadData();
    backToFirstPageIfFresh();
    updateBarMaximum();
}

void HomePageViewController::showNothing(const QString &text)
{
    // Set before the reload, so that the empty view does not ask for data again.
    mNotHaveData = true;
    showEmptyPanel(text);
    mPagingView()->reloadData();
}

void HomePageViewController::refreshView()
{
    // First, so that an answer under way cannot restore the cursor or the flags reset below. The
    // category is kept: a refresh repeats the current choice from its first page.
    newGeneration();
    mNsFeedMax = QString();
    mRemainFlag = 1;
    mCurrentPageNum = 1;
    mIsFail = false;
    mNotHaveData = false;
    factory()->refresh();
    setFresh(true);
    mPagingView()->clearCache();
    mPagingView()->reloadData();
}

// ---- category ----

void HomePageViewController::onSelectCategory()
{
    // One chooser at a time; releaseChooser clears the pointer and allows the next.
    if (mChoice)
        return;
    auto *chooser = new PeopleLikeCategoryChoiceView(QRect(QPoint(0, 0), kChooserSize));
    auto *popover = new PeopleLikeCategoryChoiceController(
        chooser, ZorvImage::named(QStringLiteral("alllike_category_top.png")),
        ZorvImage::named(QStringLiteral("alllike_category_mid.png")),
        ZorvImage::named(QStringLiteral("alllike_category_down.png")), this);
    // The chooser view reports to the popover and the popover to this screen, which is how a
    // dismissal gets back here.
    chooser->setDelegate(popover);
    popover->setMDelegate(this);
    mChoice = popover;
    QWidget *top = ZorvUIManager::getNavigationControllerTopViewController()->view();
    // The popover is placed in the top controller's view, so the button's position is converted to
    // it. mapTo requires that view to be an ancestor of the button.
    const QRect anchor(mCategoryButton->mapTo(top, QPoint(0, 0)), mCategoryButton->size());
    popover->presentZorvPopoverFromRect(anchor, top, true);
}

void HomePageViewController::releaseChooser()
{
    if (mChoice) {
        // Detached first, because the popover lives on until the event loop deletes it and must
        // not call back meanwhile. Deletion is deferred since this can run inside the popover's
        // own dismissal call.
        mChoice->setMDelegate(nullptr);
        mChoice->deleteLater();
    }
    // The QPointer would clear itself only at the actual deletion, and until then onSelectCategory
    // would refuse to open a new chooser.
    mChoice = nullptr;
}

void HomePageViewController::ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *popover)
{
    // Dismissals of a popover other than the current one are ignored.
    if (popover == mChoice)
        releaseChooser();
}

void HomePageViewController::onAllLikeCategoryChange(const std::shared_ptr<AllLikeCategoryMenu> &category)
{
    // Stored before refreshView, because the request that follows reads it. The new choice is not
    // written to the user defaults here.
    mAllLikeCategory = category;
    if (mCategoryButton)
        mCategoryButton->setTitle(category ? category->mName : QStringLiteral("全部分类"));
    refreshView();
    releaseChooser();
}

// ---- guide ----

void HomePageViewController::addGuide()
{
    const QString key = QString::fromLatin1(kGuideKey);
    // Null means never stored; the key serves as its own value.
    if (!ZorvFileSystemUtility::getPersistStringForKey(key).isNull())
        return;
    // Recorded before the guide is shown, so it appears once even if the user leaves without
    // tapping it.
    ZorvFileSystemUtility::persistString(key, key);
    auto *guide = new ZorvImageView(ZorvImage::named(QStringLiteral("myattention_topic_guide.png")), view());
    guide->setGeometry(kGuideFrame);
    new ZorvTapGestureRecognizer(guide, [this](ZorvTapGestureRecognizer *) { onTapGuide(); });
    guide->show();
    // The guide has to lie above what the view already holds, to cover it and receive the tap.
    guide->raise();
    mGuideView = guide;
}

void HomePageViewController::onTapGuide()
{
    ZorvDismissal::remove(mGuideView);
    // Cleared by hand, so that guideView() reports none from now on, whenever the widget itself is
    // deleted.
    mGuideView = nullptr;
}

ZorvButton *HomePageViewController::allLikeCategoryButton() const
{
    // Null in the followed channel, which has no category button.
    return mCategoryButton;
}

PeopleLikeCategoryChoiceController *HomePageViewController::categoryChoiceController() const
{
    // Non-null only while a chooser is open.
    return mChoice;
}

ZorvImageView *HomePageViewController::guideView() const
{
    return mGuideView;
}
