#pragma once
// ISecretStore: the desktop's keyring, where a seat keeps its classroom password.
//
// Owned by the application. The program uses the keyring through the desktop's secret service
// (MakeKeychainStore, library torvan_secrets); where there is none (no session bus, no secret
// service, as on a build machine) every read answers Unavailable and the seat asks for the
// password when it joins, keeping it for the run only. A secret never goes anywhere else: not
// to the profile, not to a file, not to a log. Answers come later, from the event loop.

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace torvan {

enum class ESecretResult { Found, NotFound, Unavailable };

class ISecretStore {
public:
    // secret is empty unless the result is Found.
    using ReadFn = std::function<void(ESecretResult result, const QString& secret)>;
    // Found when the secret was stored (or removed); Unavailable otherwise.
    using DoneFn = std::function<void(ESecretResult result)>;

    virtual ~ISecretStore() = default;
    virtual void Read(const QString& key, ReadFn done) = 0;
    virtual void Write(const QString& key, const QString& secret, DoneFn done) = 0;
    virtual void Remove(const QString& key, DoneFn done) = 0;
};

// A keyring in memory, for tests; available = false stands for a desktop without one. It
// answers at once.
class CMemorySecretStore final : public ISecretStore {
public:
    void Read(const QString& key, ReadFn done) override {
        if (!available) return done(ESecretResult::Unavailable, QString());
        const auto it = secrets.find(key);
        if (it == secrets.end()) return done(ESecretResult::NotFound, QString());
        done(ESecretResult::Found, it->second);
    }
    void Write(const QString& key, const QString& secret, DoneFn done) override {
        if (available) secrets[key] = secret;
        if (done) done(available ? ESecretResult::Found : ESecretResult::Unavailable);
    }
    void Remove(const QString& key, DoneFn done) override {
        if (available) secrets.erase(key);
        if (done) done(available ? ESecretResult::Found : ESecretResult::Unavailable);
    }
    bool available = true;
    std::map<QString, QString> secrets;
};

// The desktop's keyring under the service name "Torvan".
std::unique_ptr<ISecretStore> MakeKeychainStore();

} // namespace torvan
