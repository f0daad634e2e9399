/*
 * Lays out one comment and derives the row's height from its text. The constructor builds the
 * child views; analyseCommentAndShow then loads the portrait and fills the labels. showComment
 * ends in adjustCellHeight, which sizes the row and its text together and places the separator, so
 * the height is right only after the row has been filled. The portrait also listens for an update
 * notification about this writer.
 */
#include "CommentViewCell.h"

#include "Comment.h"
#include "CommentTextCount.h"
#include "CommentViewController.h"
#include "FileManager.h"
#include "QFDateUtility.h"
#include "QFUserPortraitManager.h"
#include "UserPortraitView.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvView.h"

#include <QFile>
#include <QFontMetrics>
#include <QTimeZone>

namespace {
const QColor kTextGrey(68, 68, 68);
const QColor kSecondaryGrey(149, 149, 149);
// The portrait's right edge, 18 + 48 = 66, plus a gap of 8.
constexpr int kTextX = 74;
constexpr int kSeparatorWidthLimit = 450;
} // namespace

CommentViewCell::CommentViewCell(const std::shared_ptr<Comment> &comment, bool canReply, const QSize &cellSize,
                                 QWidget *parent)
    : ZorvListCell(parent)
    , mComment(comment)
    , mCanReply(canReply)
{
    setGeometry(0, 0, cellSize.width(), cellSize.height());
    // The reply button is made here or not at all: setCanReply called later changes the flag but
    // neither adds nor removes the button.
    makeExtraView();
}

CommentViewCell::CommentViewCell(const std::shared_ptr<Comment> &comment, const QSize &cellSize, QWidget *parent)
    : CommentViewCell(comment, false, cellSize, parent)
{
}

CommentViewCell::~CommentViewCell()
{
    // The observer added in analyseComment captures this, so it must not outlive the row.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

CommentViewController *CommentViewCell::controller() const
{
    return mController;
}

void CommentViewCell::setController(CommentViewController *controller)
{
    mController = controller;
}

void CommentViewCell::makeExtraView()
{
    mPortraitView = new UserPortraitView(QRect(18, 12, 48, 48), this);
    mPortraitView->setObjectName(QStringLiteral("commentPortrait"));

    mNicknameLabel = new ZorvLabel(this);
    mNicknameLabel->setObjectName(QStringLiteral("commentNickname"));
    mNicknameLabel->setFont(ZorvView::systemFont(16));
    mNicknameLabel->setTextColor(kTextGrey);
    mNicknameLabel->setGeometry(kTextX, 12, width() - kTextX - 45, 20);

    mTimeLabel = new ZorvLabel(this);
    mTimeLabel->setObjectName(QStringLiteral("commentTime"));
    mTimeLabel->setFont(ZorvView::systemFont(12));
    mTimeLabel->setTextColor(kSecondaryGrey);
    mTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    mCommentTextLabel = new ZorvLabel(this);
    mCommentTextLabel->setObjectName(QStringLiteral("commentText"));
    mCommentTextLabel->setFont(ZorvView::systemFont(14));
    mCommentTextLabel->setTextColor(kTextGrey);
    mCommentTextLabel->setNumberOfLines(kMaxTextLines);
    mCommentTextLabel->setLineBreakMode(ZorvLabel::TruncateTail);
    mCommentTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Leaves 10 free at the right: 74 + (width - 84) = width - 10.
    mCommentTextLabel->setGeometry(kTextX, 36, width() - 84, kTextBaseHeight);

    if (mCanReply) {
        mReplyButton = new ZorvButton(this);
        mReplyButton->setObjectName(QStringLiteral("commentReply"));
        mReplyButton->setGeometry(width() - 36, 10, 26, 26);
        mReplyButton->setImage(ZorvImage::named(QStringLiteral("reply_normal.png")));
        mReplyButton->setImage(ZorvImage::named(QStringLiteral("reply_hover.png")), ZorvButton::Highlighted);
        connect(mReplyButton, &ZorvButton::clicked, this, &CommentViewCell::replytoUserId);
    }
}

void CommentViewCell::replytoUserId()
{
    // The controller pointer turns null when the controller is destroyed; a click on a row that
    // outlives it does nothing.
    if (mController && mComment)
        mController->writeCommentToReplyUserId(mComment->mUserId, mComment->mNickName);
}

void CommentViewCell::setSelected(bool selected, bool animated)
{
    ZorvListCell::setSelected(selected, animated);
}

QString CommentViewCell::shownText(const Comment &comment)
{
    // The prefix becomes part of the label's text, so adjustCellHeight counts it towards the
    // height as well.
    if (!comment.mReplyToNickName.isEmpty())
        return zformat(QStringLiteral("回复%@:%@"), {comment.mReplyToNickName, comment.mContent});
    return comment.mContent;
}

int CommentViewCell::heightForText(const QString &text)
{
    // 0.0625 * 20 gives 1.25 points per weighted character, and the first 80 points are covered by
    // the base height. 100 Chinese characters weigh 100: 125 - 80 = 45, so the row is 145 high.
    // 100 Latin letters weigh 50, which gives 62.5 and leaves the row at 100. A fraction of a
    // point is dropped.
    double extra = zorvExtractTextCharacterCount(text) * 0.0625 * 20;
    extra = extra < 80 ? 0 : extra - 80;
    return kBaseHeight + int(extra);
}

void CommentViewCell::showComment()
{
    if (!mComment)
        return;
    // Insert times are the device's local time; an unreadable one shows no age.
    QDateTime inserted = QDateTime::fromString(mComment->mInsertTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Keeps the clock reading as parsed and only ties it to the system's zone, so the hour does
    // not shift.
    inserted.setTimeZone(QTimeZone::systemTimeZone());
    const QString age = inserted.isValid() ? QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(inserted)
                                           : QString();
    mTimeLabel->setText(age);
    // The time takes its own width, at most 200, and the nickname gets what is left. In a row 280
    // wide with an age measuring 50, the time starts at 240 - 51 = 189 and the nickname is 189 - 5
    // - 74 = 110 wide.
    const int timeWidth = std::min(200, QFontMetrics(mTimeLabel->font()).horizontalAdvance(age) + 1);
    const int timeRight = width() - 40;
    mTimeLabel->setGeometry(timeRight - timeWidth, 12, timeWidth, 20);
    mNicknameLabel->setText(mComment->mNickName);
    mNicknameLabel->setGeometry(kTextX, 12, std::max(0, mTimeLabel->x() - 5 - kTextX), 20);
    mCommentTextLabel->setText(shownText(*mComment));
    // Must come last: it measures the text just put into the label.
    adjustCellHeight();
}

void CommentViewCell::adjustCellHeight()
{
    // Row and text label grow by the same amount, so the 40 points outside the text stay fixed: a
    // row of 145 has a label of 60 + 45 = 105.
    const int h = heightForText(mCommentTextLabel->text());
    resize(width(), h);
    mCommentTextLabel->resize(mCommentTextLabel->width(), kTextBaseHeight + (h - kBaseHeight));
    // The separator, added once, on the row's last line.
    if (!mSeparatorImageView) {
        const bool narrow = width() < kSeparatorWidthLimit;
        mSeparatorImageView = new ZorvImageView(
            ZorvImage::named(narrow ? QStringLiteral("comment_separator_short.png")
                                    : QStringLiteral("comment_separator_long.png")),
            this);
        mSeparatorImageView->setObjectName(QStringLiteral("commentSeparator"));
        mSeparatorImageView->resize(narrow ? 243 : 684, 1);
        mSeparatorImageView->show();
    }
    // Moved on every call, since the row's height may have changed. In a row 280 wide the short
    // line starts at (280 - 243) / 2 = 18.
    mSeparatorImageView->move((width() - mSeparatorImageView->width()) / 2, h - 1);
}

void CommentViewCell::analyseComment(const std::shared_ptr<Comment> &comment)
{
    ZorvNotificationCenter &center = ZorvNotificationCenter::defaultCenter();
    // Removed first, so that calling this again does not leave a second observer for the same row.
    center.removeObserver(this);
    const QString writer = comment ? comment->mUserId : QString();
    if (!writer.isEmpty())
        center.addObserver(this, QFUserPortraitManager::kPortraitUpdateNotification,
                           [this, writer](const ZorvNotification &n) {
                               // The notification's name is shared by all writers; its object
                               // tells whose portrait changed, and other writers' updates are
                               // passed over.
                               if (n.object.typeId() == QMetaType::QString && n.object.toString() == writer)
                                   updatePortrait(writer);
                           });
    const QString held = writer.isEmpty() ? QString()
                                          : QFUserPortraitManager::defaultManager()->queryUserPortraitWithUserID(writer);
    // The default portrait stands in when there is no writer id, no held file, or a file that
    // cannot be loaded.
    if (held.isEmpty() || !mPortraitView->setImageWithContentsOfFile(held))
        mPortraitView->setImage(ZorvImage::named(QStringLiteral("default_portrait.png")));
    mPortraitView->setUserId(writer);
    mPortraitView->setNickName(comment ? comment->mNickName : QString());
}

void CommentViewCell::updatePortrait(const QString &userId)
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this, QFUserPortraitManager::kPortraitUpdateNotification);
    const QString path = FileManager::manager().getUserIconPath(userId);
    // Without a file on disk the portrait already shown stays.
    if (!path.isEmpty() && QFile::exists(path))
        mPortraitView->setImageWithContentsOfFile(path);
}

void CommentViewCell::analyseCommentAndShow()
{
    analyseComment(mComment);
    showComment();
}
