#pragma once

#include "ZorvViewController.h"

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

    void loadView() override;
    void viewWillAppear(bool animated) override;
    int appearCount() const { return mAppearCount; }

private:
    bool mNeedAutoLogin = false;
    int mAppearCount = 0;
};
