#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/settings_repository.h"
#include "core/json.h"
#include "core/time.h"
#include "questions/bank_store.h"

namespace zilofa {

// Whether a device without a bank takes the account's bank, or removes it from the account.
enum class RemoteBankUse {
    ignore, // the device's bank (or its absence) is the truth
    adopt,  // a device without a bank takes the account's
};

// What a push must change in the account so that it holds the merged snapshot.
struct RemoteWrites {
    std::optional<Json> settings; // the whole profile JSON
    std::map<std::string, Millis> newAsked;
    std::optional<Millis> resetAt;
    bool bankChanged = false;
    std::optional<ImportedBank> bank;

    bool isEmpty() const { return !settings && !resetAt && newAsked.empty() && !bankChanged; }
    bool operator==(const RemoteWrites&) const = default;
};

// The profile row's two parts, as read back from the account.
struct SyncProfile {
    std::optional<SyncSettings> settings;
    std::optional<Millis> resetAt;
    bool operator==(const SyncProfile&) const = default;
};

SyncSnapshot mergeSnapshots(const SyncSnapshot& local, const SyncSnapshot& remote, RemoteBankUse bankUse);
RemoteWrites remoteWrites(const SyncSnapshot& remote, const SyncSnapshot& merged);

// {"game": …, "gameUpdatedAt": …} when there are settings, and always "readResetAt" (a time or null).
Json profileJson(const std::optional<SyncSettings>& settings, std::optional<Millis> resetAt);
// Reads what it can of a profile: anything of the wrong shape counts as absent, never as an error,
// because another version of the program may have written it.
SyncProfile profileFromJson(const Json& profile);

} // namespace zilofa
