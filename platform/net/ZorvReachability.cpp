#include "ZorvReachability.h"

#include "ZorvNextFrame.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPlatformLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <optional>

const QString ZorvReachability::kChangedNotification = QStringLiteral("ZorvReachabilityChangedNotification");

namespace {
int gSimulated = -1;

QList<QPointer<ZorvReachability>> &startedMonitors()
{
    static QList<QPointer<ZorvReachability>> list;
    return list;
}

// The system backend is loaded once, after the first frame where there is one (see startNotifier).
enum class BackendLoad { NotAsked, Deferred, Done };
BackendLoad gBackendLoad = BackendLoad::NotAsked;

// Loads the system backend now; null when there is none.
QNetworkInformation *loadNetworkInformation()
{
    if (gBackendLoad != BackendLoad::Done) {
        gBackendLoad = BackendLoad::Done;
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

// Whether a routing table (Linux, /proc/net) holds a usable default route, IPv4 or IPv6; nullopt
// where no table can be read.
std::optional<bool> hasDefaultRoute()
{
    bool readable = false;
    QFile v4(QStringLiteral("/proc/net/route"));
    if (v4.open(QIODevice::ReadOnly)) {
        readable = true;
        v4.readLine(); // the header
        while (!v4.atEnd()) {
            // Iface Destination Gateway Flags ...
            const QList<QByteArray> f = v4.readLine().simplified().split(' ');
            if (f.size() > 3 && f[1] == "00000000" && (f[3].toUInt(nullptr, 16) & 0x1))
                return true;
        }
    }
    QFile v6(QStringLiteral("/proc/net/ipv6_route"));
    if (v6.open(QIODevice::ReadOnly)) {
        readable = true;
        while (!v6.atEnd()) {
            // Destination, its prefix length, source, its prefix length, next hop, metric, references,
            // use, flags, iface. The kernel's own unreachable default (flag 0x200) does not count.
            const QList<QByteArray> f = v6.readLine().simplified().split(' ');
            if (f.size() > 9 && f[0] == QByteArray(32, '0') && f[1] == "00" && f[9] != "lo") {
                const uint flags = f[8].toUInt(nullptr, 16);
                if ((flags & 0x1) && !(flags & 0x200))
                    return true;
            }
        }
    }
    return readable ? std::optional<bool>(false) : std::nullopt;
}

// The reading before the backend is loaded. The backends take a machine with a default route as
// online and one without as disconnected; where no routing table can be read, reachable.
int routeStatus()
{
    static const int status = hasDefaultRoute().value_or(true) ? ZorvReachability::ReachableViaWiFi
                                                                : ZorvReachability::NotReachable;
    return status;
}

// A started monitor asks for the backend: at once in a program without a screen, else after the
// first frame, so that starting does not wait for it.
void askForBackend()
{
    if (gBackendLoad != BackendLoad::NotAsked || !qApp)
        return;
    if (!qApp->inherits("QGuiApplication")) {
        loadNetworkInformation();
        return;
    }
    gBackendLoad = BackendLoad::Deferred;
    zorvAfterNextFrame(qApp, [] {
        if (gBackendLoad == BackendLoad::Deferred) {
            loadNetworkInformation();
            ZorvReachability::refreshAll();
        }
    });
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
    if (gBackendLoad == BackendLoad::Deferred)
        return routeStatus();
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return gBackendLoad == BackendLoad::Done ? ReachableViaWiFi : routeStatus();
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
    askForBackend();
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
