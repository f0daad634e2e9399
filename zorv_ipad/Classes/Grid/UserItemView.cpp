/*
 * Builds a user tile whose text is fixed at construction and whose portrait may arrive later. The
 * constructor takes the user id, nickname and info line from whichever of two record types the
 * std::any holds, then calls getPortrait. That method tries a local file and otherwise leaves an
 * observer registered, so that updatePortrait can fill the picture once a notification names this
 * user.
 */
#include "UserItemView.h"

#include "FansFollower.h"
#include "RecommandUser.h"
#include "TileServices.h"
#include "ZorvAppLog.h"
#include "ZorvFormat.h"
#include "PortraitImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"

namespace {
const QString kPortraitUpdate = QStringLiteral("NOTIFICATION_User_Portrait_Update");
const QColor kGreen(127, 184, 6);
} // namespace

UserItemView *UserItemView::create(const std::any &userData, bool isMy, QWidget *parent)
{
    return userData.has_value() ? new UserItemView(userData, isMy, parent) : nullptr;
}

UserItemView::UserItemView(const std::any &userData, bool isMy, QWidget *parent)
    : ItemView(QRect(0, 0, 239, 142), parent), mRecord(userData)
{
    setMData(userData);
    addDefaultBkg();
    mPortrait = new PortraitImageView(this);
    mPortrait->setObjectName(QStringLiteral("portrait"));
    mPortrait->setBackgroundColor(QColor(246, 246, 246));
    mPortrait->setContentMode(ZorvImageView::ScaleAspectFill);
    mPortrait->setGeometry(10, 30, 80, 80);
    QString nickName;
    QString info;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the
    // second test rejects a null shared_ptr; either way the next branch is tried.
    if (const auto *fan = std::any_cast<std::shared_ptr<FansFollower>>(&userData); fan && *fan) {
        mUser = (*fan)->mUserId;
        nickName = (*fan)->mNickName;
        info = zformat(isMy ? QStringLiteral("关注了我%d个主题") : QStringLiteral("关注了他%d个主题"),
                       {qint32((*fan)->mFansFollowingFolder.size())});
        mInfo = new ZorvLabel(this);
        mInfo->setNumberOfLines(0);
        mInfo->setLineBreakMode(ZorvLabel::WordWrap);
        mInfo->setGeometry(102, 75, 147, 30);
    } else if (const auto *rec = std::any_cast<std::shared_ptr<RecommandUser>>(&userData); rec && *rec) {
        mUser = (*rec)->mUserId;
        nickName = (*rec)->mNickName;
        // The similarity is a fraction: 0.256 reads as 25.6%. At 0.002 or below the line stays
        // empty.
        if ((*rec)->mSimilarity > 0.002f)
            info = zformat(QStringLiteral("相似度: %.1f%%"), {double((*rec)->mSimilarity) * 100.0});
        mInfo = new ZorvLabel(this);
        mInfo->setNumberOfLines(0);
        mInfo->setLineBreakMode(ZorvLabel::WordWrap);
        mInfo->setGeometry(102, 75, 132, 30);
    } else {
        // Both labels stay null and the user id empty, and no portrait is requested.
        return;
    }
    mInfo->setObjectName(QStringLiteral("infoLabel"));
    mInfo->setFontSize(14);
    mInfo->setTextColor(kGreen);
    mInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mInfo->setText(info);
    mInfo->sizeToFitWithin(QSizeF(mInfo->width(), 30));
    mNickName = new ZorvLabel(this);
    mNickName->setObjectName(QStringLiteral("nickNameLabel"));
    mNickName->setFontSize(16);
    mNickName->setLineBreakMode(ZorvLabel::TruncateMiddle);
    mNickName->setGeometry(102, 40, 132, 30);
    mNickName->setText(nickName);
    getPortrait();
}

UserItemView::~UserItemView()
{
    // The observer's lambda holds a raw this, so it must not outlive the tile.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

void UserItemView::getPortrait()
{
    if (mUser.isEmpty() || !mPortrait || !TileServices::isDecimalUserId(mUser))
        return;
    // Registered before the lookup, so an update posted while that runs already finds an observer;
    // if a local file loads, it is removed again.
    ZorvNotificationCenter::defaultCenter().addObserver(this, kPortraitUpdate,
                                                        [this](const ZorvNotification &n) { updatePortrait(n.object); });
    const QString local = TileServices::queryUserPortrait(mUser);
    if (!local.isEmpty() && mPortrait->setImageWithContentsOfFile(local))
        ZorvNotificationCenter::defaultCenter().removeObserver(this, kPortraitUpdate);
}

void UserItemView::updatePortrait(const QVariant &object)
{
    qCDebug(lcTiles) << "updatePortrait" << object;
    // Tiles of other users observe the same notification name, so the object must be a string
    // equal to this tile's id.
    if (object.typeId() != QMetaType::QString || object.toString() != mUser)
        return;
    const QString path = TileServices::portraitFileOf(mUser);
    // If no image loads, the observer stays and a later notification tries again.
    if (!path.isEmpty() && mPortrait->setImageWithContentsOfFile(path))
        ZorvNotificationCenter::defaultCenter().removeObserver(this, kPortraitUpdate);
}
