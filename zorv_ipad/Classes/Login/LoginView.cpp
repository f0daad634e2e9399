/*
 * Builds the sign-in form on the shared base view and hands the entered account and password to
 * the controller. A tap on the login button or the return key in the password field leads to
 * loginAct, which checks the agreement and both fields first. enterLogingStatus and
 * exitLogingStatus lock and unlock the form around an attempt. Edits of the account field drive
 * the e-mail suggestions, and edits of the password field stop a remembered password from being
 * filled in.
 */
#include "LoginView.h"

#include "LoginViewController.h"
#include "QFRememberedLogin.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvAlertView.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvView.h"

#include <QLabel>
#include <QTimer>

namespace {
const QColor kTextGrey(68, 68, 68);
}

LoginView::LoginView(const QRect &frame, QWidget *parent)
    : LoginRegisterBaseView(frame, parent)
{
    setObjectName(QStringLiteral("loginView"));
    addHeading(QStringLiteral("Ombrix帐号登录"));
    // The empty frame is replaced by setRightTopButton.
    ZorvButton *registerBtn = makeImageButton(QRect(), QStringLiteral("top_register_normal"),
                                              QStringLiteral("top_register_hover"), QStringLiteral("registerBtn"),
                                              [this] { onRegister(); });
    // Shown: at a first start the registration is reached from here.
    setRightTopButton(registerBtn);

    mUserTxtFld = makeFormField(QRect(366, 87, 291, 43), QStringLiteral("帐号"), QStringLiteral("请输入您的帐号"),
                                ZorvTextInput::ReturnKeyNext, kTextGrey);
    mUserTxtFld->setObjectName(QStringLiteral("userTxtFld"));
    mPwdTxtFld = makeFormField(QRect(366, 140, 291, 43), QStringLiteral("密码"), QStringLiteral("请输入您的密码"),
                               ZorvTextInput::ReturnKeyGo, kTextGrey);
    mPwdTxtFld->setObjectName(QStringLiteral("pwdTxtFld"));
    mPwdTxtFld->setSecureTextEntry(true);

    const QRect pwd = mPwdTxtFld->geometry();
    // Computed as y + height, because QRect::bottom() is one less. Here 140 + 43 = 183, which puts
    // the agreement row at 193, the login button at 231 and the footer at 306.
    const int pwdBottom = pwd.y() + pwd.height();
    agreeProtocolSelectedBtn()->setGeometry(pwd.x(), pwdBottom + 10, 58, 28);
    seeProtocolBtn()->setGeometry(pwd.x() + 60, pwdBottom + 10, 183, 28);

    mLoginBtn = makeImageButton(QRect(pwd.x(), pwdBottom + 48, 295, 45), QStringLiteral("login_atOnce_normal"),
                                QStringLiteral("login_atOnce_hover"), QStringLiteral("loginBtn"), [this] { loginAct(); });
    addFooterLogo(mLoginBtn->y() + mLoginBtn->height() + 30);

    // The remembered account at once; its password when the secret store answers.
    const QString account = QFRememberedLogin::rememberedAccount();
    if (!account.isNull()) {
        // The answer may come after the user has started typing, so the callback looks at the
        // fields again instead of relying on their state now.
        QFRememberedLogin::readRememberedPassword(this, [this, account](const QString &password) {
            // mPwdEdited covers a password that was typed and then deleted, where the field is
            // empty but the user has already acted.
            if (password.isNull() || mPwdEdited || !mPwdTxtFld->text().isEmpty())
                return;
            qCInfo(lcLogin) << "get Account info from PersistString";
            if (mUserTxtFld->text().isEmpty())
                mUserTxtFld->setText(account);
            // The password is filled in only beside the account it was stored for; if another
            // account has been typed, it is left out.
            if (mUserTxtFld->text() == account)
                mPwdTxtFld->setText(password);
        });
    }

    mIndicator = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::WhiteLarge, this);
    mIndicator->setObjectName(QStringLiteral("indicator"));
    mIndicator->setGeometry(mLoginBtn->x() + 30, mLoginBtn->y() + 5, 30, 30);
    mIndicator->stopAnimating();
}

LoginView::~LoginView() = default;

// Only emptiness is tested, so an account of one space passes. A failed check shows its own alert,
// and the caller just stops.
bool LoginView::checkAccountLegal(const QString &account)
{
    if (!account.isEmpty())
        return true;
    checkFailTip(QStringLiteral("用户名不能为空"));
    return false;
}

bool LoginView::checkPwdLegal(const QString &password)
{
    if (!password.isEmpty())
        return true;
    checkFailTip(QStringLiteral("密码不能为空"));
    return false;
}

void LoginView::checkFailTip(const QString &message)
{
    (new ZorvAlertView(QString(), message, nullptr, QStringLiteral("确定")))->show();
}

void LoginView::backAct(ZorvButton *)
{
    // Without a controller the tap does nothing.
    if (mController)
        mController->backAct();
}

void LoginView::onRegister()
{
    if (mController)
        mController->gotoRegister();
}

void LoginView::loginAct()
{
    if (!isAgreementSelected()) {
        // The button stays disabled until the toggle is tapped, when onAgreeBtnClicked sets it
        // again.
        mLoginBtn->setEnabled(false);
        return;
    }
    // The account is checked first and || stops at the first failure, so at most one alert
    // appears.
    if (!checkAccountLegal(mUserTxtFld->text()) || !checkPwdLegal(mPwdTxtFld->text()))
        return;
    if (mController)
        mController->loginWithAccount(mUserTxtFld->text(), mPwdTxtFld->text());
}

void LoginView::onAgreeBtnClicked()
{
    LoginRegisterBaseView::onAgreeBtnClicked();
    // The base call has to come first, as it flips the state read here. The account field is
    // disabled during a login attempt, so its enabled state keeps the button off until
    // exitLogingStatus.
    mLoginBtn->setEnabled(isAgreementSelected() && mUserTxtFld->isEnabled());
}

void LoginView::showUserTxtFldAndUpdateInput(const QString &text)
{
    qCDebug(lcLogin).noquote() << QStringLiteral("showUserTxtFldAndUpdateInput %1").arg(text);
    showEmailTip(mUserTxtFld, text, kEmailTipHeight);
}

// Must be followed by exitLogingStatus on success and failure alike, or the form stays locked.
void LoginView::enterLogingStatus()
{
    disableButtons();
    mUserTxtFld->setEnabled(false);
    mPwdTxtFld->setEnabled(false);
    mLoginBtn->setEnabled(false);
    mIndicator->startAnimating();
}

void LoginView::exitLogingStatus()
{
    enableButtons();
    mUserTxtFld->setEnabled(true);
    mPwdTxtFld->setEnabled(true);
    mLoginBtn->setEnabled(true);
    mIndicator->stopAnimating();
}

void LoginView::ZorvEmailTipTableController_didSelectEmail(ZorvEmailTipTableController *list, const QString &email)
{
    // A list that is closing is no longer the current one, so a late tap on it does not overwrite
    // the account.
    if (list != userTxtFldEmailTip())
        return;
    mUserTxtFld->setText(email);
    LoginRegisterBaseView::removeEmailTip(kEmailTipDropSeconds);
    mPwdTxtFld->becomeFirstResponder();
}

// Return in the account field moves to the password. In the password field it submits only while
// the agreement is selected, and both fields then give up the focus even if a check in loginAct
// failed.
bool LoginView::textFieldShouldReturn(ZorvTextInput *field)
{
    if (field == mUserTxtFld) {
        mPwdTxtFld->becomeFirstResponder();
    } else if (field == mPwdTxtFld && isAgreementSelected()) {
        loginAct();
        mUserTxtFld->resignFirstResponder();
        mPwdTxtFld->resignFirstResponder();
    }
    return true;
}

void LoginView::textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit)
{
    if (field == mPwdTxtFld) {
        // Read by the constructor's callback, which then leaves the password alone.
        mPwdEdited = true;
        return;
    }
    if (field != mUserTxtFld)
        return;
    qCDebug(lcLogin).noquote() << QStringLiteral("userTxtFld text=%1").arg(textAfterEdit);
    showUserTxtFldAndUpdateInput(textAfterEdit);
}

void LoginView::textFieldDidEndEditing(ZorvTextInput *field)
{
    if (field != mUserTxtFld)
        return;
    qCDebug(lcLogin) << "textFieldDidEndEditing";
    // The list stays usable during the delay, so a tap on a suggestion that takes the focus from
    // the field can still be accepted. If that tap has already closed the list, removeEmailTip
    // finds nothing to do. The timer is tied to this view and does not fire after its destruction.
    QTimer::singleShot(ZorvTimeScale::scaledMs(kEndEditingCloseDelaySeconds), this,
                       [this] { removeEmailTip(kEndEditingCloseDelaySeconds); });
}
