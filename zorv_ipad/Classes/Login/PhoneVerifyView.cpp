/*
 * Builds the SMS code page and runs the countdown that holds back its resend button. Each tick
 * goes through changeBtnStatusWithLeftSeconds, which shows the remaining seconds or, at zero,
 * enables the button and stops the timer. Submitting passes the code to the RegisterView, which
 * sends the registration; that form calls exitRegisterStatus when the answer comes. The owner has
 * to supply the register view and the phone number through the setters, as the constructor takes
 * neither.
 */
#include "PhoneVerifyView.h"

#include "FeedZorv.h"
#include "RegisterView.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvView.h"

#include <QLabel>
#include <QTimer>
#include <QtMath>

namespace {
const QColor kGrey(68, 68, 68);
const QColor kGreen(127, 184, 6);
constexpr int kScreenWidth = 1024;

int bottomOf(const QWidget *w) { return w->y() + w->height(); }
} // namespace

PhoneVerifyView::PhoneVerifyView(const QRect &frame, QWidget *parent)
    : LoginRegisterBaseView(frame, parent)
{
    setObjectName(QStringLiteral("phoneVerifyView"));
    setViewTitle(QStringLiteral("短信认证"));
    // This page has no agreement to accept.
    agreeProtocolSelectedBtn()->hide();
    seeProtocolBtn()->hide();

    // Centres a label by its size hint, so its text and font must be set beforehand; makeLabel
    // does both.
    auto centre = [](QLabel *label, int y) {
        const QSize size = label->sizeHint();
        label->setGeometry((kScreenWidth - size.width()) / 2, y, size.width(), size.height());
    };
    QLabel *line1 = makeLabel(QStringLiteral("系统将向您的手机发送一条验证码短信"), kGrey);
    centre(line1, 97);
    QLabel *line2 = makeLabel(QStringLiteral("请输入手机验证码完成注册"), kGrey);
    centre(line2, bottomOf(line1) + 2);

    mVerifyCodeTxt = makeFormField(QRect(366, bottomOf(line2) + 32, 291, 43), QStringLiteral("验证码"),
                                   QStringLiteral("请输入验证码"), ZorvTextInput::ReturnKeyNext, QColor(214, 214, 214));
    mVerifyCodeTxt->setObjectName(QStringLiteral("verifyCodeTxt"));
    // The button and the separator are placed relative to the field's actual top, so moving the
    // field moves them along: the button spans 53 to 98 below it and the separator lies at 125.
    const int fieldTop = mVerifyCodeTxt->y();

    mVerifyBtn = makeImageButton(QRect(366, fieldTop + 53, 295, 45), QStringLiteral("phone_verify_send_normal"),
                                 QStringLiteral("phone_verify_send_hover"), QStringLiteral("verifyBtn"), [this] { sumbit(); });

    auto *sep = new ZorvImageView(ZorvImage::named(QStringLiteral("phone_verify_sepline")), this);
    sep->setObjectName(QStringLiteral("phone_verify_sepline"));
    sep->setGeometry(264, fieldTop + 125, 495, 2);

    mCoutDownStatic1Label = makeLabel(QStringLiteral("可能由于网络原因短信未能送达，"), kGrey);
    mCoutDownStatic1Label->setObjectName(QStringLiteral("coutDownStatic1Label"));
    centre(mCoutDownStatic1Label, fieldTop + 155);

    // The second line of the countdown, under the first line's start; at least as high as its text.
    const int lineY = bottomOf(mCoutDownStatic1Label) + 2;
    const int lineX = mCoutDownStatic1Label->x();
    const int lineH = qMax(17, mCoutDownStatic1Label->height());
    mSecondsLabel = makeLabel(QString(), kGreen);
    mSecondsLabel->setObjectName(QStringLiteral("secondsLabel"));
    // The seconds get a fixed 50-pixel box and the sentence that follows starts at lineX + 50, so
    // the text does not shift as the number loses digits.
    mSecondsLabel->setGeometry(lineX, lineY, 50, lineH);
    mCoutDownStatic2Label = makeLabel(QStringLiteral("后您可以选择重新发送。"), kGrey);
    mCoutDownStatic2Label->setObjectName(QStringLiteral("coutDownStatic2Label"));
    mCoutDownStatic2Label->setGeometry(lineX + 50, lineY, 400, lineH);
    mVerifyCodeDetectLabel = makeLabel(QString(), kGreen);
    mVerifyCodeDetectLabel->setObjectName(QStringLiteral("verifyCodeDetectLabel"));
    mVerifyCodeDetectLabel->setGeometry(lineX, lineY, 50, lineH);
    const int lineBottom = lineY + lineH;

    mReSendBtn = makeImageButton(QRect(366, lineBottom + 31, 292, 45), QStringLiteral("phone_verify_resend_normal"),
                                 QStringLiteral("phone_verify_resend_hover"), QStringLiteral("reSendBtn"),
                                 [this] { sendVerifyCode(); });

    // The countdown shows 120 at once and starts counting a second later.
    mLeftSeconds = kCountdownSeconds;
    changeBtnStatusWithLeftSeconds();
    // startTimer sets the count back to 120 after the call above has lowered it to 119. The first
    // tick therefore shows 120 again, the 120th shows 1, and the 121st finds 0 and enables the
    // resend button.
    startTimer();

    // The resend button ends at lineBottom + 76 (31 + 45), which leaves 43 pixels above the logo.
    addFooterLogo(lineBottom + 119);
}

QLabel *PhoneVerifyView::makeLabel(const QString &text, const QColor &color)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ZorvView::systemFont(16));
    label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); background: transparent;")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    return label;
}

bool PhoneVerifyView::isCounting() const
{
    return mTimer && mTimer->isActive();
}

void PhoneVerifyView::changeBtnStatusWithLeftSeconds()
{
    // Shows the current value first and lowers it afterwards, so the labels display 1 as their
    // last number and the next call takes the branch below.
    if (mLeftSeconds > 0) {
        mReSendBtn->setEnabled(false);
        mSecondsLabel->show();
        mCoutDownStatic1Label->show();
        mCoutDownStatic2Label->show();
        mSecondsLabel->setText(zformat(QStringLiteral("%d秒"), {mLeftSeconds}));
        --mLeftSeconds;
        return;
    }
    mReSendBtn->setEnabled(true);
    mSecondsLabel->hide();
    mCoutDownStatic1Label->hide();
    mCoutDownStatic2Label->hide();
    stopTimer();
}

void PhoneVerifyView::startTimer()
{
    // Drops a running timer first; two of them would make the count fall twice as fast.
    stopTimer();
    mLeftSeconds = kCountdownSeconds;
    auto *timer = new QTimer(this);
    timer->setInterval(ZorvTimeScale::scaledMs(kTickSeconds));
    connect(timer, &QTimer::timeout, this, [this] { changeBtnStatusWithLeftSeconds(); });
    mTimer = timer;
    timer->start();
}

void PhoneVerifyView::stopTimer()
{
    if (!mTimer)
        return;
    mTimer->stop();
    // The countdown ends inside the timer's own timeout signal, so the timer must not be deleted
    // on the spot; deleteLater waits for the event loop.
    mTimer->deleteLater();
    mTimer = nullptr;
}

void PhoneVerifyView::sumbit()
{
    const QString code = mVerifyCodeTxt->text();
    if (code.isEmpty())
        return;
    mVerifyCodeDetectLabel->clear();
    // Disabled before registering, because a request refused at once is answered inside
    // doRegister, and that answer enables the button again.
    enterRegisterStatus();
    if (mRegisterView) {
        // The code has to be handed over first: doRegister(2), the mobile kind, reads it from the
        // form.
        mRegisterView->setPhoneVeriycode(code);
        mRegisterView->doRegister(2);
    }
}

void PhoneVerifyView::sendVerifyCode()
{
    // Blocks a second tap straight away. The countdown labels, hidden when the last count ran out,
    // come back with the first tick of the new timer.
    mReSendBtn->setEnabled(false);
    // No listener is passed, so the result of a resend does not come back to this page.
    FeedZorv::instance()->sendVerifyCodeToMoblie(mPhoneNumber, nullptr, nullptr);
    startTimer();
}

void PhoneVerifyView::enterRegisterStatus()
{
    mVerifyBtn->setEnabled(false);
}

void PhoneVerifyView::exitRegisterStatus()
{
    mVerifyBtn->setEnabled(true);
}

void PhoneVerifyView::backAct(ZorvButton *)
{
    hide();
    // Deletion waits for the event loop, so the handler that led here can finish first. The timer
    // is a child of the page and goes with it.
    deleteLater();
}

void PhoneVerifyView::textFieldDidBeginEditing(ZorvTextInput *)
{
    mVerifyCodeDetectLabel->clear();
}
