/*
 * Chooses the default store at build time and implements the refusing one, which puts its answers
 * off to a later pass of the event loop so that no handler runs inside the call that asked.
 */
#include "ZorvSecretStore.h"

#include "ZorvKeychainSecretStore.h"

#include <QTimer>

ZorvSecretStore::~ZorvSecretStore() = default;

std::shared_ptr<ZorvSecretStore> ZorvSecretStore::createDefault()
{
#ifdef ZORV_HAVE_KEYCHAIN
    return std::make_shared<ZorvKeychainSecretStore>(QStringLiteral("zorv"));
#else
    return std::make_shared<ZorvUnavailableSecretStore>();
#endif
}

namespace {
template<typename F>
void later(QObject *context, F f)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QTimer::singleShot(0, [guard, hasContext, f = std::move(f)] {
        // Tested when the timer fires, not when it is set: a context deleted in between drops the
        // answer, while a call made with a null context still gets it.
        if (hasContext && !guard)
            return;
        f();
    });
}
} // namespace

void ZorvUnavailableSecretStore::readSecret(const QString &, QObject *context, ReadHandler handler)
{
    if (handler)
        later(context, [handler] { handler(false, QString()); });
}

void ZorvUnavailableSecretStore::writeSecret(const QString &, const QString &, QObject *context, DoneHandler handler)
{
    if (handler)
        later(context, [handler] { handler(false); });
}

void ZorvUnavailableSecretStore::removeSecret(const QString &, QObject *context, DoneHandler handler)
{
    if (handler)
        later(context, [handler] { handler(false); });
}
