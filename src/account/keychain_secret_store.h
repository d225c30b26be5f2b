#pragma once

#include "account/secret_store.h"

namespace zilofa {

// The desktop's keyring (Secret Service, KWallet, the macOS keychain or the Windows credential store)
// through QtKeychain. Never falls back to a plain file.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(std::string service = "zilofa");
    void read(const std::string& key, std::function<void(Outcome<std::optional<std::string>>)> done) override;
    void write(const std::string& key, const std::string& value, Done done) override;
    void remove(const std::string& key, Done done) override;

private:
    std::string m_service;
};

} // namespace zilofa
