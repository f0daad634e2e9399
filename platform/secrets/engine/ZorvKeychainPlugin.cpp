/*
 * Turns each read, write and remove into a qtkeychain job of its own, which one shared function
 * sets up, starts and translates into the handler's outcome, value and error.
 */
#include "ZorvKeychainPlugin.h"

#include <qt6keychain/keychain.h>

namespace {

// Starts the job and answers once with its outcome. The job deletes itself.
void run(QKeychain::Job *job, const QString &key, ZorvKeychainBackend::Handler handler)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    // Connected before start(), so that the answer cannot come unheard.
    QObject::connect(job, &QKeychain::Job::finished, job, [handler = std::move(handler)](QKeychain::Job *j) {
        // An empty handler is allowed: the operation still runs and its outcome is dropped.
        if (!handler)
            return;
        // A missing entry is told apart from a failure, so it carries no error code.
        if (j->error() == QKeychain::EntryNotFound) {
            handler(ZorvKeychainBackend::NotFound, QString(), 0);
        } else if (j->error() != QKeychain::NoError) {
            handler(ZorvKeychainBackend::Failed, QString(), int(j->error()));
        } else {
            // The cast is null for write and delete jobs, which answer Done with an empty value.
            auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j);
            handler(ZorvKeychainBackend::Done, read ? read->textData() : QString(), 0);
        }
    });
    job->start();
}

} // namespace

void ZorvKeychainPlugin::read(const QString &service, const QString &key, Handler handler)
{
    run(new QKeychain::ReadPasswordJob(service), key, std::move(handler));
}

void ZorvKeychainPlugin::write(const QString &service, const QString &key, const QString &value, Handler handler)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setTextData(value);
    run(job, key, std::move(handler));
}

void ZorvKeychainPlugin::remove(const QString &service, const QString &key, Handler handler)
{
    run(new QKeychain::DeletePasswordJob(service), key, std::move(handler));
}
