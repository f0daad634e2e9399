#pragma once

#include "LoginRegisterBaseView.h"
#include "LoginViewController.h"
#include "ZorvEmailTipTableController.h"

#include <QPointer>

class QLabel;
class ZorvActivityIndicatorView;
class ZorvButton;
class ZorvTextField;

// The sign-in form: account and password over the frame, the agreement toggle and link, the
// sign-in button, e-mail suggestions under the account, the register button at the top right.
class LoginView : public LoginRegisterBaseView, public ZorvTextInputDelegate, public ZorvEmailTipTableControllerDelegate
{
    Q_OBJECT
public:
    explicit LoginView(const QRect &frame, QWidget *parent = nullptr);
    ~LoginView() override;

    LoginViewController *controller() const { return mController; }
    void setController(LoginViewController *controller) { mController = controller; }
    ZorvTextField *userTxtFld() const { return mUserTxtFld; }
    ZorvTextField *pwdTxtFld() const { return mPwdTxtFld; }
    ZorvButton *loginBtn() const { return mLoginBtn; }
    ZorvActivityIndicatorView *indicator() const { return mIndicator; }

    bool checkAccountLegal(const QString &account);
    bool checkPwdLegal(const QString &password);
    static void checkFailTip(const QString &message);

    void backAct(ZorvButton *sender) override;
    void onRegister();
    void loginAct();
    void onAgreeBtnClicked() override;
    void removeEmailTip(double seconds = 0.3) { LoginRegisterBaseView::removeEmailTip(seconds); }
    void showUserTxtFldAndUpdateInput(const QString &text);

    void enterLogingStatus();
    void exitLogingStatus();

    // ZorvEmailTipTableControllerDelegate
    void ZorvEmailTipTableController_didSelectEmail(ZorvEmailTipTableController *list, const QString &email) override;
    // ZorvTextInputDelegate
    bool textFieldShouldReturn(ZorvTextInput *field) override;
    void textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit) override;
    void textFieldDidEndEditing(ZorvTextInput *field) override;

    static constexpr double kEndEditingCloseDelaySeconds = 0.3;
    static constexpr int kEmailTipHeight = 175;

private:
    QPointer<LoginViewController> mController;
    ZorvTextField *mUserTxtFld = nullptr;
    ZorvTextField *mPwdTxtFld = nullptr;
    ZorvButton *mLoginBtn = nullptr;
    ZorvActivityIndicatorView *mIndicator = nullptr;
    // The user typed a password before the remembered one arrived: it is kept.
    bool mPwdEdited = false;
};
