/*
 * Keeps the account name in the user defaults and the scrambled password in a secret store that
 * answers through callbacks. rememberLogin writes both, readRememberedPassword fetches and
 * unscrambles the password, and forgetLogin removes both. They share one store, created on first
 * use or set from outside.
 */
#include "QFRememberedLogin.h"

#include "QFSecurityUtility.h"
#include "ZorvFileSystemUtility.h"

#include <QMutex>

const QString QFRememberedLogin::kAccountKey = QStringLiteral("user_account");
const QString QFRememberedLogin::kPasswordKey = QStringLiteral("user_password");

namespace {
QMutex gStoreMutex;
std::shared_ptr<ZorvSecretStore> gStore;
} // namespace

void QFRememberedLogin::setSecretStore(std::shared_ptr<ZorvSecretStore> store)
{
    QMutexLocker lock(&gStoreMutex);
    gStore = std::move(store);
}

std::shared_ptr<ZorvSecretStore> QFRememberedLogin::secretStore()
{
    // The lock covers only the pointer. Callers hold their own reference, so replacing the store
    // does not destroy one in use.
    QMutexLocker lock(&gStoreMutex);
    if (!gStore)
        gStore = ZorvSecretStore::createDefault();
    return gStore;
}

void QFRememberedLogin::rememberLogin(const QString &account, const QString &password)
{
    ZorvFileSystemUtility::persistString(account, kAccountKey);
    // The password never lives in the user defaults.
    ZorvFileSystemUtility::removeStringForKey(kPasswordKey);

    auto store = secretStore();
    const QString scrambled = QFSecurityUtility::encryptString(password);
    // Null comes from a null or empty password. The stored secret is removed then, so an earlier
    // password is not paired with the new account.
    if (scrambled.isNull()) {
        store->removeSecret(kPasswordKey, nullptr, nullptr);
        return;
    }
    // A password that could not be written must not leave an older one behind.
    std::weak_ptr<ZorvSecretStore> weak = store;
    // The callback holds the store weakly, so a pending write does not keep a replaced store
    // alive.
    store->writeSecret(kPasswordKey, scrambled, nullptr, [weak](bool ok) {
        if (ok)
            return;
        if (auto s = weak.lock())
            s->removeSecret(kPasswordKey, nullptr, nullptr);
    });
}

QString QFRememberedLogin::rememberedAccount()
{
    return ZorvFileSystemUtility::getPersistStringForKey(kAccountKey);
}

void QFRememberedLogin::readRememberedPassword(QObject *context, PasswordHandler handler)
{
    if (!handler)
        return;
    auto store = secretStore();
    store->readSecret(kPasswordKey, context, [handler](bool ok, const QString &value) {
        // The account is checked when the answer arrives, not when it was asked for, so a
        // forgetLogin in between yields null.
        if (!ok || value.isEmpty() || rememberedAccount().isNull()) {
            handler(QString());
            return;
        }
        handler(QFSecurityUtility::decryptString(value));
    });
}

void QFRememberedLogin::forgetLogin()
{
    ZorvFileSystemUtility::removeStringForKey(kAccountKey);
    ZorvFileSystemUtility::removeStringForKey(kPasswordKey);
    secretStore()->removeSecret(kPasswordKey, nullptr, nullptr);
}
