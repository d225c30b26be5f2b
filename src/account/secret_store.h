#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "account/account_types.h"

namespace zilofa {

// Where the account's refresh token is kept between runs: a secret, so never the preference file.
// Every call answers exactly once.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual void read(const std::string& key,
                      std::function<void(Outcome<std::optional<std::string>>)> done) = 0;
    virtual void write(const std::string& key, const std::string& value, Done done) = 0;
    virtual void remove(const std::string& key, Done done) = 0;
};

// Kept in memory only: tests, and builds without a keyring.
class MemorySecretStore final : public SecretStore {
public:
    void read(const std::string& key, std::function<void(Outcome<std::optional<std::string>>)> done) override
    {
        const auto it = m_values.find(key);
        done(it == m_values.end() ? std::nullopt : std::optional(it->second));
    }
    void write(const std::string& key, const std::string& value, Done done) override
    {
        m_values[key] = value;
        done(std::nullopt);
    }
    void remove(const std::string& key, Done done) override
    {
        m_values.erase(key);
        done(std::nullopt);
    }
    const std::map<std::string, std::string>& values() const { return m_values; }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace zilofa
