/*
 * Runs the registration form: checks each field, then registers by e-mail with a picture code or
 * by mobile phone with an SMS code. Ending the editing of a field starts its check, and each check
 * records its result in a ready flag that isAllFieldReady combines. Account and password are also
 * checked by the service, and serial numbers discard answers to text that has since been edited.
 * An e-mail account goes from sumbit straight to doRegister; a mobile one first requests an SMS
 * and opens the verify page, which calls doRegister itself. Both end in registerAccountRet.
 */
#include "RegisterView.h"

#include "FeedZorv.h"
#include "PhoneVerifyView.h"
#include "RegisterViewController.h"
#include "StartPageViewController.h"
#include "ZorvAlertView.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvPictureBound.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>

namespace {
const QColor kTextGrey(68, 68, 68);
const QString kAccountMessage = QStringLiteral("用户名必须为邮箱地址或手机号码");
// These values go to the service as the account type. An mAccountType of 0 means that no usable
// type is known.
constexpr qint32 kTypeEmail = 1;
constexpr qint32 kTypeMobile = 2;
} // namespace

RegisterView::RegisterView(const QRect &frame, QWidget *parent)
    : LoginRegisterBaseView(frame, parent)
{
    setObjectName(QStringLiteral("registerView"));
    addHeading(QStringLiteral("注册Ombrix帐号"));
    setRightTopButton(makeImageButton(QRect(), QStringLiteral("top_login_normal"), QStringLiteral("top_login_hover"),
                                      QStringLiteral("loginBtn"), [this] { onLogin(); }));

    // The rows are 53 pixels apart, a 43-pixel field and a 10-pixel gap, and each tip label uses
    // the y of its field. Moving a row means changing both calls.
    auto field = [this](int y, const QString &label, const QString &placeholder, const char *name) {
        ZorvTextField *f = makeFormField(QRect(366, y, 291, 43), label, placeholder, ZorvTextInput::ReturnKeyNext,
                                         kTextGrey);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    mAccountTxtFld = field(87, QStringLiteral("邮箱/手机"), QStringLiteral("这里将做为您的注册帐号"), "accountTxtFld");
    mNicknameTxtFld = field(140, QStringLiteral("昵称"), QString(), "nicknameTxtFld");
    mPwdTxtFld = field(193, QStringLiteral("密码"), QString(), "pwdTxtFld");
    mPwdTxtFld->setSecureTextEntry(true);
    mPwdConfirmFld = field(246, QStringLiteral("确认密码"), QString(), "pwdConfirmFld");
    mPwdConfirmFld->setSecureTextEntry(true);
    mVerifycodeFld = field(299, QStringLiteral("验证码"), QStringLiteral("点击刷新验证码"), "verifycodeFld");
    mVerifycodeFld->hide();

    mAccountTipLabel = makeTipLabel(87);
    mAccountTipLabel->setObjectName(QStringLiteral("accountTipLabel"));
    mNicknameTipLabel = makeTipLabel(140);
    mNicknameTipLabel->setObjectName(QStringLiteral("nicknameTipLabel"));
    mPwdTipLabel = makeTipLabel(193);
    mPwdTipLabel->setObjectName(QStringLiteral("pwdTipLabel"));
    mPwdConfirmTipLabel = makeTipLabel(246);
    mPwdConfirmTipLabel->setObjectName(QStringLiteral("pwdConfirmTipLabel"));
    mVerifycodeTipLabel = makeTipLabel(299);
    mVerifycodeTipLabel->setObjectName(QStringLiteral("verifycodeTipLabel"));
    mVerifycodeTipLabel->hide();

    mVerifycodeImageView = new QLabel(this);
    mVerifycodeImageView->setObjectName(QStringLiteral("verifycodeImageView"));
    // The picture lies over the right end of the code field: 600 + 57 = 657, the same right edge
    // as 366 + 291.
    mVerifycodeImageView->setGeometry(600, 301, 57, 39);
    mVerifycodeImageView->setScaledContents(true);
    mVerifycodeImageView->setStyleSheet(QStringLiteral("background: transparent;"));
    mVerifycodeImageView->hide();
    mRefreshBtn = new ZorvButton(mVerifycodeImageView);
    mRefreshBtn->setObjectName(QStringLiteral("refreshBtn"));
    // The button covers the whole picture, so tapping the picture fetches a new one. rect() is
    // read after setGeometry; earlier it would give the label's default size.
    mRefreshBtn->setGeometry(mVerifycodeImageView->rect());
    connect(mRefreshBtn, &ZorvButton::clicked, this, [this] { getVerifyImage(); });
    mRefreshBtn->hide();

    // Room for the code row is kept even while it is hidden, so the controls below do not jump
    // when the account type changes. With the field at 299 and 43 high, the agreement sits at 352
    // and the submit button at 382.
    const int codeBottom = mVerifycodeFld->y() + mVerifycodeFld->height();
    agreeProtocolSelectedBtn()->setGeometry(366, codeBottom + 10, 58, 28);
    seeProtocolBtn()->setGeometry(426, codeBottom + 10, 183, 28);

    mSubmitBtn = makeImageButton(QRect(366, codeBottom + 40, 295, 45), QStringLiteral("register_submit_normal"),
                                 QStringLiteral("register_submit_hover"), QStringLiteral("submitBtn"), [this] { sumbit(); });
    addFooterLogo(mSubmitBtn->y() + mSubmitBtn->height() + 30);
}

RegisterView::~RegisterView() = default;

QLabel *RegisterView::makeTipLabel(int y)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(670, y, 200, 43);
    label->setFont(ZorvView::systemFont(12));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: rgb(87, 87, 87); background: transparent;"));
    return label;
}

PhoneVerifyView *RegisterView::verifyView() const
{
    // The downcast holds because setVerifyView accepts nothing but a PhoneVerifyView.
    return static_cast<PhoneVerifyView *>(mVerifyView.data());
}

void RegisterView::setVerifyView(PhoneVerifyView *view)
{
    mVerifyView = view;
}

void RegisterView::backAct(ZorvButton *)
{
    if (mController)
        mController->backAct();
}

void RegisterView::onLogin()
{
    if (mController)
        mController->gotoLogin();
}

void RegisterView::showAlertWithTitle(const QString &title, const QString &message)
{
    (new ZorvAlertView(title, message, nullptr, QStringLiteral("确定")))->show();
}

bool RegisterView::is147PhoneNumber(const QString &text)
{
    // Used to choose a more precise message when the service rejects an account with 1002; such a
    // number still passes the local check.
    return isPhoneNumberString(text) && text.startsWith(QLatin1String("147"));
}

bool RegisterView::NSStringIsValidEmail(const QString &text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(".+@.+\\.[A-Za-z]{2}[A-Za-z]*")));
    return re.match(text).hasMatch();
}

bool RegisterView::isEmailString(const QString &text)
{
    if (text.isEmpty())
        return false;
    return NSStringIsValidEmail(text);
}

bool RegisterView::isPhoneNumberString(const QString &text)
{
    // Tests the length and the digits, not the prefix. Going through UTF-8 admits ASCII digits
    // only: a full-width digit counts as one character in size(), but its bytes fall outside '0'
    // to '9'.
    if (text.size() != 11)
        return false;
    for (const char byte : text.toUtf8())
        if (byte < '0' || byte > '9')
            return false;
    return true;
}

int RegisterView::nicknameWeight(const QString &nickname)
{
    int weight = 0;
    for (const QChar c : nickname) {
        // A character outside the basic plane is a surrogate pair. Its high half adds 2 and its
        // low half is skipped, so an emoji made of one pair weighs 2, not 4.
        if (c.isLowSurrogate())
            continue;
        // ASCII weighs 1 and everything else 2, so two Chinese characters followed by "ab" weigh 2
        // + 2 + 1 + 1 = 6.
        weight += c.unicode() < 0x80 ? 1 : 2;
    }
    return weight;
}

// Finds the account type from the text, shows or hides the picture code to suit, and asks the
// service whether the account is free. The flag stays false until queryIsAvailableAccountRet sets
// it; text that is neither e-mail nor phone number is not sent.
void RegisterView::detectAccount()
{
    const QString account = mAccountTxtFld->text();
    if (account.isEmpty()) {
        mAccountTipLabel->setText(kAccountMessage);
        mIsAccountReady = false;
        return;
    }
    if (isEmailString(account)) {
        mAccountType = kTypeEmail;
        setVerifyZoneVisible(true);
        // A picture already on display is kept, so checking the account again does not invalidate
        // a code the user may have typed from it.
        if (mVerifycodeImageView->pixmap().isNull())
            getVerifyImage();
    } else if (isPhoneNumberString(account)) {
        mAccountType = kTypeMobile;
        setVerifyZoneVisible(false);
    } else {
        mAccountTipLabel->setText(kAccountMessage);
        mIsAccountReady = false;
        return;
    }
    mIsAccountReady = false;
    FeedZorv::instance()->queryIsAvailableAccount(account, mAccountType, ticket(mAccountSerial), this);
}

void RegisterView::queryIsAvailableAccountRet(qint32 retCode, void *userData)
{
    // An answer is accepted only for the serial it was asked with. If the query went out at serial
    // 4 and an edit has since made it 5, the late answer is dropped and cannot approve the new
    // text.
    if (userData != ticket(mAccountSerial))
        return;
    switch (retCode) {
    case 0:
        mAccountTipLabel->clear();
        mIsAccountReady = true;
        break;
    case 1001:
        // Forgetting the type makes isAllFieldReady return false until detectAccount has worked it
        // out again.
        mAccountType = 0;
        mAccountTipLabel->setText(QStringLiteral("用户名已被使用"));
        mIsAccountReady = false;
        break;
    case 1002:
        mAccountType = 0;
        mAccountTipLabel->setText(is147PhoneNumber(mAccountTxtFld->text()) ? QStringLiteral("147号段手机号码暂不支持")
                                                                          : kAccountMessage);
        mIsAccountReady = false;
        break;
    default:
        // Other codes say nothing about the account itself, so the type is kept and the next
        // submit repeats the query.
        mIsAccountReady = false;
        break;
    }
}

void RegisterView::detectNickname()
{
    // Trimmed before the test, so a nickname made of spaces alone counts as empty.
    const QString nickname = mNicknameTxtFld->text().trimmed();
    if (nickname.isEmpty()) {
        mNicknameTipLabel->setText(QStringLiteral("昵称不能为空"));
        mIsNicknameReady = false;
    } else if (nicknameWeight(nickname) > kNicknameMaxWeight) {
        mNicknameTipLabel->setText(QStringLiteral("昵称不能超过10个字母或5个汉字"));
        mIsNicknameReady = false;
    } else {
        mNicknameTipLabel->clear();
        mIsNicknameReady = true;
    }
}

void RegisterView::detectPassword()
{
    const QString password = mPwdTxtFld->text();
    // Cleared first, so the early returns and the wait for the service all leave the password not
    // ready. Lengths of 6 and 16 are both accepted.
    mIsPasswordReady = false;
    if (password.isEmpty()) {
        mPwdTipLabel->setText(QStringLiteral("请输入密码"));
        return;
    }
    if (password.size() < 6 || password.size() > 16) {
        mPwdTipLabel->setText(QStringLiteral("密码长度为6-16个字符"));
        return;
    }
    mPwdTipLabel->clear();
    FeedZorv::instance()->queryIsAvailablePassword(password, ticket(mPasswordSerial), this);
}

void RegisterView::queryIsAvailablePasswordRet(qint32 retCode, void *userData)
{
    // The same guard as for the account: a password edited since the query has a new serial, and
    // the old verdict no longer applies.
    if (userData != ticket(mPasswordSerial))
        return;
    // Codes other than 0 and 2001 change nothing, which leaves the flag false as detectPassword
    // set it.
    if (retCode == 0) {
        mPwdTipLabel->clear();
        mIsPasswordReady = true;
    } else if (retCode == 2001) {
        mPwdTipLabel->setText(QStringLiteral("密码太简单,请重新输入"));
    }
}

void RegisterView::confirmPassword()
{
    const QString confirmation = mPwdConfirmFld->text();
    if (confirmation.isEmpty()) {
        mPwdConfirmTipLabel->setText(QStringLiteral("请再次输入密码"));
        mIsPasswordConfirm = false;
    } else if (confirmation == mPwdTxtFld->text()) {
        mPwdConfirmTipLabel->clear();
        mIsPasswordConfirm = true;
    } else {
        mPwdConfirmTipLabel->setText(QStringLiteral("两次输入密码不一致"));
        mIsPasswordConfirm = false;
    }
}

void RegisterView::detectVerifycode()
{
    // Looks only for a missing code. Whether it matches the picture is known when registering,
    // where 4006 reports a wrong one.
    if (mVerifycodeFld->text().isEmpty()) {
        mVerifycodeTipLabel->setText(QStringLiteral("请输入验证码"));
        mIsVerifycodeReady = false;
    } else {
        mVerifycodeTipLabel->clear();
        mIsVerifycodeReady = true;
    }
}

// Repeats the checks that have not passed, so their tips appear together, and then combines the
// flags. The account and password checks wait for the service: unless it answers within the call,
// this returns false and a later submit can succeed.
bool RegisterView::isAllFieldReady()
{
    if (!mIsAccountReady)
        detectAccount();
    if (!mIsNicknameReady)
        detectNickname();
    if (!mIsPasswordReady)
        detectPassword();
    if (!mIsPasswordConfirm)
        confirmPassword();
    // Tested after detectAccount has run, since that call may have just set the type.
    if (mAccountType == kTypeEmail && !mIsVerifycodeReady)
        detectVerifycode();
    // The confirmation must equal the password as it is now.
    const bool common = mIsAccountReady && mIsNicknameReady && mIsPasswordReady && mIsPasswordConfirm
                        && mPwdConfirmFld->text() == mPwdTxtFld->text();
    if (mAccountType == kTypeMobile)
        return common;
    if (mAccountType == kTypeEmail)
        return common && mIsVerifycodeReady;
    return false;
}

void RegisterView::sumbit()
{
    if (StartPageViewController::currentNetworkStatus() == 0) {
        showAlertWithTitle(QString(), QStringLiteral("无可用网络"));
        return;
    }
    // Taken before the checks, because detectAccount may change mAccountType while they run.
    const qint32 type = mAccountType;
    if (type == kTypeEmail) {
        if (isAllFieldReady())
            doRegister(kTypeEmail);
        return;
    }
    // The order of the operands matters: with no type known, isAllFieldReady still runs and shows
    // the tips, and the type test then stops the SMS from being requested.
    if (isAllFieldReady() && type == kTypeMobile) {
        mPhoneNo = mAccountTxtFld->text();
        sendVerifyCode();
    }
}

void RegisterView::sendVerifyCode()
{
    FeedZorv::instance()->sendVerifyCodeToMoblie(mAccountTxtFld->text(), nullptr, this);
}

void RegisterView::sendVerifyCodeToMoblieRet(qint32 retCode, void *)
{
    switch (retCode) {
    case 0:
        // The code page opens only after the service has accepted the request for the SMS.
        if (mController)
            mController->switchToPhoneVeriycode();
        break;
    case 3001:
        // Makes the next submit check the account again before another SMS is requested.
        mIsAccountReady = false;
        showAlertWithTitle(QString(), QStringLiteral("发送手机验证码失败,请重试"));
        break;
    case 3002:
        mAccountTipLabel->setText(QStringLiteral("手机号码不正确,请重新输入"));
        mIsAccountReady = false;
        break;
    default:
        break;
    }
}

bool RegisterView::registerWithAccount(const QString &account, const QString &password, const QString &nickname,
                                       qint32 type, const QString &verifyCode)
{
    return FeedZorv::instance()->registerAccount(account, password, nickname, type, verifyCode, nullptr, this) == 0;
}

void RegisterView::doRegister(qint32 type)
{
    // An e-mail registration takes the code typed beside the picture; a mobile one takes the code
    // that PhoneVerifyView stored just before calling.
    const QString code = type == kTypeEmail ? mVerifycodeFld->text() : mPhoneVeriycode;
    // Refused before sending, no answer will come: told as a failed registration.
    if (!registerWithAccount(mAccountTxtFld->text(), mPwdTxtFld->text(), mNicknameTxtFld->text(), type, code))
        registerAccountRet(QString(), -1, nullptr);
}

void RegisterView::registerAccountRet(const QString &, qint32 code, void *)
{
    // Done before the code is looked at, so that the verify button is usable again after every
    // failure. The page exists only during a mobile registration, hence the null test.
    if (PhoneVerifyView *page = verifyView())
        page->exitRegisterStatus();
    switch (code) {
    case 0:
    // 4010 is handled as a success and leads to the same next step as 0.
    case 4010:
        if (mController)
            mController->registerSuccessfulAct();
        return;
    case 1:
        showAlertWithTitle(QString(), QStringLiteral("注册失败(参数缺失),请重试"));
        return;
    case 2:
    case 9:
        showAlertWithTitle(QString(), QStringLiteral("服务器忙,请稍后重试"));
        return;
    case 3:
        showAlertWithTitle(QString(), QStringLiteral("注册失败,已超过ip次数限制"));
        return;
    case 4001:
        mAccountTipLabel->setText(kAccountMessage);
        return;
    case 4002:
        mAccountTipLabel->setText(QStringLiteral("用户名已被使用"));
        return;
    case 4003:
        mPwdTipLabel->setText(QStringLiteral("密码太简单,请重新输入"));
        return;
    case 4005:
        mNicknameTipLabel->setText(QStringLiteral("昵称不可用,请重新输入"));
        return;
    case 4006:
        mVerifycodeTipLabel->setText(QStringLiteral("验证码错误"));
        // The rejected code's picture is replaced, so the next attempt is made against a new one.
        getVerifyImage();
        return;
    case 4007:
        // This and 4008 are shown as hints over the screen, unlike 4006, which writes beside the
        // picture code field.
        ZorvUIManager::showHintAtCenter(QStringLiteral("验证码无效,请重新发送"), kHintSeconds);
        return;
    case 4008:
        ZorvUIManager::showHintAtCenter(QStringLiteral("验证码错误"), kHintSeconds);
        return;
    default:
        showAlertWithTitle(QString(), QStringLiteral("注册失败,请重试"));
        return;
    }
}

void RegisterView::getVerifyImage()
{
    // Removes the old picture while the new one is on its way. If none arrives the pixmap stays
    // null, and the next check of an e-mail account asks for it again.
    mVerifycodeImageView->setPixmap(QPixmap());
    FeedZorv::instance()->getImageVerification(nullptr, this);
}

void RegisterView::getImageVerificationRet(const QByteArray &image, qint32, void *)
{
    // The service's picture is stretched over the small view: it is read no larger than twice that.
    QByteArray bytes = image;
    // QBuffer works on the array it is pointed at and needs a non-const one, so a local copy is
    // used, declared first so that it outlives the buffer and the reader.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The view is 57 by 39, so the limit is 114 by 78. A null image becomes a null pixmap, which
    // detectAccount takes as no picture.
    const QImage code = ZorvPictureBound::read(reader, mVerifycodeImageView->size() * 2).image;
    mVerifycodeImageView->setPixmap(QPixmap::fromImage(code));
}

void RegisterView::setVerifyZoneVisible(bool visible)
{
    mVerifycodeImageView->setVisible(visible);
    // The button was hidden explicitly in the constructor, so showing its parent picture would not
    // bring it back.
    mRefreshBtn->setVisible(visible);
    mVerifycodeFld->setVisible(visible);
    mVerifycodeTipLabel->setVisible(visible);
}

void RegisterView::onAgreeBtnClicked()
{
    LoginRegisterBaseView::onAgreeBtnClicked();
    // Read after the base class has handled the tap, so the submit button follows the new state of
    // the agreement. It also stays disabled while the account field is.
    mSubmitBtn->setEnabled(isAgreementSelected() && mAccountTxtFld->isEnabled());
}

void RegisterView::showUserTxtFldAndUpdateInput(const QString &text)
{
    qCDebug(lcLogin).noquote() << QStringLiteral("showUserTxtFldAndUpdateInput %1").arg(text);
    showEmailTip(mAccountTxtFld, text, kEmailTipHeight);
}

void RegisterView::accountTxtFldEndEditing()
{
    detectAccount();
    removeEmailTip();
}

void RegisterView::ZorvEmailTipTableController_didSelectEmail(ZorvEmailTipTableController *list, const QString &email)
{
    // Ignores a list other than the one now attached to the account field.
    if (list != userTxtFldEmailTip())
        return;
    mAccountTxtFld->setText(email);
    removeEmailTip();
    mNicknameTxtFld->becomeFirstResponder();
}

void RegisterView::textFieldDidBeginEditing(ZorvTextInput *field)
{
    if (field == mAccountTxtFld) {
        mIsAccountReady = false;
        // Type, flag and serial are reset together: the account counts as unknown until the
        // editing ends, and answers still under way are dropped.
        mAccountType = 0;
        ++mAccountSerial;
    } else if (field == mNicknameTxtFld) {
        mIsNicknameReady = false;
    } else if (field == mPwdTxtFld) {
        // A new password also needs its confirmation again.
        mIsPasswordReady = false;
        mIsPasswordConfirm = false;
        ++mPasswordSerial;
    } else if (field == mPwdConfirmFld) {
        mIsPasswordConfirm = false;
    }
}

void RegisterView::textFieldDidEndEditing(ZorvTextInput *field)
{
    if (field == mAccountTxtFld) {
        const quint32 serial = mAccountSerial;
        // The suggestions stay up during the delay, so one can still be picked. With this object
        // as its context, the timer does nothing once the form has been destroyed.
        QTimer::singleShot(ZorvTimeScale::scaledMs(kAccountEndEditingDelaySeconds), this, [this, serial] {
            // Editing again within the delay: that editing's end checks the account.
            if (serial == mAccountSerial)
                accountTxtFldEndEditing();
        });
    } else if (field == mNicknameTxtFld) {
        detectNickname();
    } else if (field == mPwdTxtFld) {
        detectPassword();
    } else if (field == mPwdConfirmFld) {
        confirmPassword();
    } else if (field == mVerifycodeFld) {
        detectVerifycode();
    }
}

// Return moves the focus down the form. After the confirmation it goes to the code field only for
// an e-mail account, because that row is hidden for a mobile one.
bool RegisterView::textFieldShouldReturn(ZorvTextInput *field)
{
    if (field == mAccountTxtFld) {
        mNicknameTxtFld->becomeFirstResponder();
    } else if (field == mNicknameTxtFld) {
        mPwdTxtFld->becomeFirstResponder();
    } else if (field == mPwdTxtFld) {
        mPwdConfirmFld->becomeFirstResponder();
    } else if (field == mPwdConfirmFld) {
        if (mAccountType == kTypeEmail)
            mVerifycodeFld->becomeFirstResponder();
        else
            backgroundTap();
    } else if (field == mVerifycodeFld) {
        backgroundTap();
    }
    return true;
}

void RegisterView::textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit)
{
    // A change of the password withdraws its approval and its confirmation at once, and the new
    // serial drops an answer still under way. The field is checked again when its editing ends.
    if (field == mPwdTxtFld) {
        mIsPasswordReady = false;
        mIsPasswordConfirm = false;
        ++mPasswordSerial;
        return;
    }
    if (field == mAccountTxtFld) {
        mIsAccountReady = false;
        // Besides dropping late answers, the new serial cancels a check still waiting out the
        // delay after an earlier end of editing.
        ++mAccountSerial;
        qCDebug(lcLogin).noquote() << QStringLiteral("shouldChangeCharactersInRange textField =accountTxtFld,string=%1")
                                            .arg(textAfterEdit);
        showUserTxtFldAndUpdateInput(textAfterEdit);
    }
}
