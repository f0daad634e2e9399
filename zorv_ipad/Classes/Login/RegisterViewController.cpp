/*
 * Builds the registration form and moves between it, the SMS page and the sign-in screen. The form
 * and this controller point at each other: loadView() sets both links, and the methods reach the
 * form through registerView(), which makes sure the view has been asked for first. Leaving the
 * screen goes through ZorvUIManager, and the new account's credentials travel to the sign-in
 * screen in a notification.
 */
#include "RegisterViewController.h"

#include "LoginViewController.h"
#include "PhoneVerifyView.h"
#include "RegisterView.h"
#include "StartPageViewController.h"
#include "ViewController.h"
#include "ZorvAppLog.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTextField.h"
#include "ZorvUIManager.h"

RegisterViewController::RegisterViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

void RegisterViewController::loadView()
{
    auto *v = new RegisterView(QRect(0, 0, 1024, 768));
    v->setController(this);
    mRegisterView = v;
    setView(v);
}

RegisterView *RegisterViewController::registerView()
{
    // Called for its side effect: mRegisterView is set only in loadView(), so without this the
    // pointer could still be null.
    view();
    return mRegisterView;
}

void RegisterViewController::registerSuccessfulAct()
{
    qCInfo(lcLogin) << "Register Successful!";
    // Both texts are copied before the screen is dismissed, so the notification below doesn't
    // depend on the form still existing.
    const QString account = registerView()->accountTxtFld()->text();
    const QString password = registerView()->pwdTxtFld()->text();
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    // A second dismissal is needed only if the first one removed a screen lying above this one.
    if (ZorvUIManager::getNavigationControllerTopViewController() == this)
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    ZorvNotificationCenter::defaultCenter().postNotification(
        LoginViewController::kLoginNotification,
        QVariantMap{{QStringLiteral("account"), account}, {QStringLiteral("password"), password}});
}

void RegisterViewController::switchToPhoneVeriycode()
{
    RegisterView *form = registerView();
    if (form->verifyView())
        return; // already shown
    // A child of the form with the same frame, so it covers the form completely and is destroyed
    // with it.
    auto *page = new PhoneVerifyView(QRect(0, 0, 1024, 768), form);
    page->setRegisterView(form);
    page->setPhoneNumber(form->phoneNo());
    form->setVerifyView(page);
    page->raise();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    page->show();
}

void RegisterViewController::backAct()
{
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(true);
}

void RegisterViewController::gotoLogin()
{
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    ViewController *root = ZorvUIManager::rootViewController();
    // Without a root controller or start page, this screen is still dismissed and nothing is
    // opened in its place.
    if (root && root->startPage())
        ZorvUIManager::showViewControllerWithNavigationController(root->startPage()->loginController(), true);
}
