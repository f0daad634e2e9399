#pragma once

#include "ZorvViewController.h"

#include <QPointer>

class RegisterView;

// The registration screen: the form, the SMS page over it for a mobile account, and the way back
// to sign-in once the service accepted the new account.
class RegisterViewController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit RegisterViewController(QObject *parent = nullptr);

    void loadView() override;
    RegisterView *registerView();

    void registerSuccessfulAct();
    void switchToPhoneVeriycode();
    void backAct();
    // Back to the start page's one sign-in screen, its fields as they were.
    void gotoLogin();

private:
    QPointer<RegisterView> mRegisterView;
};
