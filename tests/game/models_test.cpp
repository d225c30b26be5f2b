/*
 * Checks what GameState computes from its own fields, from the current question and the round's
 * multiplier to the podium player, the armed players and the copy masked for players. The tests
 * start from a fixture and then write fields straight into the state instead of sending game
 * events, so they can set up odd combinations and out-of-range numbers directly. Where a result
 * depends on the phase or the buzzer, a table steps through the values while the other fields stay
 * fixed, which shows what decides the answer.
 */
#include <limits>

#include <gtest/gtest.h>

#include "game/models.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::question;

namespace {

// The lobby has no players, and the tests on seats and armed players rely on that. The rules list
// the multiplier for each round, then strikes, answer seconds and choice seconds, so a normal
// answer window here is 20.
GameState twoQuestions()
{
    return fixtures::lobby({question("q1", {30, 20}), question("q2", {50, 10})},
                           GameRules{{1, 2, 3}, 3, 20, 5});
}

std::vector<std::string> ids(const std::vector<const Player*>& players)
{
    std::vector<std::string> out;
    for (const Player* p : players) out.push_back(p->id);
    return out;
}

} // namespace

TEST(GameStateDerived, CurrentQuestionAndItsAnswers)
{
    GameState s = twoQuestions();
    ASSERT_NE(s.currentQuestion(), nullptr);
    EXPECT_EQ(s.currentQuestion()->id, "q1");
    EXPECT_EQ(s.hiddenAnswers(), (std::vector<int>{0, 1}));
    s.questions[0].answers[0].revealed = true;
    EXPECT_EQ(s.hiddenAnswers(), (std::vector<int>{1}));
    EXPECT_FALSE(s.canChangeQuestion()) << "an answer is revealed";

    // Past the end there is no current question.
    s.currentQuestionIndex = 2;
    EXPECT_EQ(s.currentQuestion(), nullptr);
    EXPECT_TRUE(s.hiddenAnswers().empty());
    EXPECT_FALSE(s.canChangeQuestion());
    // Index 2 is past both questions but still inside {1, 2, 3}, so the third entry applies. The
    // multiplier depends on the rules alone and does not need a current question.
    EXPECT_EQ(s.multiplier(), 3);
    s.currentQuestionIndex = -1;
    EXPECT_EQ(s.currentQuestion(), nullptr);
}

TEST(GameStateDerived, Multipliers)
{
    struct Case {
        std::vector<int> list;
        int index;
        int expected;
    };
    // An index outside the list on either side takes the last entry, so 7 and -1 both give 3. An
    // empty list gives 1, which leaves points as they are.
    const Case cases[] = {
        {{1, 2, 3}, 0, 1}, {{1, 2, 3}, 2, 3}, {{1, 2, 3}, 7, 3}, {{1, 2, 3}, -1, 3}, {{}, 0, 1}, {{}, 4, 1},
    };
    for (const auto& c : cases) {
        const GameState s({}, {}, GameRules{c.list, 3, 10, 5});
        EXPECT_EQ(s.multiplierAt(c.index), c.expected) << "index " << c.index << " of " << c.list.size();
    }

    GameState s({}, {}, GameRules{{1, 1, 2, 2, 2, 3}, 3, 10, 5});
    // Round 0 counts as a change because no round comes before it. Round 6 lies past the six
    // entries and takes the last one, 3, the same as round 5, so nothing changes there.
    const bool changedAt[] = {true, false, true, false, false, true, false};
    for (int i = 0; i < 7; ++i) {
        s.currentQuestionIndex = i;
        EXPECT_EQ(s.multiplierChanged(), changedAt[i]) << "round " << i;
    }
}

TEST(GameStateDerived, AnswerWindowIsTenInTheFaceOffOnly)
{
    GameState s = twoQuestions();
    // The face-off phases give 10 although the rules say 20, so changing the answer seconds in the
    // rules must not move the face-off window.
    const std::pair<RoundPhase, int> cases[] = {{RoundPhase::faceOff, 10},
                                                {RoundPhase::faceOffSecond, 10},
                                                {RoundPhase::play, 20},
                                                {RoundPhase::steal, 20},
                                                {RoundPhase::playOrPass, 20}};
    for (const auto& [phase, seconds] : cases) {
        s.phase = phase;
        EXPECT_EQ(s.answerWindowSeconds(), seconds) << phaseName(phase);
    }
}

TEST(GameStateDerived, TeamsByPhase)
{
    GameState s = twoQuestions();
    // Each phase takes its team from a different field: the face-off from faceOffTeam, the choice
    // from faceOffWinner, play from controllingTeam. In the steal it is the opponent of the
    // controlling team, here team2.
    s.controllingTeam = TeamId::team1;
    s.faceOffTeam = TeamId::team2;
    s.faceOffWinner = TeamId::team1;
    struct Case {
        RoundPhase phase;
        std::optional<TeamId> active;
        std::optional<TeamId> stealing;
    };
    const Case cases[] = {
        {RoundPhase::faceOff, TeamId::team2, std::nullopt},
        {RoundPhase::faceOffSecond, TeamId::team2, std::nullopt},
        {RoundPhase::playOrPass, TeamId::team1, std::nullopt},
        {RoundPhase::play, TeamId::team1, std::nullopt},
        {RoundPhase::steal, TeamId::team2, TeamId::team2},
        {RoundPhase::roundEnd, std::nullopt, std::nullopt},
        {RoundPhase::gameOver, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        s.phase = c.phase;
        EXPECT_EQ(s.activeTeam(), c.active) << phaseName(c.phase);
        EXPECT_EQ(s.stealingTeam(), c.stealing) << phaseName(c.phase);
    }

    // The phase is still gameOver after the loop above, so these results come from the buzzer's
    // lock and not from the phase.
    const std::pair<BuzzState, std::optional<TeamId>> buzzes[] = {{BuzzState::open, std::nullopt},
                                                                  {BuzzState::lockedTeam1, TeamId::team1},
                                                                  {BuzzState::lockedTeam2, TeamId::team2},
                                                                  {BuzzState::closed, std::nullopt}};
    for (const auto& [buzz, team] : buzzes) {
        s.buzzState = buzz;
        EXPECT_EQ(s.buzzedTeam(), team) << toWire(buzz);
    }
}

TEST(GameStateDerived, LeadingTeamCountsAMissingTeamAsZero)
{
    GameState s = twoQuestions();
    // Equal scores have no leader. After the erase below, team2 has no entry and counts as 0,
    // which still beats team1's -3.
    EXPECT_EQ(s.leadingTeam(), std::nullopt);
    s.teams[TeamId::team2].score = 5;
    EXPECT_EQ(s.leadingTeam(), TeamId::team2);
    s.teams.erase(TeamId::team2);
    s.teams[TeamId::team1].score = -3;
    EXPECT_EQ(s.leadingTeam(), TeamId::team2);
}

TEST(GameStateDerived, PlayersAndSeats)
{
    GameState s = twoQuestions();
    // The highest seat never drops below 1 here, even with nobody seated.
    EXPECT_EQ(s.maxSeat(), 1);
    EXPECT_EQ(s.podiumPlayer(TeamId::team1), nullptr);
    EXPECT_TRUE(s.armedPlayerIds().empty()) << "no players, buzzer open";

    s = fixtures::withPlayers(s, {{"x", TeamId::team1}, {"y", TeamId::team2}, {"z", TeamId::team1}});
    // Seats are counted within a team: x and z take seats 1 and 2 of team1 and y takes seat 1 of
    // team2, so three players give a highest seat of 2.
    EXPECT_EQ(s.maxSeat(), 2);
    EXPECT_EQ(ids(s.playersOf(TeamId::team1)), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(s.player("y")->teamId, TeamId::team2);
    EXPECT_EQ(s.player("nobody"), nullptr);
    EXPECT_EQ(s.statsOf("x"), PlayerStats{});
    s.stats["x"] = {30, 1, 0};
    EXPECT_EQ(s.statsOf("x"), (PlayerStats{30, 1, 0}));
}

TEST(GameStateDerived, PodiumPlayer)
{
    const GameState base = fixtures::withPlayers(
        twoQuestions(),
        {{"p1", TeamId::team1}, {"p2", TeamId::team1}, {"p3", TeamId::team1}, {"o1", TeamId::team2}});
    struct Case {
        const char* name;
        int faceOffSeat;
        std::vector<std::string> away;
        std::string expected;
    };
    // Without a matching seat number the position is (seat - 1) modulo the team size, kept
    // non-negative. Seat 5 of three gives 4 mod 3 = 1, so p2; seat 0 gives -1, which wraps to 2,
    // so p3. From there the walk goes forward past players who are away. For the lowest int, seat
    // - 1 does not fit an int, so the arithmetic must avoid that overflow.
    const Case cases[] = {
        {"seat 1", 1, {}, "p1"},
        {"seat 3", 3, {}, "p3"},
        {"seat 5 wraps to position 1", 5, {}, "p2"},
        {"seat 0 wraps to the last", 0, {}, "p3"},
        {"away nominal gives the next", 2, {"p2"}, "p3"},
        {"walk wraps around", 3, {"p3"}, "p1"},
        {"two away", 2, {"p2", "p3"}, "p1"},
        {"whole team away keeps the nominal", 2, {"p1", "p2", "p3"}, "p2"},
        // A state from the network may carry any seat; the ends of the int wrap like any other.
        {"lowest int seat", std::numeric_limits<int>::min(), {}, "p1"},
        {"highest int seat", std::numeric_limits<int>::max(), {}, "p1"},
    };
    for (const auto& c : cases) {
        GameState s = base;
        s.faceOffSeat = c.faceOffSeat;
        for (auto& p : s.players)
            if (std::find(c.away.begin(), c.away.end(), p.id) != c.away.end()) p.connected = false;
        ASSERT_NE(s.podiumPlayer(TeamId::team1), nullptr) << c.name;
        EXPECT_EQ(s.podiumPlayer(TeamId::team1)->id, c.expected) << c.name;
    }

    // A seat number that matches a player wins over the list position (the last such player).
    GameState s = base;
    // With these two changes all three team1 players sit on seat 2. By position the answer would
    // be p2, but the last matching player, p3, is taken.
    s.players[0].seat = 2;
    s.players[2].seat = 2;
    s.faceOffSeat = 2;
    EXPECT_EQ(s.podiumPlayer(TeamId::team1)->id, "p3");
}

TEST(GameStateDerived, ArmedPlayersAndMarks)
{
    GameState s = fixtures::startedGame({question("q1", {30, 20})});
    struct Case {
        const char* name;
        RoundPhase phase;
        BuzzState buzz;
        std::vector<std::string> armed;
    };
    // The turn player stays a2 in every case, so the results show which phases ignore it. The
    // second try arms the podium player of faceOffTeam, the choice that of faceOffWinner. Play and
    // steal arm the turn player whatever the team, which is why a2 of team1 is armed even in the
    // steal.
    s.faceOffTeam = TeamId::team2;
    s.faceOffWinner = TeamId::team1;
    s.turnPlayerId = "a2";
    const Case cases[] = {
        {"face-off open", RoundPhase::faceOff, BuzzState::open, {"a1", "b1"}},
        {"face-off locked", RoundPhase::faceOff, BuzzState::lockedTeam1, {}},
        {"second try", RoundPhase::faceOffSecond, BuzzState::closed, {"b1"}},
        {"choice", RoundPhase::playOrPass, BuzzState::closed, {"a1"}},
        {"play", RoundPhase::play, BuzzState::closed, {"a2"}},
        {"steal", RoundPhase::steal, BuzzState::closed, {"a2"}},
        {"round end", RoundPhase::roundEnd, BuzzState::closed, {}},
        {"scoreboard", RoundPhase::scoreboard, BuzzState::closed, {}},
        {"game over", RoundPhase::gameOver, BuzzState::closed, {}},
    };
    for (const auto& c : cases) {
        s.phase = c.phase;
        s.buzzState = c.buzz;
        EXPECT_EQ(s.armedPlayerIds(), c.armed) << c.name;
    }

    s.phase = RoundPhase::play;
    // The lists overlap on purpose to fix the order of the marks. a2 has buzzed and is also listed
    // as wrong, and buzzed wins; b2 is both wrong and correct, and wrong wins.
    s.buzzedPlayerId = "a2";
    s.wrongPlayers = {"a2", "b2"};
    s.correctPlayers = {"b2", "b3"};
    s.turnPlayerId = "a3";
    const std::pair<std::optional<std::string>, PlayerMark> marks[] = {
        {std::nullopt, PlayerMark::idle}, {"a2", PlayerMark::buzzed}, {"b2", PlayerMark::wrong},
        {"b3", PlayerMark::correct},      {"a3", PlayerMark::armed},  {"a1", PlayerMark::idle},
    };
    for (const auto& [id, mark] : marks) EXPECT_EQ(s.markFor(id), mark) << id.value_or("none");
}

TEST(GameStateDerived, StarOfATeam)
{
    GameState s = fixtures::startedGame({question("q1", {30, 20})});
    EXPECT_EQ(s.starOf(TeamId::team1), nullptr) << "nobody answered";
    struct Case {
        const char* name;
        std::map<std::string, PlayerStats> stats;
        std::string star;
    };
    // Stats hold points, correct answers and wrong answers, but correct answers are compared
    // first: 2 correct with 40 points beats 1 correct with 90. The last row needs a plain
    // comparison of the wrong counts, because subtracting the lowest int from 0 would overflow.
    const Case cases[] = {
        {"more correct wins", {{"a1", {90, 1, 0}}, {"a2", {40, 2, 3}}}, "a2"},
        {"then more points", {{"a1", {40, 2, 0}}, {"a3", {60, 2, 5}}}, "a3"},
        {"then fewer wrong", {{"a2", {40, 2, 1}}, {"a3", {40, 2, 0}}}, "a3"},
        {"then the lower seat", {{"a3", {40, 2, 1}}, {"a2", {40, 2, 1}}}, "a2"},
        {"wrong answers alone never make a star", {{"a1", {0, 0, 4}}, {"a3", {10, 1, 0}}}, "a3"},
        {"fewer wrong at the int's end", {{"a2", {40, 2, 0}}, {"a3", {40, 2, std::numeric_limits<int>::min()}}}, "a3"},
    };
    for (const auto& c : cases) {
        // The whole map is replaced, so only the players named in the case have stats and nothing
        // carries over from the case before.
        s.stats = c.stats;
        ASSERT_NE(s.starOf(TeamId::team1), nullptr) << c.name;
        EXPECT_EQ(s.starOf(TeamId::team1)->id, c.star) << c.name;
    }
}

TEST(GameStateDerived, MaskingHidesEverythingPlayersMustNotSee)
{
    GameState s = fixtures::lobby({question("q1", {30, 20}), question("q2", {50, 10})});
    s.questions[0].answers[0].revealed = true;
    s.questions[0].isRead = true;
    s.pot = 30;

    const GameState m = s.maskedForPlayers();
    ASSERT_EQ(m.questions.size(), 2u);
    for (const auto& q : m.questions) {
        EXPECT_EQ(q.text, "");
        EXPECT_EQ(q.textEn, std::nullopt);
        EXPECT_EQ(q.category, "know");
    }
    EXPECT_EQ(m.questions[0].id, "q1");
    EXPECT_TRUE(m.questions[0].isRead);
    ASSERT_EQ(m.questions[0].answers.size(), 2u);
    EXPECT_EQ(m.questions[0].answers[0], s.questions[0].answers[0]) << "a revealed answer stays whole";
    // A hidden answer becomes a blank but keeps its slot, so players can still see that the board
    // has two answers without learning the text or the points.
    EXPECT_EQ(m.questions[0].answers[1], (Answer{"", std::nullopt, 0, false}));
    EXPECT_TRUE(m.questions[1].answers.empty()) << "other rounds carry no answers";

    // Everything else is untouched.
    GameState back = m;
    // With the original questions put back, the masked copy must equal the source. This catches
    // masking that touches any other compared field, such as the pot of 30.
    back.questions = s.questions;
    EXPECT_EQ(back, s);
}
