#pragma once

#include <QMap>
#include <QString>
#include <functional>

// The session values that requests carry.
struct RequestSession {
    QString userId;
    QString sessionId;
    QString cookie;
    QString jumpKey;
};

// What every request gets without its caller asking: the session values, through a provider that the
// service client registers, and the default cookies made from them.
namespace RequestDefaults {

using SessionProvider = std::function<RequestSession()>;

// Safe from any thread; without a provider the session is empty.
void setSessionProvider(SessionProvider provider);
RequestSession session();

// The default cookies, name to value; a null value means the session has none and the name is left out.
// A streamed upload carries the short set (no user, peer or version cookie).
enum class CookieSet { Full, Stream };
QMap<QString, QString> cookies(CookieSet set = CookieSet::Full);

} // namespace RequestDefaults
