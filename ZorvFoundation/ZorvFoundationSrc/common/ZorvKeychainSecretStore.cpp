/*
 * Passes each secret operation to the keychain backend under one service name and reduces the
 * backend's outcome to the yes or no that handlers take. When no backend can be had, or the build
 * has no keychain support, the call goes to a refusing store instead, so the handler still gets
 * its answer from the event loop. Backend answers pass through one wrapper that logs failures and
 * drops those whose context has gone.
 */
#include "ZorvKeychainSecretStore.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>
#include <QPointer>

#ifdef ZORV_HAVE_KEYCHAIN
#include "ZorvKeychain.h"
#endif

ZorvKeychainSecretStore::ZorvKeychainSecretStore(const QString &service)
    : mService(service)
{
}

#ifdef ZORV_HAVE_KEYCHAIN
namespace {
// The store's answer, once; an answer for a context that has gone is dropped.
ZorvKeychainBackend::Handler answer(QObject *context, std::function<void(int outcome, const QString &value)> onFinished)
{
    QPointer<QObject> guard(context);
    // The guard is null both for a context that was never given and for one since destroyed. This
    // flag tells them apart: without a context the answer is still delivered.
    const bool hasContext = context != nullptr;
    return [guard, hasContext, onFinished = std::move(onFinished)](int outcome, const QString &value, int error) {
        if (outcome == ZorvKeychainBackend::Failed)
            qCInfo(lcSecrets) << "secret store did not answer:" << error;
        if (hasContext && !guard)
            return;
        if (onFinished)
            onFinished(outcome, value);
    };
}
} // namespace

// The module is loaded by the first operation, not by making the store.
void ZorvKeychainSecretStore::readSecret(const QString &key, QObject *context, ReadHandler handler)
{
    ZorvKeychainBackend *backend = ZorvKeychain::backend();
    if (!backend) {
        // The temporary store may go at once: its queued answer holds a copy of the handler and
        // nothing of the store.
        ZorvUnavailableSecretStore().readSecret(key, context, std::move(handler));
        return;
    }
    backend->read(mService, key, answer(context, [handler](int outcome, const QString &value) {
        if (!handler)
            return;
        // A missing key is a successful read with a null value, which keeps "nothing stored" apart
        // from a failed read.
        if (outcome == ZorvKeychainBackend::NotFound)
            handler(true, QString());
        else if (outcome != ZorvKeychainBackend::Done)
            handler(false, QString());
        else
            handler(true, value);
    }));
}

void ZorvKeychainSecretStore::writeSecret(const QString &key, const QString &value, QObject *context,
                                          DoneHandler handler)
{
    ZorvKeychainBackend *backend = ZorvKeychain::backend();
    if (!backend) {
        ZorvUnavailableSecretStore().writeSecret(key, value, context, std::move(handler));
        return;
    }
    backend->write(mService, key, value, answer(context, [handler](int outcome, const QString &) {
        if (handler)
            handler(outcome == ZorvKeychainBackend::Done);
    }));
}

void ZorvKeychainSecretStore::removeSecret(const QString &key, QObject *context, DoneHandler handler)
{
    ZorvKeychainBackend *backend = ZorvKeychain::backend();
    if (!backend) {
        ZorvUnavailableSecretStore().removeSecret(key, context, std::move(handler));
        return;
    }
    backend->remove(mService, key, answer(context, [handler](int outcome, const QString &) {
        // Removing a key that is not there counts as success: NotFound gives true here, but false
        // after a write.
        if (handler)
            handler(outcome != ZorvKeychainBackend::Failed);
    }));
}
#else
void ZorvKeychainSecretStore::readSecret(const QString &key, QObject *context, ReadHandler handler)
{
    ZorvUnavailableSecretStore().readSecret(key, context, std::move(handler));
}

void ZorvKeychainSecretStore::writeSecret(const QString &key, const QString &value, QObject *context,
                                          DoneHandler handler)
{
    ZorvUnavailableSecretStore().writeSecret(key, value, context, std::move(handler));
}

void ZorvKeychainSecretStore::removeSecret(const QString &key, QObject *context, DoneHandler handler)
{
    ZorvUnavailableSecretStore().removeSecret(key, context, std::move(handler));
}
#endif
