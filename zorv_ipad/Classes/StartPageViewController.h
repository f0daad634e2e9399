#pragma once

#include "ZorvViewController.h"

#include <QPointer>
#include <memory>

class LoginViewController;
struct User;

// The start page, the hub of every main screen. For now a bare page.
class StartPageViewController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit StartPageViewController(QObject *parent = nullptr);

    bool needAutoLogin() const { return mNeedAutoLogin; }
    void setNeedAutoLogin(bool need) { mNeedAutoLogin = need; }

    // The program's network status (0 none, 1 Wi-Fi, 2 wide-area network).
    static int currentNetworkStatus();

    bool haveLogin() const { return mHaveLogin; }
    void setHaveLogin(bool have) { mHaveLogin = have; }

    // The process's one sign-in screen, made on first use with this page as its start page; a
    // child of this page, so a pop never deletes it.
    LoginViewController *loginController();
    // The sign-in answered: the automatic sign-in's spinner ends.
    void endAutoLogin();
    // Signed in: haveLogin, sign-in status 1, the message-count poll running.
    void loginSuccessful(const std::shared_ptr<User> &user);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    int appearCount() const { return mAppearCount; }

private:
    bool mNeedAutoLogin = false;
    bool mHaveLogin = false;
    QPointer<LoginViewController> mLoginController;
    int mAppearCount = 0;
};
