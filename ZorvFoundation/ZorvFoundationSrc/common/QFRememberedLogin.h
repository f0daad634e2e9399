#pragma once

#include "ZorvSecretStore.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The remembered sign-in: the account name in the user defaults ("user_account"), the password
// scrambled by QFSecurityUtility in the secret store ("user_password"). When the secret store does
// not answer, the password is simply not remembered; the account still is.
class QFRememberedLogin
{
public:
    static const QString kAccountKey;  // "user_account"
    static const QString kPasswordKey; // "user_password"

    // Stores both at once; the secret is written in the background.
    static void rememberLogin(const QString &account, const QString &password);
    // Null when none is remembered.
    static QString rememberedAccount();
    // Answers later with the plain password, or null when there is no account, no password, the
    // secret store did not answer or the stored text does not unscramble.
    using PasswordHandler = std::function<void(const QString &password)>;
    static void readRememberedPassword(QObject *context, PasswordHandler handler);
    // Removes the account and the password.
    static void forgetLogin();

    // The store used from now on; null restores the default (the desktop's secret store).
    static void setSecretStore(std::shared_ptr<ZorvSecretStore> store);
    static std::shared_ptr<ZorvSecretStore> secretStore();
};
