/*
 * Drives the sign-in and registration screens against a running service process, from typed keys
 * to the signed-in user. The service is started once, while the application is launched anew for
 * each case, and the codes a new user would be sent are read from the service's log. Notifications
 * mark the turning points: registration posts a sign-in request, the start page takes it up, and
 * the finish notification ends it. The last step searches both logs for passwords, so it reads the
 * service's log before stopping the service.
 */
#include "E2eApp.h"

#include "PhoneVerifyView.h"
#include "RegisterView.h"
#include "RegisterViewController.h"
#include "User.h"
#include "Util.h"
#include "ZorvEmailTipTableController.h"

#include <QLabel>
#include <QListView>
#include <QRegularExpression>

using namespace SignInTest;

namespace {
const QString kAccount = QStringLiteral("alice@zorv.test");
const QString kPassword = QStringLiteral("alice-1001");
const QString kNewEmail = QStringLiteral("e2e-newcomer@zorv.test");
const QString kNewMobile = QStringLiteral("13900002222");
const QString kNewPassword = QStringLiteral("e2e-pass-77");
} // namespace

// The real screens against the zorv-service executable, driven by clicks and keys.
class tst_SignInEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sampleAccountSignsIn();
    void registerByEmailThenSignIn();
    void registerByMobileThenSignIn();

private:
    // The service's log so far (its standard error).
    QString serviceLog() { return mE2e.serviceLog(); }
    QString lastMatch(const QString &pattern);
    // Signs in on the sign-in form as a user would; true when "NOTIFICATION_LOGIN_FINISH" came.
    void expectSignedInAtOnce(const NotificationSpy &finished, const QString &account);
    void signOut();
    void fillRegistration(RegisterView *f, const QString &account);

    std::unique_ptr<LogCapture> mLog;
    E2eApp mE2e;
    // An alias for the pointer inside mE2e, which must be declared first; resetting one resets the
    // other.
    std::unique_ptr<App> &mApp = mE2e.app;
};

// The log capture starts before the service and the environment, so that what is logged while they
// start is also searched in cleanupTestCase().
void tst_SignInEndToEnd::initTestCase()
{
    mLog = std::make_unique<LogCapture>();
    // Each case launches the program itself.
    const QString failed = mE2e.start({.launch = false});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    mE2e.env->setSetting(QStringLiteral("forms/emailDomains"), kDomains);
}

void tst_SignInEndToEnd::init()
{
    // Each case starts with nothing remembered, so the start page brings up the sign-in screen.
    resetSession();
    QVERIFY(mE2e.launch());
    mApp->showSignIn();
}

// Signing out comes first, while the application still exists; the launch in the next init() then
// finds no user.
void tst_SignInEndToEnd::cleanup()
{
    signOut();
    mApp.reset();
}

// Each password is searched for in plain text, as an MD5 digest and as a digest of the digest:
// nine strings for three passwords.
void tst_SignInEndToEnd::cleanupTestCase()
{
    QStringList secrets;
    for (const QString &p : {kPassword, kNewPassword, QStringLiteral("alice-wrong")})
        secrets << p << Util::md5(p) << Util::md5(Util::md5(p));
    QVERIFY2(mLog->linesWith(secrets).isEmpty(), qPrintable(mLog->linesWith(secrets).join('\n')));
    const QString service = serviceLog();
    // Hex digests could be printed in capitals, hence the comparison without case.
    for (const QString &s : std::as_const(secrets))
        QVERIFY2(!service.contains(s, Qt::CaseInsensitive), qPrintable(s));
    mLog.reset();
    mE2e.stop();
}

// Returns the first capture of the last match, or a null string if there is none. The log grows
// over all cases, so an older code may stand in front of the current one.
QString tst_SignInEndToEnd::lastMatch(const QString &pattern)
{
    const QRegularExpression re(pattern);
    QString found;
    auto it = re.globalMatch(serviceLog());
    while (it.hasNext())
        found = it.next().captured(1);
    return found;
}

// The two nulls mean that no listener hears of the logout, so QFSystem's user and status are
// cleared by hand.
void tst_SignInEndToEnd::signOut()
{
    FeedZorv::instance()->logout(nullptr, nullptr);
    QFSystem::setUser(nullptr);
    QFSystem::setLoginStatus(0);
}

void tst_SignInEndToEnd::sampleAccountSignsIn()
{
    LoginView *f = mApp->startPage()->loginController()->loginView();
    // A wrong password gets its alert.
    typeInto(f->userTxtFld(), kAccount);
    pressReturn(f->userTxtFld());
    typeText(f->pwdTxtFld(), QStringLiteral("alice-wrong"));
    pressReturn(f->pwdTxtFld());
    QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("登录失败|密码错误")});
    QVERIFY(clickAlertButton(QStringLiteral("确定")));
    QVERIFY(alertTexts().isEmpty());

    // The domain picked from the suggestions, then Return, Return.
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    click(f->userTxtFld());
    f->userTxtFld()->selectAll();
    typeText(f->userTxtFld(), QStringLiteral("alice@zo"));
    ZorvEmailTipTableController *list = f->userTxtFldEmailTip();
    QVERIFY(list);
    // One domain fits "zo", so the list is a single row of 35; waiting for the full height makes
    // sure the click hits the row.
    QTRY_COMPARE(list->view()->height(), 35);
    QListView *table = list->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 0)).center());
    QCOMPARE(f->userTxtFld()->text(), kAccount);
    QVERIFY(f->pwdTxtFld()->hasFocus());
    click(f->userTxtFld());
    pressReturn(f->userTxtFld());
    QVERIFY(f->pwdTxtFld()->hasFocus());
    f->pwdTxtFld()->selectAll();
    typeText(f->pwdTxtFld(), kPassword);
    pressReturn(f->pwdTxtFld());
    QTRY_VERIFY2(finished.count() == 1, qPrintable(alertTexts().join(',')));
    QCOMPARE(QFSystem::getUser()->mUserId, QStringLiteral("1001"));
    QVERIFY(mApp->startPage()->haveLogin());
    QTRY_VERIFY(ZorvUIManager::getNavigationControllerTopViewController() != mApp->startPage()->loginController());
}

// Each Return must move the focus to the next field, where the following text is typed. The three
// ready flags need not be set as soon as the typing ends, so the last step waits for them;
// submitting relies on that.
void tst_SignInEndToEnd::fillRegistration(RegisterView *f, const QString &account)
{
    typeInto(f->accountTxtFld(), account);
    pressReturn(f->accountTxtFld());
    QVERIFY(f->nicknameTxtFld()->hasFocus());
    typeText(f->nicknameTxtFld(), QStringLiteral("新来的"));
    pressReturn(f->nicknameTxtFld());
    QVERIFY(f->pwdTxtFld()->hasFocus());
    typeText(f->pwdTxtFld(), kNewPassword);
    pressReturn(f->pwdTxtFld());
    QVERIFY(f->pwdConfirmFld()->hasFocus());
    typeText(f->pwdConfirmFld(), kNewPassword);
    QTRY_VERIFY(f->isAccountReady() && f->isNicknameReady() && f->isPasswordReady());
}

void tst_SignInEndToEnd::registerByEmailThenSignIn()
{
    LoginView *signIn = mApp->startPage()->loginController()->loginView();
    click(signIn->rightTopBtn()); // the register button
    mApp->nav()->finishTransition();
    auto *screen = qobject_cast<RegisterViewController *>(ZorvUIManager::getNavigationControllerTopViewController());
    QVERIFY(screen);
    RegisterView *f = screen->registerView();
    fillRegistration(f, kNewEmail);
    QCOMPARE(f->accountType(), 1);
    pressReturn(f->pwdConfirmFld());
    QVERIFY(f->verifycodeFld()->hasFocus());
    QTRY_VERIFY(!f->verifycodeImageView()->pixmap().isNull());
    QString code;
    // The assignment sits inside the condition, so each retry reads the log again until the code
    // turns up.
    QTRY_VERIFY(!(code = lastMatch(QStringLiteral("image code: (\\d+)"))).isEmpty());
    QVERIFY(!serviceLog().contains(QStringLiteral("VERIFY_KEY")));
    typeText(f->verifycodeFld(), code);
    pressReturn(f->verifycodeFld());
    // Both spies exist before the click, so a notification posted during it is counted too.
    NotificationSpy asked(LoginViewController::kLoginNotification);
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    click(f->submitBtn());
    QTRY_COMPARE(asked.count(), 1);
    const QVariantMap sent = asked.objects.first().toMap();
    QCOMPARE(sent.value("account").toString(), kNewEmail);
    QCOMPARE(sent.value("password").toString(), kNewPassword);
    // The registration screen has to be gone from the top before the sign-in goes on.
    QVERIFY(!qobject_cast<RegisterViewController *>(ZorvUIManager::getNavigationControllerTopViewController()));

    // The start page brings the sign-in screen back filled with the new account and signs it in.
    expectSignedInAtOnce(finished, kNewEmail);
    QVERIFY(QFSystem::getUser()->mUserId.toLongLong() > 1003);
}

// Opens the screen directly, without the sign-in form's button. A mobile number gives account type
// 2, hides the image code and asks for an SMS code on a page of its own after submitting.
void tst_SignInEndToEnd::registerByMobileThenSignIn()
{
    auto *screen = new RegisterViewController;
    ZorvUIManager::showViewControllerWithNavigationController(screen, false);
    RegisterView *f = screen->registerView();
    fillRegistration(f, kNewMobile);
    QCOMPARE(f->accountType(), 2);
    QVERIFY(f->verifycodeFld()->isHidden());
    pressReturn(f->pwdConfirmFld()); // closes the keyboard
    QVERIFY(!f->pwdConfirmFld()->hasFocus());
    click(f->submitBtn());
    QTRY_VERIFY(f->verifyView());
    PhoneVerifyView *page = f->verifyView();
    QString sms;
    QTRY_VERIFY(!(sms = lastMatch(QStringLiteral("SMS code for %1: (\\d+)").arg(kNewMobile))).isEmpty());
    typeInto(page->verifyCodeTxt(), sms);
    NotificationSpy asked(LoginViewController::kLoginNotification);
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    click(page->verifyBtn());
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(asked.objects.first().toMap().value("account").toString(), kNewMobile);

    expectSignedInAtOnce(finished, kNewMobile);
}

// Works only after fillRegistration(), whose nickname it expects. The finish must come exactly
// once and without an alert, with the new account in the form.
void tst_SignInEndToEnd::expectSignedInAtOnce(const NotificationSpy &finished, const QString &account)
{
    LoginView *form = mApp->startPage()->loginController()->loginView();
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(alertTexts().isEmpty());
    QCOMPARE(form->userTxtFld()->text(), account);
    QCOMPARE(QFSystem::getUser()->mNickName, QStringLiteral("新来的"));
    QVERIFY(mApp->startPage()->haveLogin());
    // The sign-in screen goes once the newcomer query has answered: the start page is on top.
    QTRY_COMPARE(ZorvUIManager::getNavigationControllerTopViewController(),
                 static_cast<ZorvViewController *>(mApp->delegate->viewController()));
}

QTEST_MAIN(tst_SignInEndToEnd)
#include "tst_signine2e.moc"
