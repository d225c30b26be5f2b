/*
 * Checks when a player's buzzer tap is let through and what feedback the player gets in the
 * face-off. The gate combines the connection, the live and the shown game state, and its memory of
 * the last press, which it ties to a moment of the game and forgets after 3000 ms. A caller asks
 * canPress first and reports the tap with pressed; repeats are then swallowed until the moment
 * changes or the time runs out.
 */
#include <gtest/gtest.h>

#include "game/press_gate.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::Driver;
using fixtures::question;

namespace {

// The gate reads the time through the lambda on each call, so a test moves the clock by adding to
// now. No test has to sleep.
struct GateFixture : ::testing::Test {
    Millis now = 1'000'000;
    PressGate gate{[this] { return now; }};
    GameState faceOff = fixtures::startedGame({question("q17", {40, 25})});
    std::optional<std::string> a1 = std::string("a1");
};

} // namespace

TEST(PressGateKey, NamesTheMomentOfTheGame)
{
    GameState s = fixtures::lobby({question("q0", {1, 1}), question("q1", {1, 1}), question("q17", {1, 1})});
    s.currentQuestionIndex = 2;
    s.phase = RoundPhase::play;
    s.answerTurn = 41;
    // The key joins question index, question id, phase and answer turn. Index 3 is past the three
    // questions, so the id part below becomes null instead of failing.
    EXPECT_EQ(PressGate::turnKey(s), "2|q17|play|41");
    s.currentQuestionIndex = 3;
    s.phase = RoundPhase::faceOffSecond;
    EXPECT_EQ(PressGate::turnKey(s), "3|null|faceOffSecond|41");
}

TEST_F(GateFixture, ASecondTapInTheSameMomentIsSwallowed)
{
    EXPECT_TRUE(gate.canPress(true, &faceOff, a1, &faceOff));
    EXPECT_EQ(gate.pressed(faceOff), PlayMoment::of(faceOff));
    now += 200;
    EXPECT_FALSE(gate.canPress(true, &faceOff, a1, &faceOff));
    EXPECT_TRUE(gate.pending(faceOff));

    // 200 + 2799 = 2999 ms is still inside the window. One more millisecond makes exactly 3000,
    // and the press no longer counts as pending.
    now += 2799;
    EXPECT_TRUE(gate.pending(faceOff)) << "2999 ms after the press";
    now += 1;
    EXPECT_FALSE(gate.pending(faceOff)) << "the window has run out";
    EXPECT_TRUE(gate.canPress(true, &faceOff, a1, &faceOff));
}

TEST_F(GateFixture, ANewMomentAllowsATapAtOnce)
{
    gate.pressed(faceOff);
    GameState moved = faceOff;
    moved.answerTurn += 1;
    // canPress has a side effect: on seeing a new moment it forgets the old press. The next check
    // asks about the old state with no time passed, so it depends on this call coming first.
    EXPECT_TRUE(gate.canPress(true, &moved, a1, &moved));
    EXPECT_FALSE(gate.pending(faceOff)) << "the old pending press was dropped";
}

TEST_F(GateFixture, BothVersionsOfTheGameMustAllowThePress)
{
    // Nobody is armed on the scoreboard, so this state refuses on its own. No press is recorded in
    // this test, so a refusal comes from the arguments and not from the repeat window.
    GameState notArmed = faceOff;
    notArmed.phase = RoundPhase::scoreboard;
    struct Case {
        const char* name;
        bool connected;
        const GameState* live;
        std::optional<std::string> player;
        const GameState* shown;
        bool expected;
    };
    const Case cases[] = {
        {"all good", true, &faceOff, a1, &faceOff, true},
        {"offline", false, &faceOff, a1, &faceOff, false},
        {"nothing shown yet", true, &faceOff, a1, nullptr, false},
        {"no player id", true, &faceOff, std::nullopt, &faceOff, false},
        {"live missing uses the shown", true, nullptr, a1, &faceOff, true},
        {"armed live but not yet shown", true, &faceOff, a1, &notArmed, false},
        {"shown but no longer live", true, &notArmed, a1, &faceOff, false},
        {"not at the podium", true, &faceOff, std::string("a2"), &faceOff, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gate.canPress(c.connected, c.live, c.player, c.shown), c.expected) << c.name;
}

TEST_F(GateFixture, AnsweringPlayersCannotPressAgain)
{
    Driver d(faceOff);
    d.buzz("a1");
    d.correct(0);
    d.choose(true);
    // A copy keeps the moment before the press. It is used again below as the live state while the
    // shown state is already the later one.
    GameState playing = d.state();
    const std::optional<std::string> a2 = std::string("a2");
    ASSERT_EQ(playing.turnPlayerId, "a2");
    EXPECT_TRUE(gate.canPress(true, &playing, a2, &playing));

    const GameState& pressed = d.buzz("a2");
    EXPECT_TRUE(PressGate::answering(&pressed, a2));
    EXPECT_FALSE(gate.canPress(true, &pressed, a2, &pressed));
    EXPECT_FALSE(gate.canPress(true, &playing, a2, &pressed)) << "answering in the shown state";
}

TEST_F(GateFixture, FaceOffFeedback)
{
    Driver d(faceOff);
    const GameState& s = d.buzz("b1");
    const std::optional<std::string> b1 = std::string("b1");
    EXPECT_TRUE(PressGate::first(&s, b1));
    EXPECT_FALSE(PressGate::beaten(&s, b1));
    EXPECT_TRUE(PressGate::beaten(&s, a1));
    EXPECT_FALSE(PressGate::first(&s, a1));
    EXPECT_TRUE(PressGate::answering(&s, b1)) << "in the face-off a won buzz means answering";
    // The driver works on its own copy, so faceOff still has an open buzzer. Not having buzzed is
    // not enough to be beaten; another player must have won the buzz.
    EXPECT_FALSE(PressGate::beaten(&faceOff, a1)) << "nobody buzzed yet";
    EXPECT_FALSE(PressGate::first(nullptr, a1));
    EXPECT_FALSE(PressGate::beaten(&s, std::nullopt));
}
