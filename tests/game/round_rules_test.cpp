/*
 * Plays rounds through the game engine one event at a time and checks the state after each step.
 * The Driver holds the running state, while nextState is called directly to try an event on a
 * changed copy without moving the driver on. A round goes from face-off to choice to play, may
 * pass through a steal, and ends with an award; the next step leads to the scoreboard and the
 * following face-off, or to game over. The helpers build on each other, so a change to one moves
 * the starting point of many tests.
 */
#include <gtest/gtest.h>

#include "game/engine.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::Driver;
using fixtures::question;

namespace {

// Podium players of the first round are a1 and b1; play starts with the player after the podium.
Driver newRound(std::initializer_list<int> points = {40, 25, 15, 10, 5})
{
    // The first round counts double and the second triple, with 3 strikes, 20 s to answer and 12 s
    // to choose. The default answers add up to 95, which the award checks rely on.
    return Driver(fixtures::startedGame({question("q1", points), question("q2", {30, 20, 10})},
                                        GameRules{{2, 3}, 3, 20, 12}));
}

// Team1 won the face-off with the top answer and plays.
Driver team1Playing()
{
    // This leaves 40 in the pot, a2 to answer and a full clock of 20 s.
    Driver d = newRound();
    d.buzz("a1");
    d.correct(0);
    d.choose(true);
    return d;
}

// Team1 struck out; b1 (team2's podium player) steals.
Driver team2Stealing()
{
    // The find brings the pot to 40 + 25 = 65 and the turn to a3. The three misses then fall on
    // a3, a1 and a2, and the third opens the steal.
    Driver d = team1Playing();
    d.correct(1); // a2 finds 25
    d.wrong();
    d.wrong();
    d.wrong();
    return d;
}

} // namespace

TEST(FaceOff, AnArmedBuzzLocksTheBuzzer)
{
    Driver d = newRound();
    // The state is copied so the comparison has a fixed value to hold against after the driver has
    // taken further events.
    const GameState before = d.state();
    EXPECT_EQ(d.buzz("a2"), before) << "a2 is not at the podium";
    EXPECT_EQ(d.buzz("ghost"), before);

    const GameState& s = d.buzz("b1");
    EXPECT_EQ(s.buzzState, BuzzState::lockedTeam2);
    EXPECT_EQ(s.faceOffTeam, TeamId::team2);
    EXPECT_EQ(s.buzzedPlayerId, "b1");
    EXPECT_EQ(s.answerSecondsLeft, 10);
    EXPECT_EQ(s.answerTurn, before.answerTurn + 1) << "the 10 s face-off clock started";
    EXPECT_EQ(s.phase, RoundPhase::faceOff);

    const GameState locked = s;
    EXPECT_EQ(d.buzz("a1"), locked) << "the later buzz changes nothing";
}

TEST(FaceOff, TheTopAnswerWinsTheChoiceAtOnce)
{
    Driver d = newRound();
    d.buzz("a1");
    const GameState& s = d.correct(0);
    EXPECT_EQ(s.phase, RoundPhase::playOrPass);
    EXPECT_EQ(s.faceOffWinner, TeamId::team1);
    EXPECT_EQ(s.faceOffTeam, std::nullopt);
    EXPECT_EQ(s.turnPlayerId, "a1");
    EXPECT_EQ(s.buzzedPlayerId, std::nullopt);
    EXPECT_EQ(s.buzzState, BuzzState::closed);
    EXPECT_EQ(s.choiceSecondsLeft, 12);
    EXPECT_EQ(s.answerSecondsLeft, 0);
    // The pot keeps plain points while the stats are multiplied at once: 40 in the pot, 40 * 2 =
    // 80 for a1. The team's award multiplies the pot only when the round ends.
    EXPECT_EQ(s.pot, 40);
    EXPECT_EQ(s.statsOf("a1"), (PlayerStats{80, 1, 0})) << "stats carry the round's multiplier";
    EXPECT_TRUE(s.currentQuestion()->answers[0].revealed);
    EXPECT_EQ(s.armedPlayerIds(), std::vector<std::string>{"a1"});
}

TEST(FaceOff, TheSecondTryIsDecidedByPointsWithTiesToTheLeader)
{
    struct Case {
        const char* name;
        std::initializer_list<int> points;
        int first;  // answer of the first buzzer (a1), or -1 for wrong
        int second; // answer of b1, or -1 for wrong
        TeamId winner;
        int pot;
    };
    // The pot collects the points of both tries whoever wins, so 20 + 15 gives 35 and the top
    // answer on the second try gives 20 + 40 = 60. On a tie of 20 to 20 team2 does not overtake,
    // because it needs strictly more than the leader.
    const Case cases[] = {
        {"leader keeps with more points", {40, 20, 15, 10}, 1, 2, TeamId::team1, 35},
        {"a tie goes to the leader", {40, 20, 20, 10}, 1, 2, TeamId::team1, 40},
        {"a better second answer wins", {40, 20, 15, 10}, 2, 1, TeamId::team2, 35},
        {"the top answer on the second try wins", {40, 20, 15, 10}, 1, 0, TeamId::team2, 60},
        {"any answer after a miss wins", {40, 20, 15, 10}, -1, 3, TeamId::team2, 10},
        {"a miss after a lead gives the leader the choice", {40, 20, 15, 10}, 2, -1, TeamId::team1, 15},
    };
    for (const auto& c : cases) {
        Driver d = newRound(c.points);
        d.buzz("a1");
        // A miss leaves no leader, which is why any correct answer then wins the second try, even
        // the one worth 10.
        const GameState& second = c.first < 0 ? d.wrong() : d.correct(c.first);
        EXPECT_EQ(second.phase, RoundPhase::faceOffSecond) << c.name;
        EXPECT_EQ(second.faceOffTeam, TeamId::team2) << c.name;
        EXPECT_EQ(second.answerSecondsLeft, 10) << c.name;
        EXPECT_EQ(second.buzzedPlayerId, std::nullopt) << c.name;
        EXPECT_EQ(second.faceOffLeader, c.first < 0 ? std::nullopt : std::optional(TeamId::team1)) << c.name;
        EXPECT_EQ(second.armedPlayerIds(), std::vector<std::string>{"b1"}) << c.name;

        // No buzz comes before this verdict. Only the open face-off needs one; on the second try
        // the team is already fixed.
        const GameState& s = c.second < 0 ? d.wrong() : d.correct(c.second);
        EXPECT_EQ(s.phase, RoundPhase::playOrPass) << c.name;
        EXPECT_EQ(s.faceOffWinner, c.winner) << c.name;
        EXPECT_EQ(s.pot, c.pot) << c.name;
    }
}

TEST(FaceOff, BothMissingRestartsOnTheNextSeat)
{
    Driver d = newRound();
    d.buzz("a1");
    d.wrong();
    d.buzz("b1"); // b1 says he is answering; the answer is still wrong
    const GameState& s = d.wrong();
    EXPECT_EQ(s.phase, RoundPhase::faceOff);
    EXPECT_EQ(s.buzzState, BuzzState::open);
    // The restart clears who was wrong in this face-off so that the new pair starts fresh, but
    // wrongTicks and the players' stats keep counting. The seat moves from 1 to 2, which arms a2
    // and b2 on the same question.
    EXPECT_TRUE(s.faceOffFailed);
    EXPECT_EQ(s.faceOffRestarts, 1);
    EXPECT_EQ(s.faceOffSeat, 2);
    EXPECT_TRUE(s.wrongPlayers.empty());
    EXPECT_EQ(s.wrongTicks, 2);
    EXPECT_EQ(s.statsOf("a1").wrong, 1);
    EXPECT_EQ(s.statsOf("b1").wrong, 1);
    EXPECT_EQ(s.currentQuestion()->id, "q1");
    EXPECT_EQ(s.armedPlayerIds(), (std::vector<std::string>{"a2", "b2"}));

    // With a replacement the new question takes the round's place and the restart is not a failure.
    Driver r = newRound();
    r.buzz("a1");
    r.wrong();
    const GameState& replaced = r.wrong(question("fresh", {50, 30}));
    EXPECT_EQ(replaced.currentQuestion()->id, "fresh");
    EXPECT_FALSE(replaced.faceOffFailed);
    EXPECT_EQ(replaced.faceOffRestarts, 1);
    EXPECT_EQ(replaced.phase, RoundPhase::faceOff);
}

TEST(FaceOff, WrongWithoutABuzzChangesNothing)
{
    Driver d = newRound();
    // Until somebody buzzes there is no player to judge, so both verdicts must leave the open
    // face-off as it is, with no points and no wrong count.
    const GameState before = d.state();
    EXPECT_EQ(d.wrong(), before);
    EXPECT_EQ(d.correct(0), before);
}

TEST(Choice, PlayOrPassHandsTheBoardToATeam)
{
    struct Case {
        const char* name;
        bool play;
        TeamId team;
        std::string firstAnswerer;
    };
    // a1 wins the face-off in both cases. The podium player has already had a turn, so the team
    // that gets the board starts with its second player, a2 or b2.
    const Case cases[] = {{"play", true, TeamId::team1, "a2"}, {"pass", false, TeamId::team2, "b2"}};
    for (const auto& c : cases) {
        Driver d = newRound();
        d.buzz("a1");
        d.correct(0);
        const GameState& s = d.choose(c.play);
        EXPECT_EQ(s.phase, RoundPhase::play) << c.name;
        EXPECT_EQ(s.controllingTeam, c.team) << c.name;
        EXPECT_EQ(s.turnPlayerId, c.firstAnswerer) << c.name;
        EXPECT_EQ(s.answerSecondsLeft, 20) << c.name;
        EXPECT_EQ(s.choiceSecondsLeft, 0) << c.name;
        EXPECT_EQ(s.strikes, 0) << c.name;
    }

    Driver d = newRound();
    const GameState before = d.state();
    EXPECT_EQ(d.choose(true), before) << "no choice outside play-or-pass";
}

TEST(Choice, TheChoiceClockRunsOutIntoAPass)
{
    Driver d = newRound();
    d.buzz("a1");
    d.correct(0);
    // Eleven of the 12 seconds leave 1, and the choice is still open. The single tick further down
    // brings it to 0 and counts as a pass, so team2 gets the board that team1 had won.
    EXPECT_EQ(d.tick(11).choiceSecondsLeft, 1);
    EXPECT_EQ(d.state().phase, RoundPhase::playOrPass);

    // The pause is set on a copy, so the driver's own clock still runs in the next step.
    GameState paused = d.state();
    paused.clockPaused = true;
    EXPECT_EQ(nextState(paused, Tick{}), paused) << "a paused clock does not run";

    const GameState& s = d.tick();
    EXPECT_EQ(s.phase, RoundPhase::play);
    EXPECT_EQ(s.controllingTeam, TeamId::team2);
    EXPECT_EQ(s.choiceSecondsLeft, 0);
}

TEST(Choice, ABoardClearedInTheFaceOffIsAwardedAtOnce)
{
    // Two answers are all this board has, and the two tries of the face-off find both. Nothing is
    // left to play for, so the choice leads straight to the award of (60 + 40) * 2 = 200 for the
    // team that gets the board. The false says it was not a steal.
    Driver d(fixtures::startedGame({question("q1", {60, 40})}, GameRules{{2}, 3, 10, 12}));
    d.buzz("b1");
    d.correct(1);
    d.correct(0); // a1 finds the top answer on the second try
    const GameState& s = d.choose(false);
    EXPECT_EQ(s.phase, RoundPhase::roundEnd);
    EXPECT_EQ(s.lastAward, (Award{TeamId::team2, 200, false})) << "team1 won the face-off and passed";
}

TEST(Play, CorrectAnswersPassTheTurnAndTheLastOneWinsTheRound)
{
    Driver d = team1Playing();
    // a2 finds 15, so the pot goes from 40 to 55 and a2's stats show 15 * 2 = 30. The three
    // answers that follow add 25, 10 and 5, which makes 95 and an award of 190.
    const GameState& first = d.correct(2);
    EXPECT_EQ(first.phase, RoundPhase::play);
    EXPECT_EQ(first.turnPlayerId, "a3");
    EXPECT_EQ(first.pot, 55);
    EXPECT_EQ(first.statsOf("a2"), (PlayerStats{30, 1, 0}));

    d.correct(1);
    d.correct(3);
    const GameState& s = d.correct(4);
    EXPECT_EQ(s.phase, RoundPhase::roundEnd);
    EXPECT_EQ(s.pot, 95);
    EXPECT_EQ(s.lastAward, (Award{TeamId::team1, 190, false}));
    EXPECT_EQ(s.teams.at(TeamId::team1).score, 190);
    EXPECT_EQ(s.turnPlayerId, std::nullopt);
}

TEST(Play, StrikesPassTheTurnUntilTheStealOpens)
{
    Driver d = team1Playing();
    const GameState& one = d.wrong();
    EXPECT_EQ(one.strikes, 1);
    EXPECT_EQ(one.turnPlayerId, "a3");
    EXPECT_TRUE(one.wrongPlayers.contains("a2"));

    // The clock has to reach 0 first, because a time-up is ignored while seconds are left.
    d.tick(20);
    const GameState& two = d.timeUp();
    EXPECT_EQ(two.strikes, 2) << "running out of time is a strike";
    EXPECT_EQ(two.turnPlayerId, "a1");
    EXPECT_EQ(two.wrongTicks, 2);

    const GameState& s = d.wrong();
    EXPECT_EQ(s.phase, RoundPhase::steal);
    EXPECT_EQ(s.strikes, 3);
    // The controlling team stays the same during the steal. The stealing team is derived from it,
    // and it is the one that receives the pot if the steal fails.
    EXPECT_EQ(s.controllingTeam, TeamId::team1);
    EXPECT_EQ(s.stealingTeam(), TeamId::team2);
    EXPECT_EQ(s.turnPlayerId, "b1");
    EXPECT_EQ(s.answerSecondsLeft, 20);
    // Index 0 is the first player of team2, so the steal begins with b1 and not with the player
    // after the podium, unlike play.
    EXPECT_EQ(s.turnIndex.at(TeamId::team2), 0);
}

TEST(Play, TimeUpAppliesOnlyToARunOutClockOfTheSameTurn)
{
    Driver d = team1Playing();
    d.tick(20);
    const GameState atZero = d.state();
    ASSERT_EQ(atZero.answerSecondsLeft, 0);

    // A time-up carries the turn it was meant for, so one that arrives late cannot cost the next
    // player a strike. The checks below break one further condition each: the clock must not be
    // paused and must stand at 0.
    EXPECT_EQ(nextState(atZero, AnswerTimeUp{atZero.answerTurn - 1}), atZero) << "stale";
    GameState paused = atZero;
    paused.clockPaused = true;
    EXPECT_EQ(nextState(paused, AnswerTimeUp{paused.answerTurn}), paused) << "paused";
    GameState running = atZero;
    running.answerSecondsLeft = 1;
    EXPECT_EQ(nextState(running, AnswerTimeUp{running.answerTurn}), running) << "time left";

    Driver f = newRound();
    f.buzz("a1");
    GameState faceOff = f.state();
    // The clock is set to 0 by hand so that the turn and the time both fit. Only the phase is then
    // left to turn the time-up down.
    faceOff.answerSecondsLeft = 0;
    EXPECT_EQ(nextState(faceOff, AnswerTimeUp{faceOff.answerTurn}), faceOff)
        << "the host judges the face-off";
}

TEST(Play, APressStopsTheClockUntilTheVerdict)
{
    Driver d = team1Playing();
    d.tick(3);
    const GameState& pressed = d.buzz("a2");
    EXPECT_TRUE(pressed.clockPaused);
    EXPECT_EQ(pressed.buzzedPlayerId, "a2");
    // 20 - 3 = 17 stays put, so the player loses no time while the host decides. The verdict lifts
    // the pause and gives a3 a full 20 s.
    EXPECT_EQ(d.tick().answerSecondsLeft, 17) << "ticks do nothing while paused";

    const GameState again = d.state();
    EXPECT_EQ(d.buzz("a2"), again) << "pressing again changes nothing and keeps the clock paused";

    const GameState& judged = d.correct(1);
    EXPECT_FALSE(judged.clockPaused);
    EXPECT_EQ(judged.turnPlayerId, "a3");
    EXPECT_EQ(judged.answerSecondsLeft, 20);
}

TEST(Steal, RightOrWrongTheRoundEnds)
{
    {
        Driver d = team2Stealing();
        const GameState& s = d.correct(3);
        EXPECT_EQ(s.phase, RoundPhase::roundEnd);
        // A successful steal adds its own answer to the pot before the award, so 40 + 25 + 10 is
        // doubled to 150 and goes to team2 alone. b1's stats get only the stolen answer, 10 * 2 =
        // 20.
        EXPECT_EQ(s.lastAward, (Award{TeamId::team2, (40 + 25 + 10) * 2, true}));
        EXPECT_EQ(s.teams.at(TeamId::team2).score, 150);
        EXPECT_EQ(s.teams.at(TeamId::team1).score, 0);
        EXPECT_EQ(s.statsOf("b1"), (PlayerStats{20, 1, 0}));
    }
    {
        Driver d = team2Stealing();
        const GameState& s = d.wrong();
        // After a failed steal team1 gets what it had found, (40 + 25) * 2 = 130, and the flag
        // stays false because nothing was stolen. Running out of time gives the same award.
        EXPECT_EQ(s.lastAward, (Award{TeamId::team1, 130, false}));
        EXPECT_EQ(s.roundWinner, TeamId::team1);
        EXPECT_EQ(s.statsOf("b1").wrong, 1);
    }
    {
        Driver d = team2Stealing();
        d.tick(20);
        EXPECT_EQ(d.timeUp().lastAward, (Award{TeamId::team1, 130, false})) << "time-up is a failed steal";
    }
}

TEST(RoundEnd, TheHostUncoversTheRestWithoutPoints)
{
    Driver d = team2Stealing();
    d.wrong();
    const GameState before = d.state();
    // Answer 4 is worth 5 points. The award has already been paid from the pot, so uncovering it
    // now must not change pot, stats or team scores.
    const GameState& s = d.correct(4);
    EXPECT_TRUE(s.currentQuestion()->answers[4].revealed);
    EXPECT_EQ(s.pot, before.pot);
    EXPECT_EQ(s.stats, before.stats);
    EXPECT_EQ(s.teams, before.teams);
    EXPECT_EQ(d.correct(4), s) << "an answer already revealed changes nothing";
    EXPECT_EQ(d.correct(9), s) << "no such answer";
}

TEST(NextRound, ScoreboardBetweenRoundsAndGameOverAfterTheLast)
{
    Driver d = team2Stealing();
    d.wrong();
    // The first step only shows the scoreboard and keeps the question index at 0. The second one
    // moves on to question 1 and clears what belonged to the old round.
    const GameState& board = d.next();
    EXPECT_EQ(board.phase, RoundPhase::scoreboard);
    EXPECT_EQ(board.currentQuestionIndex, 0);

    const GameState& s = d.next();
    EXPECT_EQ(s.phase, RoundPhase::faceOff);
    EXPECT_EQ(s.currentQuestionIndex, 1);
    EXPECT_EQ(s.buzzState, BuzzState::open);
    EXPECT_EQ(s.faceOffSeat, 2);
    EXPECT_EQ(s.pot, 0);
    EXPECT_EQ(s.strikes, 0);
    EXPECT_EQ(s.controllingTeam, std::nullopt);
    EXPECT_EQ(s.faceOffWinner, std::nullopt);
    EXPECT_EQ(s.roundWinner, std::nullopt);
    EXPECT_TRUE(s.wrongPlayers.empty());
    EXPECT_TRUE(s.correctPlayers.empty());
    EXPECT_TRUE(s.lastAward.has_value()) << "the last award stays for the scoreboard scenes";
    EXPECT_FALSE(s.stats.empty());
    EXPECT_EQ(s.armedPlayerIds(), (std::vector<std::string>{"a2", "b2"}));

    // The last round goes straight to game over.
    d.buzz("a2");
    // q2 has three answers. The face-off takes the first and play the other two, so the board is
    // cleared and the round ends without a strike.
    d.correct(0);
    d.choose(true);
    d.correct(1);
    const GameState& ended = d.correct(2);
    ASSERT_EQ(ended.phase, RoundPhase::roundEnd);
    const GameState& over = d.next();
    EXPECT_EQ(over.phase, RoundPhase::gameOver);
    EXPECT_TRUE(over.gameOver);
}

TEST(NextRound, FromAnyOtherPhaseSkipsToTheNextRound)
{
    Driver d = team1Playing();
    // Leaving in the middle of play skips the scoreboard and opens the face-off on q2. As q2 is
    // the last question, the same step from its face-off ends the game.
    const GameState& s = d.next();
    EXPECT_EQ(s.phase, RoundPhase::faceOff);
    EXPECT_EQ(s.currentQuestionIndex, 1);
    const GameState& over = d.next();
    EXPECT_EQ(over.phase, RoundPhase::gameOver);
    EXPECT_EQ(over.turnPlayerId, std::nullopt);
}

TEST(NextRound, TheSeatCycleCoversTheLargerTeam)
{
    // Team1 has three players, team2 two: the podium seat runs 1, 2, 3, 1 and the smaller team wraps
    // through its own players.
    GameState s = fixtures::withPlayers(fixtures::lobby({question("1", {9, 1}), question("2", {9, 1}),
                                                         question("3", {9, 1}), question("4", {9, 1})}),
                                        {{"a1", TeamId::team1},
                                         {"a2", TeamId::team1},
                                         {"a3", TeamId::team1},
                                         {"b1", TeamId::team2},
                                         {"b2", TeamId::team2}});
    Driver d(nextState(s, StartGame{}));
    std::vector<std::string> podium;
    std::vector<int> seats;
    // Each step skips from one face-off straight to the next, so four questions give four rounds.
    // At seat 3 team2 has only two players, and (3 - 1) mod 2 = 0 leads back to b1. The highest
    // seat is 3, so seat 1 follows.
    for (int round = 0; round < 4; ++round) {
        podium.push_back(d.state().podiumPlayer(TeamId::team1)->id
                         + d.state().podiumPlayer(TeamId::team2)->id);
        seats.push_back(d.state().faceOffSeat);
        d.next();
    }
    EXPECT_EQ(podium, (std::vector<std::string>{"a1b1", "a2b2", "a3b1", "a1b1"}));
    EXPECT_EQ(seats, (std::vector<int>{1, 2, 3, 1}));
}

TEST(ReplaceQuestion, StartsTheRoundOverOnTheNewQuestion)
{
    Driver d = team1Playing();
    // The miss leaves a strike, a wrong tick and a wrong count in the stats before the question is
    // replaced. The checks can then tell what belongs to the round and is cleared from what
    // belongs to the whole game and stays.
    d.wrong();
    const GameState before = d.state();
    // The event applies in the middle of play although the top answer is already revealed. The
    // podium seat stays the same, so the same pair faces off again.
    const GameState& s = d.apply(ReplaceQuestion{question("new", {50, 30, 20})});
    EXPECT_EQ(s.currentQuestion()->id, "new");
    EXPECT_EQ(s.phase, RoundPhase::faceOff);
    EXPECT_EQ(s.buzzState, BuzzState::open);
    EXPECT_EQ(s.pot, 0);
    EXPECT_EQ(s.strikes, 0);
    EXPECT_EQ(s.controllingTeam, std::nullopt);
    EXPECT_EQ(s.turnPlayerId, std::nullopt);
    EXPECT_TRUE(s.wrongPlayers.empty());
    EXPECT_EQ(s.answerSecondsLeft, 0);
    EXPECT_EQ(s.faceOffSeat, before.faceOffSeat);
    EXPECT_EQ(s.stats, before.stats) << "stats are kept";
    EXPECT_EQ(s.wrongTicks, before.wrongTicks);
    EXPECT_TRUE(s.canChangeQuestion());

    GameState past = d.state();
    // Index 5 is past the last question, so there is no place to put the new one and the state
    // stays as it is.
    past.currentQuestionIndex = 5;
    EXPECT_EQ(nextState(past, ReplaceQuestion{question("x", {1, 1})}), past);
}

TEST(Verdicts, AStaleVerdictLeavesTheStateExactlyAsItWas)
{
    Driver d = team1Playing();
    // The press pauses the clock, which makes the test stricter: a verdict for another turn must
    // not even lift the pause. A turn that is too high is turned down just like one that is too
    // low.
    d.buzz("a2");
    const GameState s = d.state();
    ASSERT_TRUE(s.clockPaused);
    EXPECT_EQ(nextState(s, JudgeCorrect{1, s.answerTurn - 1}), s);
    EXPECT_EQ(nextState(s, JudgeWrong{s.answerTurn - 1, std::nullopt}), s);
    EXPECT_EQ(nextState(s, JudgeWrong{s.answerTurn + 1, std::nullopt}), s);

    // Without a turn a wrong verdict always applies.
    EXPECT_EQ(nextState(s, JudgeWrong{}).strikes, 1);
}

TEST(Verdicts, AnswerTurnGrowsOnPhaseChangesAndClockRestarts)
{
    Driver d = team1Playing();
    int turn = d.state().answerTurn;
    d.tick(4);
    EXPECT_EQ(d.state().answerTurn, turn) << "ticks do not change the turn";
    d.correct(1);
    EXPECT_EQ(d.state().answerTurn, turn + 1) << "the clock restarted for the next player";
    turn = d.state().answerTurn;
    // a2's answer left a full 20 s on the clock and no tick has passed since, so moving on to the
    // next player restarts nothing and the turn stays the same. answerTurn is therefore not a
    // count of players or answers.
    d.correct(2);
    EXPECT_EQ(d.state().answerTurn, turn) << "the clock already stood at full length";
    d.wrong();
    d.wrong();
    d.wrong();
    EXPECT_EQ(d.state().phase, RoundPhase::steal);
}
