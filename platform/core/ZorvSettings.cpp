/*
 * Holds the configuration in one process-wide table, filled on first use and kept until reload().
 * ensureLoaded() starts from defaults(), lays the INI file's keys over them and derives the
 * trusted origins from the result. The named getters go through read(), which locks, loads if
 * needed and returns the text; numbers and lists are parsed on each call. isTrustedUrl() checks
 * the derived origins instead of the table. The store's mutex is not recursive, so code run by
 * ensureLoaded() must not call a getter.
 */
#include "ZorvSettings.h"

#include "ZorvPaths.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QUrl>

namespace ZorvSettings {
namespace {

QString defaultBase()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(kDefaultServicePort);
}

// A scheme, host and port that requests may go to.
struct Origin {
    QString scheme;
    QString host;
    int port = 0;
};

struct Store {
    QMutex mutex;
    bool loaded = false;
    QHash<QString, QString> values;
    QList<Origin> trusted; // read from the values at each load
};

Store &store()
{
    static Store s;
    return s;
}

QString configPath()
{
    const QString env = qEnvironmentVariable("ZORV_CONFIG");
    if (!env.isEmpty())
        return env;
    return ZorvPaths::dataFolder() + QStringLiteral("/zorv.ini");
}

// Rebuilt at each load, since the library folders follow the data folder. A key missing here still
// works when the file sets it; when neither has it, read() gives empty text.
QHash<QString, QString> defaults()
{
    const QString base = defaultBase();
    return {
        {QStringLiteral("service/main"), base},
        {QStringLiteral("service/static"), base + QStringLiteral("/static")},
        {QStringLiteral("service/discovery"), base + QStringLiteral("/discovery")},
        {QStringLiteral("service/search"), base + QStringLiteral("/search")},
        {QStringLiteral("service/conversion"), base + QStringLiteral("/conversion")},
        {QStringLiteral("service/signout"), base + QStringLiteral("/account")},
        {QStringLiteral("service/startupStats"), base + QStringLiteral("/stats")},
        {QStringLiteral("service/pageViewStats"), base + QStringLiteral("/stats")},
        {QStringLiteral("service/avatar"), base + QStringLiteral("/avatar/")},
        {QStringLiteral("service/web"), base + QStringLiteral("/web")},
        {QStringLiteral("service/homePage"), base + QStringLiteral("/")},
        {QStringLiteral("service/register"), base + QStringLiteral("/account/register?")},
        {QStringLiteral("service/imageCode"), base + QStringLiteral("/account/imagecode?t=MEA&cachetime=%@")},
        {QStringLiteral("service/xml"), base + QStringLiteral("/xml?encrypt=0")},
        {QStringLiteral("service/upload"), QStringLiteral("http://127.0.0.1:%1").arg(kDefaultUploadPort)},
        {QStringLiteral("service/watchedHost"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("service/trustedHosts"), QString()},
        {QStringLiteral("security/scrambleKey"), QStringLiteral("zorv-remember-key")},
        {QStringLiteral("library/photos"), ZorvPaths::dataFolder() + QStringLiteral("/Photos")},
        {QStringLiteral("library/album"), ZorvPaths::dataFolder() + QStringLiteral("/Album")},
        {QStringLiteral("archive/maxEntries"), QStringLiteral("65536")},
        {QStringLiteral("archive/maxBytes"), QStringLiteral("4294967296")},
        {QStringLiteral("archive/maxRatio"), QStringLiteral("200")},
        {QStringLiteral("limits/answerBytes"), QStringLiteral("67108864")},
        {QStringLiteral("limits/xmlAttributes"), QStringLiteral("256")},
        {QStringLiteral("limits/answerNodes"), QStringLiteral("500000")},
        {QStringLiteral("forms/emailDomains"),
         QStringLiteral("163.com,126.com,qq.com,sina.com,sohu.com,yeah.net,139.com,gmail.com,hotmail.com,yahoo.com")},
    };
}

// Lets a URL without a port equal one that names it: https with no port and https with port 443
// are one origin. Other schemes get 80 too, without effect, as isTrustedUrl() accepts only http
// and https.
int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// The service's endpoints, and the trusted hosts: "host" trusts both schemes on their default ports,
// "scheme://host:port" names one origin.
QList<Origin> trustedOrigins(const QHash<QString, QString> &values)
{
    // A new endpoint key must be listed here too, or its origin is trusted only when another entry
    // shares it.
    static const char *const endpointKeys[] = {
        "service/main", "service/static", "service/discovery", "service/search", "service/conversion",
        "service/signout", "service/startupStats", "service/pageViewStats", "service/avatar",
        "service/web", "service/homePage", "service/register", "service/imageCode", "service/xml", "service/upload",
    };
    QList<Origin> origins;
    const auto add = [&](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        // The path is dropped, so default endpoints on one port give equal origins; repeats only
        // lengthen the search. Scheme and host are lower-cased here and in isTrustedUrl() because
        // they are compared as plain text.
        origins.append({scheme, url.host().toLower(), url.port(defaultPort(scheme))});
    };
    for (const char *key : endpointKeys)
        add(QUrl(values.value(QString::fromLatin1(key))));
    for (const QString &entry :
         values.value(QStringLiteral("service/trustedHosts")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trusted = entry.trimmed();
        if (trusted.contains(QLatin1String("://"))) {
            add(QUrl(trusted));
        } else {
            // The entry is taken whole as a host: "media" gives ports 80 and 443, while
            // "media:8080" would never equal a URL's host. Another port needs the form with a
            // scheme.
            origins.append({QStringLiteral("http"), trusted.toLower(), 80});
            origins.append({QStringLiteral("https"), trusted.toLower(), 443});
        }
    }
    return origins;
}

// The caller holds the store's mutex, so the first reader does the load while others wait.
void ensureLoaded(Store &s)
{
    if (s.loaded)
        return;
    // Defaults go in first, so the file needs to name only what it changes. A key present with an
    // empty value replaces its default with empty text.
    s.values = defaults();
    const QString path = configPath();
    if (QFile::exists(path)) {
        QSettings file(path, QSettings::IniFormat);
        for (const QString &key : file.allKeys()) {
            // An unquoted value with commas reads as a list: keep the text as written.
            const QVariant v = file.value(key);
            s.values.insert(key, v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                                     : v.toString());
        }
    }
    // Derived only after the file's keys are in, or the endpoints and hosts set there would be
    // missing.
    s.trusted = trustedOrigins(s.values);
    s.loaded = true;
}

QString read(const QString &key)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    return s.values.value(key);
}

// Lets callers append "/path" without doubling the slash. Repeated slashes go too: "base/a//"
// becomes "base/a".
QString stripSlash(QString v)
{
    while (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}

} // namespace

// `defaultValue` counts only for a key that neither defaults() nor the file holds; a key set to
// empty text returns that empty text.
QString value(const QString &key, const QString &defaultValue)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    auto it = s.values.constFind(key);
    return it == s.values.constEnd() ? defaultValue : it.value();
}

QString mainBase() { return stripSlash(read(QStringLiteral("service/main"))); }
QString staticBase() { return stripSlash(read(QStringLiteral("service/static"))); }
QString discoveryBase() { return stripSlash(read(QStringLiteral("service/discovery"))); }
QString searchBase() { return stripSlash(read(QStringLiteral("service/search"))); }
QString conversionBase() { return stripSlash(read(QStringLiteral("service/conversion"))); }
QString signoutBase() { return stripSlash(read(QStringLiteral("service/signout"))); }
QString startupStatsBase() { return stripSlash(read(QStringLiteral("service/startupStats"))); }
QString pageViewStatsBase() { return stripSlash(read(QStringLiteral("service/pageViewStats"))); }
QString avatarBase() { return read(QStringLiteral("service/avatar")); }
QString webBase() { return stripSlash(read(QStringLiteral("service/web"))); }
QString homePage() { return read(QStringLiteral("service/homePage")); }
QString registerUrl() { return read(QStringLiteral("service/register")); }
QString imageCodeUrl() { return read(QStringLiteral("service/imageCode")); }
QString xmlUrl() { return read(QStringLiteral("service/xml")); }
QString uploadBase() { return stripSlash(read(QStringLiteral("service/upload"))); }
QString watchedHost() { return read(QStringLiteral("service/watchedHost")); }
QString scrambleKey() { return read(QStringLiteral("security/scrambleKey")); }
QString photosFolder() { return read(QStringLiteral("library/photos")); }
QString albumFolder() { return read(QStringLiteral("library/album")); }

qint64 archiveMaxEntries() { return read(QStringLiteral("archive/maxEntries")).toLongLong(); }
qint64 archiveMaxBytes() { return read(QStringLiteral("archive/maxBytes")).toLongLong(); }
qint64 archiveMaxRatio() { return read(QStringLiteral("archive/maxRatio")).toLongLong(); }
// A cap that is not a positive number is the default.
qint64 positiveOr(const QString &key, qint64 fallback)
{
    // `ok` turns false for text such as "64MB", so that, "0" and "-5" give the fallback, while "
    // 512 " gives 512.
    bool ok = false;
    const qint64 v = read(key).trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : fallback;
}
// The fallbacks repeat the numbers in defaults(); change both together, or a bad value and a
// missing one lead to different caps.
qint64 answerBytes() { return positiveOr(QStringLiteral("limits/answerBytes"), 67108864); }
qint64 xmlAttributes() { return positiveOr(QStringLiteral("limits/xmlAttributes"), 256); }
qint64 answerNodes() { return positiveOr(QStringLiteral("limits/answerNodes"), 500000); }

QStringList emailDomains()
{
    QStringList domains;
    for (const QString &d : read(QStringLiteral("forms/emailDomains")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Splitting drops the empty part of "a.com,,b.com", but a part made of spaces shows as
        // empty only after trimming.
        const QString t = d.trimmed();
        if (!t.isEmpty())
            domains << t;
    }
    return domains;
}

// The whole origin must match, not the host alone: with the defaults, http to the local address
// passes on port 8642 or 8643, but not on port 9000, nor does https on 8642. Hosts are compared as
// text without a name lookup, and the path plays no part.
bool isTrustedUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    const int port = url.port(defaultPort(scheme));
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    for (const Origin &o : std::as_const(s.trusted))
        if (o.port == port && o.scheme == scheme && o.host == host)
            return true;
    return false;
}

void reload()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    // `trusted` keeps its old content here; the next ensureLoaded() replaces it, and
    // isTrustedUrl() calls that before looking at the list.
    s.loaded = false;
    s.values.clear();
}

} // namespace ZorvSettings
