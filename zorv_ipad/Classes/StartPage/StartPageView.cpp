/*
 * Lays out the start page and keeps its changing areas current: the popular files, the panel of
 * the signed-in user and the message count. loginStatusChanged() switches buttons and panel,
 * starts or stops the message polling and asks for a list; the answer is checked against
 * mListToken and drawn by showItems(). loadUserInfoView() rebuilds the panel, whose labels and
 * portrait are later updated by answers and notifications. Button presses are passed to
 * mController and dropped while there is none.
 */
#include "StartPageView.h"

#include "BasicInfo.h"
#include "CompoundedListingFactory.h"
#include "FeedZorv.h"
#include "ModalViewController.h"
#include "PopularItemData.h"
#include "QFSystem.h"
#include "QFUserPortraitManager.h"
#include "QMMessageManager.h"
#include "QMUserCenterManager.h"
#include "StartPageViewController.h"
#include "StorageInfo.h"
#include "TileServices.h"
#include "User.h"
#include "WfFileList.h"
#include "WfFileListFileUpdate.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPagingCellView.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvTimeScale.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>
#include <QPropertyAnimation>

const QString StartPageView::kFirstTimeKey = QStringLiteral("isFirstTime");

namespace {
constexpr QRect kDesktopFrame(28, 38, 750, 550);
// Ten pixels inside kDesktopFrame on every side: x is 28 + 10 and the width 750 - 20.
constexpr QRect kPopularFrame(38, 48, 730, 530);
const QString kCaptionAllLike = QStringLiteral("startPage_allLike");
const QString kCaptionNewsFeed = QStringLiteral("startPage_myNewsFeed");

// An image view that takes touches and reports a tap.
ZorvImageView *tappableImageView(const ZorvImage &image, QWidget *parent, std::function<void()> onTap)
{
    auto *view = new ZorvImageView(image, parent);
    new ZorvTapGestureRecognizer(view, [onTap = std::move(onTap)](ZorvTapGestureRecognizer *) { onTap(); });
    return view;
}

QString spaceText(quint64 used, quint64 all)
{
    return QStringLiteral("我的空间 %1/%2")
        .arg(ZorvFileSystemUtility::formattedFileSize(used), ZorvFileSystemUtility::formattedFileSize(all));
}

QList<std::shared_ptr<PopularItemData>> wrapFiles(const QList<std::shared_ptr<WfFile>> &files)
{
    QList<std::shared_ptr<PopularItemData>> items;
    // Null files are left out, so the result can be shorter than the list and each item wraps a
    // real file.
    for (const auto &file : files)
        if (file)
            items << std::make_shared<PopularItemData>(file);
    return items;
}
} // namespace

StartPageView::StartPageView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startPageView"));
    setGeometry(frame);

    auto *bg = new ZorvImageView(ZorvImage::named(QStringLiteral("bg")), this);
    bg->setGeometry(rect());

    auto *desktopFrame = new ZorvImageView(ZorvImage::named(QStringLiteral("itemViewBkg")).stretchable(3, 3), this);
    desktopFrame->setGeometry(kDesktopFrame);

    mPopularView = new QWidget(this);
    mPopularView->setObjectName(QStringLiteral("popularView"));
    mPopularView->setGeometry(kPopularFrame);
    // The rectangle starts at 0,0 because the pages become children of mPopularView, which already
    // stands at kPopularFrame.
    mFactory = new CompoundedListingFactory(QRect(QPoint(0, 0), kPopularFrame.size()), 3, this);

    mPopularViewType = new ZorvImageView(this);
    mPopularViewType->setObjectName(QStringLiteral("popularViewType"));
    // Sits in the lower right corner, 3 pixels from both edges: x is 38 + 730 - 333 = 435, and 435
    // + 330 = 765 against the right edge at 768.
    mPopularViewType->setGeometry(kPopularFrame.x() + kPopularFrame.width() - 333,
                                  kPopularFrame.y() + kPopularFrame.height() - 44, 330, 41);

    // Made after the popular view and its caption, so it lies over both and takes the clicks for
    // the whole frame. Without an image name makeButton() sets neither pictures nor an object
    // name.
    mDesktopBtn = makeButton(kDesktopFrame, QString(), &StartPageView::desktopAct);
    mDesktopBtn->setObjectName(QStringLiteral("desktopBtn"));
    mLoginBtn = makeButton(QRect(810, 50, 179, 57), QStringLiteral("login"), &StartPageView::login);
    mRegisterBtn = makeButton(QRect(810, 150, 179, 57), QStringLiteral("register"), &StartPageView::registerAct);
    mMyspaceBtn = makeButton(QRect(28, 598, 370, 99), QStringLiteral("myZorv"), &StartPageView::myspaceAct);
    mTopicBtn = makeButton(QRect(408, 598, 370, 99), QStringLiteral("topic"), &StartPageView::topicAct);
    mUploadBtn = makeButton(QRect(920, 490, 42, 42), QStringLiteral("upload"), &StartPageView::uploadAct);

    mUserInfoView = new QWidget(this);
    mUserInfoView->setObjectName(QStringLiteral("userInfoView"));
    // right() is x + width - 1 = 777, so the panel starts at 777 + 1 + 14 = 792.
    mUserInfoView->setGeometry(kDesktopFrame.right() + 1 + 14, kDesktopFrame.y(), 210, 210);
    mUserInfoView->hide();

    mMessageBtn = makeButton(QRect(920, 550, 42, 42), QStringLiteral("messager"), &StartPageView::messageAct);
    mMoreBtn = makeButton(QRect(920, 610, 42, 42), QStringLiteral("more"), &StartPageView::moreAct);

    auto *footer = new ZorvImageView(ZorvImage::named(QStringLiteral("footer_long_logo")), this);
    footer->setGeometry(0, 705, 1024, 35);

    if (isFirstTime()) {
        mNewUserGuideImgView = tappableImageView(ZorvImage::named(QStringLiteral("newUser_guide1")), this,
                                                 [this] { newUserViewPressed(); });
        mNewUserGuideImgView->setObjectName(QStringLiteral("newUserGuideImgView"));
        mNewUserGuideImgView->setGeometry(rect());
        mNewUserGuideImgView->raise();
        // One first-use guide at a time: a dialog over the page (the newcomer guide at the first
        // sign-in) comes first, the picture once it has gone.
        connect(ZorvModalViewManager::instance(), &ZorvModalViewManager::presentedDialogsChanged, this,
                &StartPageView::showNewUserViewWhenAlone);
        // The signal reports later changes only; this call deals with a dialog that is already up.
        showNewUserViewWhenAlone();
    }

    // Comes last because it uses the buttons and the panel made above. It also sends the first
    // list request.
    loginStatusChanged(false);
}

StartPageView::~StartPageView()
{
    // The observer blocks capture this object and the message manager holds it as a listener, so
    // both must let go of it here.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (QMMessageManager::instance())
        QMMessageManager::instance()->removeCountListener(this);
}

ZorvButton *StartPageView::makeButton(const QRect &frame, const QString &image, void (StartPageView::*action)())
{
    auto *b = new ZorvButton(this);
    b->setGeometry(frame);
    if (!image.isEmpty()) {
        // One name yields everything: "login" gives the object name loginBtn and the pictures
        // login_normal and login_hover.
        b->setObjectName(image + QStringLiteral("Btn"));
        b->setImage(ZorvImage::named(image + QStringLiteral("_normal")), ZorvButton::Normal);
        b->setImage(ZorvImage::named(image + QStringLiteral("_hover")), ZorvButton::Highlighted);
    }
    connect(b, &ZorvButton::clicked, this, action);
    return b;
}

ZorvLabel *StartPageView::makeLabel(QWidget *parent, const QRect &frame, int pointSize, const QColor &color)
{
    auto *label = new ZorvLabel(parent);
    label->setGeometry(frame);
    label->setFontSize(pointSize);
    label->setTextColor(color);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

void StartPageView::loginStatusChanged(bool loggedIn)
{
    mLoginBtn->setVisible(!loggedIn);
    mRegisterBtn->setVisible(!loggedIn);
    mUserInfoView->setVisible(loggedIn);
    QMMessageManager *poller = QMMessageManager::instance();
    if (loggedIn) {
        // Listens before the polling starts, so that the first count is not missed.
        poller->addCountListener(this);
        poller->startListening();
    } else {
        poller->removeCountListener(this);
        poller->stopListening();
        // Reset before the update, which hides the tip at 0; otherwise the last user's count would
        // stay on the page.
        mNewMessageCount = 0;
        updateMessageTipView();
    }
    qCInfo(lcStartPage) << "登录状态变化了";
    getList();
}

void StartPageView::getList()
{
    // Each list request takes the next number and sends it along as userData. If 7 and 8 are both
    // on their way, the answer to 7 finds mListToken at 8 and is dropped, whichever arrives first.
    const quintptr token = ++mListToken;
    if (mController && mController->haveLogin()) {
        mIsShowMyNewsfeed = true;
        FeedZorv::instance()->getNewsfeedWaterfall(QMUserCenterManager::getUserIDString(), QString(),
                                                   reinterpret_cast<void *>(token), this);
    } else {
        mIsShowMyNewsfeed = false;
        FeedZorv::instance()->getAllLikeWaterfall(1, reinterpret_cast<void *>(token), this);
    }
}

void StartPageView::getAllLikeList()
{
    mIsShowMyNewsfeed = false;
    // The new number also makes any list answer still on its way outdated.
    FeedZorv::instance()->getAllLikeWaterfall(1, reinterpret_cast<void *>(++mListToken), this);
}

void StartPageView::getAllLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData)
{
    // A failed or outdated answer leaves the shown tiles alone, while a good one without a list
    // counts as empty. The flag check keeps this answer out while the newsfeed is wanted.
    if (retCode != 0 || userData != reinterpret_cast<void *>(mListToken) || mIsShowMyNewsfeed)
        return;
    mAllLikeItems = list ? wrapFiles(list->mFileList) : QList<std::shared_ptr<PopularItemData>>();
    showItems(mAllLikeItems, kCaptionAllLike);
}

void StartPageView::getNewsfeedWaterfallRet(const std::shared_ptr<WfFileListFileUpdate> &list, qint32 retCode,
                                            void *userData)
{
    if (retCode != 0 || userData != reinterpret_cast<void *>(mListToken) || !mIsShowMyNewsfeed)
        return;
    if (list && !list->mFileList.isEmpty()) {
        showItems(wrapFiles(list->mFileList), kCaptionNewsFeed);
        return;
    }
    // Nothing new in the followed topics: everybody-likes instead, asked again when none is held.
    mIsShowMyNewsfeed = false;
    // With the flag cleared, a press on the tiles opens everyone's likes too, in step with the
    // caption. Held items come from an earlier answer and are shown without asking again.
    if (mAllLikeItems.isEmpty()) {
        getAllLikeList();
        return;
    }
    showItems(mAllLikeItems, kCaptionAllLike);
}

void StartPageView::showItems(const QList<std::shared_ptr<PopularItemData>> &items, const QString &caption)
{
    mPopularDataArray = items;
    QList<CompoundedListingFactory::Item> any;
    for (const auto &item : items)
        any << item;
    // The factory needs the new items before it is asked for page 1 below.
    mFactory->staticOnGetItems(0, any);
    // Removes the page of the previous call; without this the pages would pile up on top of each
    // other.
    for (ZorvPagingCellView *cell : mPopularView->findChildren<ZorvPagingCellView *>(Qt::FindDirectChildrenOnly))
        delete cell;
    QWidget *page = mFactory->getPageWithPageNo(1);
    page->setParent(mPopularView);
    // setParent() leaves the page hidden, so it has to be shown explicitly.
    page->show();
    mPopularViewType->setImage(ZorvImage::named(caption));
}

void StartPageView::loadUserInfoView(const std::shared_ptr<User> &user)
{
    // Starts from an empty panel, so a repeated call does not lay a second set of widgets over the
    // first. Deeper widgets go with their parents.
    qDeleteAll(mUserInfoView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));

    auto *frame = tappableImageView(ZorvImage::named(QStringLiteral("itemViewBkg")).stretchable(3, 3), mUserInfoView,
                                    [this] { moreAct(); });
    frame->setObjectName(QStringLiteral("portraitFrame"));
    frame->setGeometry(0, 0, 100, 100);
    mPortraitImage = new ZorvImageView(frame);
    mPortraitImage->setObjectName(QStringLiteral("portraitImage"));
    mPortraitImage->setGeometry(3, 3, 92, 92);
    // The portrait covers most of its frame, and the tap recognizer sits on the frame, so touches
    // have to pass through.
    mPortraitImage->setAttribute(Qt::WA_TransparentForMouseEvents);

    ZorvNotificationCenter &center = ZorvNotificationCenter::defaultCenter();
    // Removed first, so that rebuilding the panel leaves one registration and not one more each
    // time.
    center.removeObserver(this, QFUserPortraitManager::kPortraitUpdateNotification);
    center.addObserver(this, QFUserPortraitManager::kPortraitUpdateNotification,
                       [this](const ZorvNotification &n) { updatePortrait(n); });
    const QString portrait = TileServices::queryUserPortrait(QMUserCenterManager::getUserIDString());
    // The default picture stands in both when no portrait file is known and when the file cannot
    // be loaded.
    if (portrait.isEmpty() || !mPortraitImage->setImageWithContentsOfFile(portrait))
        mPortraitImage->setImage(ZorvImage::named(QStringLiteral("default_portrait.png")));

    // The portrait's place, from which the rest is measured: right() is 94, so the name starts at
    // x 94 + 1 + 12 = 107, y 13; it ends at 32, which puts the space text at y 53, and the strip
    // starts at y 115.
    const QRect p(3, 3, 92, 92);
    mNickName = makeLabel(mUserInfoView, QRect(p.right() + 1 + 12, p.y() + 10, 110, 20), 20, QColor(68, 68, 68));
    mNickName->setObjectName(QStringLiteral("nickName"));
    mSpaceInfo = makeLabel(mUserInfoView, QRect(107, mNickName->geometry().bottom() + 1 + 20, 100, 20), 14,
                           QColor(191, 191, 191));
    mSpaceInfo->setObjectName(QStringLiteral("spaceInfo"));
    mSpaceInfo->setNumberOfLines(0);
    center.removeObserver(this, QMUserCenterManager::kSpaceChangedNotification);
    center.addObserver(this, QMUserCenterManager::kSpaceChangedNotification,
                       [this](const ZorvNotification &n) { updateZorvSpaceInfo(n); });

    const QRect strip(0, p.bottom() + 1 + 20, 195, 62);
    auto *stripView = new ZorvImageView(ZorvImage::named(QStringLiteral("user_info")), mUserInfoView);
    stripView->setGeometry(strip);
    QList<ZorvLabel *> counters;
    const QStringList names{QStringLiteral("likeNum"), QStringLiteral("followerNum"), QStringLiteral("fansNum")};
    for (int i = 0; i < 3; ++i) {
        // Three columns of 65 fill the strip's 195, at x 0, 65 and 130.
        auto *label = makeLabel(mUserInfoView, QRect(65 * i, strip.y() + 8, 65, 25), 22, Qt::white);
        label->setObjectName(names.at(i));
        label->setAlignment(Qt::AlignCenter);
        label->setText(QStringLiteral("0"));
        counters << label;
        auto *button = new ZorvButton(mUserInfoView);
        button->setObjectName(names.at(i) + QStringLiteral("Btn"));
        // Lies over its label, so a press on the number counts as well. It is 2 narrower on each
        // side, which leaves 4 pixels between neighbouring buttons.
        button->setGeometry(label->x() + 2, strip.y(), label->width() - 4, strip.height());
        // i is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &ZorvButton::clicked, this, [this, i] {
            if (!mController)
                return;
            if (i == 0)
                mController->gotoMyLikeFile();
            else if (i == 1)
                mController->gotoMyFollowerTopic();
            else
                mController->gotoMyFans();
        });
    }
    mLikeNum = counters.at(0);
    mFollowerNum = counters.at(1);
    mFansNum = counters.at(2);

    // Without a user the name stays empty; the space text can still arrive through
    // getBasicInfoRet().
    if (user) {
        mNickName->setText(user->mNickName);
        setSpaceText(user->mUsedSize, user->mAllSize);
    }
    // Qt does not show children added to a parent that is already visible, so each one is shown
    // here.
    for (QWidget *w : mUserInfoView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->show();
    requestBasicInfo();
}

void StartPageView::setSpaceText(quint64 used, quint64 all)
{
    // Answers and notifications may come before the panel has been built.
    if (!mSpaceInfo)
        return;
    mSpaceInfo->setText(spaceText(used, all));
    mSpaceInfo->sizeToFit();
}

void StartPageView::requestBasicInfo()
{
    const QString userId = QMUserCenterManager::getUserIDString();
    const quintptr token = ++mNextBasicInfoToken;
    // Remembers whom the request is for, and does so before sending, so that even an answer given
    // during the call finds its entry. Unlike the lists, several of these requests can be valid
    // side by side.
    mBasicInfoRequests.insert(token, userId);
    FeedZorv::instance()->getBasicInfo(userId, reinterpret_cast<void *>(token), this);
}

void StartPageView::refreshView()
{
    if (QFSystem::isLoged())
        requestBasicInfo();
}

void StartPageView::getBasicInfoRet(const std::shared_ptr<BasicInfo> &info, qint32 retCode, void *userData)
{
    // take() removes the entry whatever the outcome, and gives an empty string for an unknown
    // token, which the next test rejects.
    const QString userId = mBasicInfoRequests.take(reinterpret_cast<quintptr>(userData));
    // The answer must still fit the person signed in: one asked for user A and arriving after B
    // has signed in would otherwise put A's numbers in B's panel.
    if (retCode != 0 || !info || userId.isEmpty() || userId != QMUserCenterManager::getUserIDString()
        || !QFSystem::isLoged())
        return;
    if (mLikeNum)
        mLikeNum->setText(QString::number(info->mLikeCount));
    if (mFollowerNum)
        mFollowerNum->setText(QString::number(info->mFollowingCount));
    if (mFansNum)
        mFansNum->setText(QString::number(info->mFollowerCount));
    if (info->mStorageInfo)
        setSpaceText(info->mStorageInfo->mUsedStorage, info->mStorageInfo->mMaxStorage);
}

void StartPageView::updateZorvSpaceInfo(const ZorvNotification &notification)
{
    if (notification.name != QMUserCenterManager::kSpaceChangedNotification)
        return;
    // The notification only says that something changed; the sizes are read from the user center.
    setSpaceText(QMUserCenterManager::getUserSpaceUsedSize(), QMUserCenterManager::getUserSpaceCapability());
}

void StartPageView::updatePortrait(const ZorvNotification &notification)
{
    qCInfo(lcStartPage) << "updatePortrait notification=" << notification.object;
    // The object has to be a user ID as a string; anything else is ignored.
    if (notification.object.typeId() != QMetaType::QString)
        return;
    const QString userId = notification.object.toString();
    if (userId != QMUserCenterManager::getUserIDString())
        return;
    // One update for each build of the panel: the registration comes back in loadUserInfoView().
    // Notices about other users return above and leave it in place.
    ZorvNotificationCenter::defaultCenter().removeObserver(this, QFUserPortraitManager::kPortraitUpdateNotification);
    const QString path = TileServices::portraitFileOf(userId);
    if (mPortraitImage && !path.isEmpty())
        mPortraitImage->setImageWithContentsOfFile(path);
}

void StartPageView::messageCountUpdate(qint32 count)
{
    qCDebug(lcStartPage) << "messageCountUpdate count=" << count;
    mNewMessageCount = count;
    // The tip is made at the first positive count and then kept, so later counts only change its
    // text or hide it.
    if (mMessageTip)
        updateMessageTipView();
    else if (count > 0)
        initMessageTipView();
}

void StartPageView::initMessageTipView()
{
    // Laid in the page rather than in the button, so its overhang is not clipped.
    mMessageTip = new ZorvImageView(ZorvImage::named(QStringLiteral("message_tip")), this);
    mMessageTip->setObjectName(QStringLiteral("messageTip"));
    // Overlaps the button's upper right corner: x is 920 + 42 - 20 = 942 and y is 550 - 16 = 534,
    // so it sticks out 13 to the right and 16 above.
    mMessageTip->setGeometry(mMessageBtn->x() + mMessageBtn->width() - 20, mMessageBtn->y() - 16, 33, 32);
    // Lets a press on the tip reach the message button under it.
    mMessageTip->setAttribute(Qt::WA_TransparentForMouseEvents);
    mMessageTipLabel = makeLabel(mMessageTip, mMessageTip->rect(), 11, Qt::white);
    mMessageTipLabel->setAlignment(Qt::AlignCenter);
    mMessageTipLabel->setText(QString::number(mNewMessageCount));
    mMessageTip->show();
    mMessageTip->raise();
    // The new tip was just raised to the top, so the guide picture has to go back over it.
    if (mNewUserGuideImgView)
        mNewUserGuideImgView->raise();
}

void StartPageView::updateMessageTipView()
{
    if (!mMessageTip)
        return;
    // The label keeps its old number while hidden; it is rewritten whenever the tip is shown
    // again.
    if (mNewMessageCount <= 0) {
        mMessageTip->hide();
        return;
    }
    mMessageTip->show();
    mMessageTipLabel->setText(QString::number(mNewMessageCount));
}

void StartPageView::startAutoLogin()
{
    // Reused if automatic login is started again before it has ended.
    if (!mAutoLoginIndicator) {
        mAutoLoginIndicator = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::WhiteLarge, this);
        mAutoLoginIndicator->setObjectName(QStringLiteral("autoLoginIndicator"));
        // Placed inside the login button, at 810 + 15 = 825 and 50 + 12 = 62.
        mAutoLoginIndicator->setGeometry(mLoginBtn->x() + 15, mLoginBtn->y() + 12, 25, 25);
    }
    mAutoLoginIndicator->show();
    mAutoLoginIndicator->raise();
    mAutoLoginIndicator->startAnimating();
    // Keeps the user from starting a second login beside the automatic one; endAutoLogin() enables
    // the button again.
    mLoginBtn->setEnabled(false);
    QFSystem::setLoginStatus(2);
}

void StartPageView::endAutoLogin()
{
    if (mAutoLoginIndicator) {
        mAutoLoginIndicator->stopAnimating();
        delete mAutoLoginIndicator.data();
    }
    mLoginBtn->setEnabled(true);
}

bool StartPageView::isFirstTime()
{
    // Null stands for no stored value. removeNewUserView() stores "NO", so the guide comes back at
    // each start until it has been dismissed once.
    return ZorvFileSystemUtility::getPersistStringForKey(kFirstTimeKey).isNull();
}

void StartPageView::showNewUserViewWhenAlone()
{
    // The signal stays connected after the guide has been removed, so later dialog changes still
    // arrive here.
    if (!mNewUserGuideImgView)
        return;
    // A dialog whose view went with the screen that held it lies over nothing.
    const QList<ModalViewController *> dialogs = ZorvModalViewManager::instance()->presentedDialogs();
    const bool covered = std::any_of(dialogs.cbegin(), dialogs.cend(), [](ModalViewController *d) {
        // Checks for a loaded view first, so that view() is not asked of a dialog without one.
        // isHidden() tells whether the view itself was hidden, not whether it can be seen, so a
        // dialog under a parent not yet shown still counts as covering.
        return d->isViewLoaded() && !d->view()->isHidden();
    });
    mNewUserGuideImgView->setHidden(covered);
}

void StartPageView::newUserViewPressed()
{
    // An effect on the picture means that the fade is already running, so further taps are
    // ignored.
    if (!mNewUserGuideImgView || mNewUserGuideImgView->graphicsEffect())
        return;
    auto *effect = new QGraphicsOpacityEffect(mNewUserGuideImgView);
    mNewUserGuideImgView->setGraphicsEffect(effect);
    // The animation is a child of the picture, and the picture owns the effect, so both go when
    // the picture is deleted.
    auto *fade = new QPropertyAnimation(effect, "opacity", mNewUserGuideImgView);
    fade->setObjectName(QStringLiteral("remove newUserGuideImgView"));
    fade->setDuration(ZorvTimeScale::scaledMs(0.5));
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &StartPageView::removeNewUserView);
    fade->start();
}

void StartPageView::removeNewUserView()
{
    // Stored only once the fade has finished; if the program ends before that, the guide appears
    // again next time.
    ZorvFileSystemUtility::persistString(QStringLiteral("NO"), kFirstTimeKey);
    delete mNewUserGuideImgView.data();
}

void StartPageView::login()
{
    if (mController)
        mController->login();
}

void StartPageView::registerAct()
{
    if (mController)
        mController->registerAct();
}

void StartPageView::myspaceAct()
{
    if (mController)
        mController->gotoMyspace();
}

void StartPageView::topicAct()
{
    if (mController)
        mController->gotoTopic();
}

void StartPageView::desktopAct()
{
    if (!mController)
        return;
    // getList() sets the flag when it asks, not when the answer comes, so a press in between
    // already goes to the new kind of list while the old tiles are still showing.
    if (mIsShowMyNewsfeed)
        mController->gotoMyNewsfeed();
    else
        mController->gotoEveryoneLike();
}

void StartPageView::moreAct()
{
    if (mController)
        mController->gotoMore();
}

void StartPageView::uploadAct()
{
    if (mController)
        mController->gotoUpload();
}

void StartPageView::messageAct()
{
    // Does not touch the count itself; the tip follows messageCountUpdate() and the sign-out.
    if (mController)
        mController->gotoMessage();
}
