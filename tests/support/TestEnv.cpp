/*
 * Puts a test on a temporary data folder with its own settings file, found through two environment
 * variables, and writes that file through QSettings. Each change is synced to disk first and
 * reloaded second.
 */
#include "TestEnv.h"

#include "ServiceSettings.h"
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
        // The scope ends the QSettings object before the reload, so the new value is already in
        // the file by then.
        QSettings s(configPath(), QSettings::IniFormat);
        s.setValue(key, value);
        s.sync();
    }
    ZorvSettings::reload();
}

void TestEnv::pointServiceAt(quint16 port)
{
    QSettings s(configPath(), QSettings::IniFormat);
    writeServiceSettings(s, port);
    s.sync();
    ZorvSettings::reload();
}

void TestEnv::pointUploadsAt(quint16 port)
{
    setSetting(QStringLiteral("service/upload"), QStringLiteral("http://127.0.0.1:%1").arg(port));
}
