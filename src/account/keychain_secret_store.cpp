/*
 * Runs each read, write and delete of a secret as its own one-shot QtKeychain job. A call sets the
 * job up, connects the handler and starts it, then returns; the answer comes through done when the
 * job signals finished. Keyring errors become an AccountFailure, while an absent entry is a normal
 * answer to a read or a delete.
 */
#include "account/keychain_secret_store.h"

#include <QObject>

#include <qt6keychain/keychain.h>

namespace zilofa {

namespace {

AccountFailure failureOf(const QKeychain::Job& job)
{
    return AccountFailure{"keyring: " + job.errorString().toStdString()};
}

} // namespace

KeychainSecretStore::KeychainSecretStore(std::string service)
    : m_service(std::move(service))
{}

void KeychainSecretStore::read(const std::string& key,
                               std::function<void(Outcome<std::optional<std::string>>)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(m_service));
    // The job deletes itself after finishing, so nothing here owns it and the handler must not
    // keep the pointer.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* finished) {
        // The signal passes the base type; the cast holds because this handler is connected to a
        // ReadPasswordJob alone.
        auto* reader = static_cast<QKeychain::ReadPasswordJob*>(finished);
        if (reader->error() == QKeychain::NoError)
            done(std::optional(reader->textData().toStdString()));
        else if (reader->error() == QKeychain::EntryNotFound)
            done(std::optional<std::string>());
        else
            done(failureOf(*reader));
    });
    job->start();
}

void KeychainSecretStore::write(const std::string& key, const std::string& value, Done done)
{
    auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(m_service));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    job->setTextData(QString::fromStdString(value));
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* finished) {
        done(finished->error() == QKeychain::NoError ? std::nullopt : std::optional(failureOf(*finished)));
    });
    job->start();
}

void KeychainSecretStore::remove(const std::string& key, Done done)
{
    auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(m_service));
    job->setAutoDelete(true);
    job->setKey(QString::fromStdString(key));
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* finished) {
        // Deleting a key that was never stored succeeds, so a caller can remove without reading
        // first.
        const bool gone =
            finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound;
        done(gone ? std::nullopt : std::optional(failureOf(*finished)));
    });
    job->start();
}

} // namespace zilofa
