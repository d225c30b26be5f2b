/*
 * Builds the account service settings from two layers, the JSON file first and the environment
 * over it, and gives a result only when both fields end up filled.
 */
#include "account/account_config.h"

#include <cstdlib>
#include <fstream>

#include "core/json.h"
#include "core/log.h"

namespace zilofa {

// A variable set to nothing comes back as an empty string, not as none; loadAccountConfig treats
// both as no override.
std::optional<std::string> environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<AccountConfig>
loadAccountConfig(const std::filesystem::path& folder,
                  const std::function<std::optional<std::string>(const char*)>& env)
{
    AccountConfig config;
    if (std::ifstream file(folder / "account.json"); file) {
        try {
            // Malformed text or a field of the wrong type throws; a url read before a bad
            // publicKey stays in config.
            const Json json = Json::parse(file);
            if (json.is_object()) {
                config.url = json.value("url", std::string());
                config.publicKey = json.value("publicKey", std::string());
            }
        } catch (const std::exception& e) {
            logWarning("account.json ignored: ", e.what());
        }
    }
    if (const auto url = env("ZILOFA_ACCOUNT_URL"); url && !url->empty()) config.url = *url;
    if (const auto key = env("ZILOFA_ACCOUNT_KEY"); key && !key->empty()) config.publicKey = *key;
    while (!config.url.empty() && config.url.back() == '/') config.url.pop_back();
    if (config.url.empty() || config.publicKey.empty()) return std::nullopt;
    return config;
}

} // namespace zilofa
