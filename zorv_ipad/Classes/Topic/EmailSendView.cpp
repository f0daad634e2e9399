/*
 * Lays out a title bar over a text area and turns the typed text into a checked address list. Both
 * buttons lead to onButton, which finds the delegate and either cancels or passes on the result of
 * getEmailArray. The text area reports the start and end of editing back to this view, which hides
 * or shows the tip accordingly.
 */
#include "EmailSendView.h"

#include "ZorvAlertView.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

#include <QRegularExpression>

EmailSendView::EmailSendView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    constexpr int bar = 50;

    mCancelBtn = new ZorvButton(this);
    mCancelBtn->setObjectName(QStringLiteral("emailCancelButton"));
    mCancelBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_normal")), ZorvButton::Normal);
    mCancelBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_hover")), ZorvButton::Highlighted);
    // Centred in the bar by integer division: (50 - 33) / 2 gives 8 points above and 9 below.
    mCancelBtn->setGeometry(12, (bar - 33) / 2, 90, 33);
    connect(mCancelBtn, &ZorvButton::clicked, this, [this] { onButton(mCancelBtn); });

    mSendBtn = new ZorvButton(this);
    mSendBtn->setObjectName(QStringLiteral("emailSendButton"));
    mSendBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("send_normal")), ZorvButton::Normal);
    mSendBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("send_hover")), ZorvButton::Highlighted);
    mSendBtn->setGeometry(w - 12 - 90, (bar - 33) / 2, 90, 33);
    connect(mSendBtn, &ZorvButton::clicked, this, [this] { onButton(mSendBtn); });

    mTitleLabel = new ZorvLabel(this);
    mTitleLabel->setObjectName(QStringLiteral("emailTitle"));
    mTitleLabel->setFont(ZorvView::systemFont(20));
    mTitleLabel->setTextColor(Qt::white); // on the panel's blue title bar
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mTitleLabel->setNumberOfLines(1);
    mTitleLabel->setGeometry(90, (bar - 30) / 2, qMax(0, w - 180), 30);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("emailArea"));
    // A plain child QWidget does not paint its palette's background unless this is set.
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, Qt::white);
    area->setPalette(pal);
    // A frame of 600 by 410 gives an area of 576 by 348; qMax keeps a very small frame from
    // producing negative sizes.
    area->setGeometry(12, bar, qMax(0, w - 24), qMax(0, h - bar - 12));

    mEmailsText = new ZorvTextView(area);
    mEmailsText->setObjectName(QStringLiteral("emailAddresses"));
    mEmailsText->setGeometry(area->rect());
    mEmailsText->setFont(ZorvView::systemFont(18));
    mEmailsText->setFrameShape(QFrame::NoFrame);
    mEmailsText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mEmailsText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette tp = mEmailsText->palette();
    tp.setColor(QPalette::Text, QColor(64, 64, 64));
    tp.setColor(QPalette::Base, Qt::white);
    mEmailsText->setPalette(tp);
    mEmailsText->setDelegate(this);

    // A child of the viewport, so the tip lies over the place where the text is typed.
    mTipLable = new ZorvLabel(mEmailsText->viewport());
    mTipLable->setObjectName(QStringLiteral("emailTip"));
    mTipLable->setFont(ZorvView::systemFont(18));
    mTipLable->setTextColor(QColor(128, 128, 128));
    // Lets a tap on the tip reach the text area beneath it and start editing.
    mTipLable->setAttribute(Qt::WA_TransparentForMouseEvents);
    mTipLable->move(5, 5);
}

EmailSendView::~EmailSendView()
{
    // Child widgets are deleted only later, in the QWidget destructor, so the text area outlives
    // this part of the object and must not call back into it.
    if (mEmailsText)
        mEmailsText->setDelegate(nullptr);
}

void EmailSendView::setTitle(const QString &title)
{
    mTitleLabel->setText(title);
}

void EmailSendView::setTip(const QString &tip)
{
    mTipLable->setText(tip);
    // Leaves 5 points on either side, so a text area 576 wide gives the tip 566.
    const int room = qMax(0, mEmailsText->width() - 10);
    mTipLable->setNumberOfLines(0);
    mTipLable->setGeometry(5, 5, room, 100);
    // Measured only after the text is set and the line limit lifted, as both affect the wrapped
    // size.
    const QSizeF s = mTipLable->sizeThatFits(QSizeF(room, 100));
    // Rounded up, because cutting off a fraction of a point could clip the text.
    mTipLable->setGeometry(5, 5, int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void EmailSendView::textViewDidBeginEditing(ZorvTextView *)
{
    mTipLable->hide();
}

void EmailSendView::textViewDidEndEditing(ZorvTextView *)
{
    // Tests the raw text, so a single space keeps the tip hidden although getEmailArray counts it
    // as empty.
    mTipLable->setVisible(mEmailsText->text().isEmpty());
}

void EmailSendView::onButton(ZorvButton *sender)
{
    // Yields null when no delegate is set, when it has been destroyed, or when it does not
    // implement the interface; the tap then does nothing.
    auto *d = dynamic_cast<EmailSendViewDelegate *>(mDelegate.data());
    if (!d)
        return;
    if (sender == mCancelBtn)
        d->cancelEmailSend();
    else if (sender == mSendBtn)
        d->sendEmail(getEmailArray());
}

bool EmailSendView::isValidAddress(const QString &address)
{
    // Compiled once and anchored at both ends, so a valid address inside longer text does not
    // pass. The Unicode option lets \w accept letters beyond ASCII before the "@", while the
    // domain stays ASCII. Two dots in a row or a domain without a dot fail.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\w+([-.]\\w+)*@[A-Za-z0-9]+([.-][A-Za-z0-9]+)*\\.[A-Za-z0-9]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(address).hasMatch();
}

std::optional<QStringList> EmailSendView::getEmailArray()
{
    // Trimmed first, so text of nothing but spaces or line breaks takes the empty branch.
    const QString text = mEmailsText->text().trimmed();
    if (text.isEmpty()) {
        (new ZorvAlertView(QStringLiteral("发送失败"), QStringLiteral("邮箱地址为空,请输入邮箱地址再发送!"), nullptr,
                           QStringLiteral("确定")))
            ->show();
        return std::nullopt;
    }
    QStringList out;
    // Empty parts are kept, so a closing ";" counts as one more address: two addresses followed by
    // ";" give three parts, and the third is rejected.
    const QStringList parts = text.split(u';');
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (!isValidAddress(part)) {
            (new ZorvAlertView(QStringLiteral("发送失败"),
                               zformat(QStringLiteral("第%d邮箱地址'%@'为非法地址,请确认输入正确的邮箱地址!"),
                                       {i + 1, part}),
                               nullptr, QStringLiteral("确定")))
                ->show();
            // The first bad part ends the whole call, so the caller never gets a partial list. The
            // alert counts from 1, hence i + 1.
            return std::nullopt;
        }
        out << part;
    }
    return out;
}
