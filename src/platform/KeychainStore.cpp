// The secret store on the desktop's keyring (the keychain library over the secret service).
//
// Each operation is one job of the library that deletes itself when it is finished; the
// answer comes through its finished signal on the GUI thread. The library's fallback that would
// keep secrets in a settings file is never switched on.

#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QObject>

namespace torvan {

namespace {

const QString kService = QStringLiteral("Torvan");

class CKeychainStore final : public ISecretStore {
public:
    ~CKeychainStore() override { *alive_ = false; }

    void Read(const QString& key, ReadFn done) override {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        Prepare(*job, key);
        QObject::connect(job, &QKeychain::Job::finished,
                         [alive = alive_, done = std::move(done)](QKeychain::Job* j) {
                             if (!*alive) return;
                             auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
                             if (j->error() == QKeychain::NoError)
                                 done(ESecretResult::Found, read->textData());
                             else if (j->error() == QKeychain::EntryNotFound)
                                 done(ESecretResult::NotFound, QString());
                             else
                                 done(ESecretResult::Unavailable, QString());
                         });
        job->start();
    }

    void Write(const QString& key, const QString& secret, DoneFn done) override {
        auto* job = new QKeychain::WritePasswordJob(kService);
        Prepare(*job, key);
        job->setTextData(secret);
        Finish(*job, std::move(done));
        job->start();
    }

    void Remove(const QString& key, DoneFn done) override {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        Prepare(*job, key);
        Finish(*job, std::move(done));
        job->start();
    }

private:
    static void Prepare(QKeychain::Job& job, const QString& key) {
        job.setAutoDelete(true);
        job.setInsecureFallback(false);
        job.setKey(key);
    }
    void Finish(QKeychain::Job& job, DoneFn done) {
        QObject::connect(&job, &QKeychain::Job::finished,
                         [alive = alive_, done = std::move(done)](QKeychain::Job* j) {
                             if (!*alive || !done) return;
                             const bool ok = j->error() == QKeychain::NoError ||
                                             j->error() == QKeychain::EntryNotFound;
                             done(ok ? ESecretResult::Found : ESecretResult::Unavailable);
                         });
    }

    // The store may go before a job answers: the answer then goes nowhere.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<ISecretStore> MakeKeychainStore() {
    return std::make_unique<CKeychainStore>();
}

} // namespace torvan
