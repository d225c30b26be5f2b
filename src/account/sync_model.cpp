/*
 * Decides, without any I/O, what the device and the account should hold and what must be written
 * to get the account there. mergeSnapshots combines the two copies; remoteWrites then compares the
 * result with the same remote snapshot and lists the differences. profileJson and profileFromJson
 * turn settings and reset time into the profile's JSON and back.
 */
#include "account/sync_model.h"

#include <algorithm>

#include "core/iso_time.h"

namespace zilofa {

namespace {

std::optional<Millis> laterOf(std::optional<Millis> a, std::optional<Millis> b)
{
    if (!a) return b;
    if (!b) return a;
    return std::max(*a, *b);
}

} // namespace

SyncSnapshot mergeSnapshots(const SyncSnapshot& local, const SyncSnapshot& remote, RemoteBankUse bankUse)
{
    SyncSnapshot merged;

    if (local.settings) {
        // Only a strictly newer remote wins; on equal times the local settings stay, and
        // remoteWrites then sees no settings change.
        const bool remoteNewer =
            remote.settings && remote.settings->gameUpdatedAt > local.settings->gameUpdatedAt;
        merged.settings = remoteNewer ? remote.settings : local.settings;
    } else {
        merged.settings = remote.settings;
    }

    merged.ledger.resetAt = laterOf(local.ledger.resetAt, remote.ledger.resetAt);
    merged.ledger.asked = local.ledger.asked;
    for (const auto& [fingerprint, at] : remote.ledger.asked) {
        const auto [it, inserted] = merged.ledger.asked.emplace(fingerprint, at);
        if (!inserted) it->second = std::min(it->second, at);
    }
    if (const auto resetAt = merged.ledger.resetAt)
        std::erase_if(merged.ledger.asked, [&](const auto& entry) { return entry.second <= *resetAt; });

    merged.bank = local.bank;
    // With ignore, a device without a bank leaves merged.bank empty even if the account has one,
    // and remoteWrites then reports a change that removes it.
    if (!merged.bank && bankUse == RemoteBankUse::adopt) merged.bank = remote.bank;
    return merged;
}

RemoteWrites remoteWrites(const SyncSnapshot& remote, const SyncSnapshot& merged)
{
    RemoteWrites writes;
    const bool settingsChanged =
        merged.settings
        && (!remote.settings || remote.settings->gameUpdatedAt != merged.settings->gameUpdatedAt);
    const bool resetChanged = merged.ledger.resetAt != remote.ledger.resetAt;
    // The profile is written whole, so a new reset time alone also carries the settings along.
    if (settingsChanged || resetChanged)
        writes.settings = profileJson(merged.settings, merged.ledger.resetAt);

    for (const auto& [fingerprint, at] : merged.ledger.asked)
        if (!remote.ledger.asked.contains(fingerprint)) writes.newAsked.emplace(fingerprint, at);
    if (resetChanged) writes.resetAt = merged.ledger.resetAt;

    const auto hashOf = [](const std::optional<ImportedBank>& bank) {
        return bank ? std::optional(bank->hash) : std::nullopt;
    };
    // Banks are compared by hash alone, so a changed name does not cause a write.
    writes.bankChanged = hashOf(merged.bank) != hashOf(remote.bank);
    writes.bank = merged.bank;
    return writes;
}

Json profileJson(const std::optional<SyncSettings>& settings, std::optional<Millis> resetAt)
{
    Json profile = Json::object();
    if (settings) {
        profile["game"] = settings->game;
        profile["gameUpdatedAt"] = toIsoUtc(settings->gameUpdatedAt);
    }
    profile["readResetAt"] = resetAt ? Json(toIsoUtc(*resetAt)) : Json(nullptr);
    return profile;
}

SyncProfile profileFromJson(const Json& profile)
{
    SyncProfile out;
    if (!profile.is_object()) return out;
    const auto game = profile.find("game");
    const auto updatedAt = profile.find("gameUpdatedAt");
    // The game and its time count only together: if either is missing or malformed, settings stay
    // empty, while readResetAt is still read.
    if (game != profile.end() && game->is_object() && updatedAt != profile.end() && updatedAt->is_string())
        if (const auto at = parseIsoTime(updatedAt->get<std::string>()))
            out.settings = SyncSettings{*game, *at};
    const auto resetAt = profile.find("readResetAt");
    if (resetAt != profile.end() && resetAt->is_string())
        out.resetAt = parseIsoTime(resetAt->get<std::string>());
    return out;
}

} // namespace zilofa
