/*
 * Holds a fixed table of settings keys and path suffixes and stores, for each key, the base joined
 * to its suffix; the port overload builds a loopback base and hands it on.
 */
#pragma once

#include <QSettings>
#include <QString>

// Writes every service endpoint of a settings file under one base address (no trailing "/").
inline void writeServiceSettings(QSettings &s, const QString &base)
{
    // An empty path stores the base itself.
    static const struct {
        const char *key;
        const char *path;
    } kEndpoints[] = {
        {"service/main", ""},
        {"service/static", "/static"},
        {"service/discovery", "/discovery"},
        {"service/search", "/search"},
        {"service/conversion", "/conversion"},
        {"service/signout", "/account"},
        {"service/startupStats", "/stats"},
        {"service/pageViewStats", "/stats"},
        {"service/avatar", "/avatar/"},
        {"service/web", "/web"},
        {"service/homePage", "/"},
        {"service/register", "/account/register?"},
        {"service/imageCode", "/account/imagecode?t=MEA&cachetime=%@"},
        {"service/xml", "/xml?encrypt=0"},
    };
    // The parts are joined as they stand, so a base ending in "/" would give "//search". Values
    // already stored under these keys are replaced.
    for (const auto &e : kEndpoints)
        s.setValue(QString::fromLatin1(e.key), base + QString::fromLatin1(e.path));
}

// The same for a stand-in at http://127.0.0.1:port.
inline void writeServiceSettings(QSettings &s, quint16 port)
{
    writeServiceSettings(s, QStringLiteral("http://127.0.0.1:%1").arg(port));
}
