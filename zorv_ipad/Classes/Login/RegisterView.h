/*
 * Declares a form that keeps its input widgets, one ready flag per field and two serial numbers as
 * its state. Service checks are answered later through the RegisterListener callbacks, whose
 * userData lets an answer be matched with the text it was asked for. RegisterViewController
 * creates the form and sets itself as its controller; after a successful registration it reads the
 * account and password fields from here. For a phone check it hands phoneNo() to a PhoneVerifyView
 * and stores that page back with setVerifyView().
 */
#pragma once

#include "FeedZorvListeners.h"
#include "LoginRegisterBaseView.h"
#include "RegisterViewController.h"
#include "ZorvEmailTipTableController.h"

#include <QPointer>

class PhoneVerifyView;
class QLabel;
class ZorvButton;
class ZorvTextField;

// The registration form: account (e-mail address or mobile number), nickname, password and its
// confirmation, and for an e-mail account the code of a verification image. Each field is checked
// when the user leaves it, the account and the password also by the service.
class RegisterView : public LoginRegisterBaseView,
                     public ZorvTextInputDelegate,
                     public RegisterListener,
                     public ZorvEmailTipTableControllerDelegate
{
    Q_OBJECT
public:
    explicit RegisterView(const QRect &frame, QWidget *parent = nullptr);
    ~RegisterView() override;

    void backAct(ZorvButton *sender) override;
    void sumbit();
    void sendVerifyCode();
    // false when the request was refused before it was sent
    bool registerWithAccount(const QString &account, const QString &password, const QString &nickname, qint32 type,
                             const QString &verifyCode);
    void doRegister(qint32 type);

    void detectAccount();
    void detectNickname();
    void detectPassword();
    void confirmPassword();
    void detectVerifycode();
    bool isAllFieldReady();

    static bool is147PhoneNumber(const QString &text);
    static bool NSStringIsValidEmail(const QString &text);
    static bool isEmailString(const QString &text);
    static bool isPhoneNumberString(const QString &text);
    // ASCII characters count 1, any other character 2.
    static int nicknameWeight(const QString &nickname);
    // Measured on the scale of nicknameWeight(): ten ASCII characters or five others reach 10, and
    // a mix of four ASCII and three others does too (4 + 3 * 2).
    static constexpr int kNicknameMaxWeight = 10;

    void showUserTxtFldAndUpdateInput(const QString &text);
    // This name hides the base class's overload that takes the seconds, so the call has to be
    // qualified; unqualified, it would look only at this version and not compile.
    void removeEmailTip() { LoginRegisterBaseView::removeEmailTip(kEmailTipDropSeconds); }
    void accountTxtFldEndEditing();
    void getVerifyImage();
    void setVerifyZoneVisible(bool visible);
    void onAgreeBtnClicked() override;
    void onLogin();

    // RegisterListener
    void queryIsAvailableAccountRet(qint32 retCode, void *userData) override;
    void queryIsAvailablePasswordRet(qint32 retCode, void *userData) override;
    void sendVerifyCodeToMoblieRet(qint32 retCode, void *userData) override;
    void registerAccountRet(const QString &userNewNo, qint32 code, void *userData) override;
    void getImageVerificationRet(const QByteArray &image, qint32 code, void *userData) override;
    // ZorvEmailTipTableControllerDelegate
    void ZorvEmailTipTableController_didSelectEmail(ZorvEmailTipTableController *list, const QString &email) override;
    // ZorvTextInputDelegate
    void textFieldDidBeginEditing(ZorvTextInput *field) override;
    void textFieldDidEndEditing(ZorvTextInput *field) override;
    bool textFieldShouldReturn(ZorvTextInput *field) override;
    void textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit) override;

    static void showAlertWithTitle(const QString &title, const QString &message);

    qint32 accountType() const { return mAccountType; }
    void setAccountType(qint32 type) { mAccountType = type; }
    RegisterViewController *controller() const { return mController; }
    void setController(RegisterViewController *controller) { mController = controller; }
    QString phoneVeriycode() const { return mPhoneVeriycode; }
    void setPhoneVeriycode(const QString &code) { mPhoneVeriycode = code; }
    // RegisterViewController::switchToPhoneVeriycode() reads this once, when it builds the SMS
    // page, so the number has to be set before that call.
    QString phoneNo() const { return mPhoneNo; }
    void setPhoneNo(const QString &number) { mPhoneNo = number; }
    // Not inline, because PhoneVerifyView is only forward declared here and the stored base
    // pointer can't be cast down to it. While the result is non-null, switchToPhoneVeriycode()
    // opens no second page.
    PhoneVerifyView *verifyView() const;
    void setVerifyView(PhoneVerifyView *view);

    ZorvTextField *accountTxtFld() const { return mAccountTxtFld; }
    ZorvTextField *nicknameTxtFld() const { return mNicknameTxtFld; }
    ZorvTextField *pwdTxtFld() const { return mPwdTxtFld; }
    ZorvTextField *pwdConfirmFld() const { return mPwdConfirmFld; }
    ZorvTextField *verifycodeFld() const { return mVerifycodeFld; }
    QLabel *accountTipLabel() const { return mAccountTipLabel; }
    QLabel *nicknameTipLabel() const { return mNicknameTipLabel; }
    QLabel *pwdTipLabel() const { return mPwdTipLabel; }
    QLabel *pwdConfirmTipLabel() const { return mPwdConfirmTipLabel; }
    QLabel *verifycodeTipLabel() const { return mVerifycodeTipLabel; }
    QLabel *verifycodeImageView() const { return mVerifycodeImageView; }
    ZorvButton *refreshBtn() const { return mRefreshBtn; }
    ZorvButton *submitBtn() const { return mSubmitBtn; }
    bool isAccountReady() const { return mIsAccountReady; }
    bool isNicknameReady() const { return mIsNicknameReady; }
    bool isPasswordReady() const { return mIsPasswordReady; }
    bool isPasswordConfirm() const { return mIsPasswordConfirm; }
    bool isVerifycodeReady() const { return mIsVerifycodeReady; }

    static constexpr double kAccountEndEditingDelaySeconds = 0.3;
    static constexpr int kEmailTipHeight = 178;
    static constexpr double kHintSeconds = 1.5;

private:
    QLabel *makeTipLabel(int y);
    // Each service check carries a ticket; an answer for a text edited since is dropped.
    static void *ticket(quint32 serial) { return reinterpret_cast<void *>(quintptr(serial)); }

    ZorvTextField *mAccountTxtFld = nullptr;
    ZorvTextField *mNicknameTxtFld = nullptr;
    ZorvTextField *mPwdTxtFld = nullptr;
    ZorvTextField *mPwdConfirmFld = nullptr;
    ZorvTextField *mVerifycodeFld = nullptr;
    QLabel *mAccountTipLabel = nullptr;
    QLabel *mNicknameTipLabel = nullptr;
    QLabel *mPwdTipLabel = nullptr;
    QLabel *mPwdConfirmTipLabel = nullptr;
    QLabel *mVerifycodeTipLabel = nullptr;
    QLabel *mVerifycodeImageView = nullptr;
    ZorvButton *mRefreshBtn = nullptr;
    // Not owned. The QPointer turns null when the controller is destroyed, so controller() can
    // return null and callers have to check it.
    QPointer<RegisterViewController> mController;
    qint32 mAccountType = 0;
    ZorvButton *mSubmitBtn = nullptr;
    // The five ready flags start false, so a field nobody has filled in yet doesn't count as
    // ready.
    bool mIsAccountReady = false;
    bool mIsNicknameReady = false;
    bool mIsPasswordReady = false;
    bool mIsPasswordConfirm = false;
    bool mIsVerifycodeReady = false;
    QString mPhoneVeriycode;
    QString mPhoneNo;
    // Held as the base type because QPointer needs the complete class to convert to and from
    // QObject. It clears itself when the page is destroyed, which lets the controller open a new
    // one.
    QPointer<LoginRegisterBaseView> mVerifyView; // a PhoneVerifyView
    // Account and password are counted separately, so that an edit of one leaves a pending answer
    // for the other valid. Starting at 1 keeps the first ticket from being a null pointer.
    quint32 mAccountSerial = 1;
    quint32 mPasswordSerial = 1;
};
