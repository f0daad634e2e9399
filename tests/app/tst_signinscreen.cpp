/*
 * Tests the sign-in screen inside the whole application against a sample service: layout, domain
 * suggestions, sign-in and its failures, the upgrade alert, remembered passwords and the way to
 * registration. init() gives each case an empty session, secret store and new service, launches
 * the application and brings the screen up; cleanup() takes the application down before the
 * service. Cases act through clicks, keys or loginWithAccount(), then read the form, the alerts,
 * the notifications and the requests the service recorded. Answers come through the event loop,
 * hence the waiting checks, while state expected at once is compared directly.
 */
#include "SignInScreenFixture.h"

#include "QMUserCenterManager.h"
#include "RegisterViewController.h"
#include "User.h"
#include "Util.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvEmailTipTableController.h"
#include "ZorvSettings.h"
#include "ZorvWebView.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSettings>

using namespace SignInTest;

namespace {
const QString kAccount = QStringLiteral("alice@zorv.test");
const QString kPassword = QStringLiteral("alice-1001");
// The tallest a widget has been since the last reset.
class HeightRecorder : public QObject
{
public:
    int most = 0;
    // Set by any Show event; a test clears it to find out whether the widget was shown again
    // later.
    bool shown = false;

protected:
    // Counts a resize only while the widget is visible, so a height set before it is shown does
    // not raise most. Returning false lets each event go on to the widget. The cast holds because
    // the filter is installed on a widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Resize && w->isVisible())
            most = qMax(most, w->height());
        if (event->type() == QEvent::Show)
            shown = true;
        return false;
    }
};
} // namespace

class tst_SignInScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void textFieldInsets_data();
    void textFieldInsets();
    void emailTipFiltering_data();
    void emailTipFiltering();
    void emailTipHeightIsCapped();
    void emailDomainsFromAHandWrittenFile();

    void formLayout();
    void footerTaglineReads();
    void emptyFieldsAreRefused();
    void agreementToggleGatesTheButton();
    void suggestionsFollowTheTypedText();
    void suggestionListIsAsTallAsItsRows_data();
    void suggestionListIsAsTallAsItsRows();
    void suggestionListWithoutRowsFromTheStart();
    void editInTheMiddleOfTheText();
    void pickSuggestionThenReturnReturnSignsIn();
    void failureCodes_data();
    void failureCodes();
    void failedAutomaticSignInAsksForTheScreen();
    void refusedByTheClient();
    void newerVersion_data();
    void newerVersion();
    void requiredUpgradeKeepsTheAlert();
    void newcomerHook_data();
    void newcomerHook();
    void rememberedPasswordFillsItsField();
    void typedPasswordIsKept();
    void registerButtonOpensRegistration();
    void screenGoesMidRequest();

private:
    LoginView *form() const { return mLogin->loginView(); }
    QLabel *heading() const { return form()->findChild<QLabel *>(QStringLiteral("heading")); }
    ZorvButton *registerBtn() const { return form()->findChild<ZorvButton *>(QStringLiteral("registerBtn")); }

    std::unique_ptr<LogCapture> mLog;
    std::unique_ptr<TestEnv> mEnv;
    // Shared with QFRememberedLogin, which stores into it, so a test can look at what was kept and
    // wipe it between cases.
    std::shared_ptr<MemorySecretStore> mSecrets;
    // Declared before mApp and reset after it, so the service is still there while the application
    // shuts down.
    std::unique_ptr<SampleService> mService;
    std::unique_ptr<App> mApp;
    // Not owned here: the start page holds this controller, even after it is popped. Set from
    // init() to cleanup().
    LoginViewController *mLogin = nullptr;
    QList<QUrl> mOpened;
};

void tst_SignInScreen::initTestCase()
{
    mLog = std::make_unique<LogCapture>();
    mEnv = std::make_unique<TestEnv>();
    mEnv->setSetting(QStringLiteral("forms/emailDomains"), kDomains);
    ZorvTimeScale::setFactor(0.1); // request time-out 3.6 s, animations of tens of milliseconds
    mSecrets = std::make_shared<MemorySecretStore>();
    QFRememberedLogin::setSecretStore(mSecrets);
    // No web engine here: the agreement page goes to the desktop's handler, which is recorded.
    ZorvWebView::setPluginFile(QDir::temp().filePath(QStringLiteral("no-such-dir/zorv_webengine.so")));
    // Returning true reports the address as handled. The handler captures this, so
    // cleanupTestCase() has to take it out before the object goes.
    ZorvUrlOpener::setHandler([this](const QUrl &url, ZorvUrlOpener::Kind) {
        mOpened << url;
        return true;
    });
}

// The session and the secret store are emptied before the launch, since the form fills itself from
// what is remembered. The service must be up by then too.
void tst_SignInScreen::init()
{
    resetSession();
    mSecrets->secrets.clear();
    mOpened.clear();
    mService = std::make_unique<SampleService>(*mEnv);
    // With these two versions a sign-in brings no upgrade alert. newerVersion() raises only the
    // first and gets an alert with a choice; requiredUpgradeKeepsTheAlert() raises both and gets
    // one without.
    mService->accounts.setClientVersions(QStringLiteral("1.7.1.6"), QStringLiteral("1.7.0.0"), QString());
    mApp = std::make_unique<App>();
    QVERIFY(mApp->launch());
    mLogin = mApp->showSignIn();
    QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), mLogin);
}

// The opener goes first because newcomerHook() leaves one behind that refers to its local counter.
void tst_SignInScreen::cleanup()
{
    LoginViewController::setNewComerOpener({});
    mLogin = nullptr;
    mApp.reset();
    mService.reset();
}

void tst_SignInScreen::cleanupTestCase()
{
    ZorvUrlOpener::setHandler({});
    // No password or digest of any sign-in ever reached the log.
    const QStringList secrets{kPassword, Util::md5(kPassword), Util::md5(Util::md5(kPassword)),
                              QStringLiteral("wrong-pass"), QStringLiteral("typed-secret")};
    QVERIFY2(mLog->linesWith(secrets).isEmpty(), qPrintable(mLog->linesWith(secrets).join('\n')));
    mLog.reset();
}

void tst_SignInScreen::textFieldInsets_data()
{
    QTest::addColumn<int>("leftViewWidth");
    QTest::addColumn<int>("textLeft");
    QTest::addColumn<QRect>("leftViewRect");
    QTest::newRow("no left view") << 0 << 3 << QRect(0, 0, 0, 0);
    // The label starts at 14 and is 40 wide, so it ends at 54; the text begins 10 further on, at
    // 64. Without a label the text keeps a margin of 3.
    QTest::newRow("left view 40 wide") << 40 << 64 << QRect(14, 0, 40, 43);
}

void tst_SignInScreen::textFieldInsets()
{
    QFETCH(int, leftViewWidth);
    QFETCH(int, textLeft);
    QFETCH(QRect, leftViewRect);
    ZorvTextField field(QRect(10, 10, 291, 43), ZorvImage::named(QStringLiteral("zorv_textfield_bkg")));
    if (leftViewWidth) {
        auto *label = new QLabel(QStringLiteral("帐号"));
        label->resize(leftViewWidth, 43);
        field.setLeftView(label);
    }
    const QRect bounds = field.rect();
    // The text runs to the field's right edge: 291 - 64 = 227 wide with the label, 291 - 3 = 288
    // without.
    QCOMPARE(field.editingRectForBounds(bounds), QRect(textLeft, 0, 291 - textLeft, 43));
    QCOMPARE(field.textRectForBounds(bounds), field.editingRectForBounds(bounds));
    QCOMPARE(field.placeholderRectForBounds(bounds).x(), textLeft);
    QCOMPARE(field.leftViewRectForBounds(bounds), leftViewRect);
    if (leftViewWidth)
        QCOMPARE(field.leftView()->geometry(), leftViewRect);
    QCOMPARE(field.bkgImageView()->geometry(), QRect(0, 0, 291, 43));
    // Children later in the list are drawn on top, so the background must come before the label.
    // Without a label the second indexOf() gives -1, so the comparison is false, just as
    // leftViewWidth != 0 is.
    QCOMPARE(field.children().indexOf(field.bkgImageView()) < field.children().indexOf(field.leftView()),
             leftViewWidth != 0);
}

void tst_SignInScreen::emailTipFiltering_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("rows");
    const QStringList all = kDomains.split(',');
    QStringList allRows;
    for (const QString &d : all)
        allRows << "alice@" + d;
    QTest::newRow("ends with its only at sign") << "alice@" << allRows;
    QTest::newRow("no at sign: every domain") << "alice" << allRows;
    // Three of the ten domains begin with 1, and they keep the order in which the setting lists
    // them.
    QTest::newRow("one letter") << "alice@1" << QStringList{"alice@163.com", "alice@126.com", "alice@139.com"};
    QTest::newRow("more letters") << "alice@zorv" << QStringList{"alice@zorv.test"};
    QTest::newRow("capitals do not match") << "alice@ZORV" << QStringList{};
    QTest::newRow("longer than every domain") << "alice@zorv.test.example" << QStringList{};
    // Only the first at sign splits the input: the rest, "b@c", is compared with the domains and
    // fits none.
    QTest::newRow("second at sign belongs to the suffix") << "a@b@c" << QStringList{};
}

void tst_SignInScreen::emailTipFiltering()
{
    QFETCH(QString, input);
    QFETCH(QStringList, rows);
    // The list is made with one input and updated to another, so its rows must follow the later
    // one and not just the constructor's.
    ZorvEmailTipTableController list(QSizeF(291, 175), QStringLiteral("x@"), ZorvImage());
    list.view();
    list.updateWithInput(input);
    QStringList shown;
    for (int r = 0; r < list.numberOfRows(); ++r)
        shown << list.emailAtRow(r);
    QCOMPARE(shown, rows);
    QCOMPARE(list.tableView()->model()->rowCount(), rows.size());
    // A row is 35 high and the size given caps the list at 175, which is five rows: ten rows want
    // 350 and get 175, three get 105, none gets 0.
    QCOMPARE(list.view()->height(), qMin(35 * int(rows.size()), 175));
}

void tst_SignInScreen::emailTipHeightIsCapped()
{
    ZorvEmailTipTableController list(QSizeF(291, 175), QStringLiteral("alice@"), ZorvImage());
    QWidget *v = list.view();
    v->show();
    QCOMPARE(list.numberOfRows(), 10);
    QCOMPARE(v->height(), 175);
    QCOMPARE(list.tableView()->sizeHintForRow(0), 35);
    // A table that takes no focus leaves it in the text field while the user picks a row.
    QCOMPARE(list.tableView()->focusPolicy(), Qt::NoFocus);
    QTRY_VERIFY(list.tableView()->verticalScrollBar()->maximum() > 0); // 350 points of rows scroll
}

// Writes the setting as a person might, with a blank after a comma and an empty entry: the blank
// is trimmed and the empty entry dropped, which leaves three domains.
void tst_SignInScreen::emailDomainsFromAHandWrittenFile()
{
    QFile file(mEnv->configPath());
    QVERIFY(file.open(QIODevice::Append));
    file.write("\n[forms]\nemailDomains=one.test, two.test,,three.test\n");
    file.close();
    ZorvSettings::reload();
    QCOMPARE(ZorvSettings::emailDomains(), (QStringList{"one.test", "two.test", "three.test"}));
    // Puts the ten domains back, because the later cases count rows with them.
    mEnv->setSetting(QStringLiteral("forms/emailDomains"), kDomains);
    QCOMPARE(ZorvSettings::emailDomains().size(), 10);
}

// Most frames are in the form's coordinates. The account field ends at 87 + 43 = 130, where the
// suggestion list will start, and the password field begins at 140, so an open list lies over it.
void tst_SignInScreen::formLayout()
{
    LoginView *f = form();
    // The screen fills the area below the status bar; the form's frames lie inside it.
    QCOMPARE(f->geometry(), QRect(0, 0, 1024, 748));
    QCOMPARE(f->mapTo(f->window(), QPoint(0, 0)), QPoint(0, 20));
    QCOMPARE(heading()->text(), QStringLiteral("Ombrix帐号登录"));
    QCOMPARE(heading()->geometry(), QRect(364, 15, 295, 45));
    QCOMPARE(f->userTxtFld()->geometry(), QRect(366, 87, 291, 43));
    QCOMPARE(f->userTxtFld()->placeholderText(), QStringLiteral("请输入您的帐号"));
    QCOMPARE(f->pwdTxtFld()->geometry(), QRect(366, 140, 291, 43));
    QCOMPARE(f->pwdTxtFld()->placeholderText(), QStringLiteral("请输入您的密码"));
    QVERIFY(f->pwdTxtFld()->isSecureTextEntry());
    QVERIFY(!f->userTxtFld()->isSecureTextEntry());
    QCOMPARE(qobject_cast<QLabel *>(f->userTxtFld()->leftView())->text(), QStringLiteral("帐号"));
    QCOMPARE(qobject_cast<QLabel *>(f->pwdTxtFld()->leftView())->text(), QStringLiteral("密码"));
    QCOMPARE(f->userTxtFld()->returnKeyType(), ZorvTextInput::ReturnKeyNext);
    QCOMPARE(f->pwdTxtFld()->returnKeyType(), ZorvTextInput::ReturnKeyGo);
    QCOMPARE(f->agreeProtocolSelectedBtn()->geometry(), QRect(366, 193, 58, 28));
    QVERIFY(f->isAgreementSelected());
    QCOMPARE(f->seeProtocolBtn()->geometry(), QRect(426, 193, 183, 28));
    QCOMPARE(f->loginBtn()->geometry(), QRect(366, 231, 295, 45));
    QCOMPARE(f->indicator()->geometry(), QRect(396, 236, 30, 30));
    QVERIFY(!f->indicator()->isAnimating());
    QCOMPARE(f->findChild<QWidget *>(QStringLiteral("footer_logo"))->geometry(), QRect(276, 306, 472, 31));
    QVERIFY(f->backBtn()->isHidden());
    QVERIFY(registerBtn()->isVisible());
    QCOMPARE(registerBtn()->geometry(), QRect(905, 12, 91, 43));
    QCOMPARE(f->findChild<QWidget *>(QStringLiteral("login_page_line"))->geometry(), QRect(0, 67, 1024, 2));
    saveScreen(f, QStringLiteral("signin-empty.png"));

    // The agreement link opens the agreement page in the page viewer, which without an engine hands
    // it to the desktop's handler.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^web engine unavailable: ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("handed to the desktop's URL handler$")));
    // Both expected messages are announced before the click; QTest fails the case if one of them
    // does not come.
    click(f->seeProtocolBtn());
    QCOMPARE(mOpened, QList<QUrl>{QUrl(ZorvSettings::webBase() + "/ipad/agreement.html")});
}

namespace {
// Relative luminance of an sRGB colour: each channel is made linear, then weighted. The weights
// add up to 1, so black gives 0 and white gives 1.
double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

// The footer's tagline (right of the mark and the name, x 215 to 390 of the picture) reads on the
// screen's ground: its darkest stroke stands at 4.5 : 1 or more against the ground beside it.
void tst_SignInScreen::footerTaglineReads()
{
    LoginView *f = mLogin->loginView();
    QWidget *footer = f->findChild<QWidget *>(QStringLiteral("footer_logo"));
    QVERIFY(footer);
    const QImage shot = f->grab().toImage();
    const QRect tagline = QRect(215, 0, 175, 31).translated(footer->mapTo(f, QPoint(0, 0)));
    // The ground is sampled at x 440 of the footer, clear of the tagline, which ends at 389.
    const double ground = luminance(shot.pixelColor(footer->mapTo(f, QPoint(440, 15))));
    double darkest = 1;
    for (int y = tagline.top(); y <= tagline.bottom(); ++y)
        for (int x = tagline.left(); x <= tagline.right(); ++x)
            darkest = std::min(darkest, luminance(shot.pixelColor(x, y)));
    // On a white ground the ratio is 1.05 / (darkest + 0.05), so 4.5 is reached when the darkest
    // stroke is at about 0.183 or below.
    const double contrast = (ground + 0.05) / (darkest + 0.05);
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
}

// The account is checked before the password. The alert text reads as title, bar, message, so a
// leading bar means no title.
void tst_SignInScreen::emptyFieldsAreRefused()
{
    LoginView *f = form();
    mService->server.clearRequests();
    click(f->loginBtn());
    QCOMPARE(alertTexts(), QStringList{"|用户名不能为空"});
    saveScreen(f, QStringLiteral("signin-alert-empty-account.png"));
    closeAlerts();
    typeInto(f->userTxtFld(), kAccount);
    click(f->loginBtn());
    QCOMPARE(alertTexts(), QStringList{"|密码不能为空"});
    closeAlerts();
    // Gives a request sent by mistake the chance to arrive before the service's record is found
    // empty.
    QCoreApplication::processEvents();
    QVERIFY(mService->server.requestsTo("/userInfo/sec2login").isEmpty());
}

// Without the agreement both ways to sign in are shut, the button and Return. The focus staying in
// the password field shows that Return was refused.
void tst_SignInScreen::agreementToggleGatesTheButton()
{
    LoginView *f = form();
    f->userTxtFld()->setText(kAccount);
    f->pwdTxtFld()->setText(kPassword);
    click(f->agreeProtocolSelectedBtn());
    QVERIFY(!f->isAgreementSelected());
    QVERIFY(!f->loginBtn()->isEnabled());
    // The highlighted picture differs between the two states, so its name tells whether the
    // button's look followed the selection.
    QCOMPARE(f->agreeProtocolSelectedBtn()->backgroundImage(ZorvButton::Highlighted).name(),
             QStringLiteral("protocol_agree_hover"));
    // Return on the password does nothing without the agreement.
    typeInto(f->pwdTxtFld(), QStringLiteral("x"));
    pressReturn(f->pwdTxtFld());
    QVERIFY(f->pwdTxtFld()->hasFocus());
    QCoreApplication::processEvents();
    QVERIFY(mService->server.requestsTo("/userInfo/sec2login").isEmpty());
    click(f->agreeProtocolSelectedBtn());
    QVERIFY(f->isAgreementSelected());
    QVERIFY(f->loginBtn()->isEnabled());
    QCOMPARE(f->agreeProtocolSelectedBtn()->backgroundImage(ZorvButton::Highlighted).name(),
             QStringLiteral("protocol_agree_selected_hover"));
}

// The list appears with the at sign, is reused while typing goes on and leaves once the at sign is
// deleted. It sits right under the account field, at 130, and shrinks from five visible rows to
// three, 3 * 35 = 105.
void tst_SignInScreen::suggestionsFollowTheTypedText()
{
    LoginView *f = form();
    typeInto(f->userTxtFld(), QStringLiteral("alice"));
    QVERIFY(!f->userTxtFldEmailTip());
    QTest::keyClicks(f->userTxtFld(), QStringLiteral("@"));
    ZorvEmailTipTableController *list = f->userTxtFldEmailTip();
    QVERIFY(list);
    QCOMPARE(list->numberOfRows(), 10);
    QWidget *v = list->view();
    QCOMPARE(v->parentWidget(), f);
    QTRY_COMPARE(v->geometry(), QRect(366, 130, 291, 175));
    QTest::keyClicks(f->userTxtFld(), QStringLiteral("1"));
    QCOMPARE(f->userTxtFldEmailTip(), list);
    QCOMPARE(list->numberOfRows(), 3);
    QTRY_COMPARE(v->height(), 105);
    saveScreen(f, QStringLiteral("signin-suggestions.png"));
    // Deleting back to the name closes the list.
    QTest::keyClick(f->userTxtFld(), Qt::Key_Backspace);
    QCOMPARE(list->numberOfRows(), 10);
    QTest::keyClick(f->userTxtFld(), Qt::Key_Backspace);
    QVERIFY(!f->userTxtFldEmailTip());
    // The form forgets the list at once but the object may live on for a while; the QPointer turns
    // null when it is deleted.
    QPointer<ZorvEmailTipTableController> closing(list);
    QTRY_VERIFY(!closing);
    // Leaving the field closes a list that is shown.
    QTest::keyClicks(f->userTxtFld(), QStringLiteral("@"));
    QVERIFY(f->userTxtFldEmailTip());
    click(f->pwdTxtFld());
    QTRY_VERIFY(!f->userTxtFldEmailTip());
}

void tst_SignInScreen::suggestionListIsAsTallAsItsRows_data()
{
    QTest::addColumn<QString>("more");
    QTest::addColumn<int>("height");
    QTest::newRow("every domain") << QString() << 175;
    QTest::newRow("three") << QStringLiteral("1") << 105;
    QTest::newRow("one") << QStringLiteral("zorv.test") << 35;
    QTest::newRow("none") << QStringLiteral("zorv.testabc") << 0;
}

// Typed on at once after the "@", while the list drops down: it is never taller than its rows, and
// without rows it is not there at all. A tap on the password field beside or under it reaches the
// field, and the keys after it go there, not into the account.
void tst_SignInScreen::suggestionListIsAsTallAsItsRows()
{
    QFETCH(QString, more);
    QFETCH(int, height);
    LoginView *f = form();
    QWidget *window = f->window();
    // Focus and the events sent through the window handle below need the window to be active.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    typeInto(f->userTxtFld(), QStringLiteral("alice@"));
    ZorvEmailTipTableController *list = f->userTxtFldEmailTip();
    QVERIFY(list);
    QWidget *v = list->view();
    HeightRecorder recorder;
    v->installEventFilter(&recorder);
    QTest::keyClicks(f->userTxtFld(), more);
    // Measuring starts anew after the typing, from the current height and with no Show seen. From
    // here on the list may neither grow past its rows nor be shown a second time.
    recorder.most = v->isVisible() ? v->height() : 0;
    recorder.shown = false;
    // Dropped down.
    auto dropping = [list] {
        // The list's animations are found among its children, so their states tell whether it is
        // still moving.
        const auto animations = list->findChildren<QAbstractAnimation *>();
        return std::any_of(animations.cbegin(), animations.cend(),
                           [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
    };
    QTRY_VERIFY(!dropping());
    QCOMPARE(v->isVisible() ? v->height() : 0, height);
    QVERIFY2(recorder.most <= height, qPrintable(QStringLiteral("%1 high on the way").arg(recorder.most)));
    QCOMPARE(v->isVisible(), height > 0);
    QCOMPARE(recorder.shown, false);
    if (height == 0)
        QCOMPARE(list->numberOfRows(), 0);

    const QRect pwd(f->pwdTxtFld()->mapTo(window, QPoint(0, 0)), f->pwdTxtFld()->size());
    const QRect shown = v->isVisible() ? QRect(v->mapTo(window, QPoint(0, 0)), v->size()) : QRect();
    // Taps 8 below the list, or the middle of the field if no list shows. In the form's
    // coordinates one row covers 130 to 164, so the tap is at 172, inside the field's 140 to 182.
    // Three rows reach 234, the tap at 242 misses the field, and the case ends early.
    const QPoint tap(pwd.center().x(), shown.isNull() ? pwd.center().y() : shown.bottom() + 8);
    if (!pwd.adjusted(0, 0, 0, -4).contains(tap))
        return; // the list covers the whole field
    QWidget *hit = window->childAt(tap);
    QVERIFY(hit == f->pwdTxtFld() || f->pwdTxtFld()->isAncestorOf(hit));
    // Sent to the window and not to the field, so Qt itself finds the widget under the point; a
    // list lying over the field would catch it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, tap);
    QTRY_VERIFY(f->pwdTxtFld()->hasFocus());
    QTest::keyClick(window->windowHandle(), 'k');
    QCOMPARE(f->pwdTxtFld()->text(), QStringLiteral("k"));
    QCOMPARE(f->userTxtFld()->text(), QStringLiteral("alice@") + more);
}

// An "@" typed into the middle of a name whose ending fits no domain: the list made has no rows and
// never shows.
void tst_SignInScreen::suggestionListWithoutRowsFromTheStart()
{
    LoginView *f = form();
    typeInto(f->userTxtFld(), QStringLiteral("alicezzz"));
    // With the cursor after "alice" the at sign makes "alice@zzz", whose ending begins no domain.
    f->userTxtFld()->setCursorPosition(5);
    QTest::keyClicks(f->userTxtFld(), QStringLiteral("@"));
    ZorvEmailTipTableController *list = f->userTxtFldEmailTip();
    QVERIFY(list);
    QCOMPARE(list->numberOfRows(), 0);
    QVERIFY(!list->view()->isVisible());
    QTest::keyClick(f->userTxtFld(), Qt::Key_Backspace);
    QTest::keyClicks(f->userTxtFld(), QStringLiteral("@"));
    QVERIFY(!f->userTxtFldEmailTip() || !f->userTxtFldEmailTip()->view()->isVisible());
}

void tst_SignInScreen::editInTheMiddleOfTheText()
{
    LoginView *f = form();
    typeInto(f->userTxtFld(), QStringLiteral("alicezorv"));
    f->userTxtFld()->setCursorPosition(5);
    QTest::keyClicks(f->userTxtFld(), QStringLiteral("@"));
    ZorvEmailTipTableController *list = f->userTxtFldEmailTip();
    QVERIFY(list);
    QCOMPARE(list->inputText(), QStringLiteral("alice"));
    QCOMPARE(list->numberOfRows(), 1);
    QCOMPARE(list->emailAtRow(0), kAccount);
    // A selection replaced by typing counts from the text as it then is.
    f->userTxtFld()->setSelection(6, 4);
    // The selection covers four characters from index 6, the "zorv" behind the at sign. Replaced
    // by "1" the text is "alice@1", which fits three domains; counting from the old text would
    // give another answer.
    QTest::keyClicks(f->userTxtFld(), QStringLiteral("1"));
    QCOMPARE(f->userTxtFld()->text(), QStringLiteral("alice@1"));
    QCOMPARE(list->numberOfRows(), 3);
}

void tst_SignInScreen::pickSuggestionThenReturnReturnSignsIn()
{
    LoginView *f = form();
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    NotificationSpy asked(LoginViewController::kLoginNotification);
    typeInto(f->userTxtFld(), QStringLiteral("alice@zo"));
    ZorvEmailTipTableController *list = f->userTxtFldEmailTip();
    QVERIFY(list);
    // The row has to be dropped down before the click at its middle can hit it.
    QTRY_COMPARE(list->view()->height(), 35);
    QListView *table = list->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(table->model()->index(0, 0)).center());
    QCOMPARE(f->userTxtFld()->text(), kAccount);
    QVERIFY(f->pwdTxtFld()->hasFocus());
    QVERIFY(!f->userTxtFldEmailTip());
    QPointer<ZorvEmailTipTableController> closing(list);
    QTRY_VERIFY(!closing);
    // Return on the empty password does nothing; back on the account, Return moves on.
    pressReturn(f->pwdTxtFld());
    QVERIFY(f->pwdTxtFld()->hasFocus());
    click(f->userTxtFld());
    pressReturn(f->userTxtFld());
    QVERIFY(f->pwdTxtFld()->hasFocus());
    QTest::keyClicks(f->pwdTxtFld(), kPassword);
    saveScreen(f, QStringLiteral("signin-filled.png"));
    pressReturn(f->pwdTxtFld());

    // Busy until the answer; the remembered values are stored at once.
    QVERIFY(!f->userTxtFld()->isEnabled());
    QVERIFY(!f->pwdTxtFld()->isEnabled());
    QVERIFY(!f->loginBtn()->isEnabled());
    QVERIFY(!f->agreeProtocolSelectedBtn()->isEnabled());
    QVERIFY(f->indicator()->isAnimating());
    saveScreen(f, QStringLiteral("signin-busy.png"));
    QCOMPARE(QFRememberedLogin::rememberedAccount(), kAccount);
    // The secret store answers on a later turn, so this has to wait, while the account above is
    // there at once. The kept value must not contain the plain password, and the user defaults
    // must not have the key at all.
    QTRY_VERIFY(mSecrets->secrets.contains(QFRememberedLogin::kPasswordKey));
    QVERIFY(!mSecrets->secrets.value(QFRememberedLogin::kPasswordKey).contains(kPassword));
    QVERIFY(ZorvUserDefaults::stringForKey(QFRememberedLogin::kPasswordKey).isNull());

    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(f->userTxtFld()->isEnabled());
    QVERIFY(!f->indicator()->isAnimating());
    std::shared_ptr<User> user = QFSystem::getUser();
    QVERIFY(user);
    QCOMPARE(user->mUserId, QStringLiteral("1001"));
    QCOMPARE(QFSystem::loginStatus(), 1);
    QVERIFY(mApp->startPage()->haveLogin());
    QCOMPARE(QMUserCenterManager::getUserIDString(), QStringLiteral("1001"));
    // QMUserCenterManager has to carry the same session, jump key, cookie and space figures as the
    // sign-in result, so that both sides speak for one session.
    QCOMPARE(QMUserCenterManager::getSessionID(), FeedZorv::instance()->getSessionId());
    QCOMPARE(QMUserCenterManager::getJumpKey(), FeedZorv::instance()->getJumpKey());
    QCOMPARE(QMUserCenterManager::getLoginCookie(), FeedZorv::instance()->getCookie());
    QCOMPARE(QMUserCenterManager::getUserSpaceCapability(), user->mAllSize);
    QCOMPARE(QMUserCenterManager::getUserSpaceUsedSize(), user->mUsedSize);
    QCOMPARE(QMUserCenterManager::getUserAccount(), user->mUserName);
    QVERIFY(alertTexts().isEmpty());
    // The newcomer query for task "9", then the screen leaves; it outlives the pop.
    QTRY_COMPARE(mService->server.requestsTo("/newbieTask/query").size(), 1);
    QCOMPARE(mService->server.requestsTo("/newbieTask/query").first().query.value("taskType"), QStringLiteral("9"));
    QTRY_VERIFY(ZorvUIManager::getNavigationControllerTopViewController() != mLogin);
    // Runs pending deletions, so a controller that the pop had marked for deletion would be gone
    // before the next line compares it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(mApp->startPage()->loginController(), mLogin);
    QCOMPARE(asked.count(), 0);
}

void tst_SignInScreen::failureCodes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("2") << 2 << "密码错误";
    QTest::newRow("3") << 3 << "服务器忙";
    QTest::newRow("8") << 8 << "服务器忙";
    QTest::newRow("4") << 4 << "帐户不存在";
    QTest::newRow("5") << 5 << "网络错误";
    QTest::newRow("6") << 6 << "帐户被锁定";
    QTest::newRow("16") << 16 << "网络超时";
    QTest::newRow("7") << 7 << "";
    // Not a status from the service: -100 makes the test leave the request unanswered. Like status
    // 7 it brings the alert without a reason.
    QTest::newRow("time-out") << -100 << "";
}

void tst_SignInScreen::failureCodes()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    NotificationSpy asked(LoginViewController::kLoginNotification);
    if (status == -100) {
        // The request time-out of 3.6 s at factor 0.1 becomes 72 ms at 0.002, so the row does not
        // wait long.
        ZorvTimeScale::setFactor(0.002);
        mService->server.setFault(QStringLiteral("/userInfo/sec2login"), {StandInFault::NoAnswer}, 1);
    } else {
        // The reply succeeds as a whole, rtn 0, and carries the failure only in blogresult, so the
        // client has to look at both.
        mService->server.route(QStringLiteral("/userInfo/sec2login"), [status](const RecordedRequest &) {
            return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"blogresult", status}}}});
        });
    }
    LoginView *f = form();
    f->userTxtFld()->setText(kAccount);
    f->pwdTxtFld()->setText(QStringLiteral("wrong-pass"));
    click(f->loginBtn());
    QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("登录失败|") + message});
    // Back to the common factor before the later cases, which count on it.
    ZorvTimeScale::setFactor(0.1);
    if (status == 2)
        saveScreen(f, QStringLiteral("signin-alert-failed.png"));
    QCOMPARE(QFSystem::loginStatus(), 0);
    QVERIFY(!QFSystem::isLoged());
    QVERIFY(f->userTxtFld()->isEnabled());
    QVERIFY(!f->indicator()->isAnimating());
    QCOMPARE(f->pwdTxtFld()->text(), QStringLiteral("wrong-pass")); // the form keeps its input
    QCOMPARE(asked.count(), 0); // the sign-in screen is on top
}

// With the screen popped, a failed sign-in leaves the user no form to correct, so the controller
// asks for the screen with a notification. Its object is invalid: unlike after a registration, no
// account comes with it.
void tst_SignInScreen::failedAutomaticSignInAsksForTheScreen()
{
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    QVERIFY(ZorvUIManager::getNavigationControllerTopViewController() != mLogin);
    NotificationSpy asked(LoginViewController::kLoginNotification);
    mLogin->loginWithAccount(kAccount, QStringLiteral("wrong-pass"));
    QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("登录失败|密码错误")});
    QCOMPARE(asked.count(), 1);
    QVERIFY(!asked.objects.first().isValid());
}

void tst_SignInScreen::refusedByTheClient()
{
    NotificationSpy asked(LoginViewController::kLoginNotification);
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    // Set to a value other than 0 so that the reset to 0 checked below is visible.
    QFSystem::setLoginStatus(2);
    // A null account is turned down before a request is made, so the failure is complete when the
    // call returns and no wait is needed.
    mLogin->loginWithAccount(QString(), QStringLiteral("x"));
    // Over at once: the busy state ends, the alert has no reason, nothing is remembered or sent.
    QCOMPARE(alertTexts(), QStringList{QStringLiteral("登录失败|")});
    QVERIFY(form()->userTxtFld()->isEnabled());
    QCOMPARE(QFSystem::loginStatus(), 0);
    QCOMPARE(asked.count(), 1);
    QVERIFY(QFRememberedLogin::rememberedAccount().isNull());
    QCoreApplication::processEvents();
    QVERIFY(mService->server.requestsTo("/userInfo/sec2login").isEmpty());
    QVERIFY(mSecrets->secrets.isEmpty());
}

void tst_SignInScreen::newerVersion_data()
{
    QTest::addColumn<bool>("neverTip");
    QTest::addColumn<QString>("button"); // empty: no alert
    QTest::addColumn<bool>("opens");
    QTest::newRow("never tip stored: no alert") << true << "" << false;
    QTest::newRow("keep using") << false << "继续使用" << false;
    QTest::newRow("upgrade") << false << "升级" << true;
}

void tst_SignInScreen::newerVersion()
{
    QFETCH(bool, neverTip);
    QFETCH(QString, button);
    QFETCH(bool, opens);
    const QString address = QStringLiteral("http://127.0.0.1/dl/zorv");
    mService->accounts.setClientVersions(QStringLiteral("1.7.2.0"), QStringLiteral("1.7.0.0"), address);
    if (neverTip)
        ZorvUserDefaults::setValue(LoginViewController::kNeverTipForUpdateKey, 1);
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    // Records whether the sign-in was complete when the address was opened; it stays false if
    // nothing opens, which is why it is compared with opens.
    bool signedInWhenOpened = false;
    ZorvUrlOpener::setHandler([&](const QUrl &url, ZorvUrlOpener::Kind) {
        signedInWhenOpened = QFSystem::isLoged() && finished.count() == 1;
        mOpened << url;
        return true;
    });
    mLogin->loginWithAccount(kAccount, kPassword);
    if (button.isEmpty()) {
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(alertTexts().isEmpty());
    } else {
        QTRY_COMPARE(alertTexts(), QStringList{QStringLiteral("|您的版本较旧,您可以去appstore进行升级,或继续使用")});
        QCOMPARE(ZorvAlertView::visibleAlerts().first()->buttonTitles(), (QStringList{"继续使用", "升级"}));
        saveScreen(form(), QStringLiteral("signin-alert-upgrade.png"));
        // Nothing stored while the user decides.
        QVERIFY(!QFSystem::isLoged());
        QCOMPARE(finished.count(), 0);
        QVERIFY(clickAlertButton(button));
        // Both buttons go on with the sign-in that the alert held up, and do so within the click,
        // so the count is compared without waiting.
        QCOMPARE(finished.count(), 1);
    }
    QCOMPARE(QFSystem::getNewVersionString(), QStringLiteral("1.7.2.0"));
    QVERIFY(QFSystem::isLoged());
    QCOMPARE(QFSystem::getUser()->mUserId, QStringLiteral("1001"));
    QCOMPARE(mOpened, opens ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    QCOMPARE(signedInWhenOpened, opens);
    // Keep using stores the flag that silences the alert; the second sign-in, after a logout,
    // shows it at work while the service still reports 1.7.2.0.
    if (button == QStringLiteral("继续使用")) {
        QCOMPARE(ZorvUserDefaults::value(LoginViewController::kNeverTipForUpdateKey).toInt(), 1);
        // The next newer-version answer signs in without an alert.
        QTRY_VERIFY(ZorvUIManager::getNavigationControllerTopViewController() != mLogin);
        FeedZorv::instance()->logout(nullptr, nullptr);
        mLogin->loginWithAccount(kAccount, kPassword);
        QTRY_VERIFY2(finished.count() == 2, qPrintable(alertTexts().join(',')));
        QVERIFY(alertTexts().isEmpty());
    }
    // The handler set above refers to locals of this function, so the recording one of
    // initTestCase() is put back before they go.
    ZorvUrlOpener::setHandler([this](const QUrl &url, ZorvUrlOpener::Kind) {
        mOpened << url;
        return true;
    });
}

void tst_SignInScreen::requiredUpgradeKeepsTheAlert()
{
    const QString address = QStringLiteral("http://127.0.0.1/dl/zorv");
    mService->accounts.setClientVersions(QStringLiteral("1.8.0.0"), QStringLiteral("1.8.0.0"), address);
    NotificationSpy finished(LoginViewController::kLoginFinishNotification);
    mLogin->loginWithAccount(kAccount, kPassword);
    const QStringList alert{QStringLiteral("|您的版本较旧,必须升级后才能使用")};
    QTRY_COMPARE(alertTexts(), alert);
    QCOMPARE(ZorvAlertView::visibleAlerts().first()->buttonTitles(), QStringList{"升级"});
    QCOMPARE(QFSystem::loginStatus(), 0);
    // Two rounds, because one would not show that the alert keeps coming back: each tap opens the
    // address once more and the alert is there again.
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(clickAlertButton(QStringLiteral("升级")));
        QCOMPARE(mOpened.size(), round);
        QCOMPARE(alertTexts(), alert); // back after every dismissal
    }
    QCOMPARE(mOpened.first(), QUrl(address));
    QVERIFY(!QFSystem::isLoged());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(QFSystem::getNewVersionString(), QStringLiteral("1.8.0.0"));
}

void tst_SignInScreen::newcomerHook_data()
{
    QTest::addColumn<QVariantList>("tasks");
    QTest::addColumn<bool>("opens");
    auto task = [](const char *type, int status) {
        return QVariantMap{{"taskType", type}, {"taskStatus", status}, {"rewardSpace", "0"}};
    };
    QTest::newRow("task 9 open, last") << QVariantList{task("3", 0), task("9", 0)} << true;
    QTest::newRow("task 9 done") << QVariantList{task("9", 1)} << false;
    // The same open task, but only the last entry of the list counts, so nothing opens.
    QTest::newRow("task 9 not last") << QVariantList{task("9", 0), task("3", 0)} << false;
    QTest::newRow("no tasks") << QVariantList{} << false;
}

void tst_SignInScreen::newcomerHook()
{
    QFETCH(QVariantList, tasks);
    QFETCH(bool, opens);
    mService->server.route(QStringLiteral("/newbieTask/query"), [tasks](const RecordedRequest &) {
        return StandInReply::json(
            {{"rtn", 0}, {"data", QVariantMap{{"completeReward", 0}, {"totalReward", 0}, {"taskList", tasks}}}});
    });
    int opened = 0;
    LoginViewController::setNewComerOpener([&opened] { ++opened; });
    mLogin->loginWithAccount(kAccount, kPassword);
    // The screen leaves once the newcomer query is answered, so by then the opener has run or will
    // not run.
    QTRY_VERIFY(ZorvUIManager::getNavigationControllerTopViewController() != mLogin);
    QCOMPARE(opened, opens ? 1 : 0);
}

void tst_SignInScreen::rememberedPasswordFillsItsField()
{
    QFRememberedLogin::rememberLogin(kAccount, kPassword);
    QTRY_VERIFY(mSecrets->secrets.contains(QFRememberedLogin::kPasswordKey));
    // Made after the password is stored, since the form reads the store for itself; the read is
    // answered later, hence the wait.
    auto *fresh = new LoginViewController;
    LoginView *f = fresh->loginView();
    QTRY_COMPARE(f->pwdTxtFld()->text(), kPassword);
    QCOMPARE(f->userTxtFld()->text(), kAccount);
    QVERIFY(f->pwdTxtFld()->isSecureTextEntry());
    // On show in the window, as a sign-in screen opened now would be.
    ZorvUIManager::showViewControllerWithNavigationController(fresh, false);
    mApp->nav()->finishTransition();
    QVERIFY(saveScreenShowing(f, QStringLiteral("signin-remembered.png")));
}

void tst_SignInScreen::typedPasswordIsKept()
{
    QFRememberedLogin::rememberLogin(kAccount, kPassword);
    QTRY_VERIFY(mSecrets->secrets.contains(QFRememberedLogin::kPasswordKey));
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    auto *fresh = new LoginViewController;
    ZorvUIManager::showViewControllerWithNavigationController(fresh, false);
    // The user types before the secret store answers (it answers on a later turn).
    fresh->loginView()->pwdTxtFld()->setFocus();
    QTest::keyClicks(fresh->loginView()->pwdTxtFld(), QStringLiteral("typed-secret"));
    // The store answers in call order: once this read is answered, the form's has been.
    bool barrier = false;
    mSecrets->readSecret(QStringLiteral("barrier"), nullptr, [&barrier](bool, const QString &) { barrier = true; });
    QTRY_VERIFY(barrier);
    // The remembered password is in the store, so finding the typed text shows that its late
    // answer was not written over it.
    QCOMPARE(fresh->loginView()->pwdTxtFld()->text(), QStringLiteral("typed-secret"));
}

void tst_SignInScreen::registerButtonOpensRegistration()
{
    click(registerBtn());
    mApp->nav()->finishTransition();
    QVERIFY(qobject_cast<RegisterViewController *>(ZorvUIManager::getNavigationControllerTopViewController()));
    // Registration takes the place of the sign-in screen instead of lying over it.
    QVERIFY(!mApp->nav()->viewControllers().contains(mLogin));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(mApp->startPage()->loginController(), mLogin); // popped, not deleted
}

namespace {
// Answers the same request as the screen, after it: once this one has its answer, so has the screen's.
class LoginBarrier : public UserListener
{
public:
    bool answered = false;
    // Status and user are ignored: that an answer came is all the test needs.
    void loginRet(const std::shared_ptr<User> &, qint32, void *) override { answered = true; }
};
} // namespace

void tst_SignInScreen::screenGoesMidRequest()
{
    QFRememberedLogin::rememberLogin(kAccount, kPassword);
    // Both requests, the screen's and the barrier's, are held back, which leaves time to remove
    // the screen before an answer arrives.
    mService->server.setFault(QStringLiteral("/userInfo/sec2login"), {StandInFault::Delay, 200}, 2);
    auto *doomed = new LoginViewController;
    doomed->loginWithAccount(kAccount, kPassword); // its form also waits for the secret store
    ZorvUIManager::showViewControllerWithNavigationController(doomed, false);
    LoginBarrier barrier;
    QCOMPARE(FeedZorv::instance()->login(kAccount, kPassword, nullptr, &barrier), 0);
    // Waits until the service has both requests, so the screen is removed while its own is under
    // way and not before it was sent.
    QTRY_COMPARE(mService->server.requestsTo("/userInfo/sec2login").size(), 2);
    QPointer<LoginViewController> gone(doomed);
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Unlike the controller kept by the start page, this one has no other owner, so the pop
    // deletes it.
    QVERIFY(gone.isNull());
    QTRY_VERIFY(barrier.answered);
    QCoreApplication::processEvents();
    QVERIFY(alertTexts().isEmpty()); // nobody heard the answer
}

QTEST_MAIN(tst_SignInScreen)
#include "tst_signinscreen.moc"
