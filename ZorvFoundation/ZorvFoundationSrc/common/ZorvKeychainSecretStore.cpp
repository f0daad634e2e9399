#include "ZorvKeychainSecretStore.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#ifdef ZORV_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

ZorvKeychainSecretStore::ZorvKeychainSecretStore(const QString &service)
    : mService(service)
{
}

#ifdef ZORV_HAVE_KEYCHAIN
namespace {
// Starts the job and answers once with its outcome; an answer for a context that has gone is
// dropped. The job deletes itself.
void run(QKeychain::Job *job, QObject *context, std::function<void(QKeychain::Job *)> onFinished)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [guard, hasContext, onFinished](QKeychain::Job *j) {
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            qCInfo(lcSecrets) << "secret store did not answer:" << int(j->error());
        if (hasContext && !guard)
            return;
        if (onFinished)
            onFinished(j);
    });
    job->start();
}
} // namespace

void ZorvKeychainSecretStore::readSecret(const QString &key, QObject *context, ReadHandler handler)
{
    auto *job = new QKeychain::ReadPasswordJob(mService);
    job->setKey(key);
    run(job, context, [handler](QKeychain::Job *j) {
        if (!handler)
            return;
        if (j->error() == QKeychain::EntryNotFound)
            handler(true, QString());
        else if (j->error() != QKeychain::NoError)
            handler(false, QString());
        else
            handler(true, static_cast<QKeychain::ReadPasswordJob *>(j)->textData());
    });
}

void ZorvKeychainSecretStore::writeSecret(const QString &key, const QString &value, QObject *context,
                                          DoneHandler handler)
{
    auto *job = new QKeychain::WritePasswordJob(mService);
    job->setKey(key);
    job->setTextData(value);
    run(job, context, [handler](QKeychain::Job *j) {
        if (handler)
            handler(j->error() == QKeychain::NoError);
    });
}

void ZorvKeychainSecretStore::removeSecret(const QString &key, QObject *context, DoneHandler handler)
{
    auto *job = new QKeychain::DeletePasswordJob(mService);
    job->setKey(key);
    run(job, context, [handler](QKeychain::Job *j) {
        if (handler)
            handler(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound);
    });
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
