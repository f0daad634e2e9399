#pragma once

#include "ZorvSecretStore.h"

// The desktop's secret store (the Secret Service on Linux desktops), never with a plain-file
// fallback. Without keychain support in the build it refuses everything.
class ZorvKeychainSecretStore : public ZorvSecretStore
{
public:
    explicit ZorvKeychainSecretStore(const QString &service);

    void readSecret(const QString &key, QObject *context, ReadHandler handler) override;
    void writeSecret(const QString &key, const QString &value, QObject *context, DoneHandler handler) override;
    void removeSecret(const QString &key, QObject *context, DoneHandler handler) override;

private:
    QString mService;
};
