#pragma once

#include "ZorvKeychainInterface.h"

#include <QObject>

// The desktop's secret store through qtkeychain, never with a plain-file fallback; loaded by the
// program on first use.
class ZorvKeychainPlugin : public QObject, public ZorvKeychainBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZorvKeychainBackend_iid)
    Q_INTERFACES(ZorvKeychainBackend)
public:
    void read(const QString &service, const QString &key, Handler handler) override;
    void write(const QString &service, const QString &key, const QString &value, Handler handler) override;
    void remove(const QString &service, const QString &key, Handler handler) override;
};
