/*
 * Holds the process-wide session provider behind a mutex and builds the default cookies from what
 * it returns.
 */
#include "RequestDefaults.h"

#include "Util.h"
#include "ZorvVersion.h"

#include <QMutex>

namespace {

QMutex providerMutex;
RequestDefaults::SessionProvider provider;

} // namespace

namespace RequestDefaults {

void setSessionProvider(SessionProvider p)
{
    QMutexLocker lock(&providerMutex);
    provider = std::move(p);
}

RequestSession session()
{
    // The provider is copied under the lock but called outside it, so a provider that itself calls
    // setSessionProvider() does not deadlock.
    SessionProvider p;
    {
        QMutexLocker lock(&providerMutex);
        p = provider;
    }
    return p ? p() : RequestSession{};
}

QMap<QString, QString> cookies(CookieSet set)
{
    // One snapshot serves the whole set, so the cookies do not mix two sessions. Null fields are
    // inserted as they are.
    const RequestSession s = session();
    const bool full = set == CookieSet::Full;
    QMap<QString, QString> c;
    c.insert(QStringLiteral("vantorid"), s.cookie);
    c.insert(QStringLiteral("clientoperationid"), QStringLiteral("16"));
    if (full)
        c.insert(QStringLiteral("userid"), s.userId);
    c.insert(QStringLiteral("clientsessionid"), s.sessionId);
    c.insert(QStringLiteral("jumpkey"), s.jumpKey);
    if (full) {
        c.insert(QStringLiteral("peerid"), Util::getPeerId());
        c.insert(QStringLiteral("clientversion"), QStringLiteral(ZORV_CLIENT_VERSION));
    }
    c.insert(QStringLiteral("clienttype"), QStringLiteral("ipad"));
    return c;
}

} // namespace RequestDefaults
