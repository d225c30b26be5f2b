#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zilofa {

// Where this build's account service lives: its address ("https://xyz.example.co") and its public
// (anonymous) key. Both are deployment settings, never compiled in.
struct AccountConfig {
    std::string url;
    std::string publicKey;
    bool operator==(const AccountConfig&) const = default;
};

// Reads "account.json" ({"url": …, "publicKey": …}) from the given folder, then lets the environment
// variables ZILOFA_ACCOUNT_URL and ZILOFA_ACCOUNT_KEY override each field. None when either field ends
// up empty: the account is then not available on this build.
std::optional<AccountConfig>
loadAccountConfig(const std::filesystem::path& folder,
                  const std::function<std::optional<std::string>(const char*)>& env);
std::optional<std::string> environmentVariable(const char* name);

} // namespace zilofa
