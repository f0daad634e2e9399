#pragma once

#include <QSettings>
#include <QString>

// Writes every service endpoint of a settings file under one base address (no trailing "/").
inline void writeServiceSettings(QSettings &s, const QString &base)
{
    s.setValue(QStringLiteral("service/main"), base);
    s.setValue(QStringLiteral("service/static"), base + QStringLiteral("/static"));
    s.setValue(QStringLiteral("service/discovery"), base + QStringLiteral("/discovery"));
    s.setValue(QStringLiteral("service/search"), base + QStringLiteral("/search"));
    s.setValue(QStringLiteral("service/conversion"), base + QStringLiteral("/conversion"));
    s.setValue(QStringLiteral("service/signout"), base + QStringLiteral("/account"));
    s.setValue(QStringLiteral("service/startupStats"), base + QStringLiteral("/stats"));
    s.setValue(QStringLiteral("service/pageViewStats"), base + QStringLiteral("/stats"));
    s.setValue(QStringLiteral("service/avatar"), base + QStringLiteral("/avatar/"));
    s.setValue(QStringLiteral("service/web"), base + QStringLiteral("/web"));
    s.setValue(QStringLiteral("service/homePage"), base + QStringLiteral("/"));
    s.setValue(QStringLiteral("service/register"), base + QStringLiteral("/account/register?"));
    s.setValue(QStringLiteral("service/imageCode"), base + QStringLiteral("/account/imagecode?t=MEA&cachetime=%@"));
    s.setValue(QStringLiteral("service/xml"), base + QStringLiteral("/xml?encrypt=0"));
}

// The same for a stand-in at http://127.0.0.1:port.
inline void writeServiceSettings(QSettings &s, quint16 port)
{
    writeServiceSettings(s, QStringLiteral("http://127.0.0.1:%1").arg(port));
}
