/*
 * Plays a scripted six-round game and checks its final scores, its award in each round and the
 * JSON form of each state on the way. The later tests take the event log of the scripted driver
 * and apply it to a fresh engine, which must start from the same questions and rules for the
 * replay to match.
 */
#include <gtest/gtest.h>

#include "game/engine.h"
#include "support/game_fixtures.h"

using namespace zilofa;

TEST(WholeGame, SixRoundsEndWithExactScoresAndStats)
{
    const fixtures::Driver d = fixtures::scriptedGame();
    const GameState& s = d.state();

    EXPECT_EQ(s.phase, RoundPhase::gameOver);
    EXPECT_TRUE(s.gameOver);
    EXPECT_EQ(s.currentQuestionIndex, 5);
    EXPECT_EQ(s.teams.at(TeamId::team1).score, 435);
    EXPECT_EQ(s.teams.at(TeamId::team2).score, 565);
    EXPECT_EQ(s.leadingTeam(), TeamId::team2);
    EXPECT_EQ(s.lastAward, (Award{TeamId::team2, 300, false}));
    EXPECT_EQ(s.wrongTicks, 12);

    // The third numbers add up to 12, the same as `wrongTicks` above.
    const std::map<std::string, PlayerStats> stats{
        {"a1", {216, 6, 0}}, {"a2", {100, 5, 2}}, {"a3", {135, 3, 1}},
        {"b1", {160, 3, 3}}, {"b2", {249, 3, 4}}, {"b3", {140, 4, 2}},
    };
    EXPECT_EQ(s.stats, stats);
    EXPECT_EQ(s.starOf(TeamId::team1)->id, "a1");
    // b3 is the star with 140 points against b2's 249, so points alone do not decide; b3 leads its
    // team in the second number, 4 against 3.
    EXPECT_EQ(s.starOf(TeamId::team2)->id, "b3");

    // Every player's points add up to the multiplied answers he found, never more than the teams won
    // plus what the steals took.
    int total = 0;
    for (const auto& [id, st] : s.stats) total += st.points;
    EXPECT_EQ(total, 1000);
}

TEST(WholeGame, TheRoundsGoThroughTheExpectedAwards)
{
    // Replay the log and collect each round's award as it is given.
    const fixtures::Driver scripted = fixtures::scriptedGame();
    GameEngine engine(fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()));
    std::vector<Award> awards;
    bool restarted = false;
    for (const auto& e : scripted.log()) {
        const RoundPhase before = engine.state().phase;
        const GameState& s = engine.apply(e);
        // Only the step into `roundEnd` counts, so further events in that phase do not add the
        // same award twice.
        if (s.phase == RoundPhase::roundEnd && before != RoundPhase::roundEnd) awards.push_back(*s.lastAward);
        restarted = restarted || s.faceOffFailed;
    }
    EXPECT_EQ(engine.state(), scripted.state()) << "the engine is deterministic";
    EXPECT_TRUE(restarted);
    // Team1's 95, 140 and 200 make its 435 points; team2's 95, 170 and 300 make 565.
    const std::vector<Award> expected{{TeamId::team1, 95, false},  {TeamId::team2, 95, false},
                                      {TeamId::team1, 140, true},  {TeamId::team2, 170, false},
                                      {TeamId::team1, 200, false}, {TeamId::team2, 300, false}};
    EXPECT_EQ(awards, expected);
}

TEST(WholeGame, EveryStateOfTheGameSurvivesTheWire)
{
    const fixtures::Driver scripted = fixtures::scriptedGame();
    GameEngine engine(fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()));
    for (const auto& e : scripted.log()) {
        const GameState& s = engine.apply(e);
        ASSERT_EQ(GameState::fromJson(Json::parse(s.toJson().dump())), s);
        const GameState masked = s.maskedForPlayers();
        // The masked state is compared with itself, since masking may hide parts of `s`.
        ASSERT_EQ(GameState::fromJson(masked.toJson()), masked);
    }
}
