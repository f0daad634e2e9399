#include "SignInScreenFixture.h"

#include "HintRecorder.h"
#include "PhoneVerifyView.h"
#include "RegisterView.h"
#include "RegisterViewController.h"

#include <QLabel>

using namespace SignInTest;

namespace {
const QString kNewEmail = QStringLiteral("newcomer@zorv.test");
// Eleven digits, so the form takes it for a mobile number (type 2).
const QString kNewMobile = QStringLiteral("13900001111");
// Eleven characters, inside the 6-16 range, and not among those the service refuses as too simple.
const QString kGoodPassword = QStringLiteral("good-pass-1");
} // namespace

class tst_RegisterScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formLayout();
    void accountKinds_data();
    void accountKinds();
    void imageLoadedOnlyWhenNoneShown();
    void unavailableAccounts_data();
    void unavailableAccounts();
    void nicknameWeights_data();
    void nicknameWeights();
    void passwordChecks_data();
    void passwordChecks();
    void confirmation_data();
    void confirmation();
    void editingThePasswordAgainNeedsItsConfirmation();
    void firstSubmitOnlyStartsTheChecks();
    void registrationAnswers_data();
    void registrationAnswers();
    void wrongImageCodeReplacesTheImage();
    void noNetworkSendsNothing();
    void loginButtonReturnsToTheOneSignInScreen();
    void mobileGoesThroughTheSmsPage();
    void smsCountdown();
    void smsResendRestartsTheCountdown();
    void smsVerifyButton();
    void screenGoesMidRequest();

private:
    // Dereferences mScreen unchecked, so it may be called only while the screen exists: after
    // init() and before the screen is dismissed.
    RegisterView *form() const { return mScreen->registerView(); }
    // Types the text into the field and leaves it (the checks of leaving it run).
    void fill(ZorvTextInput *field, const QString &text);
    // The whole form for an e-mail account, its service answers in.
    // With the image code the stand-in logged for the image shown, or the given one.
    void fillReadyEmailForm(const QString &code = QString());
    QString lastImageCode() const;
    // Counts the requests to the path whose m parameter equals the given one; an empty m counts
    // them whatever their m.
    int requests(const QString &path, const QString &m = QString()) const;

    // Members are destroyed in reverse order, so even without cleanup() the app would go before
    // the service it talks to, and the log capture after both.
    std::unique_ptr<LogCapture> mLog;
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<SampleService> mService;
    std::unique_ptr<App> mApp;
    HintRecorder mHints;
    // Not owned: the navigation controller gets the screen in init(), and the pointer is cleared
    // wherever the screen goes.
    RegisterViewController *mScreen = nullptr;
};

// The log capture is made first so that it covers the setup of what follows. These settings hold
// for the whole run; only the time scale is set again between tests.
void tst_RegisterScreen::initTestCase()
{
    mLog = std::make_unique<LogCapture>();
    mEnv = std::make_unique<TestEnv>();
    mEnv->setSetting(QStringLiteral("forms/emailDomains"), kDomains);
    ZorvTimeScale::setFactor(0.1); // request time-out 3.6 s, animations of tens of milliseconds
    QFRememberedLogin::setSecretStore(std::make_shared<MemorySecretStore>());
}

// The service has to be there before the app launches, and the app before a screen can be shown.
// Finishing the transition at once leaves the form in its final place, so that clicks hit the
// fields.
void tst_RegisterScreen::init()
{
    mHints.clear();
    resetSession();
    mService = std::make_unique<SampleService>(*mEnv);
    mApp = std::make_unique<App>();
    QVERIFY(mApp->launch());
    mScreen = new RegisterViewController;
    ZorvUIManager::showViewControllerWithNavigationController(mScreen, false);
    mApp->nav()->finishTransition();
}

void tst_RegisterScreen::cleanup()
{
    // smsResendRestartsTheCountdown() changes the scale; putting it back here also covers a test
    // that stops halfway.
    ZorvTimeScale::setFactor(0.1);
    // The screen goes with the app, so the pointer is cleared first, and the app goes while its
    // service still exists.
    mScreen = nullptr;
    mApp.reset();
    mService.reset();
}

void tst_RegisterScreen::cleanupTestCase()
{
    // The good password, the one that is too short and the confirmation in other letter case were
    // all typed during the tests. This runs after the last of them, so the capture holds the log
    // of the whole run, and none of the three may appear in it.
    const QStringList secrets{kGoodPassword, QStringLiteral("abcde"), QStringLiteral("Good-Pass-1")};
    QVERIFY2(mLog->linesWith(secrets).isEmpty(), qPrintable(mLog->linesWith(secrets).join('\n')));
    mLog.reset();
}

// The tap at (100, 600) falls left of the fields, which begin at x = 366, and below the submit
// button, which ends at y = 427, so it hits only the background. A failed check here returns from
// fill() alone: the calling test goes on, though it is marked as failed.
void tst_RegisterScreen::fill(ZorvTextInput *field, const QString &text)
{
    // What the field held is selected and typed over.
    click(field);
    // Typing replaces the selection, but an empty text types nothing; the Backspace then removes
    // the old content, so fill() with "" really empties the field.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, text);
    // Leaving the field: a tap on the background.
    QTest::mouseClick(form(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 600));
    QVERIFY(!field->hasFocus());
}

int tst_RegisterScreen::requests(const QString &path, const QString &m) const
{
    int n = 0;
    for (const RecordedRequest &r : mService->server.requestsTo(path)) {
        // The m parameter may be in the query or in the body. From a body "m=new&type=2" the first
        // section by '&' is "m=new", and what follows its '=' is "new"; m therefore has to be the
        // first pair of the body.
        const QString what = r.query.value(QStringLiteral("m"), QString::fromUtf8(r.body).section('&', 0, 0).section('=', 1));
        if (m.isEmpty() || what == m)
            ++n;
    }
    return n;
}

QString tst_RegisterScreen::lastImageCode() const
{
    const QStringList lines = mLog->lines();
    // Searched from the end, because the log keeps the codes of earlier images and earlier tests
    // too and only the newest fits the image shown. Callers wait for the image before they ask.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (it->startsWith(QLatin1String("image code: ")))
            return it->mid(12).trimmed();
    // Null when no image code has been logged yet.
    return QString();
}

// A null code means the logged one; an empty but non-null string would be typed as it is. The
// account comes first because an e-mail address is what brings up the image code field filled at
// the end.
void tst_RegisterScreen::fillReadyEmailForm(const QString &code)
{
    RegisterView *f = form();
    fill(f->accountTxtFld(), kNewEmail);
    QTRY_VERIFY(f->isAccountReady());
    fill(f->nicknameTxtFld(), QStringLiteral("新人"));
    fill(f->pwdTxtFld(), kGoodPassword);
    QTRY_VERIFY(f->isPasswordReady());
    fill(f->pwdConfirmFld(), kGoodPassword);
    // The image has to be in before its code is looked up; until then the newest code in the log
    // may belong to an earlier test.
    QTRY_VERIFY(!f->verifycodeImageView()->pixmap().isNull());
    fill(f->verifycodeFld(), code.isNull() ? lastImageCode() : code);
}

void tst_RegisterScreen::formLayout()
{
    RegisterView *f = form();
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("heading"))->text(), QStringLiteral("注册Ombrix帐号"));
    const QList<ZorvTextField *> fields{f->accountTxtFld(), f->nicknameTxtFld(), f->pwdTxtFld(), f->pwdConfirmFld(),
                                        f->verifycodeFld()};
    const QStringList labels{"邮箱/手机", "昵称", "密码", "确认密码", "验证码"};
    const QList<QLabel *> tips{f->accountTipLabel(), f->nicknameTipLabel(), f->pwdTipLabel(),
                               f->pwdConfirmTipLabel(), f->verifycodeTipLabel()};
    for (int i = 0; i < 5; ++i) {
        // Rows are 53 apart: the five fields start at y = 87, 140, 193, 246 and 299, each with its
        // message label at the same height to the right.
        const int y = 87 + 53 * i;
        QCOMPARE(fields[i]->geometry(), QRect(366, y, 291, 43));
        QCOMPARE(qobject_cast<QLabel *>(fields[i]->leftView())->text(), labels[i]);
        QCOMPARE(tips[i]->geometry(), QRect(670, y, 200, 43));
    }
    QCOMPARE(f->accountTxtFld()->placeholderText(), QStringLiteral("这里将做为您的注册帐号"));
    QCOMPARE(f->verifycodeFld()->placeholderText(), QStringLiteral("点击刷新验证码"));
    QVERIFY(f->pwdTxtFld()->isSecureTextEntry() && f->pwdConfirmFld()->isSecureTextEntry());
    // The image code parts stay hidden until an e-mail account is entered.
    QVERIFY(f->verifycodeFld()->isHidden() && f->verifycodeTipLabel()->isHidden());
    QVERIFY(f->verifycodeImageView()->isHidden() && f->refreshBtn()->isHidden());
    // The image lies over the right end of the code field: 600 + 57 = 657 = 366 + 291.
    QCOMPARE(f->verifycodeImageView()->geometry(), QRect(600, 301, 57, 39));
    QCOMPARE(f->agreeProtocolSelectedBtn()->geometry(), QRect(366, 352, 58, 28));
    QCOMPARE(f->seeProtocolBtn()->geometry(), QRect(426, 352, 183, 28));
    QCOMPARE(f->submitBtn()->geometry(), QRect(366, 382, 295, 45));
    QVERIFY(f->rightTopBtn()->isVisible());
    // Type 0 stands for no usable account, 1 for e-mail and 2 for mobile.
    QCOMPARE(f->accountType(), 0);
    // The agreement toggle gates the submit button.
    click(f->agreeProtocolSelectedBtn());
    // The agreement starts out given, so the first tap withdraws it and the second gives it again.
    QVERIFY(!f->submitBtn()->isEnabled());
    click(f->agreeProtocolSelectedBtn());
    QVERIFY(f->submitBtn()->isEnabled());
}

// zone tells whether the image code parts appear, which they do for e-mail accounts only; a mobile
// number is confirmed by SMS instead.
void tst_RegisterScreen::accountKinds_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("zone");
    QTest::newRow("11 digits: mobile") << kNewMobile << 2 << false;
    QTest::newRow("10 digits") << "1390000111" << 0 << false;
    QTest::newRow("12 digits") << "139000011112" << 0 << false;
    QTest::newRow("11 with a letter") << "1390000111a" << 0 << false;
    // Unicode counts full-width digits as digits too, so a test such as QChar::isDigit() would
    // accept them; the form must take plain ASCII digits only.
    QTest::newRow("11 full-width digits") << "１３９００００１１１１" << 0 << false;
    QTest::newRow("e-mail") << kNewEmail << 1 << true;
    QTest::newRow("e-mail with a one-letter ending") << "a@b.c" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
}

void tst_RegisterScreen::accountKinds()
{
    QFETCH(QString, account);
    QFETCH(int, type);
    QFETCH(bool, zone);
    RegisterView *f = form();
    fill(f->accountTxtFld(), account);
    // The check runs 0.3 s after leaving the field.
    QTRY_COMPARE(f->accountType(), type);
    // A recognised account is asked about exactly once; one that is neither kind is refused by the
    // form itself, without a request.
    QTRY_COMPARE(requests("/account/register", "checkBind"), type ? 1 : 0);
    QCOMPARE(f->verifycodeFld()->isVisible(), zone);
    QCOMPARE(f->verifycodeImageView()->isVisible(), zone);
    QCOMPARE(f->verifycodeTipLabel()->isVisible(), zone);
    if (type) {
        QTRY_VERIFY(f->isAccountReady());
        QVERIFY(f->accountTipLabel()->text().isEmpty());
    } else {
        // Type 0 is also the starting value, so it is this message that shows the check has run;
        // readiness is looked at after it.
        QTRY_COMPARE(f->accountTipLabel()->text(), QStringLiteral("用户名必须为邮箱地址或手机号码"));
        QVERIFY(!f->isAccountReady());
    }
    if (zone) {
        // Image and suggestions are waited for so that the saved picture shows the settled form.
        QTRY_VERIFY(!f->verifycodeImageView()->pixmap().isNull());
        // The e-mail suggestions, closing since the field was left, gone from over the form.
        QTRY_VERIFY(!f->findChild<QWidget *>(QStringLiteral("emailTipView")));
        saveScreen(f, QStringLiteral("register-image-zone.png"));
    }
}

// Changing from one e-mail address to another keeps the image already shown; only the refresh
// button replaces it.
void tst_RegisterScreen::imageLoadedOnlyWhenNoneShown()
{
    RegisterView *f = form();
    fill(f->accountTxtFld(), kNewEmail);
    QTRY_VERIFY(!f->verifycodeImageView()->pixmap().isNull());
    QCOMPARE(requests("/account/imagecode"), 1);
    fill(f->accountTxtFld(), QStringLiteral("other@zorv.test"));
    // The second checkBind shows that the new address was handled; only after it does an unchanged
    // image count mean anything.
    QTRY_COMPARE(requests("/account/register", "checkBind"), 2);
    QCOMPARE(requests("/account/imagecode"), 1);
    // The refresh button over the image asks for a new one.
    click(f->refreshBtn());
    QTRY_COMPARE(requests("/account/imagecode"), 2);
}

// answer 0 is not a code to send: it leaves the service's own answer in place. Any other value
// becomes the rtn of a fixed answer.
void tst_RegisterScreen::unavailableAccounts_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << "alice@zorv.test" << 0 << "用户名已被使用";
    QTest::newRow("147 number") << "14700001111" << 0 << "147号段手机号码暂不支持";
    QTest::newRow("another number refused") << kNewMobile << 1002 << "用户名必须为邮箱地址或手机号码";
    QTest::newRow("other code: unchanged") << kNewMobile << 77 << "";
}

void tst_RegisterScreen::unavailableAccounts()
{
    QFETCH(QString, account);
    QFETCH(int, answer);
    QFETCH(QString, message);
    // The fixed route answers whatever is sent to this path, not just checkBind. It lasts for this
    // test alone, since init() makes a new service.
    if (answer)
        mService->server.route(QStringLiteral("/account/register"),
                               [answer](const RecordedRequest &) { return StandInReply::json({{"rtn", answer}}); });
    RegisterView *f = form();
    fill(f->accountTxtFld(), account);
    QTRY_COMPARE(requests("/account/register", "checkBind"), 1);
    if (!message.isEmpty()) {
        QTRY_COMPARE(f->accountTipLabel()->text(), message);
        // The number was recognised as type 2 before it was asked about; the refusal sets the type
        // back to 0.
        QCOMPARE(f->accountType(), 0);
    } else {
        QTest::mouseClick(f->submitBtn(), Qt::LeftButton); // a barrier: its own check goes out after the answer
        QTRY_COMPARE(requests("/account/register", "checkBind"), 2);
        // A code the form has no message for leaves the label empty, yet the account does not
        // become ready.
        QVERIFY(f->accountTipLabel()->text().isEmpty());
    }
    QVERIFY(!f->isAccountReady());
    if (answer == 0 && account.startsWith("147"))
        saveScreen(f, QStringLiteral("register-messages.png"));
}

// A letter weighs 1 and a Chinese character 2, with 10 as the limit: "ab" and four characters make
// 2 + 8 = 10 and pass, "abc" and four make 11 and fail. Blanks alone count as an empty nickname.
void tst_RegisterScreen::nicknameWeights_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("message");
    QTest::newRow("10 letters") << "abcdefghij" << "";
    QTest::newRow("11 letters") << "abcdefghijk" << "昵称不能超过10个字母或5个汉字";
    QTest::newRow("5 Chinese") << "五个汉字啊" << "";
    QTest::newRow("6 Chinese") << "六个汉字啊啊" << "昵称不能超过10个字母或5个汉字";
    QTest::newRow("mixed 10") << "ab四个汉字" << "";
    QTest::newRow("mixed 11") << "abc四个汉字" << "昵称不能超过10个字母或5个汉字";
    QTest::newRow("empty") << "" << "昵称不能为空";
    QTest::newRow("blanks only") << "   " << "昵称不能为空";
}

void tst_RegisterScreen::nicknameWeights()
{
    QFETCH(QString, nickname);
    QFETCH(QString, message);
    RegisterView *f = form();
    fill(f->nicknameTxtFld(), nickname);
    // Compared without waiting: the nickname is judged by the form as the field is left, with no
    // request involved.
    QCOMPARE(f->nicknameTipLabel()->text(), message);
    QCOMPARE(f->isNicknameReady(), message.isEmpty());
}

// asked tells whether the password gets as far as the service. The form checks the length itself,
// so 5 and 17 characters are never sent while 6 and 16 are; "123456" is long enough and is refused
// by the service.
void tst_RegisterScreen::passwordChecks_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asked");
    QTest::newRow("5") << "abcde" << "密码长度为6-16个字符" << false;
    QTest::newRow("6") << "zq8k2m" << "" << true;
    QTest::newRow("16") << "abcdefghijklmnop" << "" << true;
    QTest::newRow("17") << "abcdefghijklmnopq" << "密码长度为6-16个字符" << false;
    QTest::newRow("too simple") << "123456" << "密码太简单,请重新输入" << true;
}

void tst_RegisterScreen::passwordChecks()
{
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(bool, asked);
    RegisterView *f = form();
    fill(f->pwdTxtFld(), password);
    QTRY_COMPARE(requests("/account/register", "checkPassword"), asked ? 1 : 0);
    QTRY_COMPARE(f->pwdTipLabel()->text(), message);
    // An empty message is also the starting state, so for an accepted password it is readiness
    // that shows the answer is in.
    if (asked && message.isEmpty())
        QTRY_VERIFY(f->isPasswordReady());
    else
        QVERIFY(!f->isPasswordReady());
    // The password travels only as its digest.
    for (const RecordedRequest &r : mService->server.requestsTo("/account/register"))
        QVERIFY(!r.rawQuery.contains(password) && !r.body.contains(password.toUtf8()));
}

void tst_RegisterScreen::confirmation_data()
{
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::newRow("equal") << kGoodPassword << "";
    QTest::newRow("letter case differs") << "Good-Pass-1" << "两次输入密码不一致";
    QTest::newRow("empty") << "" << "请再次输入密码";
}

// The two entries are compared by the form itself, letter case included, as the field is left; the
// test need not wait for the service's verdict on the password.
void tst_RegisterScreen::confirmation()
{
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    RegisterView *f = form();
    fill(f->pwdTxtFld(), kGoodPassword);
    fill(f->pwdConfirmFld(), confirmation);
    QCOMPARE(f->pwdConfirmTipLabel()->text(), message);
    QCOMPARE(f->isPasswordConfirm(), message.isEmpty());
}

void tst_RegisterScreen::editingThePasswordAgainNeedsItsConfirmation()
{
    fillReadyEmailForm();
    RegisterView *f = form();
    QVERIFY(f->isPasswordConfirm());
    // The password changes after its confirmation: the form is not sent.
    typeInto(f->pwdTxtFld(), QStringLiteral("x"));
    // A single further character takes back both the confirmation and the service's approval of
    // the password.
    QVERIFY(!f->isPasswordConfirm());
    QVERIFY(!f->isPasswordReady());
    // This submit only sends the changed password to be checked. Once it is ready again, the
    // differing confirmation is all that stands in the way of the second submit.
    click(f->submitBtn());
    QTRY_VERIFY(f->isPasswordReady());
    QCOMPARE(f->pwdConfirmTipLabel()->text(), QStringLiteral("两次输入密码不一致"));
    click(f->submitBtn());
    // Lets whatever the click has queued run before the requests are counted.
    QCoreApplication::processEvents();
    QCOMPARE(requests("/account/register", "new"), 0);
}

void tst_RegisterScreen::firstSubmitOnlyStartsTheChecks()
{
    RegisterView *f = form();
    // Typed, never left: the first submit starts the checks and sends nothing.
    typeInto(f->nicknameTxtFld(), QStringLiteral("新人"));
    // setText() puts the text in without the field ever getting or losing focus, so no check has
    // been started by leaving it.
    f->accountTxtFld()->setText(kNewMobile);
    f->pwdTxtFld()->setText(kGoodPassword);
    f->pwdConfirmFld()->setText(kGoodPassword);
    click(f->submitBtn());
    // The type is set within the click itself; only the answers of the service have to be waited
    // for.
    QCOMPARE(f->accountType(), 2);
    QTRY_COMPARE(requests("/account/register", "checkBind"), 1);
    QTRY_COMPARE(requests("/account/register", "checkPassword"), 1);
    QCOMPARE(requests("/account/register", "sendSms"), 0);
    QTRY_VERIFY(f->isAccountReady() && f->isPasswordReady());
    // With both answers in, the same button now goes on, and for a mobile account that means
    // sending the SMS.
    click(f->submitBtn());
    QTRY_COMPARE(requests("/account/register", "sendSms"), 1);
    QCOMPARE(f->phoneNo(), kNewMobile);
}

// Each row names where the answer shows: in an alert, in the message label called field, or, with
// both empty, in a passing hint. The accepted codes 0 and 4010 show nothing and lead on to the
// sign-in.
void tst_RegisterScreen::registrationAnswers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("field"); // the message label that shows it
    QTest::addColumn<QString>("message");
    QTest::newRow("1") << 1 << "注册失败(参数缺失),请重试" << "" << "";
    QTest::newRow("2") << 2 << "服务器忙,请稍后重试" << "" << "";
    QTest::newRow("9") << 9 << "服务器忙,请稍后重试" << "" << "";
    QTest::newRow("3") << 3 << "注册失败,已超过ip次数限制" << "" << "";
    QTest::newRow("4001") << 4001 << "" << "accountTipLabel" << "用户名必须为邮箱地址或手机号码";
    QTest::newRow("4002") << 4002 << "" << "accountTipLabel" << "用户名已被使用";
    QTest::newRow("4003") << 4003 << "" << "pwdTipLabel" << "密码太简单,请重新输入";
    QTest::newRow("4005") << 4005 << "" << "nicknameTipLabel" << "昵称不可用,请重新输入";
    QTest::newRow("4004") << 4004 << "注册失败,请重试" << "" << "";
    QTest::newRow("4009") << 4009 << "注册失败,请重试" << "" << "";
    QTest::newRow("4007: hint") << 4007 << "" << "" << "验证码无效,请重新发送";
    QTest::newRow("4008: hint") << 4008 << "" << "" << "验证码错误";
    QTest::newRow("4010: accepted") << 4010 << "" << "" << "";
    QTest::newRow("0: accepted") << 0 << "" << "" << "";
}

void tst_RegisterScreen::registrationAnswers()
{
    QFETCH(int, code);
    QFETCH(QString, alert);
    QFETCH(QString, field);
    QFETCH(QString, message);
    // Filled while the sample service still gives its own answers; the route replaced below
    // decides only what the submit gets.
    fillReadyEmailForm();
    StandInServer &server = mService->server;
    server.route(QStringLiteral("/account/register"), [code](const RecordedRequest &r) {
        // Further checks sent by the form are accepted, so that the code under test reaches the
        // registration alone.
        if (!r.body.startsWith("m=new"))
            return StandInReply::json({{"rtn", 0}});
        return StandInReply::json({{"rtn", code}});
    });
    NotificationSpy asked(LoginViewController::kLoginNotification);
    RegisterView *f = form();
    // Tells whether the form is still there after the answer: a refusal must leave it open.
    QPointer<RegisterView> alive(f);
    click(f->submitBtn());
    QTRY_COMPARE(requests("/account/register", "new"), 1);
    if (code == 0 || code == 4010) {
        QTRY_COMPARE(asked.count(), 1);
        // The notification carries account and password, so that the sign-in can follow without
        // typing them again.
        const QVariantMap sent = asked.objects.first().toMap();
        QCOMPARE(sent.value("account").toString(), kNewEmail);
        QCOMPARE(sent.value("password").toString(), kGoodPassword);
        QVERIFY(!qobject_cast<RegisterViewController *>(ZorvUIManager::getNavigationControllerTopViewController()));
        // Returns before the form is touched again, as its screen has left the top of the stack.
        return;
    }
    // The bar separates the parts of an alert's text; nothing is expected before it.
    if (!alert.isEmpty())
        QTRY_COMPARE(alertTexts(), QStringList{QLatin1Char('|') + alert});
    else if (!field.isEmpty())
        QTRY_COMPARE(f->findChild<QLabel *>(field)->text(), message);
    else
        QTRY_VERIFY(!mHints.shown().isEmpty()); // a hint, faded or not
    QCOMPARE(asked.count(), 0);
    QVERIFY(alive);
    QCOMPARE(f->accountTxtFld()->text(), kNewEmail); // the form keeps its input
}

void tst_RegisterScreen::wrongImageCodeReplacesTheImage()
{
    fillReadyEmailForm(QStringLiteral("x"));
    RegisterView *f = form();
    // Exactly one image so far, so a second request below can only be the replacement.
    QCOMPARE(requests("/account/imagecode"), 1);
    click(f->submitBtn());
    QTRY_COMPARE(f->verifycodeTipLabel()->text(), QStringLiteral("验证码错误"));
    QTRY_COMPARE(requests("/account/imagecode"), 2);
    // With the new image's code the registration goes through.
    QTRY_VERIFY(!f->verifycodeImageView()->pixmap().isNull());
    NotificationSpy asked(LoginViewController::kLoginNotification);
    // The log now ends with the second image's code, which is typed over the wrong one.
    fill(f->verifycodeFld(), lastImageCode());
    click(f->submitBtn());
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(asked.objects.first().toMap().value("account").toString(), kNewEmail);
}

void tst_RegisterScreen::noNetworkSendsNothing()
{
    ZorvReachability::setSimulatedStatus(0);
    // The app learns of the change through the event loop, so the test waits until it has arrived.
    QTRY_COMPARE(StartPageViewController::currentNetworkStatus(), 0);
    // The simulated status does not cut the connection: filling the form still needs the service's
    // answers, and they come.
    fillReadyEmailForm();
    // Clears the alerts shown so far, so that the list below holds only the one from the submit.
    closeAlerts();
    click(form()->submitBtn());
    QCOMPARE(alertTexts(), QStringList{"|无可用网络"});
    QCoreApplication::processEvents();
    QCOMPARE(requests("/account/register", "new"), 0);
    // Set through a static call and not reset by cleanup(), so it is put back here for the tests
    // that follow.
    ZorvReachability::setSimulatedStatus(1);
}

void tst_RegisterScreen::loginButtonReturnsToTheOneSignInScreen()
{
    LoginViewController *login = mApp->startPage()->loginController();
    // The text marks this very screen: finding it again shows that the old sign-in screen came
    // back with its input.
    login->loginView()->userTxtFld()->setText(QStringLiteral("kept@zorv.test"));
    click(form()->rightTopBtn());
    mApp->nav()->finishTransition();
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), login);
    QCOMPARE(login->loginView()->userTxtFld()->text(), QStringLiteral("kept@zorv.test"));
    // The depth rules out a second sign-in screen stacked on top.
    QCOMPARE(mApp->nav()->viewControllers().size(), 2);
}

void tst_RegisterScreen::mobileGoesThroughTheSmsPage()
{
    RegisterView *f = form();
    fill(f->accountTxtFld(), kNewMobile);
    QTRY_VERIFY(f->isAccountReady());
    fill(f->nicknameTxtFld(), QStringLiteral("手机新人"));
    fill(f->pwdTxtFld(), kGoodPassword);
    QTRY_VERIFY(f->isPasswordReady());
    fill(f->pwdConfirmFld(), kGoodPassword);
    click(f->submitBtn());
    // verifyView() is null until the page opens, which takes the service's answer to the SMS
    // request.
    QTRY_VERIFY(f->verifyView());
    PhoneVerifyView *page = f->verifyView();
    QCOMPARE(page->geometry(), QRect(0, 0, 1024, 768));
    // The page is a child covering the whole form, not a screen of its own on the navigation
    // stack.
    QCOMPARE(page->parentWidget(), f);
    QVERIFY(page->isVisible());
    QCOMPARE(page->phoneNumber(), kNewMobile);
    QCOMPARE(page->registerView(), f);
    QCOMPARE(page->titleLabel()->text(), QStringLiteral("短信认证"));
    QCOMPARE(requests("/account/register", "sendSms"), 1);
    // A wrong code: the answer ends the page's busy state, the hint tells it.
    typeInto(page->verifyCodeTxt(), QStringLiteral("000000"));
    click(page->verifyBtn());
    QVERIFY(!page->verifyBtn()->isEnabled());
    // The page hands the code to the form, which holds the other entries and sends the
    // registration.
    QCOMPARE(f->phoneVeriycode(), QStringLiteral("000000"));
    QTRY_VERIFY(page->verifyBtn()->isEnabled());
    // Read after the button is enabled again, so the last request is the registration; type=2 in
    // it is the mobile account type.
    const RecordedRequest sent = mService->server.requestsTo("/account/register").last();
    QVERIFY(sent.body.contains("type=2"));
    QVERIFY(sent.body.contains("verifycode=000000"));
}

void tst_RegisterScreen::smsCountdown()
{
    // On the registration form, as the form shows it.
    PhoneVerifyView page(QRect(0, 0, 1024, 768), form());
    page.show();
    QCOMPARE(page.secondsLabel()->text(), QStringLiteral("120秒"));
    QVERIFY(!page.reSendBtn()->isEnabled());
    QVERIFY(page.isCounting());
    QVERIFY(page.coutDownStatic1Label()->isVisible() && page.coutDownStatic2Label()->isVisible());
    QCOMPARE(page.coutDownStatic1Label()->text(), QStringLiteral("可能由于网络原因短信未能送达，"));
    QCOMPARE(page.coutDownStatic2Label()->text(), QStringLiteral("后您可以选择重新发送。"));
    saveScreen(&page, QStringLiteral("sms-counting.png"));
    // Tick by tick: 120 again at the first tick, 1 the last number, then the resend button.
    page.stopTimer();
    // Starting sets the count back to 120 and stopping at once keeps the real timer out, so the
    // loop alone does the ticking.
    page.startTimer();
    page.stopTimer();
    QStringList shown;
    int ticks = 0;
    // Tick 1 shows 120, tick 120 shows 1, and tick 121 hides the labels and enables the button:
    // 121 ticks but 120 numbers. The limit of 200 ends the loop should the button never be
    // enabled.
    while (!page.reSendBtn()->isEnabled() && ticks < 200) {
        page.changeBtnStatusWithLeftSeconds();
        ++ticks;
        if (page.secondsLabel()->isVisible())
            shown << page.secondsLabel()->text();
    }
    QCOMPARE(ticks, 121);
    QCOMPARE(shown.first(), QStringLiteral("120秒"));
    QCOMPARE(shown.last(), QStringLiteral("1秒"));
    QCOMPARE(shown.size(), 120);
    QVERIFY(page.secondsLabel()->isHidden() && page.coutDownStatic1Label()->isHidden());
    QVERIFY(page.coutDownStatic2Label()->isHidden());
    saveScreen(&page, QStringLiteral("sms-ready.png"));
}

// The first countdown is run down quickly, 121 ticks of half a millisecond or about 60 ms, and the
// second is slowed so that it can be watched.
void tst_RegisterScreen::smsResendRestartsTheCountdown()
{
    ZorvTimeScale::setFactor(0.0005); // a second is half a millisecond
    PhoneVerifyView page(QRect(0, 0, 1024, 768));
    page.setPhoneNumber(kNewMobile);
    page.show();
    QTRY_VERIFY(page.reSendBtn()->isEnabled());
    QVERIFY(!page.isCounting());
    // A tick now takes 200 ms. Request time-outs scale along, so this must come before the click:
    // at 0.0005 the SMS request would have had only some 18 ms.
    ZorvTimeScale::setFactor(0.2); // ticks slow enough to see each number
    click(page.reSendBtn());
    QVERIFY(!page.reSendBtn()->isEnabled());
    QVERIFY(page.isCounting());
    QCOMPARE(page.leftSeconds(), 120);
    QTRY_COMPARE(requests("/account/register", "sendSms"), 1);
    const RecordedRequest sms = mService->server.requestsTo("/account/register").last();
    // Without a "to" in the query the whole body is searched for the number instead.
    QCOMPARE(sms.query.value("to", QString::fromUtf8(sms.body)).contains(kNewMobile), true);
    // The first tick shows 120 once more, as in smsCountdown().
    QTRY_COMPARE(page.secondsLabel()->text(), QStringLiteral("120秒"));
    QVERIFY(page.secondsLabel()->isVisible());
}

void tst_RegisterScreen::smsVerifyButton()
{
    PhoneVerifyView page(QRect(0, 0, 1024, 768), form());
    // The form is connected, so it is the empty code and not a missing form that keeps the request
    // from going out.
    page.setRegisterView(form());
    page.show();
    click(page.verifyBtn()); // an empty code does nothing
    QVERIFY(page.verifyBtn()->isEnabled());
    QCoreApplication::processEvents();
    QCOMPARE(requests("/account/register", "new"), 0);
}

namespace {
// Records that its own query has been answered, whatever the result; the test uses it to know that
// time enough has passed for the form's earlier requests.
class AvailabilityBarrier : public RegisterListener
{
public:
    bool answered = false;
    void queryIsAvailableAccountRet(qint32, void *) override { answered = true; }
};
} // namespace

// Answers that arrive after the form is deleted must neither reach it nor raise an alert. The
// delays keep the requests open long enough to remove the screen in between.
void tst_RegisterScreen::screenGoesMidRequest()
{
    mService->server.setFault(QStringLiteral("/account/register"), {StandInFault::Delay, 200}, 2);
    mService->server.setFault(QStringLiteral("/account/imagecode"), {StandInFault::Delay, 200}, 1);
    RegisterView *f = form();
    fill(f->accountTxtFld(), kNewEmail);
    QTRY_COMPARE(requests("/account/register", "checkBind"), 1);
    QTRY_COMPARE(requests("/account/imagecode"), 1);
    // A tap on submit while the checks are out, then the screen goes.
    click(f->submitBtn());
    AvailabilityBarrier barrier;
    FeedZorv::instance()->queryIsAvailableAccount(kNewEmail, 1, nullptr, &barrier);
    QPointer<RegisterView> gone(f);
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    // Objects given to deleteLater() are deleted only when such an event is handled. Handling it
    // now makes sure the form is gone before the answers arrive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
    // The screen was deleted along with its form; from here on form() must not be called.
    mScreen = nullptr;
    QTRY_VERIFY(barrier.answered);
    // Delivers what is still queued, so that a late alert would be seen by the check below.
    QCoreApplication::processEvents();
    QVERIFY(alertTexts().isEmpty());
}

// The test class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included
// here, after the class.
QTEST_MAIN(tst_RegisterScreen)
#include "tst_registerscreen.moc"
