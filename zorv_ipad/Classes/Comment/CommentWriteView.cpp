/*
 * Shows the comment editor inside a modal dialog, with a live length counter and an optional tip
 * naming the person answered. Edits pass through the text view's delegate calls, which refuse
 * insertions at the limit and keep counter and tip up to date. Sending checks the text once more,
 * hands it to the controller and closes the dialog without waiting for the answer. The controller,
 * the modal and the ids must be set before the user can send.
 */
#include "CommentWriteView.h"

#include "CommentViewController.h"
#include "ModalViewController.h"
#include "ZorvAlertView.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QLabel>

namespace {
constexpr int kMax = CommentViewController::kMaxCommentLength;
const QColor kGrey(149, 149, 149);

QString tooLong()
{
    return zformat(QStringLiteral("内容太长,请不要超过%d字"), {kMax});
}
} // namespace

CommentWriteView::CommentWriteView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // Created first, so that the later siblings are stacked above it.
    auto *bg = new ZorvImageView(ModalViewController::panelBackground(), this);
    bg->setObjectName(QStringLiteral("commentWriteBackground"));
    bg->setGeometry(rect());

    mCancel = new ZorvButton(this);
    mCancel->setObjectName(QStringLiteral("commentCancel"));
    mCancel->setGeometry(15, 15, 90, 33);
    mCancel->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_normal.png")));
    mCancel->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_hover.png")), ZorvButton::Highlighted);
    connect(mCancel, &ZorvButton::clicked, this, &CommentWriteView::backAct);

    auto *title = new QLabel(QStringLiteral("发表评论"), this);
    title->setObjectName(QStringLiteral("commentWriteTitle"));
    title->setFont(ZorvView::systemFont(18));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Stays clear of both buttons: at a width of 650 it runs from 120 to 530, between cancel's end
    // at 105 and send's start at 545.
    title->setGeometry(120, 15, width() - 240, 33);

    mSend = new ZorvButton(this);
    mSend->setObjectName(QStringLiteral("commentSend"));
    mSend->setGeometry(width() - 105, 15, 90, 33);
    mSend->setBackgroundImage(ZorvImage::named(QStringLiteral("send_normal.png")));
    mSend->setBackgroundImage(ZorvImage::named(QStringLiteral("send_hover.png")), ZorvButton::Highlighted);
    connect(mSend, &ZorvButton::clicked, this, &CommentWriteView::commitAct);

    mTextView = new ZorvTextView(this);
    mTextView->setObjectName(QStringLiteral("commentTextView"));
    mTextView->setGeometry(15, 63, width() - 30, height() - 100);
    mTextView->setFont(ZorvView::systemFont(14));
    mTextView->setDelegate(this);

    mTextViewLen = new QLabel(this);
    mTextViewLen->setObjectName(QStringLiteral("commentLength"));
    mTextViewLen->setFont(ZorvView::systemFont(12));
    mTextViewLen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mTextViewLen->setStyleSheet(QStringLiteral("color: gray; background: transparent;"));
    // QRect's right() is left + width - 1, hence the + 1. In a frame of 650 by 300 the editor ends
    // at 635, so the counter starts at 515 and lines up with its right edge; its top is 262 + 4 =
    // 266.
    mTextViewLen->setGeometry(mTextView->geometry().right() + 1 - 120, mTextView->geometry().bottom() + 4, 120, 20);
    mTextViewLen->setText(zformat(QStringLiteral("0/%d"), {kMax}));
}

CommentWriteView::~CommentWriteView() = default;

void CommentWriteView::alert(const QString &message, const QString &button)
{
    (new ZorvAlertView(QString(), message, nullptr, button))->show();
}

void CommentWriteView::backAct()
{
    // Both pointers to the outside may be unset; without a modal, cancelling and closing do
    // nothing.
    if (mModalController)
        ZorvUIManager::hideModelViewController(mModalController, true);
}

void CommentWriteView::commitAct()
{
    const QString text = mTextView->text();
    // Needed besides the check while typing, which can let a long paste through. The size is in
    // UTF-16 units, so a character outside the basic plane, such as many emoji, counts as two.
    if (text.size() > kMax) {
        alert(tooLong(), QStringLiteral("确定"));
        return;
    }
    if (text.isEmpty()) {
        alert(QStringLiteral("内容不能为空,说点什么吧"), QStringLiteral("确定"));
        return;
    }
    if (mCommentcontroller)
        mCommentcontroller->sendComment(text, mFileOwnerUserId, mReplytoUserId);
    // Closes after the text has been handed over; a text refused above keeps the dialog open for
    // correction.
    backAct();
}

void CommentWriteView::setInputTip(const QString &tip)
{
    // The label is made on first use, so mInputTip stays null for a new comment and the delegate
    // calls below have to check it.
    if (!mInputTip) {
        mInputTip = new ZorvLabel(mTextView);
        mInputTip->setObjectName(QStringLiteral("commentInputTip"));
        mInputTip->setFont(mTextView->font());
        mInputTip->setTextColor(kGrey);
        // The tip lies over the editor; clicks must pass through it to place the cursor.
        mInputTip->setAttribute(Qt::WA_TransparentForMouseEvents);
        mInputTip->setGeometry(5, 5, mTextView->width() - 10, 20);
    }
    mInputTip->setText(tip);
    mInputTip->setVisible(mTextView->text().isEmpty());
}

void CommentWriteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (mFocusGiven)
        return;
    mFocusGiven = true;
    // Given on the first showing only. The flag is up just during setFocus, so that a
    // begin-editing call raised inside it leaves the tip visible; otherwise the tip would vanish
    // as the dialog opens.
    mFocusingOnOpen = true;
    mTextView->setFocus(Qt::OtherFocusReason);
    mFocusingOnOpen = false;
}

void CommentWriteView::textViewDidBeginEditing(ZorvTextView *)
{
    if (mInputTip && !mFocusingOnOpen)
        mInputTip->hide();
}

void CommentWriteView::textViewDidEndEditing(ZorvTextView *)
{
    // Leaving the editor brings the tip back if nothing was written.
    if (mInputTip)
        mInputTip->setVisible(mTextView->text().isEmpty());
}

// At the limit an insertion is refused whole; replacing a selection, a deletion included, is allowed.
bool CommentWriteView::textViewShouldChangeTextInRange(ZorvTextView *view, ZorvTextRange range, const QString &text)
{
    // Looks at the length before the change, not after it: at 255 units one more letter is
    // refused, while at 254 a paste of 10 passes and gives 264, which commitAct then rejects.
    if (view->text().size() < kMax || range.length > 0)
        return true;
    alert(tooLong(), QStringLiteral("确认"));
    return false;
}

void CommentWriteView::textViewDidChange(ZorvTextView *)
{
    updateCounter();
    // Only hides: deleting everything again does not bring the tip back until editing ends.
    if (mInputTip && !mTextView->text().isEmpty())
        mInputTip->hide();
}

void CommentWriteView::updateCounter()
{
    // After a long paste this can read more than the limit, such as 264/255.
    mTextViewLen->setText(zformat(QStringLiteral("%d/%d"), {int(mTextView->text().size()), kMax}));
}
