/*
 * Checks how a device's sync state is merged with the account's, and the JSON profile that carries
 * the settings and the read reset. Each table row gives a local and a remote snapshot, the merge
 * expected of them, and then the writes worked out from the remote snapshot and that merge. A row
 * therefore covers both steps in the order they depend on each other. Small builders keep the rows
 * down to the parts that matter for each case. The profile tests cover the JSON that is written
 * and how incomplete or badly shaped JSON is read back.
 */
#include <gtest/gtest.h>

#include "account/sync_model.h"
#include "core/iso_time.h"

using namespace zilofa;

namespace {

// A fixed base time. The rows only add small offsets to it, so which side is newer can be read off
// the row and never depends on the real clock.
constexpr Millis t0 = 1'780'000'000'000;

// The rounds value shows whose settings survived: the rows give the device 5 and the account 8.
// When both sides carry the same time, this number is the only thing that tells them apart.
SyncSettings settingsAt(Millis at, int rounds = 6)
{
    return SyncSettings{Json{{"rounds", rounds}}, at};
}
// Name and content follow from the hash, so two banks made with the same hash are equal in every
// field and a row needs to name only the hash.
ImportedBank bank(const std::string& hash)
{
    return ImportedBank{hash, "bank " + hash, "[]"};
}

// The defaults stand for a side with no asked questions, no reset and no bank. In the rows an
// empty {} given for an optional argument likewise means that it is absent.
SyncSnapshot snapshot(std::optional<SyncSettings> settings, std::map<std::string, Millis> asked = {},
                      std::optional<Millis> resetAt = std::nullopt,
                      std::optional<ImportedBank> b = std::nullopt)
{
    return SyncSnapshot{std::move(settings), ReadLedger{std::move(asked), resetAt}, std::move(b)};
}

struct MergeCase {
    // Becomes the test's name in gtest, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    SyncSnapshot local;
    SyncSnapshot remote;
    RemoteBankUse bankUse;
    SyncSnapshot merged;
    // What the push must then change.
    bool pushesSettings;
    // Only the questions the account must gain. When "a" is merged to the time the account already
    // has, it is not listed, while "mine", unknown to the account, is.
    std::map<std::string, Millis> newAsked;
    // Set only when the device's reset is the later one. A reset that came from the account stays
    // empty here, or each device would push it back.
    std::optional<Millis> pushedResetAt;
    bool bankChanged;
};

class MergeTable : public ::testing::TestWithParam<MergeCase> {};

// The merge runs first because the writes are a difference against it: remoteWrites gets the
// account's old snapshot and the merged one, and never sees the local side.
TEST_P(MergeTable, MergesAndWritesOnlyWhatTheAccountLacks)
{
    const MergeCase& c = GetParam();
    const SyncSnapshot merged = mergeSnapshots(c.local, c.remote, c.bankUse);
    EXPECT_EQ(merged, c.merged);

    const RemoteWrites writes = remoteWrites(c.remote, merged);
    // writes.settings holds the whole profile, not just the game settings. A new reset alone
    // therefore sets it too, as in the row where neither side has any settings and pushesSettings
    // is still true.
    EXPECT_EQ(writes.settings.has_value(), c.pushesSettings);
    if (writes.settings) {
        // The profile must be built from the merged values. A device that pushes only a newer
        // reset would otherwise replace the account's settings with its own missing ones.
        EXPECT_EQ(*writes.settings, profileJson(merged.settings, merged.ledger.resetAt));
    }
    EXPECT_EQ(writes.newAsked, c.newAsked);
    EXPECT_EQ(writes.resetAt, c.pushedResetAt);
    EXPECT_EQ(writes.bankChanged, c.bankChanged);
    // The bank is filled in from the merge whether or not it changed, so bankChanged is what tells
    // a write from no write. An empty bank with bankChanged true means the account's bank is to be
    // removed.
    EXPECT_EQ(writes.bank, merged.bank);
    // isEmpty must follow from the four kinds of change alone. An unchanged bank that is merely
    // present must not make the writes count as work to do.
    EXPECT_EQ(writes.isEmpty(),
              !c.pushesSettings && c.newAsked.empty() && !c.pushedResetAt && !c.bankChanged);
}

// The two differ when the device has no bank: ignore leaves it without one and removes the
// account's, adopt takes the account's over.
const auto ignore = RemoteBankUse::ignore;
const auto adopt = RemoteBankUse::adopt;

// The later settings time wins and a tie keeps the device's. An asked time merges to the earlier
// one: t0 + 50 and t0 + 20 give t0 + 20. The later reset wins and drops entries at or before it:
// with a reset at t0 + 100, "old" at t0 + 50 and "atReset" at t0 + 100 go, while "later" at t0 +
// 150 stays. Only "new" is then pushed, since the account already has "later".
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTable,
    ::testing::Values(
        MergeCase{"NothingAnywhere", snapshot({}), snapshot({}), ignore, snapshot({}), false, {}, {}, false},
        MergeCase{"NewerDeviceSettingsWinAndArePushed",
                  snapshot(settingsAt(t0 + 10, 5)),
                  snapshot(settingsAt(t0, 8)),
                  ignore,
                  snapshot(settingsAt(t0 + 10, 5)),
                  true,
                  {},
                  {},
                  false},
        MergeCase{"OlderDeviceSettingsTakeTheAccountsAndPushNothing",
                  snapshot(settingsAt(t0, 5)),
                  snapshot(settingsAt(t0 + 10, 8)),
                  ignore,
                  snapshot(settingsAt(t0 + 10, 8)),
                  false,
                  {},
                  {},
                  false},
        MergeCase{"SameMomentKeepsTheDevicesSettings",
                  snapshot(settingsAt(t0, 5)),
                  snapshot(settingsAt(t0, 8)),
                  ignore,
                  snapshot(settingsAt(t0, 5)),
                  false,
                  {},
                  {},
                  false},
        MergeCase{"DeviceWithoutSettingsTakesTheAccounts",
                  snapshot({}),
                  snapshot(settingsAt(t0, 8)),
                  ignore,
                  snapshot(settingsAt(t0, 8)),
                  false,
                  {},
                  {},
                  false},
        MergeCase{"AccountWithoutSettingsGetsTheDevices",
                  snapshot(settingsAt(t0, 5)),
                  snapshot({}),
                  ignore,
                  snapshot(settingsAt(t0, 5)),
                  true,
                  {},
                  {},
                  false},
        MergeCase{"SameQuestionOnTwoDevicesKeepsTheEarlierTime",
                  snapshot({}, {{"a", t0 + 50}, {"mine", t0 + 1}}),
                  snapshot({}, {{"a", t0 + 20}, {"theirs", t0 + 2}}),
                  ignore,
                  snapshot({}, {{"a", t0 + 20}, {"mine", t0 + 1}, {"theirs", t0 + 2}}),
                  false,
                  {{"mine", t0 + 1}},
                  {},
                  false},
        MergeCase{"LocalResetDropsOlderAccountEntriesAndIsPushed",
                  snapshot({}, {{"new", t0 + 200}}, t0 + 100),
                  snapshot({}, {{"old", t0 + 50}, {"atReset", t0 + 100}, {"later", t0 + 150}}),
                  ignore,
                  snapshot({}, {{"later", t0 + 150}, {"new", t0 + 200}}, t0 + 100),
                  true,
                  {{"new", t0 + 200}},
                  t0 + 100,
                  false},
        MergeCase{"AccountResetReachesADeviceAndIsNotPushedBack",
                  snapshot({}, {{"old", t0 + 50}, {"kept", t0 + 300}}),
                  snapshot({}, {}, t0 + 100),
                  ignore,
                  snapshot({}, {{"kept", t0 + 300}}, t0 + 100),
                  false,
                  {{"kept", t0 + 300}},
                  {},
                  false},
        MergeCase{"TheLaterOfTwoResetsWins",
                  snapshot({}, {}, t0 + 100),
                  snapshot({}, {{"x", t0 + 150}}, t0 + 200),
                  ignore,
                  snapshot({}, {}, t0 + 200),
                  false,
                  {},
                  {},
                  false},
        MergeCase{"ANewerLocalResetRewritesTheProfileKeepingTheAccountsSettings",
                  snapshot({}, {}, t0 + 300),
                  snapshot(settingsAt(t0, 8), {}, t0 + 100),
                  ignore,
                  snapshot(settingsAt(t0, 8), {}, t0 + 300),
                  true,
                  {},
                  t0 + 300,
                  false},
        MergeCase{"DeviceWithoutBankRemovesTheAccountsBank",
                  snapshot({}),
                  snapshot({}, {}, {}, bank("h1")),
                  ignore,
                  snapshot({}),
                  false,
                  {},
                  {},
                  true},
        MergeCase{"DeviceWithoutBankAdoptsTheAccountsWhenAsked",
                  snapshot({}),
                  snapshot({}, {}, {}, bank("h1")),
                  adopt,
                  snapshot({}, {}, {}, bank("h1")),
                  false,
                  {},
                  {},
                  false},
        MergeCase{"DeviceBankWinsEvenWhenAdopting",
                  snapshot({}, {}, {}, bank("h2")),
                  snapshot({}, {}, {}, bank("h1")),
                  adopt,
                  snapshot({}, {}, {}, bank("h2")),
                  false,
                  {},
                  {},
                  true},
        MergeCase{"SameBankHashIsNotPushed",
                  snapshot({}, {}, {}, bank("h1")),
                  snapshot({}, {}, {}, bank("h1")),
                  ignore,
                  snapshot({}, {}, {}, bank("h1")),
                  false,
                  {},
                  {},
                  false},
        MergeCase{"DeviceBankReachesAnEmptyAccount",
                  snapshot({}, {}, {}, bank("h1")),
                  snapshot({}),
                  ignore,
                  snapshot({}, {}, {}, bank("h1")),
                  false,
                  {},
                  {},
                  true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProfileJson, CarriesSettingsOnlyWhenPresentAndAlwaysTheReset)
{
    // A missing reset is written as an explicit null, while missing settings leave out both of
    // their keys.
    EXPECT_EQ(profileJson(std::nullopt, std::nullopt).dump(), R"({"readResetAt":null})");
    const Json full = profileJson(settingsAt(t0), t0 + 1000);
    EXPECT_EQ(full["game"], Json({{"rounds", 6}}));
    EXPECT_EQ(full["gameUpdatedAt"], toIsoUtc(t0));
    EXPECT_EQ(full["readResetAt"], toIsoUtc(t0 + 1000));
}

TEST(ProfileJson, ReadsBackWhatItWroteAndIgnoresWrongShapes)
{
    // The round trip keeps the settings' time and the reset apart, 5 ms from each other, so
    // swapping the two fields would show.
    EXPECT_EQ(profileFromJson(profileJson(settingsAt(t0), t0 + 5)), (SyncProfile{settingsAt(t0), t0 + 5}));
    // Unreadable parts are dropped without an error. The settings need both an object and a
    // readable time, because a merge could not rank them without one. An offset is converted, not
    // cut off: 03:00 at +03:00 is 00:00 UTC.
    const struct {
        const char* name;
        Json profile;
        SyncProfile expected;
    } cases[] = {
        {"not an object", Json::array(), {}},
        {"game not an object", Json{{"game", "x"}, {"gameUpdatedAt", toIsoUtc(t0)}}, {}},
        {"time missing", Json{{"game", Json::object()}}, {}},
        {"time not a string", Json{{"game", Json::object()}, {"gameUpdatedAt", 5}}, {}},
        {"reset is a number", Json{{"readResetAt", 12}}, {}},
        {"offset time read as UTC",
         Json{{"game", Json::object()}, {"gameUpdatedAt", "2026-06-01T03:00:00+03:00"}},
         SyncProfile{SyncSettings{Json::object(), *parseIsoTime("2026-06-01T00:00:00Z")}, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(profileFromJson(c.profile), c.expected) << c.name;
}

} // namespace
