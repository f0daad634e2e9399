#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

// Where secrets are kept: the desktop's secret store in the application, an in-memory one in
// tests. Every operation answers once, later, on the calling thread's event loop; an answer whose
// context object has gone is dropped.
class ZorvSecretStore
{
public:
    // ok NO: the store did not answer or refused; value null when ok is NO or nothing is stored.
    using ReadHandler = std::function<void(bool ok, const QString &value)>;
    using DoneHandler = std::function<void(bool ok)>;

    virtual ~ZorvSecretStore();

    virtual void readSecret(const QString &key, QObject *context, ReadHandler handler) = 0;
    virtual void writeSecret(const QString &key, const QString &value, QObject *context, DoneHandler handler) = 0;
    virtual void removeSecret(const QString &key, QObject *context, DoneHandler handler) = 0;

    // The desktop's secret store when the build has one, else a store that always refuses.
    static std::shared_ptr<ZorvSecretStore> createDefault();
};

// Refuses everything: nothing is kept.
class ZorvUnavailableSecretStore : public ZorvSecretStore
{
public:
    void readSecret(const QString &key, QObject *context, ReadHandler handler) override;
    void writeSecret(const QString &key, const QString &value, QObject *context, DoneHandler handler) override;
    void removeSecret(const QString &key, QObject *context, DoneHandler handler) override;
};
