/*
 * Runs loadAccountConfig over a table of account.json contents and environment values and compares
 * each result with the expected configuration. The environment is a map behind a lambda, so the
 * process's real variables play no part.
 */
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <unistd.h>

#include "account/account_config.h"
#include "core/log.h"

using namespace zilofa;
namespace fs = std::filesystem;

namespace {

TEST(AccountConfig, TheFileThenTheEnvironmentAndNothingWhenEitherPartIsMissing)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("zilofa-account-config-" + std::to_string(::getpid()));
    ScopedLogSink quiet([](LogLevel, std::string_view) {});
    const struct {
        const char* name;
        std::optional<std::string> file;
        std::map<std::string, std::string> env;
        // Empty when no configuration should result. The "file only" row also expects the slash at
        // the end of the address to be dropped.
        std::optional<AccountConfig> expected;
    } cases[] = {
        {"nothing anywhere", std::nullopt, {}, std::nullopt},
        {"file only",
         R"({"url":"https://a.example.co/","publicKey":"k1"})",
         {},
         AccountConfig{"https://a.example.co", "k1"}},
        {"environment only",
         std::nullopt,
         {{"ZILOFA_ACCOUNT_URL", "https://b.example.co"}, {"ZILOFA_ACCOUNT_KEY", "k2"}},
         AccountConfig{"https://b.example.co", "k2"}},
        {"environment wins field by field",
         R"({"url":"https://a.example.co","publicKey":"k1"})",
         {{"ZILOFA_ACCOUNT_KEY", "k3"}},
         AccountConfig{"https://a.example.co", "k3"}},
        {"an empty variable does not erase the file",
         R"({"url":"https://a.example.co","publicKey":"k1"})",
         {{"ZILOFA_ACCOUNT_URL", ""}},
         AccountConfig{"https://a.example.co", "k1"}},
        {"address without key", R"({"url":"https://a.example.co"})", {}, std::nullopt},
        {"damaged file", "{not json", {{"ZILOFA_ACCOUNT_KEY", "k"}}, std::nullopt},
        {"wrong shape", R"(["https://a.example.co","k"])", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Starts each row with an empty folder, so a file from the row before can't supply its
        // values.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the load.
        if (c.file) std::ofstream(folder / "account.json") << *c.file;
        const auto env = [&](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            // A variable set to "" is returned as a present, empty value, distinct from an unset
            // one.
            return it == c.env.end() ? std::nullopt : std::optional(it->second);
        };
        // EXPECT lets the remaining rows and the cleanup run after a mismatch.
        EXPECT_EQ(loadAccountConfig(folder, env), c.expected) << c.name;
    }
    fs::remove_all(folder);
}

} // namespace
