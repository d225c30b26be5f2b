// What the boards derive from the game state: whose turn, whether the host may judge, the end-of-round
// button and the clock the timer shows.

#include <gtest/gtest.h>

#include "ui/components/component_samples.h"
#include "ui/components/host_board_state.h"

using namespace zilofa;

namespace {

GameState board(RoundPhase phase)
{
    return sampleGame({.playersPerTeam = 3, .phase = phase});
}

} // namespace

TEST(HostBoardState, WhoseTurnPrefersTheTurnPlayerThenTheBuzzerThenTheSecondFaceOffPodium)
{
    GameState state = board(RoundPhase::play);
    state.turnPlayerId = "p2";
    state.buzzedPlayerId = "p13";
    ASSERT_NE(whoseTurn(state), nullptr);
    EXPECT_EQ(whoseTurn(state)->id, "p2");

    state.turnPlayerId.reset();
    EXPECT_EQ(whoseTurn(state)->id, "p13");

    state.turnPlayerId = "gone"; // a player who left: the buzzer still counts
    EXPECT_EQ(whoseTurn(state)->id, "p13");

    state.turnPlayerId.reset();
    state.buzzedPlayerId.reset();
    EXPECT_EQ(whoseTurn(state), nullptr);

    // Turn player and buzzer were both cleared above, so in this phase the podium player of the
    // face-off team is all that is left to name anyone. In play the same lack gave null.
    state.phase = RoundPhase::faceOffSecond;
    state.faceOffTeam = TeamId::team2;
    state.faceOffSeat = 2;
    ASSERT_NE(whoseTurn(state), nullptr);
    EXPECT_EQ(whoseTurn(state)->id, state.podiumPlayer(TeamId::team2)->id);
    EXPECT_EQ(whoseTurn(state)->teamId, TeamId::team2);

    // Without a team there is no podium to look at and the result is null again, so callers have
    // to check the pointer.
    state.faceOffTeam.reset();
    EXPECT_EQ(whoseTurn(state), nullptr);
}

TEST(HostBoardState, CanJudgeByPhase)
{
    struct Case {
        RoundPhase phase;
        bool judge;
    };
    const Case cases[] = {
        {RoundPhase::faceOffSecond, true}, {RoundPhase::play, true},         {RoundPhase::steal, true},
        {RoundPhase::roundEnd, true},      {RoundPhase::playOrPass, false},  {RoundPhase::scoreboard, false},
        {RoundPhase::gameOver, false},
    };
    for (const Case& c : cases) EXPECT_EQ(canJudge(board(c.phase)), c.judge) << phaseName(c.phase);

    // The face-off: once a team buzzed, or while nobody can buzz.
    GameState faceOff = board(RoundPhase::faceOff);
    // With nobody armed canJudge would be true, so this assert tells a changed sample game from a
    // broken rule.
    ASSERT_FALSE(faceOff.armedPlayerIds().empty());
    EXPECT_FALSE(canJudge(faceOff)) << "the podium players can still buzz";
    faceOff.buzzState = BuzzState::lockedTeam2;
    EXPECT_TRUE(canJudge(faceOff));
    GameState empty = sampleGame({.playersPerTeam = 0, .phase = RoundPhase::faceOff});
    ASSERT_TRUE(empty.armedPlayerIds().empty());
    EXPECT_TRUE(canJudge(empty)) << "nobody armed: the host may judge";
}

TEST(HostBoardState, NextButtonFullyRevealedAndClock)
{
    GameState state = board(RoundPhase::roundEnd);
    // The label depends on whether the index is the last question's, so the sample game needs at
    // least two questions; with one, both labels would be the same.
    state.currentQuestionIndex = 0;
    const std::string next = nextButtonLabel(state);
    state.currentQuestionIndex = static_cast<int>(state.questions.size()) - 1;
    const std::string last = nextButtonLabel(state);
    EXPECT_NE(next, last) << "the last round ends the game";
    EXPECT_FALSE(next.empty());

    EXPECT_FALSE(boardFullyRevealed(state));
    for (Answer& answer : state.questions[static_cast<std::size_t>(state.currentQuestionIndex)].answers)
        answer.revealed = true;
    EXPECT_TRUE(boardFullyRevealed(state));
    // An index past the last question has no answer left to hide, and the function must report
    // that without reading the list at 99.
    state.currentQuestionIndex = 99;
    EXPECT_TRUE(boardFullyRevealed(state)) << "no question";

    struct Case {
        RoundPhase phase;
        int answer;
        int choice;
        BoardClock clock;
    };
    // The sample game's answer limit is 10 and its choice limit 5; the face-off always counts from 10.
    GameState limits({}, {}, GameRules{{1, 2}, 3, 30, 12});
    // A clock is seconds left and total. Play and steal take the 30 of the rules, the choice takes
    // the 12, and both face-off phases use 10 whatever the rules say. In the steal case both
    // counters read 5, so it is the total of 30 that shows which clock was used.
    const Case cases[] = {
        {RoundPhase::play, 7, 0, {7, 30}},         {RoundPhase::faceOff, 4, 0, {4, 10}},
        {RoundPhase::faceOffSecond, 9, 0, {9, 10}}, {RoundPhase::playOrPass, 0, 8, {8, 12}},
        {RoundPhase::steal, 5, 5, {5, 30}},
    };
    for (const Case& c : cases) {
        limits.phase = c.phase;
        // The state is reused from case to case, so both counters are written afresh; a value left
        // from the case before could otherwise pass for the right one.
        limits.answerSecondsLeft = c.answer;
        limits.choiceSecondsLeft = c.choice;
        EXPECT_EQ(boardClock(limits), c.clock) << phaseName(c.phase);
    }
}
