#pragma once

#include <QString>
#include <QtPlugin>
#include <functional>

// What the keychain module and the program share: a plain interface, so that the module needs no
// code of the program and the program no header of the keychain library.

// The desktop's secret store, entries named by service and key. Every operation answers once,
// later, on the main thread.
class ZorvKeychainBackend
{
public:
    enum Outcome { Done = 0, NotFound = 1, Failed = 2 };
    // `value` is the text read (reads that are Done only); `error` the store's own code when Failed.
    using Handler = std::function<void(int outcome, const QString &value, int error)>;

    virtual ~ZorvKeychainBackend() = default;
    virtual void read(const QString &service, const QString &key, Handler handler) = 0;
    virtual void write(const QString &service, const QString &key, const QString &value, Handler handler) = 0;
    virtual void remove(const QString &service, const QString &key, Handler handler) = 0;
};

#define ZorvKeychainBackend_iid "zorv.ZorvKeychainBackend/1"
Q_DECLARE_INTERFACE(ZorvKeychainBackend, ZorvKeychainBackend_iid)
