/*
 * Serves as the delegate object that the factory in main.cpp hands to ZorvApplication::main. It
 * owns the window, refers to the navigation and main view controllers without owning them, and
 * keeps a current and a previous network status beside pointers to three ZorvReachability
 * monitors. The overrides are the application's way in, while the getters let other code read the
 * state.
 */
#pragma once

#include "ViewController.h"
#include "ZorvApplication.h"
#include "ZorvNavigationController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>


class ZorvReachability;
class ZorvWindow;

// The application's delegate: builds what the user sees at launch and keeps the network status.
class zorv_ipadAppDelegate : public QObject, public ZorvApplicationDelegate, public ZorvNavigationControllerDelegate
{
    Q_OBJECT
public:
    static constexpr double kFirstLaunchSeconds = 5.0;
    static constexpr double kWideAreaSilenceSeconds = 20.0;

    explicit zorv_ipadAppDelegate(QObject *parent = nullptr);
    // Must stay out of line: destroying mWindow needs the complete ZorvWindow type, and this
    // header only forward-declares it.
    ~zorv_ipadAppDelegate() override;

    // The shared application's delegate, when it is one of these.
    static zorv_ipadAppDelegate *shared();

    void enabledNotify();
    const char *getCurNetDescription() const;
    void updateWithTolvaneNetwork(ZorvReachability *monitor);
    void setIsNotifyOnNetworkChange(bool notify);
    void tolvaneNetworkChanged(QObject *monitor);
    void changeFirstLaunch();
    int currentNetworkStatus() const { return curNetStatus; }

    // ZorvApplicationDelegate
    ZorvWindow *window() const override { return mWindow.get(); }
    void setWindow(ZorvWindow *window) override;
    bool didFinishLaunching() override;
    void willTerminate() override;

    ZorvNavigationController *navController() const { return mNavController; }
    ViewController *viewController() const { return mViewController; }
    QString loginCookie() const { return mLoginCookie; }

    bool isFirstLaunch() const { return mIsFirstLaunch; }
    bool needNotify() const { return needNotifiy; }
    int previousNetworkStatus() const { return prevNetStatus; }
    ZorvReachability *hostReach() const { return mHostReach; }
    ZorvReachability *gprs3GReach() const { return mGprs3GReach; }
    ZorvReachability *wifiReach() const { return mWifiReach; }

private:
    int combinedStatus() const;
    void sendStartupReport();

    std::unique_ptr<ZorvWindow> mWindow;
    // A QPointer turns null when its object is destroyed, so navController() and viewController()
    // may return null and callers have to check.
    QPointer<ZorvNavigationController> mNavController;
    QPointer<ViewController> mViewController;
    ZorvReachability *mHostReach = nullptr;
    ZorvReachability *mGprs3GReach = nullptr;
    ZorvReachability *mWifiReach = nullptr;
    // Both statuses start at 0, so they compare equal until one of them is first written.
    int curNetStatus = 0;
    int prevNetStatus = 0;
    QString mLoginCookie;
    bool needNotifiy = false;
    bool mIsFirstLaunch = false;
};
