/*
 * Checks the last chance from two sides: the timing of its light show and its effect on the rules.
 * The timing tests call pure functions that turn hidden answers, a target and elapsed seconds into
 * the lit, trailing and landed marks. The rule tests start from `stealing()`, which plays a game
 * up to the steal, and then follow a pending last chance from its begin event to the verdict or
 * other event that clears it. While it is pending the clock is held, and the answer turn number
 * decides whether an event still applies.
 */
#include <gtest/gtest.h>

#include "game/engine.h"
#include "game/last_chance.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::Driver;
using fixtures::question;

TEST(LastChanceTiming, StepTableAndShowLengths)
{
    // The table holds the duration of each of the 30 steps, from a quick 28 ms at the start to 448
    // ms for the last one.
    const auto& steps = lastChanceStepMillis();
    EXPECT_EQ(steps[0], 28);
    EXPECT_EQ(steps[3], 28);
    EXPECT_EQ(steps[17], 104);
    EXPECT_EQ(steps[18], 119);
    EXPECT_EQ(steps[29], 448);
    EXPECT_DOUBLE_EQ(lastChanceStepSeconds(29), 0.448);
    // Starts at 1 because each step is compared with the one before it.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i - 1], steps[i]) << "the light only slows";

    // The light lands at 0.35 s of lead-in plus 3.955 s of steps, 4.305 s in total. That leaves
    // 0.48 s after landing with a target and 0.38 s without one.
    EXPECT_DOUBLE_EQ(lastChanceSeconds(true), 4.785);
    EXPECT_DOUBLE_EQ(lastChanceSeconds(false), 4.685);
    EXPECT_EQ(lastChanceMicros(true), 4785000);
    EXPECT_EQ(lastChanceMicros(false), 4685000);
}

TEST(LastChanceTiming, ScanRunsForwardAndEndsOnTheTarget)
{
    // Cycling through three candidates from index 0, step 29 falls on index 29 mod 3 = 2, which is
    // the target 5.
    const auto scan = lastChanceScan({2, 4, 5}, 5);
    ASSERT_EQ(scan.size(), 30u);
    EXPECT_EQ(scan[0], 2);
    EXPECT_EQ(scan[1], 4);
    EXPECT_EQ(scan[2], 5);
    EXPECT_EQ(scan[29], 5);

    // A single candidate fills all 30 steps, while no candidates give no steps at all.
    EXPECT_EQ(lastChanceScan({3}, 3), std::vector<int>(30, 3));
    EXPECT_TRUE(lastChanceScan({}, std::nullopt).empty());
    // Without a target the scan ends on the first candidate.
    EXPECT_EQ(lastChanceScan({1, 6}, std::nullopt).back(), 1);
}

TEST(LastChanceTiming, FramesOverTime)
{
    const std::vector<int> hidden{2, 4, 5};
    struct Case {
        const char* name;
        std::optional<int> target;
        // Seconds since the show began, lead-in included.
        double t;
        LastChanceFrame frame;
    };
    // Step 0 covers 0.35 to 0.378 s, so 0.36 lights 2 and 0.379 lights 4 with 2 as its trail. The
    // last step runs from 3.857 to 4.305 s, so 4.295 still shows 5 as unlanded, and 4.5 is 0.195 s
    // after landing. Without a target nothing stays lit once the steps are over.
    const Case cases[] = {
        {"lead-in", 5, 0.3, {}},
        {"first step has no trail", 5, 0.36, {2, std::nullopt, std::nullopt}},
        {"second step trails the first", 5, 0.35 + 0.028 + 0.001, {4, 2, std::nullopt}},
        {"slow steps lose the trail", 5, 0.35 + 3.955 - 0.01, {5, std::nullopt, std::nullopt}},
        {"landed", 5, 4.5, {5, std::nullopt, 4.5 - 4.305}},
        {"ran out", std::nullopt, 4.5, {}},
        {"no candidates", 5, 1.0, {}},
    };
    for (const auto& c : cases) {
        // The case name picks the input here: renaming "no candidates" would silently give that
        // case the full list.
        const auto frame =
            lastChanceAt(std::string(c.name) == "no candidates" ? std::vector<int>{} : hidden, c.target, c.t);
        EXPECT_EQ(frame.lit, c.frame.lit) << c.name;
        EXPECT_EQ(frame.trail, c.frame.trail) << c.name;
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(frame.landedSeconds.has_value(), c.frame.landedSeconds.has_value()) << c.name;
        if (frame.landedSeconds) {
            EXPECT_NEAR(*frame.landedSeconds, *c.frame.landedSeconds, 1e-9) << c.name;
        }
    }

    const LastChanceFrame frame{4, 2, std::nullopt};
    EXPECT_EQ(scanMarkOf(frame, 4), ScanMark::lit);
    EXPECT_EQ(scanMarkOf(frame, 2), ScanMark::trail);
    EXPECT_EQ(scanMarkOf(frame, 5), ScanMark::none);
}

namespace {

// Team1 struck out on q1 (answers 0 and 1 found); b1 is stealing.
Driver stealing()
{
    // Three strikes lead to the steal under these rules, and the first round counts single, so
    // points can be added up directly.
    Driver d(fixtures::startedGame({question("q1", {40, 25, 15, 10, 5}), question("q2", {30, 20})},
                                   GameRules{{1, 2}, 3, 10, 12}));
    d.buzz("a1");
    // The top answer wins the face-off at once, without a turn for the other team. `choose(true)`
    // then keeps the round with team 1, the next answer brings the pot to 40 + 25 = 65, and the
    // three wrong answers hand over to team 2.
    d.correct(0);
    d.choose(true);
    d.correct(1);
    d.wrong();
    d.wrong();
    d.wrong();
    return d;
}

} // namespace

TEST(LastChanceRule, BeginsOnlyInTheStealOnAHiddenAnswer)
{
    Driver d = stealing();
    const GameState s = d.state();
    ASSERT_EQ(s.phase, RoundPhase::steal);

    const GameState begun = nextState(s, BeginLastChance{3, s.answerTurn});
    // Mind the order: the event takes the target first and then the turn, while `LastChance` holds
    // the turn first.
    EXPECT_EQ(begun.lastChance, (LastChance{s.answerTurn, 3}));
    EXPECT_TRUE(begun.clockPaused);
    EXPECT_EQ(begun.answerTurn, s.answerTurn) << "beginning does not change the turn";

    EXPECT_EQ(nextState(s, BeginLastChance{1, s.answerTurn}), s) << "answer 1 is already revealed";
    EXPECT_EQ(nextState(s, BeginLastChance{9, s.answerTurn}), s) << "no such answer";
    EXPECT_EQ(nextState(s, BeginLastChance{3, s.answerTurn - 1}), s) << "stale";
    // Leaves the turn out, so staleness can't be the reason for the refusal.
    EXPECT_EQ(nextState(begun, BeginLastChance{4, std::nullopt}), begun) << "one is already pending";
    // An event without a turn is accepted and takes the current one.
    EXPECT_EQ(nextState(s, BeginLastChance{}).lastChance, (LastChance{s.answerTurn, std::nullopt}));

    Driver p = stealing();
    GameState play = p.state();
    // Only the phase is altered, so the phase is what makes the event be ignored.
    play.phase = RoundPhase::play;
    EXPECT_EQ(nextState(play, BeginLastChance{3, std::nullopt}), play);
}

TEST(LastChanceRule, APendingLastChanceHoldsTheClockUntilTheVerdict)
{
    Driver d = stealing();
    const int turn = d.state().answerTurn;
    d.apply(BeginLastChance{3, turn});

    // The press is recorded, but it neither ends the last chance nor restarts the clock.
    const GameState& pressed = d.buzz("b1");
    EXPECT_EQ(pressed.buzzedPlayerId, "b1");
    EXPECT_TRUE(pressed.lastChance.has_value());
    EXPECT_TRUE(pressed.clockPaused);

    // A copy to compare with, as the driver is given more events below.
    const GameState held = d.state();
    EXPECT_EQ(d.tick(), held);
    // Carries the current turn, so it is ignored because of the pending last chance and not for
    // being stale.
    EXPECT_EQ(d.apply(AnswerTimeUp{turn}), held);

    const GameState& judged = d.apply(JudgeCorrect{3, turn});
    EXPECT_EQ(judged.lastChance, std::nullopt);
    EXPECT_FALSE(judged.clockPaused);
    EXPECT_EQ(judged.phase, RoundPhase::roundEnd);
    // The pot of 65 plus 10 for answer 3 makes 75, counted once in this round and marked as
    // stolen.
    EXPECT_EQ(judged.lastAward, (Award{TeamId::team2, 75, true}));
}

TEST(LastChanceRule, AStaleVerdictStillEndsItWithoutAnAward)
{
    Driver d = stealing();
    const int turn = d.state().answerTurn;
    d.apply(BeginLastChance{std::nullopt, turn});
    // The verdict names the previous turn. It clears the last chance and releases the clock, but
    // the steal goes on with the same turn number and can still be judged.
    const GameState& s = d.apply(JudgeWrong{turn - 1, std::nullopt});
    EXPECT_EQ(s.lastChance, std::nullopt);
    EXPECT_FALSE(s.clockPaused);
    EXPECT_EQ(s.phase, RoundPhase::steal);
    EXPECT_EQ(s.lastAward, std::nullopt);
    EXPECT_EQ(s.answerTurn, turn);
}

TEST(LastChanceRule, AChangeOfRoundEndsIt)
{
    // A new driver is built for each way of ending, since a cleared last chance couldn't show the
    // effect of the next event.
    Driver d = stealing();
    d.apply(BeginLastChance{3, d.state().answerTurn});
    EXPECT_EQ(d.next().lastChance, std::nullopt);

    Driver r = stealing();
    r.apply(BeginLastChance{3, r.state().answerTurn});
    const GameState& replaced = r.apply(ReplaceQuestion{question("new", {9, 1})});
    EXPECT_EQ(replaced.lastChance, std::nullopt);

    Driver e = stealing();
    e.apply(BeginLastChance{3, e.state().answerTurn});
    EXPECT_EQ(e.apply(EndGame{}).lastChance, std::nullopt);

    Driver j = stealing();
    j.apply(BeginLastChance{3, j.state().answerTurn});
    EXPECT_TRUE(j.apply(PlayerJoined{"late", "late", TeamId::team1, {}}).lastChance.has_value())
        << "lobby events do not end it";
}
