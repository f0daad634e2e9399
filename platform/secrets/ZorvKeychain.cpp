/*
 * Reaches the secret store through one module slot shared by the whole process, and warns about a
 * failed load only while the flag is unset.
 */
#include "ZorvKeychain.h"

#include "ZorvModule.h"
#include "ZorvPlatformLog.h"

namespace {

ZorvModuleSlot &engine()
{
    static ZorvModuleSlot slot(QStringLiteral(ZORV_KEYCHAIN_PLUGIN_NAME), QStringLiteral(ZORV_KEYCHAIN_PLUGIN_FILE),
                               QStringLiteral("the secret store"));
    return slot;
}

bool gFailureLogged = false;

} // namespace

namespace ZorvKeychain {

ZorvKeychainBackend *backend()
{
    ZorvKeychainBackend *b = engine().instance<ZorvKeychainBackend>();
    // Callers may ask repeatedly; the flag keeps the same warning from being logged each time.
    if (!b && !gFailureLogged) {
        gFailureLogged = true;
        qCWarning(lcSecretStore).noquote() << "secret store unavailable:" << engine().failure();
    }
    return b;
}

QString unavailableReason()
{
    return engine().instance<ZorvKeychainBackend>() ? QString() : engine().failure();
}

void setPluginFile(const QString &path)
{
    engine().setFile(path);
    // Another file may fail too, and that deserves its own line.
    gFailureLogged = false;
}

} // namespace ZorvKeychain
