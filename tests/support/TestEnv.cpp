#include "TestEnv.h"

#include "ZorvSettings.h"
#include "ZorvUserDefaults.h"

#include <QSettings>

TestEnv::TestEnv()
    : mDir(std::make_unique<QTemporaryDir>())
{
    qputenv("ZORV_HOME", mDir->path().toUtf8());
    qputenv("ZORV_CONFIG", configPath().toUtf8());
    ZorvSettings::reload();
    ZorvUserDefaults::reset();
}

TestEnv::~TestEnv()
{
    ZorvUserDefaults::reset();
}

QString TestEnv::dataFolder() const { return mDir->path(); }

QString TestEnv::configPath() const { return mDir->path() + QStringLiteral("/zorv.ini"); }

void TestEnv::setSetting(const QString &key, const QString &value)
{
    {
        QSettings s(configPath(), QSettings::IniFormat);
        s.setValue(key, value);
        s.sync();
    }
    ZorvSettings::reload();
}

void TestEnv::pointServiceAt(quint16 port)
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QSettings s(configPath(), QSettings::IniFormat);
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
    s.sync();
    ZorvSettings::reload();
}

void TestEnv::pointUploadsAt(quint16 port)
{
    setSetting(QStringLiteral("service/upload"), QStringLiteral("http://127.0.0.1:%1").arg(port));
}
