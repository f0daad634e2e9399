#include "zorv_ipadAppDelegate.h"

#include "FeedZorv.h"
#include "ViewController.h"
#include "ZorvAlertView.h"
#include "ZorvAppLog.h"
#include "ZorvFormat.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvSettings.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"

#include <QTimer>

zorv_ipadAppDelegate::zorv_ipadAppDelegate(QObject *parent)
    : QObject(parent)
{
}

zorv_ipadAppDelegate::~zorv_ipadAppDelegate()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (ZorvApplication::delegate() == this)
        ZorvApplication::reset();
    if (mNavController)
        mNavController->setDelegate(nullptr);
    // Controllers first, then the window that holds their views.
    delete mNavController.data();
    mWindow.reset();
}

zorv_ipadAppDelegate *zorv_ipadAppDelegate::shared()
{
    return dynamic_cast<zorv_ipadAppDelegate *>(ZorvApplication::delegate());
}

void zorv_ipadAppDelegate::setWindow(ZorvWindow *window)
{
    mWindow.reset(window);
}

void zorv_ipadAppDelegate::enabledNotify()
{
    needNotifiy = true;
}

const char *zorv_ipadAppDelegate::getCurNetDescription() const
{
    switch (curNetStatus) {
    case 1:
        return "WiFi";
    case 2:
        return "WWAN";
    default:
        break;
    }
    return "unknown";
}

int zorv_ipadAppDelegate::combinedStatus() const
{
    // One value from every monitor: Wi-Fi or wired wins over the wide-area network.
    bool wideArea = false;
    for (ZorvReachability *m : {mHostReach, mGprs3GReach, mWifiReach}) {
        if (!m)
            continue;
        const int s = m->currentReachabilityStatus();
        if (s == ZorvReachability::ReachableViaWiFi)
            return ZorvReachability::ReachableViaWiFi;
        if (s == ZorvReachability::ReachableViaWWAN)
            wideArea = true;
    }
    return wideArea ? ZorvReachability::ReachableViaWWAN : ZorvReachability::NotReachable;
}

void zorv_ipadAppDelegate::updateWithTolvaneNetwork(ZorvReachability *monitor)
{
    if (!monitor)
        return;
    const int status = combinedStatus();
    const bool notify = monitor->isNotifyOnChange();
    if (status == curNetStatus)
        return;
    prevNetStatus = curNetStatus;
    curNetStatus = status;
    qCInfo(lcZorvApp) << "network status" << prevNetStatus << "->" << curNetStatus << getCurNetDescription();
    if (!(notify && status == ZorvReachability::ReachableViaWWAN && needNotifiy))
        return;
    const QString message = mIsFirstLaunch ? QStringLiteral("正在使用3G网络，流量费用由运营商收取")
                                           : QStringLiteral("已切换为3G网络，流量费用由运营商收取");
    auto *alert = new ZorvAlertView(QString(), message, nullptr, QStringLiteral("确定"));
    alert->show(mWindow.get());
    needNotifiy = false;
    QTimer::singleShot(ZorvTimeScale::scaledMs(kWideAreaSilenceSeconds), this, [this] { enabledNotify(); });
}

void zorv_ipadAppDelegate::setIsNotifyOnNetworkChange(bool notify)
{
    for (ZorvReachability *m : {mHostReach, mGprs3GReach, mWifiReach}) {
        if (m)
            m->setNotifyOnChange(notify);
    }
}

void zorv_ipadAppDelegate::tolvaneNetworkChanged(QObject *monitor)
{
    updateWithTolvaneNetwork(qobject_cast<ZorvReachability *>(monitor));
}

void zorv_ipadAppDelegate::changeFirstLaunch()
{
    mIsFirstLaunch = false;
}

bool zorv_ipadAppDelegate::didFinishLaunching()
{
    if (!mWindow)
        mWindow = std::make_unique<ZorvWindow>();
    // The window's frame, and the network state of a first launch.
    qCInfo(lcZorvApp).noquote() << zformat(QStringLiteral("window.frame:%@"), {zrectDescription(mWindow->geometry())});
    mIsFirstLaunch = true;
    prevNetStatus = 0;
    curNetStatus = 0;

    // Every reachability monitor reports its changes here.
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, ZorvReachability::kChangedNotification,
        [this](const ZorvNotification &n) { tolvaneNetworkChanged(n.object.value<QObject *>()); });

    // The three monitors; their first reading never warns (notify flags and needNotifiy are still off).
    mHostReach = ZorvReachability::reachabilityWithHostName(ZorvSettings::watchedHost(), this);
    mHostReach->startNotifier();
    updateWithTolvaneNetwork(mHostReach);
    mGprs3GReach = ZorvReachability::reachabilityForInternetConnection(this);
    mGprs3GReach->startNotifier();
    updateWithTolvaneNetwork(mGprs3GReach);
    mWifiReach = ZorvReachability::reachabilityForLocalWiFi(this);
    mWifiReach->startNotifier();
    updateWithTolvaneNetwork(mWifiReach);

    // From now on a change of network may warn.
    setIsNotifyOnNetworkChange(true);

    // The navigation controller with the root screen, below the status strip.
    mViewController = new ViewController;
    mNavController = new ZorvNavigationController(mViewController, this);
    mNavController->setDelegate(this);
    mNavController->setNavigationBarHidden(true);
    mNavController->setLaysOutScreens(true);
    QWidget *navView = mNavController->view();
    // Below the status bar; the screens fill it.
    navView->setGeometry(ZorvWindow::kScreenArea);
    navView->setParent(mWindow.get());
    navView->show();
    mWindow->makeKeyAndVisible();

    // Reading the root view loads it, which builds the start page.
    qCInfo(lcZorvApp).noquote() << zformat(QStringLiteral("viewController.view.frame:%@"),
                                           {zrectDescription(mViewController->view()->geometry())});

    // The window and its status strip shown; network changes are told from now on.
    mWindow->makeKeyAndVisible();
    mWindow->setStatusBarHidden(false);
    needNotifiy = true;

    // The start-up report.
    sendStartupReport();

    // The first launch ends after its seconds.
    QTimer::singleShot(ZorvTimeScale::scaledMs(kFirstLaunchSeconds), this, [this] { changeFirstLaunch(); });
    return true;
}

void zorv_ipadAppDelegate::willTerminate()
{
    curNetStatus = 0;
    prevNetStatus = 0;
}

void zorv_ipadAppDelegate::sendStartupReport()
{
    const QRect screen = ZorvScreen::mainScreenBounds();
    FeedZorv::instance()->setOsVersion(ZorvScreen::systemVersion(), screen.width(), screen.height());
}
