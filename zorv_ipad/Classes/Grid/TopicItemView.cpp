/*
 * Draws a topic's tile, whose lower part is either a wall of nine thumbnail squares or an offer to
 * get access. mAuth of the shared record decides which: 1 shows the wall, 2 means an application
 * is waiting, and 0 lets onButton apply or ask the question. The reply comes to
 * applyPermissionToTopicRet, which updates mAuth and, when access is granted, swaps the offer for
 * the wall. Thumbnails are requested when the tile appears or access is granted, and open requests
 * are cancelled when it disappears. Each alert is held in its own pointer, by which the alert
 * callbacks tell them apart.
 */
#include "TopicItemView.h"

#include "ZorvServiceCodes.h"

#include "FeedZorv.h"
#include "OverEdgeFollower.h"
#include "QFDownloadCenter.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "SzFolder.h"
#include "TileServices.h"
#include "ZorvAppLog.h"
#include "UserThemeRoom.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

namespace {
const QString kLoginNotification = QStringLiteral("NOTIFICATION_LOGIN");
constexpr double kHintSeconds = 1.5;
constexpr int kCuratedStatus = ZorvTopicAccess::Curated;
constexpr int kQuestionStatus = ZorvTopicAccess::OnQuestion;

// Replies that open the topic at once. 0 is not among them: it means that the application was
// taken and waits.
bool grantsAccess(qint32 code)
{
    return code == 102 || code == 107 || code == 108 || code == 205;
}

QSize sizeOf(const QSizeF &s)
{
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

} // namespace

TopicItemView *TopicItemView::create(const std::shared_ptr<SzFolder> &topic, QWidget *parent)
{
    return topic ? new TopicItemView(topic, parent) : nullptr;
}

QString TopicItemView::badgeName(const SzFolder &topic, const QString &signedInUserId)
{
    // A topic without an owner is never "my", even when the signed-in id is empty too.
    const QString prefix = !topic.mUserId.isEmpty() && topic.mUserId == signedInUserId ? QStringLiteral("my")
                                                                                       : QStringLiteral("other");
    switch (topic.mDirStatus) {
    case ZorvTopicAccess::Public:
        return prefix + QStringLiteral("_public_topic");
    case ZorvTopicAccess::OnApplication:
    case ZorvTopicAccess::OnApplicationGrant:
        return prefix + QStringLiteral("_apply_topic");
    case kQuestionStatus:
        return prefix + QStringLiteral("_password_topic");
    case kCuratedStatus:
        // mAudit 0 and 2 have badges of their own; any other value shows the level, so level 7
        // gives super_lv_5 and -1 gives super_lv_0.
        if (topic.mAudit == 0)
            return QStringLiteral("super_auditing");
        if (topic.mAudit == 2)
            return QStringLiteral("super_unPass");
        // Levels beyond the badges drawn take the nearest one.
        return zformat(QStringLiteral("super_lv_%d"), {qBound(0, topic.mLevel, 5)});
    default:
        return prefix + QStringLiteral("_private_topic");
    }
}

TopicItemView::TopicItemView(const std::shared_ptr<SzFolder> &topic, QWidget *parent)
    : ItemView(QRect(0, 0, 239, 299), parent), mTopicRecord(topic)
{
    // A. The tile.
    const int W = width();
    const int H = height();
    setMData(topic);
    // Both buttons start without a parent and join mInfo only in applyView, so until then the
    // destructor has to delete them.
    mIconBtn = new ZorvButton;
    mWideBtn = new ZorvButton;
    addDefaultBkg();
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("topStrip"));
    strip->setGeometry(1, 0, 235, 3);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(132, 185, 51));
    strip->setPalette(pal);
    // Badge.
    const bool curated = topic->mDirStatus == kCuratedStatus;
    mBadge = new ZorvImageView(ZorvImage::named(badgeName(*topic, QMUserCenterManager::getUserIDString())), this);
    mBadge->setObjectName(QStringLiteral("topicBadge"));
    int badgeX = W - 39;
    if (curated) {
        qCDebug(lcTiles, "精品主题 mAudit=%d,level = %d,", topic->mAudit, topic->mLevel);
        // W is 239, so the badge spans 174 to 242 and starts at y = -3: it passes the tile's top
        // and right edges, which is why OverEdgeFollower holds it.
        badgeX = W - 65;
        mBadge->resize(68, 68);
        new OverEdgeFollower(this, mBadge, QPoint(badgeX, -3));
    } else {
        mBadge->setGeometry(badgeX, 19, 20, 20);
    }
    // Name and file count.
    mNameLabel = new ZorvLabel(topic->mName, this);
    mNameLabel->setObjectName(QStringLiteral("topicName"));
    mNameLabel->setFontSize(16);
    mNameLabel->setLineBreakMode(ZorvLabel::TruncateMiddle);
    mNameLabel->setGeometry(18, 19, badgeX - 18, 20);
    mCountLabel = new ZorvLabel(zformat(QStringLiteral("(%d)"), {topic->mSubFileNum}), this);
    mCountLabel->setObjectName(QStringLiteral("topicCount"));
    mCountLabel->setFontSize(16);
    mCountLabel->setTextColor(QColor(127, 184, 6));
    const QSize countSize = sizeOf(mCountLabel->sizeThatFits(QSizeF(100, 30)));
    mCountLabel->resize(countSize);
    // The name gets what the count and a gap of 5 leave before the badge. With badgeX = 200 and a
    // count 30 wide, the name may be 147 wide: 18 + 147 + 5 + 30 = 200.
    const QSize nameSize = sizeOf(mNameLabel->sizeThatFits(QSizeF(qMax(0, badgeX - 23 - countSize.width()), 30)));
    mNameLabel->resize(nameSize.expandedTo(QSize(0, 20)));
    mCountLabel->move(mNameLabel->x() + mNameLabel->width() + 5, mNameLabel->y());
    mCountLabel->resize(countSize.width(), mNameLabel->height());
    // The lower part.
    mInfo = new QWidget(this);
    mInfo->setObjectName(QStringLiteral("topicInfo"));
    mInfo->setGeometry(0, 65, W, H - 65);
    if (topic->mAuth == 1)
        loadFilesIcon();
    else
        applyView();
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
        [this](const ZorvNotification &n) { downloadCompleted(QFDownloadRet::fromNotification(n)); });
}

void TopicItemView::closeAlert(ZorvAlertView *alert)
{
    if (!alert)
        return;
    // Cleared first, so that the dismissal can't call back into a tile that is being destroyed.
    alert->setDelegate(nullptr);
    alert->dismissWithClickedButtonIndex(0);
}

TopicItemView::~TopicItemView()
{
    qCDebug(lcTiles) << "topic item view dealloc.";
    // In a destructor this calls the version of this class, which cancels the open thumbnail
    // requests.
    if (mIsShowing())
        viewDidDisappear();
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    // The tile's alerts go with it.
    closeAlert(mQuestionAlert);
    closeAlert(mWrongAlert);
    closeAlert(mRightAlert);
    closeAlert(mApplied);
    if (mIconBtn && !mIconBtn->parent())
        delete mIconBtn;
    if (mWideBtn && !mWideBtn->parent())
        delete mWideBtn;
}

void TopicItemView::viewDidAppear()
{
    ItemView::viewDidAppear();
    beginDownloadThumbList();
}

void TopicItemView::viewDidDisappear()
{
    ItemView::viewDidDisappear();
    cancelDownloadThumbList();
}

void TopicItemView::applyView()
{
    // B. The way in.
    const int w = mInfo->width();
    mIconBtn->setParent(mInfo);
    mIconBtn->setObjectName(QStringLiteral("keyImageButton"));
    mIconBtn->setGeometry(66, 5, 101, 101);
    mOfferLabel = new ZorvLabel(mInfo);
    mOfferLabel->setObjectName(QStringLiteral("offerLabel"));
    mOfferLabel->setFontSize(12);
    mOfferLabel->setTextColor(QColor(149, 149, 149));
    mOfferLabel->setAlignment(Qt::AlignCenter);
    mOfferLabel->setGeometry(10, 116, w - 20, 20);
    mWideBtn->setParent(mInfo);
    mWideBtn->setObjectName(QStringLiteral("applyOrPasswordButton"));
    mWideBtn->setGeometry((w - 193) / 2, 156, 193, 50);
    const bool question = mTopicRecord->mDirStatus == kQuestionStatus;
    const QString kind = question ? QStringLiteral("question") : QStringLiteral("apply");
    mIconBtn->setBackgroundImage(ZorvImage::named(kind + QStringLiteral("_icon_normal")), ZorvButton::Normal);
    mIconBtn->setBackgroundImage(ZorvImage::named(kind + QStringLiteral("_icon_hover")), ZorvButton::Highlighted);
    mWideBtn->setBackgroundImage(ZorvImage::named(kind + QStringLiteral("_btn_normal")), ZorvButton::Normal);
    mWideBtn->setBackgroundImage(ZorvImage::named(kind + QStringLiteral("_btn_hover")), ZorvButton::Highlighted);
    mOfferLabel->setText(question ? QStringLiteral("您需要回答问题才能访问该主题")
                                  : QStringLiteral("您需要提交申请才能访问该主题"));
    for (ZorvButton *b : {mIconBtn, mWideBtn}) {
        // UniqueConnection keeps a second applyView with the same buttons from running onButton
        // twice per click.
        connect(b, &ZorvButton::clicked, this, &TopicItemView::onButton, Qt::UniqueConnection);
        b->show();
    }
}

void TopicItemView::onButton()
{
    // C. The access action.
    if (!QFSystem::isLoged()) {
        ZorvNotificationCenter::defaultCenter().postNotification(kLoginNotification);
        return;
    }
    if (mTopicRecord->mAuth == 2) {
        // One notice at a time: mApplied is reset when the alert is closed, and only then can a
        // new one come up.
        if (!mApplied) {
            mApplied = new ZorvAlertView(QStringLiteral("您已申请,耐心等待审核"), QString(), this, QStringLiteral("确定"));
            mApplied->show();
        }
        return;
    }
    if (mTopicRecord->mAuth != 0)
        return;
    switch (mTopicRecord->mDirStatus) {
    case ZorvTopicAccess::OnApplication:
    case ZorvTopicAccess::OnApplicationGrant:
        showActivity();
        sendApplication(QString());
        break;
    case kQuestionStatus:
        showAnswerQuestion();
        break;
    default:
        break;
    }
}

// The tile passes itself along to receive the reply; answer is empty for a plain application.
void TopicItemView::sendApplication(const QString &answer)
{
    FeedZorv::instance()->applyPermissionToTopic(mTopicRecord->mNodeId, mTopicRecord->mUserId, answer, nullptr, this);
}

void TopicItemView::showAnswerQuestion()
{
    // D.1 The question.
    if (mQuestionAlert || !mTopicRecord)
        return;
    if (!mAnswer) {
        mAnswer = new QLineEdit(this);
        mAnswer->setObjectName(QStringLiteral("answerField"));
        mAnswer->setPlaceholderText(QStringLiteral("答案"));
        mAnswer->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
        mAnswer->hide();
    }
    // The text must begin with the words that willPresentAlertView looks for, and the pointer must
    // be set before show, because that method compares the alert with it.
    mQuestionAlert = new ZorvAlertView(QStringLiteral("回答问题"),
                                       zformat(QStringLiteral("问题: %@\n\n\n"), {mTopicRecord->mQuestion}), this,
                                       QStringLiteral("取消"), {QStringLiteral("确定")});
    mQuestionAlert->setPanelSize(QSize(500, 400));
    mQuestionAlert->setTextField(mAnswer);
    mQuestionAlert->show();
}

void TopicItemView::willPresentAlertView(ZorvAlertView *alert)
{
    // D.2 Every alert of the tile stands at (512, 360); the question gets its answer field.
    QWidget *panel = alert->panel();
    if (!panel)
        return;
    panel->move(ZorvView::centeredRect(panel->size(), QPointF(512, 360)).topLeft());
    if (alert != mQuestionAlert || !mAnswer)
        return;
    // Twice the label's x, one margin for each side: a question label at x = 20 in a panel 500
    // wide leaves a field of 460, centred 90 above the panel's bottom. With no such label the
    // field takes the full width.
    int m = 0;
    for (QLabel *l : alert->labels()) {
        qCDebug(lcTiles).noquote() << zformat(QStringLiteral("mes=%@ tag=%d"), {l->text(), ZorvView::tag(l)});
        if (l->text().startsWith(QStringLiteral("问题:"))) {
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            l->setWordWrap(true);
            m = 2 * l->x();
            break;
        }
    }
    const QSize size(panel->width() - m, 25);
    mAnswer->setGeometry(ZorvView::centeredRect(size, QPointF(panel->width() / 2.0, panel->height() - 90)));
}

void TopicItemView::alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex)
{
    // D.3
    if (alert == mQuestionAlert) {
        // Each branch clears its pointer first, because showAnswerQuestion and the other places
        // that open an alert do nothing while it is set. Index 1 is the first button after the
        // cancel button.
        mQuestionAlert = nullptr;
        if (buttonIndex == 1) {
            sendApplication(mAnswer ? mAnswer->text() : QString());
            showActivity();
        }
    } else if (alert == mRightAlert) {
        mRightAlert = nullptr;
        gotoViewTopic();
    } else if (alert == mWrongAlert) {
        mWrongAlert = nullptr;
        if (buttonIndex == 1)
            showAnswerQuestion();
    } else if (alert == mApplied) {
        mApplied = nullptr;
    }
}

void TopicItemView::loadFilesIcon()
{
    // E.1 The wall of nine grey squares.
    for (int i = 0; i < kWallSize; ++i) {
        // The squares must be the first children of mInfo, in this order, because
        // addThumbnailWithLocalPath finds them by index.
        auto *square = new ZorvImageView(mInfo);
        square->setObjectName(QStringLiteral("wall%1").arg(i));
        square->setBackgroundColor(QColor(246, 246, 246));
        square->setContentMode(ZorvImageView::ScaleAspectFill);
        // i = 5 is column 2, row 1, with its centre at (2.5 * 70 + 13, 1.5 * 70) = (188, 105).
        square->setGeometry(ZorvView::centeredRect(QSize(60, 60), QPointF((i % 3 + 0.5) * 70 + 13, (i / 3 + 0.5) * 70)));
        square->show();
    }
    mFilled.clear();
    mShown = 0;
}

// Does nothing while mShown is negative. The target is the smaller of nine and the list's size, so
// a topic with four thumbnails is done at four, and an empty list at once.
void TopicItemView::beginDownloadThumbList()
{
    // E.2 Only the squares still grey ask, and nothing once all are there.
    if (mShown < 0 || mShown >= kWallSize || mFilled.size() >= qMin<qsizetype>(kWallSize, mTopicRecord->mThumbList.size()))
        return;
    const auto &list = mTopicRecord->mThumbList;
    for (int i = 0; i < kWallSize && i < list.size(); ++i) {
        const auto &thumb = list.at(i);
        if (!thumb || mFilled.contains(i) || mRequested.contains(i) || !TileServices::isWebUrl(thumb->mIconUrl))
            continue;
        const QString url = QFDownloadCenter::thumbURLForBaseWithSquareWidth(thumb->mIconUrl, 60);
        const QString local = QFDownloadCenter::defaultCenter()->requestThumbWithURL(url);
        if (!local.isEmpty()) {
            addThumbnailWithLocalPath(local, i);
            continue;
        }
        // The record takes over the address actually requested, because downloadCompleted compares
        // mIconUrl with the one that comes back. A thumbnail already held went the other way above
        // and leaves the record as it was.
        thumb->mIconUrl = url;
        mRequested.insert(i, url);
        mDidBeginDown = true;
    }
}

void TopicItemView::cancelDownloadThumbList()
{
    // E.5
    if (!mDidBeginDown)
        return;
    mDidBeginDown = false;
    for (const QString &url : std::as_const(mRequested))
        QFDownloadCenter::defaultCenter()->cancelRequestThumbWithURL(url);
    // Forgetting the requests lets beginDownloadThumbList ask again for these squares when the
    // tile next appears.
    mRequested.clear();
}

void TopicItemView::downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret)
{
    // E.3 A failed square stays grey and asks again the next time the tile shows.
    if (!ret)
        return;
    const auto &list = mTopicRecord->mThumbList;
    for (int i = 0; i < kWallSize && i < list.size(); ++i) {
        // Both the record and this tile's own request must match; the loop goes on because two
        // squares may wait for the same picture.
        if (!list.at(i) || list.at(i)->mIconUrl != ret->mDownloadURL || mRequested.value(i) != ret->mDownloadURL)
            continue;
        mRequested.remove(i);
        if (ret->mRetCode == 0)
            addThumbnailWithLocalPath(ret->mLocalPath, i);
    }
}

void TopicItemView::addThumbnailWithLocalPath(const QString &path, int index)
{
    // E.4
    const QObjectList children = mInfo->children();
    if (index < 0 || index >= children.size())
        return;
    // An index that meets no ZorvImageView, or a file that can't be read as a picture, leaves the
    // square grey and out of mFilled, so it can be asked for again.
    auto *square = qobject_cast<ZorvImageView *>(children.at(index));
    if (!square || !square->setImageWithContentsOfFile(path))
        return;
    mFilled.insert(index);
    mShown = qint32(qMin<qsizetype>(mFilled.size(), kWallSize));
}

void TopicItemView::applyPermissionToTopicRet(qint32 retCode, void *)
{
    // F.
    hideActivity();
    const bool question = mTopicRecord->mDirStatus == kQuestionStatus;
    if (retCode == 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("申请成功,等待审核"), kHintSeconds, 227);
        mTopicRecord->mAuth = 2;
    } else if (grantsAccess(retCode)) {
        mTopicRecord->mAuth = 1;
        // The offer must go before the squares are made, or they would not be the first children
        // of mInfo. The download is started here because viewDidAppear may have run long before.
        clearTopicInfoView();
        loadFilesIcon();
        beginDownloadThumbList();
        // After a right answer the topic opens once this alert is closed; a granted application
        // shows just the wall.
        if (question && !mRightAlert) {
            mRightAlert = new ZorvAlertView(QStringLiteral("回答正确"), QStringLiteral("答案验证正确,您有权查看该主题中内容"),
                                            this, QStringLiteral("确定"));
            mRightAlert->show();
        }
    } else if (retCode == 109) {
        // This reply matters only for a question topic; the alert's second button opens the
        // question again.
        if (question && !mWrongAlert) {
            mWrongAlert = new ZorvAlertView(QStringLiteral("回答错误"), QStringLiteral("对不起,您的答案错误,请重新输入"), this,
                                            QStringLiteral("取消"), {QStringLiteral("重新输入")});
            mWrongAlert->show();
        }
    } else {
        ZorvUIManager::showHintAtCenter(QStringLiteral("申请失败"), kHintSeconds, 228);
    }
}

void TopicItemView::gotoViewTopic()
{
    auto *room = new UserThemeRoom(mTopicRecord->mUserId, QString(), mTopicRecord->mUserId, mTopicRecord->mNodeId,
                                   mTopicRecord->mName);
    room->appearView();
}

void TopicItemView::handleTap()
{
    if (touch() > 1)
        return;
    // A locked topic treats a tap anywhere as the offer's button. In edit mode, with the mark
    // shown, the tap goes to the base class instead, so that a locked tile can still be selected.
    if (mTopicRecord->mAuth != 1 && !isTagShown()) {
        onButton();
        return;
    }
    ItemView::handleTap();
}

void TopicItemView::clearTopicInfoView()
{
    // The offer's buttons stay the tile's for later use.
    for (ZorvButton *b : {mIconBtn, mWideBtn}) {
        // Taken out of mInfo before the deletion below, which would destroy them; without a parent
        // they are deleted by the destructor.
        if (b && b->parent() == mInfo) {
            b->hide();
            b->setParent(nullptr);
        }
    }
    mOfferLabel = nullptr;
    qDeleteAll(mInfo->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void TopicItemView::showActivity()
{
    // One cover at a time; hideActivity deletes it, which resets the pointer.
    if (mBusy)
        return;
    mBusy = ZorvActivityIndicatorView::addBusyCover(this, QStringLiteral("topicBusy"));
    // The cover takes the taps meanwhile.
    new ZorvTapGestureRecognizer(mBusy, [](ZorvTapGestureRecognizer *) {});
}

// Does nothing without a cover, so a reply may call it at any time.
void TopicItemView::hideActivity()
{
    delete mBusy.data();
}
