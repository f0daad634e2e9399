#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Gives a test process its own data folder and settings file, and restores nothing: each test
// executable is its own process. Call once, first thing (initTestCase).
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    QString dataFolder() const;
    QString configPath() const;
    // Writes "group/key" = value into the settings file and reloads the settings.
    void setSetting(const QString &key, const QString &value);
    // Points every service endpoint at http://127.0.0.1:port.
    void pointServiceAt(quint16 port);
    // Points the upload endpoint at http://127.0.0.1:port.
    void pointUploadsAt(quint16 port);

private:
    std::unique_ptr<QTemporaryDir> mDir;
};
