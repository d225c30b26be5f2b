/*
 * Plays the last-chance demo against a clock the tests move by hand, once with the host's verdicts
 * coming from the test and once with the demo judging by itself. Time goes forward in steps that
 * end just before or just after the scan and the demo's own delays, and the state is read after
 * them. The start state is also what a reset must bring back.
 */
#include <gtest/gtest.h>

#include "demo/last_chance_demo.h"
#include "game/last_chance.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

class LastChanceDemoTest : public test::UiTest {
protected:
    static Millis showLength(bool lands) { return static_cast<Millis>(lastChanceSeconds(lands) * 1000); }
};

TEST_F(LastChanceDemoTest, AHostVerdictRunsTheScanThenSettlesAndStartsOver)
{
    LastChanceDemo demo(true, clock);
    demo.resize(390, 844);
    demo.show();
    const GameState start = LastChanceDemo::startState();
    ASSERT_EQ(demo.state(), start);
    ASSERT_EQ(start.phase, RoundPhase::steal);
    const std::vector<int> hidden = start.hiddenAnswers();
    ASSERT_EQ(hidden.size(), 4u);

    demo.judge(0); // already revealed: not a verdict
    EXPECT_FALSE(demo.isScanning());

    demo.judge(hidden.back());
    ASSERT_TRUE(demo.isScanning());
    EXPECT_EQ(demo.state().lastChance->target, hidden.back());
    demo.judge(std::nullopt); // a second verdict while the scan runs is ignored
    EXPECT_EQ(demo.state().lastChance->target, hidden.back());

    // Stops 100 ms before the scan ends and then goes 100 ms past it.
    advance(showLength(true) - 100);
    EXPECT_TRUE(demo.isScanning());
    advance(200);
    EXPECT_FALSE(demo.isScanning());
    EXPECT_TRUE(demo.state().currentQuestion()->answers[static_cast<std::size_t>(hidden.back())].revealed);
    EXPECT_NE(demo.state().phase, RoundPhase::steal);
    demo.judge(std::nullopt); // the round is over: nothing to judge until the reset
    EXPECT_FALSE(demo.isScanning());

    advance(LastChanceDemo::resetDelay + 50);
    EXPECT_EQ(demo.state(), start);
}

TEST_F(LastChanceDemoTest, APlayersBoardPlaysByItselfAlternatingAMissAndAHit)
{
    LastChanceDemo demo(false, clock);
    demo.resize(390, 844);
    demo.show();
    const std::vector<int> hidden = LastChanceDemo::startState().hiddenAnswers();

    advance(LastChanceDemo::autoJudgeDelay + 20);
    ASSERT_TRUE(demo.isScanning());
    EXPECT_EQ(demo.state().lastChance->target, std::nullopt);
    // The spare 20 and 50 ms carry over, so the next full delay ends about 70 ms after the second
    // verdict is due.
    advance(showLength(false) + LastChanceDemo::resetDelay + 50);
    EXPECT_FALSE(demo.isScanning());

    advance(LastChanceDemo::autoJudgeDelay);
    ASSERT_TRUE(demo.isScanning());
    // With four hidden answers this is index 4 / 2 = 2, the third.
    EXPECT_EQ(demo.state().lastChance->target, hidden[hidden.size() / 2]);
}

} // namespace
