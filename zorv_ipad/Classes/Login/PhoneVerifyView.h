#pragma once

#include "LoginRegisterBaseView.h"
#include "RegisterView.h"

#include <QPointer>

class QLabel;
class QTimer;
class ZorvButton;
class ZorvTextField;

// The SMS step of a mobile registration, laid over the form: the code the service sent by SMS,
// handed to the form to register with, and a resend offered once a 120-second countdown has run out.
class PhoneVerifyView : public LoginRegisterBaseView, public ZorvTextInputDelegate
{
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 120;
    static constexpr double kTickSeconds = 1.0;

    explicit PhoneVerifyView(const QRect &frame, QWidget *parent = nullptr);

    RegisterView *registerView() const { return mRegisterView; }
    void setRegisterView(RegisterView *view) { mRegisterView = view; }
    QString phoneNumber() const { return mPhoneNumber; }
    void setPhoneNumber(const QString &number) { mPhoneNumber = number; }

    void sumbit();
    void sendVerifyCode();
    void enterRegisterStatus();
    void exitRegisterStatus();
    void backAct(ZorvButton *sender) override;

    // One tick of the countdown.
    void changeBtnStatusWithLeftSeconds();
    void startTimer();
    void stopTimer();
    int leftSeconds() const { return mLeftSeconds; }

    ZorvTextField *verifyCodeTxt() const { return mVerifyCodeTxt; }
    ZorvButton *reSendBtn() const { return mReSendBtn; }
    ZorvButton *verifyBtn() const { return mVerifyBtn; }
    QLabel *verifyCodeDetectLabel() const { return mVerifyCodeDetectLabel; }
    QLabel *secondsLabel() const { return mSecondsLabel; }
    QLabel *coutDownStatic1Label() const { return mCoutDownStatic1Label; }
    QLabel *coutDownStatic2Label() const { return mCoutDownStatic2Label; }
    bool isCounting() const;

    // ZorvTextInputDelegate
    void textFieldDidBeginEditing(ZorvTextInput *field) override;

private:
    QLabel *makeLabel(const QString &text, const QColor &color);

    QString mPhoneNumber;
    ZorvTextField *mVerifyCodeTxt = nullptr;
    ZorvButton *mReSendBtn = nullptr;
    QPointer<QTimer> mTimer;
    int mLeftSeconds = 0;
    QLabel *mVerifyCodeDetectLabel = nullptr;
    ZorvButton *mVerifyBtn = nullptr;
    QPointer<RegisterView> mRegisterView;
    QLabel *mSecondsLabel = nullptr;
    QLabel *mCoutDownStatic1Label = nullptr;
    QLabel *mCoutDownStatic2Label = nullptr;
};
