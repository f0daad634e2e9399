#pragma once

#include "DismissalsDone.h"

#include "AccountModel.h"
#include "FeedZorv.h"
#include "LoginView.h"
#include "LogCapture.h"
#include "LoginViewController.h"
#include "MemorySecretStore.h"
#include "NotificationSpy.h"
#include "QFRememberedLogin.h"
#include "QFSystem.h"
#include "ServiceModel.h"
#include "ShownScreen.h"
#include "StandInServer.h"
#include "StartPageView.h"
#include "StartPageViewController.h"
#include "TestEnv.h"
#include "ViewController.h"
#include "ZorvAlertView.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvUserDefaults.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QMutex>
#include <QtTest>

// The stand-in with its sample accounts and model, in this process, with the client pointed at it.
struct SampleService {
    AccountModel accounts;
    ServiceModel model{accounts};
    StandInServer server;

    explicit SampleService(TestEnv &env)
    {
        QString error;
        const QString fixtures = QStringLiteral(ZORV_SERVICE_FIXTURES);
        if (!accounts.loadFixture(fixtures + QStringLiteral("/accounts.json"), &error)
            || !model.load(QDir(fixtures), &error))
            qFatal("fixtures: %s", qPrintable(error));
        accounts.install(server);
        server.start(0);
        model.install(server);
        env.pointServiceAt(server.port());
    }
};

namespace SignInTest {

inline const QString kDomains =
    QStringLiteral("163.com,126.com,qq.com,sina.com,sohu.com,yeah.net,139.com,gmail.com,hotmail.com,zorv.test");

// Saves the picture of the window the widget lies in as build/screens/<name>.
inline void saveScreen(QWidget *w, const QString &name)
{
    grabShown(w->window()).save(ScreenShot::screensDir() + QLatin1Char('/') + name);
}

inline QStringList alertTexts()
{
    QStringList list;
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        list << a->title() + QLatin1Char('|') + a->message();
    return list;
}

inline void closeAlerts()
{
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        a->dismissWithClickedButtonIndex(0);
}

// Clicks the alert's button with that title.
inline bool clickAlertButton(const QString &buttonTitle)
{
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts()) {
        const int index = int(a->buttonTitles().indexOf(buttonTitle));
        if (index >= 0) {
            dismissalsDone();
            QTest::mouseClick(a->buttons().at(index), Qt::LeftButton);
            return true;
        }
    }
    return false;
}

inline void click(QWidget *w)
{
    dismissalsDone();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Types at the caret: keys for ASCII, the input method's commit for anything else (as a Chinese
// input method hands its text over).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(w, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(w, &commit);
        }
    }
}

// Clicks into the field (it takes the focus) and types the text.
inline void typeInto(ZorvTextInput *field, const QString &text)
{
    click(field);
    typeText(field, text);
}

inline void pressReturn(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// The client's session values gone, as in a new process; the remembered sign-in stays.
inline void forgetSession()
{
    FeedZorv *fz = FeedZorv::instance();
    fz->setUserId(QString(), QString());
    fz->setCookie(QString());
    fz->setJumpKey(QString());
    fz->mUser.reset();
    fz->mPellivo.reset();
    QFSystem::setUser(nullptr);
    QFSystem::setLoginStatus(0);
}

// The client signed out and forgetting everything of an earlier case.
inline void resetSession()
{
    forgetSession();
    ZorvUserDefaults::removeObject(LoginViewController::kNeverTipForUpdateKey);
    ZorvUserDefaults::removeObject(QFRememberedLogin::kAccountKey);
    // The start page's first-start guide lies over every screen until tapped: seen on an earlier start (the
    // guide's own case removes this).
    ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
}

// Launches the program with its window active, the sign-in screen of the start page on top.
struct App {
    std::unique_ptr<zorv_ipadAppDelegate> delegate = std::make_unique<zorv_ipadAppDelegate>();

    bool launch()
    {
        ZorvReachability::setSimulatedStatus(1);
        // A first sign-in opens the newcomer guide; it stays closed unless a test opens it.
        LoginViewController::setNewComerOpener({});
        if (!ZorvApplication::launch(delegate.get()))
            return false;
        QWidget *w = delegate->window();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
    StartPageViewController *startPage() const { return delegate->viewController()->startPage(); }
    ZorvNavigationController *nav() const { return delegate->navController(); }
    LoginViewController *showSignIn()
    {
        LoginViewController *login = startPage()->loginController();
        ZorvUIManager::showViewControllerWithNavigationController(login, false);
        nav()->finishTransition();
        return login;
    }
    ~App()
    {
        closeAlerts();
        delegate.reset();
        ZorvApplication::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Counts a named notification and keeps the objects it carried.
using ::NotificationSpy;

} // namespace SignInTest
