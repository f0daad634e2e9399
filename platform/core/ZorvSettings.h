#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The client's configuration: one INI file ($ZORV_CONFIG, else zorv.ini in the data folder).
// Every key has a default pointing at the local stand-in service, so a fresh run needs no file.
namespace ZorvSettings {

constexpr quint16 kDefaultServicePort = 8642;
constexpr quint16 kDefaultUploadPort = 8643;

// Group [service]
QString mainBase();          // main JSON service, no trailing "/"
QString staticBase();        // static client content
QString discoveryBase();
QString searchBase();
QString conversionBase();
QString signoutBase();
QString startupStatsBase();
QString pageViewStatsBase();
QString avatarBase();        // ends in "/"
QString webBase();
QString homePage();          // sent as "Referer"
QString registerUrl();       // full URL ending in "register?"
QString imageCodeUrl();      // full URL whose query is "t=MEA&cachetime=%@"
QString xmlUrl();            // full URL whose query is "?encrypt=0"
QString uploadBase();         // the upload host that receives file bodies (also trusted)
QString watchedHost();

// Group [security]
QString scrambleKey();

// Group [library]
QString photosFolder();
QString albumFolder();

// Group [forms]
QStringList emailDomains(); // the e-mail completion's domains, in order

// Group [archive]: caps on one archive's extraction
qint64 archiveMaxEntries(); // entries, default 65536
qint64 archiveMaxBytes();   // bytes written in all, default 4 GiB
qint64 archiveMaxRatio();   // bytes written per archive byte once past 64 MiB, default 200

// Group [limits]: caps on what a service answer may make the client hold
qint64 answerBytes();   // bytes of one answer held in memory (downloads go to disk), default 64 MiB
qint64 xmlAttributes(); // attributes of one element of an XML answer, default 256
qint64 answerNodes();   // nodes of one answer (JSON values; XML elements, attributes, texts...), default 500000

// Any key, for keys added later: "group/key".
QString value(const QString &key, const QString &defaultValue = QString());

// Origins (scheme, host, port) of every configured endpoint plus the trusted hosts ([service]
// trustedHosts: extra hosts that may receive session cookies), read once a load.
bool isTrustedUrl(const QUrl &url);

// Drops cached values; the next read reloads the file and the environment.
void reload();

} // namespace ZorvSettings
