#pragma once

#include <QObject>
#include <QString>

// Watches whether the network is reachable: for a host name, for the internet connection or for
// the local Wi-Fi (wired counts as Wi-Fi). Status 0 not reachable, 1 via Wi-Fi or wired, 2 via the
// wide-area (cellular) network. Readings come from QNetworkInformation; without a backend the
// network is taken as reachable (1). The backend is loaded after the program's first frame; until
// then the reading is the one the backends give at start: reachable (1) with a default route, not
// reachable without one. A started monitor posts kChangedNotification on the default
// notification centre, with itself (QObject *) as the object, whenever its status changes.
class ZorvReachability : public QObject
{
    Q_OBJECT
public:
    enum Kind { HostKind, InternetKind, WiFiKind };
    enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    static const QString kChangedNotification;

    static ZorvReachability *reachabilityWithHostName(const QString &hostName, QObject *parent = nullptr);
    static ZorvReachability *reachabilityForInternetConnection(QObject *parent = nullptr);
    static ZorvReachability *reachabilityForLocalWiFi(QObject *parent = nullptr);
    ~ZorvReachability() override;

    Kind kind() const { return mKind; }
    QString hostName() const { return mHostName; }

    bool startNotifier();
    void stopNotifier();
    bool isStarted() const { return mStarted; }

    int currentReachabilityStatus() const;

    bool isNotifyOnChange() const { return mNotifyOnChange; }
    void setNotifyOnChange(bool notify) { mNotifyOnChange = notify; }

    // Test hook: every monitor reads `transport` (0, 1 or 2) as the network's state instead of the
    // system's (host probes count as answered), and started monitors whose status changed post at once.
    static void setSimulatedStatus(int transport);
    // Back to the system's readings (started monitors whose status changed post).
    static void clearSimulatedStatus();

    // Reads every started monitor again; those whose status changed post.
    static void refreshAll();

private:
    ZorvReachability(Kind kind, const QString &hostName, QObject *parent);
    static int transportStatus();
    int computeStatus() const;
    void refresh();
    void probeHost();

    Kind mKind;
    QString mHostName;
    bool mStarted = false;
    bool mNotifyOnChange = false;
    bool mHostAnswered = true; // until a probe says otherwise
    int mLastStatus = 0;
    int mProbeId = -1;
};
