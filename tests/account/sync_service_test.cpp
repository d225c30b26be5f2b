/*
 * Drives the sync service against an in-memory account and a clock moved by hand, so delays,
 * overlapping runs, failures and sign-out need neither waiting nor a network. A change in the
 * repository reaches schedule() through the sync hook, advancing the scheduler starts the run, and
 * the run pulls from the remote before it pushes. A listener records the status at each
 * notification. Tests that need a run in flight hold the remote's answers and release them one at
 * a time.
 */
#include <gtest/gtest.h>

#include "account_fakes.h"
#include "core/iso_time.h"
#include "core/log.h"

using namespace zilofa;
using fakes::Device;
using fakes::MemoryRemote;

namespace {

class SyncServiceTest : public ::testing::Test {
protected:
    SyncServiceTest()
    {
        // The constructor body runs after all members are built, so the hook may use sync although
        // it is declared below device.
        device.repository.setSyncHook([this] { sync.schedule(); });
    }

    std::optional<std::string> user = "user-1";
    Device device{"service"};
    MemoryRemote remote;
    ManualScheduler scheduler;
    // Declared after the repository, remote and scheduler it is given, so it is built after them
    // and destroyed before them. The user is asked for through a callback, which lets a test sign
    // out by resetting the field.
    SyncService sync{device.repository, remote, scheduler, [this] { return user; }};
    std::vector<SyncStatus> statuses;
    // Declared last so that statuses exists before the callback can run and the subscription ends
    // before anything it uses.
    Subscription listening = sync.listen([this] { statuses.push_back(sync.status()); });
};

TEST_F(SyncServiceTest, ABurstOfChangesGivesOneSyncFiveSecondsAfterTheLast)
{
    GameSettings settings = device.repository.load();
    settings.answerSeconds = 14;
    device.repository.save(settings);
    scheduler.advance(3000);
    settings.answerSeconds = 15;
    device.repository.save(settings);
    // The second save, at 3000 ms, restarts the 5 s delay, so the run is due at 8000 and nothing
    // may happen by 7999. A timer left over from the first save would have fired at 5000.
    scheduler.advance(4999);
    EXPECT_EQ(remote.pulls, 0);
    scheduler.advance(1);
    EXPECT_EQ(remote.pulls, 1);
    ASSERT_EQ(remote.pushes.size(), 1u);
    ASSERT_TRUE(remote.account.settings);
    EXPECT_EQ(remote.account.settings->game["answerSeconds"], 15);
    EXPECT_EQ(statuses, (std::vector{SyncStatus::syncing, SyncStatus::synced}));
    // The finished run must not leave a timer behind or set a new one, or syncing would go on
    // forever.
    scheduler.advance(60'000);
    EXPECT_EQ(remote.pulls, 1);
}

TEST_F(SyncServiceTest, NothingHappensWithoutASignedInUser)
{
    user.reset();
    sync.schedule();
    EXPECT_FALSE(sync.isScheduled());
    bool finished = false;
    // The callback still runs, and at once, so a caller that waits for the sync is not left
    // hanging when nobody is signed in.
    sync.syncNow(RemoteBankUse::ignore, [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(remote.pulls, 0);
    EXPECT_EQ(sync.status(), SyncStatus::idle);
}

TEST_F(SyncServiceTest, AsksDuringARunFoldIntoOneMoreRun)
{
    remote.holdAnswers = true;
    int finished = 0;
    sync.syncNow(RemoteBankUse::ignore, [&] { ++finished; });
    sync.syncNow(RemoteBankUse::ignore, [&] { ++finished; });
    sync.syncNow(RemoteBankUse::ignore, [&] { ++finished; });
    // The second and third asks start nothing of their own while the first pull is unanswered;
    // both share the one run that follows.
    EXPECT_EQ(remote.pulls, 1);
    remote.releaseOne(); // the first pull: nothing to push, the run ends and the folded one starts
    EXPECT_EQ(remote.pulls, 2);
    // Even the first caller has to wait for the folded run, so all three callbacks come together
    // at the end.
    EXPECT_EQ(finished, 0);
    remote.releaseOne();
    EXPECT_EQ(finished, 3);
    EXPECT_TRUE(remote.pending.empty());
    EXPECT_FALSE(sync.isRunning());
}

TEST_F(SyncServiceTest, AFailureIsLoggedShownAndNotRetriedUntilAsked)
{
    remote.failWith = "HTTP 500: boom";
    std::vector<std::string> lines;
    ScopedLogSink sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    sync.syncNow();
    EXPECT_EQ(sync.status(), SyncStatus::failed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "sync failed: HTTP 500: boom");
    // Ten minutes pass without a second pull: after a failure only a new request starts another
    // run.
    scheduler.advance(600'000);
    EXPECT_EQ(remote.pulls, 1);
    remote.failWith.reset();
    sync.syncNow();
    EXPECT_EQ(sync.status(), SyncStatus::synced);
}

TEST_F(SyncServiceTest, ResetCancelsTheTimerAndARunInFlightLeavesTheDeviceAlone)
{
    sync.schedule();
    sync.reset();
    scheduler.advance(10'000);
    EXPECT_EQ(remote.pulls, 0);

    // The account's settings are dated 100 s ahead so that they would win a merge. If the late
    // answer were still applied, the device would load 20 instead of its own 10.
    remote.account.settings = SyncSettings{Json{{"answerSeconds", 20}}, wallMillis() + 100'000};
    remote.holdAnswers = true;
    sync.syncNow();
    sync.reset();
    EXPECT_EQ(sync.status(), SyncStatus::idle);
    // The answer arrives after the reset and must change neither the status nor the device.
    remote.releaseOne();
    EXPECT_EQ(sync.status(), SyncStatus::idle);
    EXPECT_EQ(device.repository.load().answerSeconds, 10)
        << "a signed-out run must not write the account's settings";
}

TEST_F(SyncServiceTest, AdoptingTakesTheAccountsBankOnlyWhenTheDeviceHasNone)
{
    const std::string text =
        R"([{"id":"q1","text":"سؤال","category":"know","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]}])";
    remote.account.bank = ImportedBank{bankHash(text), "أسئلتي", text};
    sync.syncNow(RemoteBankUse::adopt);
    ASSERT_TRUE(device.store.importedBank());
    EXPECT_EQ(device.store.importedBank()->hash, bankHash(text));
    // After adopting, the device's bank equals the account's, so there is nothing to write back.
    EXPECT_TRUE(remote.pushes.empty());

    device.repository.clearBank(); // a local change: the next sync removes the account's bank
    // The timed run treats the missing bank as removed. If it adopted instead, the bank just
    // cleared would come straight back from the account.
    scheduler.advance(SyncService::debounce);
    ASSERT_EQ(remote.pushes.size(), 1u);
    EXPECT_TRUE(remote.pushes[0].bankChanged);
    EXPECT_FALSE(remote.account.bank);
}

} // namespace
