#include "StartPageViewController.h"

#include "LoginViewController.h"
#include "QFSystem.h"
#include "QMMessageManager.h"

#include "ZorvImageView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

StartPageViewController::StartPageViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

int StartPageViewController::currentNetworkStatus()
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    return d ? d->currentNetworkStatus() : 0;
}

void StartPageViewController::loadView()
{
    auto *v = new ZorvImageView(ZorvImage::named(QStringLiteral("bg")));
    v->setObjectName(QStringLiteral("startPageView"));
    v->setBackgroundColor(Qt::white);
    v->setGeometry(ZorvScreen::mainScreenBounds());
    setView(v);
}

void StartPageViewController::viewWillAppear(bool)
{
    ++mAppearCount;
}

LoginViewController *StartPageViewController::loginController()
{
    if (!mLoginController) {
        mLoginController = new LoginViewController(this);
        mLoginController->setStartController(this);
    }
    return mLoginController;
}

void StartPageViewController::endAutoLogin()
{
    // The spinner on the sign-in button comes with the full start page view.
}

void StartPageViewController::loginSuccessful(const std::shared_ptr<User> &)
{
    mHaveLogin = true;
    QFSystem::setLoginStatus(1);
    // The unread count is polled again for the new session (sign-out stopped it).
    QMMessageManager::instance()->startListening();
}
