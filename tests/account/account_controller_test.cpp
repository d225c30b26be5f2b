/*
 * Drives the account controller and a real sync service against a scripted gateway and an
 * in-memory remote, with no network involved. A test sets the gateway's answers, calls the
 * controller, then reads the controller, the sync status and the fakes' counters. Answers arrive
 * inside the call unless a delete is held, so nothing has to wait. The sync asks the controller
 * who is signed in while the controller holds the sync, a circle the fixture closes in SetUp.
 */
#include <gtest/gtest.h>

#include "account_fakes.h"
#include "core/log.h"

using namespace zilofa;

namespace {

// A gateway whose answers the test sets beforehand; `heldDelete` keeps deleteAccount waiting so the
// busy state can be seen.
class ScriptedGateway final : public AuthGateway {
public:
    std::optional<Account> kept;
    // An empty value means the operation succeeds; a set one is handed to the caller as its
    // failure.
    std::optional<AccountFailure> signOutFailure, deleteFailure, signInFailure;
    std::function<void()> heldDelete;
    bool holdDelete = false;
    int signOuts = 0;

    void restoreSession(std::function<void(Outcome<std::optional<Account>>)> done) override { done(kept); }
    void signIn(const std::string& email, const std::string&,
                std::function<void(Outcome<Account>)> done) override
    {
        if (signInFailure) return done(*signInFailure);
        done(Account{"u-" + email, email});
    }
    void signUp(const std::string&, const std::string&,
                std::function<void(Outcome<std::optional<Account>>)> done) override
    {
        done(std::optional<Account>()); // waits for the address to be confirmed
    }
    void signOut(Done done) override
    {
        ++signOuts;
        done(signOutFailure);
    }
    void deleteAccount(Done done) override
    {
        // The held lambda reads deleteFailure when it is released, so the answer can still be
        // changed after the delete was asked for.
        if (holdDelete)
            heldDelete = [this, done] { done(deleteFailure); };
        else
            done(deleteFailure);
    }
};

class AccountControllerTest : public ::testing::Test {
protected:
    fakes::Device device{"controller"};
    fakes::MemoryRemote remote;
    ManualScheduler scheduler;
    ScriptedGateway gateway;
    // Null until SetUp, because the sync is built before the controller whose account it asks for;
    // any question before then is answered with nobody signed in.
    AccountController* controllerPtr = nullptr;
    SyncService sync{device.repository, remote, scheduler, [this]() -> std::optional<std::string> {
                         if (!controllerPtr || !controllerPtr->account()) return std::nullopt;
                         return controllerPtr->account()->userId;
                     }};
    // Declared after the gateway and the sync, so it is destroyed while both still exist.
    AccountController controller{&gateway, &sync};
    ScopedLogSink quiet{[](LogLevel, std::string_view) {}};

    void SetUp() override { controllerPtr = &controller; }
};

TEST_F(AccountControllerTest, ARestoredSessionSignsInAndSyncsAtOnce)
{
    gateway.kept = Account{"u1", "a@b.c"};
    controller.start();
    EXPECT_EQ(controller.account(), gateway.kept);
    // The pull has happened although the scheduler was never advanced, so the sync at start does
    // not wait for a delay.
    EXPECT_EQ(remote.pulls, 1);
    EXPECT_EQ(sync.status(), SyncStatus::synced);
    EXPECT_FALSE(controller.busy());
}

TEST_F(AccountControllerTest, NoGatewayMeansNoAccountAndNothingBreaks)
{
    AccountController offline(nullptr, nullptr);
    EXPECT_FALSE(offline.isAvailable());
    bool started = false;
    offline.start([&] { started = true; });
    EXPECT_TRUE(started);
    // Starts as true, so the check below fails if the callback never runs.
    bool deleted = true;
    offline.deleteAccount([&](bool ok) { deleted = ok; });
    EXPECT_FALSE(deleted);
}

TEST_F(AccountControllerTest, AFailedSignOutStillLeavesNoAccountAndAnIdleSync)
{
    gateway.kept = Account{"u1", std::nullopt};
    controller.start();
    // Puts a run in waiting, so that the sign-out has something to cancel.
    sync.schedule();
    gateway.signOutFailure = AccountFailure{"offline"};
    std::optional<AccountFailure> reported;
    controller.signOut([&](std::optional<AccountFailure> failure) { reported = failure; });
    EXPECT_EQ(reported, gateway.signOutFailure);
    EXPECT_FALSE(controller.account());
    EXPECT_EQ(sync.status(), SyncStatus::idle);
    EXPECT_FALSE(sync.isScheduled());
    // A run that survived the sign-out would fire within this minute and raise the pulls to 2.
    scheduler.advance(60'000);
    EXPECT_EQ(remote.pulls, 1) << "sign-out leaves the sync idle";
}

TEST_F(AccountControllerTest, DeletingOfflineKeepsTheAccountShowsTheTextAndFreesTheButtons)
{
    gateway.kept = Account{"u1", std::nullopt};
    controller.start();
    gateway.holdDelete = true;
    gateway.deleteFailure = AccountFailure{"no answer"};
    std::optional<bool> result;
    controller.deleteAccount([&](bool ok) { result = ok; });
    EXPECT_TRUE(controller.busy());
    EXPECT_FALSE(controller.error());
    gateway.heldDelete();
    // An empty optional is not equal to false, so this also proves that the callback ran.
    EXPECT_EQ(result, false);
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(controller.account(), gateway.kept);
    EXPECT_EQ(controller.error(), std::string(AccountController::deleteFailedText));
    // A failed delete must stop before the sign-out, or the user would lose the session of an
    // account that still exists.
    EXPECT_EQ(gateway.signOuts, 0);
}

TEST_F(AccountControllerTest, ADeletedAccountIsSignedOutAndANewOperationClearsTheLastError)
{
    gateway.kept = Account{"u1", std::nullopt};
    controller.start();
    gateway.deleteFailure = AccountFailure{"no answer"};
    controller.deleteAccount();
    ASSERT_TRUE(controller.error());
    gateway.deleteFailure.reset();
    std::optional<bool> result;
    controller.deleteAccount([&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_FALSE(controller.error());
    EXPECT_FALSE(controller.account());
    EXPECT_EQ(gateway.signOuts, 1);
    EXPECT_EQ(sync.status(), SyncStatus::idle);
}

TEST_F(AccountControllerTest, SignInAndSignUpOutcomes)
{
    gateway.signInFailure = AccountFailure{"HTTP 400"};
    controller.signIn("a@b.c", "secret");
    EXPECT_FALSE(controller.account());
    EXPECT_EQ(controller.error(), std::string(AccountController::signInFailedText));

    controller.signUp("a@b.c", "secret");
    EXPECT_FALSE(controller.account());
    // The sign-up itself succeeded, with no account yet; the request to confirm the address is
    // still shown through error().
    EXPECT_EQ(controller.error(), std::string(AccountController::confirmEmailText));

    gateway.signInFailure.reset();
    controller.signIn("a@b.c", "secret");
    EXPECT_EQ(controller.account(), (Account{"u-a@b.c", "a@b.c"}));
    EXPECT_FALSE(controller.error());
    // Only the last sign-in produced an account, so the two attempts before it must not have
    // synced.
    EXPECT_EQ(remote.pulls, 1);
}

} // namespace
