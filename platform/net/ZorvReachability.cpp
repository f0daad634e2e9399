#include "ZorvReachability.h"

#include "ZorvNotificationCenter.h"
#include "ZorvPlatformLog.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QPointer>
#include <QVariant>

const QString ZorvReachability::kChangedNotification = QStringLiteral("ZorvReachabilityChangedNotification");

namespace {
int gSimulated = -1;

QList<QPointer<ZorvReachability>> &startedMonitors()
{
    static QList<QPointer<ZorvReachability>> list;
    return list;
}

// Loads the system backend once; null when there is none.
QNetworkInformation *networkInformation()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)
            && !QNetworkInformation::loadDefaultBackend()) {
            qCInfo(lcReach) << "no network information backend on this system; taking the network as reachable";
        }
        if (QNetworkInformation *info = QNetworkInformation::instance()) {
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                             [] { ZorvReachability::refreshAll(); });
            QObject::connect(info, &QNetworkInformation::transportMediumChanged, info,
                             [] { ZorvReachability::refreshAll(); });
        }
    }
    return QNetworkInformation::instance();
}
} // namespace

ZorvReachability::ZorvReachability(Kind kind, const QString &hostName, QObject *parent)
    : QObject(parent), mKind(kind), mHostName(hostName)
{
}

ZorvReachability::~ZorvReachability()
{
    stopNotifier();
}

ZorvReachability *ZorvReachability::reachabilityWithHostName(const QString &hostName, QObject *parent)
{
    return new ZorvReachability(HostKind, hostName, parent);
}

ZorvReachability *ZorvReachability::reachabilityForInternetConnection(QObject *parent)
{
    return new ZorvReachability(InternetKind, QString(), parent);
}

ZorvReachability *ZorvReachability::reachabilityForLocalWiFi(QObject *parent)
{
    return new ZorvReachability(WiFiKind, QString(), parent);
}

int ZorvReachability::transportStatus()
{
    if (gSimulated >= 0)
        return gSimulated;
    QNetworkInformation *info = networkInformation();
    if (!info)
        return ReachableViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return NotReachable;
    case QNetworkInformation::Reachability::Unknown:
        return ReachableViaWiFi;
    default:
        break;
    }
    return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN
                                                                                     : ReachableViaWiFi;
}

int ZorvReachability::computeStatus() const
{
    const int transport = transportStatus();
    switch (mKind) {
    case WiFiKind:
        return transport == ReachableViaWiFi ? ReachableViaWiFi : NotReachable;
    case HostKind:
        if (gSimulated < 0 && !mHostAnswered)
            return NotReachable;
        return transport;
    case InternetKind:
        break;
    }
    return transport;
}

int ZorvReachability::currentReachabilityStatus() const
{
    return computeStatus();
}

bool ZorvReachability::startNotifier()
{
    if (mStarted)
        return true;
    networkInformation();
    mStarted = true;
    mLastStatus = computeStatus();
    startedMonitors().append(this);
    if (mKind == HostKind)
        probeHost();
    return true;
}

void ZorvReachability::stopNotifier()
{
    if (!mStarted)
        return;
    mStarted = false;
    if (mProbeId >= 0)
        QHostInfo::abortHostLookup(mProbeId);
    mProbeId = -1;
    startedMonitors().removeAll(QPointer<ZorvReachability>(this));
    startedMonitors().removeAll(QPointer<ZorvReachability>());
}

void ZorvReachability::probeHost()
{
    if (mHostName.isEmpty() || !QHostAddress(mHostName).isNull())
        return; // an address needs no lookup
    QPointer<ZorvReachability> self(this);
    mProbeId = QHostInfo::lookupHost(mHostName, this, [self](const QHostInfo &info) {
        if (!self)
            return;
        self->mProbeId = -1;
        self->mHostAnswered = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        self->refresh();
    });
}

void ZorvReachability::refresh()
{
    if (!mStarted)
        return;
    const int status = computeStatus();
    if (status == mLastStatus)
        return;
    mLastStatus = status;
    ZorvNotificationCenter::defaultCenter().postNotification(kChangedNotification,
                                                            QVariant::fromValue<QObject *>(this));
}

void ZorvReachability::refreshAll()
{
    const auto monitors = startedMonitors();
    for (const QPointer<ZorvReachability> &m : monitors) {
        if (m)
            m->refresh();
    }
}

void ZorvReachability::setSimulatedStatus(int transport)
{
    gSimulated = qBound(0, transport, 2);
    refreshAll();
}

void ZorvReachability::clearSimulatedStatus()
{
    gSimulated = -1;
    refreshAll();
}
