/*
 * Turns the difference between two game states into short text and compares it with what a viewer
 * should be told. `changesBetween` yields a list of variant entries, `Describe` renders one entry,
 * and `describe` joins them with commas, so a single string comparison checks content, order and
 * the absence of extra entries. The largest test replays a recorded event log and expects one line
 * of text per event. Others build small before-and-after pairs for the lobby, masked states, a
 * replaced question, equal states and countdown ticks. The earlier state has to be copied before
 * the driver takes its next event, or there is nothing left to compare with.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "game/changes.h"
#include "game/engine.h"
#include "support/game_fixtures.h"

using namespace zilofa;

namespace {

// An absent team becomes "-", so an entry without a team still prints a visible placeholder. A
// value other than `team1` prints as "T2".
std::string team(std::optional<TeamId> t)
{
    if (!t) return "-";
    return *t == TeamId::team1 ? "T1" : "T2";
}

// One short line per change, the way a viewer would say it.
struct Describe {
    std::string operator()(const MatchStarted&) const { return "match"; }
    std::string operator()(const RoundStarted& c) const
    {
        // The index counts from zero and the text from one: index 1 with multiplier 1 reads "round
        // 2 x1".
        return "round " + std::to_string(c.index + 1) + " x" + std::to_string(c.multiplier);
    }
    std::string operator()(const QuestionReplaced&) const { return "question replaced"; }
    std::string operator()(const PhaseMoved& c) const
    {
        return "phase " + std::string(phaseName(c.from)) + ">" + std::string(phaseName(c.to));
    }
    std::string operator()(const BuzzedIn& c) const { return "buzz " + c.playerId; }
    std::string operator()(const FaceOffRestarted& c) const
    {
        return "restart " + std::to_string(c.restarts);
    }
    std::string operator()(const FaceOffWon& c) const { return "faceoff " + team(c.team); }
    std::string operator()(const ControlChosen& c) const
    {
        // `played` is true when the team keeps the round and false when it passes. The team named
        // is the one that ends up in control: after T1 wins the second face-off and passes, the
        // line reads "pass T2".
        return std::string(c.played ? "play " : "pass ") + team(c.team);
    }
    std::string operator()(const AnswerRevealed& c) const
    {
        // The index is the zero-based position of the answer, and the points are its value before
        // the round multiplier. In round 3 (x2) the last reveal reads "reveal 3 15 T1" and the pot
        // grows by 15, from 55 to 70, not by 30.
        return "reveal " + std::to_string(c.index) + " " + std::to_string(c.points) + " " + team(c.team);
    }
    std::string operator()(const AnswerWrong&) const { return "wrong"; }
    std::string operator()(const StrikeAdded& c) const { return "strike " + std::to_string(c.strikes); }
    std::string operator()(const StrikesCleared&) const { return "strikes cleared"; }
    std::string operator()(const LastChanceStarted& c) const
    {
        // The target is optional; "last chance -" means the scan has no answer to land on, while
        // "last chance 3" names a zero-based answer index.
        return "last chance "
               + (c.lastChance.target ? std::to_string(*c.lastChance.target) : std::string("-"));
    }
    std::string operator()(const LastChanceEnded&) const { return "last chance over"; }
    std::string operator()(const AwardGiven& c) const
    {
        // Award points already include the multiplier: a pot of 70 in round 3 (x2) reads "award T1
        // 140 after-steal". The two suffixes are independent flags and add nothing when false.
        return "award " + team(c.award.teamId) + " " + std::to_string(c.award.points)
               + (c.swept ? " swept" : "") + (c.afterSteal ? " after-steal" : "");
    }
    std::string operator()(const StealSettled& c) const
    {
        // The team here is the one that tried to steal, not the one that gets the points. In round
        // 4 "steal failed T1" stands beside "award T2 170 after-steal".
        return std::string("steal ") + (c.won ? "won " : "failed ") + team(c.team);
    }
    std::string operator()(const ScoreChanged& c) const
    {
        // `to` is the new total and not the amount added: T1 has 95 from round 1, wins 140 in
        // round 3, and the line says 235.
        return "score " + team(c.team) + " " + std::to_string(c.to);
    }
    std::string operator()(const PotChanged& c) const { return "pot " + std::to_string(c.to); }
    // `to` is empty when nobody holds the turn any more, as at the end of a round, and then prints
    // "-".
    std::string operator()(const TurnMoved& c) const { return "turn " + c.to.value_or("-"); }
    // This is separate from the player whose turn it is. A correct answer during play moves the
    // turn from a2 to a3 without a "new turn", while going from `roundEnd` to `scoreboard` gives a
    // "new turn" with no player named.
    std::string operator()(const AnswerTurnMoved&) const { return "new turn"; }
    std::string operator()(const CountdownChanged& c) const
    {
        // Both clocks are printed even if one of them moved, answer seconds first. "clock 0/12" is
        // a team choosing between play and pass, "clock 10/0" a player answering.
        return "clock " + std::to_string(c.answerSecondsLeft) + "/" + std::to_string(c.choiceSecondsLeft);
    }
    std::string operator()(const ClockPauseChanged& c) const { return c.paused ? "paused" : "unpaused"; }
    std::string operator()(const PlayerAdded& c) const { return "joined " + c.playerId + " " + team(c.team); }
    std::string operator()(const PlayerRemoved& c) const { return "left " + c.playerId; }
    std::string operator()(const PlayerConnectionChanged& c) const
    {
        return (c.connected ? "back " : "gone ") + c.playerId;
    }
    std::string operator()(const PlayerTeamChanged& c) const
    {
        return "moved " + c.playerId + " " + team(c.to);
    }
    std::string operator()(const PlayerUpdated& c) const { return "updated " + c.playerId; }
    std::string operator()(const SeatsChanged& c) const { return "seats " + team(c.team); }
    std::string operator()(const TeamConnectionChanged& c) const
    {
        return std::string(c.connected ? "team on " : "team off ") + team(c.team);
    }
    std::string operator()(const GameEnded&) const { return "game over"; }
    // Stands for differences that have no entry of their own. It carries no data here, so the text
    // says that something else differs but not what.
    std::string operator()(const DetailsChanged&) const { return "details"; }
};

std::string describe(const GameChanges& changes)
{
    // Keeps the order of the list, which makes the order of entries part of what the tests check.
    // An empty list gives an empty string.
    std::string out;
    for (const GameChange& c : changes) {
        if (!out.empty()) out += ", ";
        // `std::visit` needs a callable overload for each alternative of the variant, so a new
        // kind of change must get its own line in `Describe` before this compiles.
        out += std::visit(Describe{}, c);
    }
    return out;
}

// What each event of the scripted game changes, one line per event, as a viewer would tell it ("details"
// is the rules' own bookkeeping: buzz locks, who already answered, the players' stats).
constexpr const char* scriptedGameChanges = R"(buzz a1, new turn, clock 10/0, details
phase faceOff>playOrPass, faceoff T1, reveal 0 40 T1, pot 40, turn a1, new turn, clock 0/12, details
phase playOrPass>play, play T1, turn a2, new turn, clock 10/0, details
reveal 1 25 T1, pot 65, turn a3, details
reveal 2 15 T1, pot 80, turn a1, details
reveal 3 10 T1, pot 90, turn a2, details
phase play>roundEnd, reveal 4 5 T1, award T1 95 swept, score T1 95, pot 95, turn -, new turn, clock 0/0, details
phase roundEnd>scoreboard, new turn
round 2 x1, phase scoreboard>faceOff, pot 0, new turn, details
buzz b2, new turn, clock 10/0, details
phase faceOff>faceOffSecond, wrong, new turn, details
phase faceOffSecond>faceOff, restart 1, wrong, new turn, clock 0/0, details
buzz a3, new turn, clock 10/0, details
phase faceOff>faceOffSecond, reveal 1 30 T1, pot 30, new turn, details
phase faceOffSecond>playOrPass, faceoff T1, reveal 2 20 T2, pot 50, turn a3, new turn, clock 0/12, details
phase playOrPass>play, pass T2, turn b1, new turn, clock 10/0, details
wrong, strike 1, turn b2, details
reveal 0 35 T2, pot 85, turn b3, details
wrong, strike 2, turn b1, details
phase play>roundEnd, reveal 3 10 T2, award T2 95 swept, score T2 95, pot 95, turn -, new turn, clock 0/0, details
phase roundEnd>scoreboard, new turn
round 3 x2, phase scoreboard>faceOff, strikes cleared, pot 0, new turn, details
buzz b1, new turn, clock 10/0, details
phase faceOff>playOrPass, faceoff T2, reveal 0 30 T2, pot 30, turn b1, new turn, clock 0/12, details
phase playOrPass>play, play T2, turn b2, new turn, clock 10/0, details
wrong, strike 1, turn b3, details
reveal 1 25 T2, pot 55, turn b1, details
wrong, strike 2, turn b2, details
clock 9/0
clock 8/0
clock 7/0
clock 6/0
clock 5/0
clock 4/0
clock 3/0
clock 2/0
clock 1/0
clock 0/0
phase play>steal, wrong, strike 3, turn a1, new turn, clock 10/0, details
last chance 3, paused
phase steal>roundEnd, reveal 3 15 T1, last chance over, award T1 140 after-steal, steal won T1, score T1 235, pot 70, turn -, new turn, clock 0/0, unpaused, details
phase roundEnd>scoreboard, new turn
round 4 x2, phase scoreboard>faceOff, strikes cleared, pot 0, new turn, details
buzz a2, new turn, clock 10/0, details
phase faceOff>faceOffSecond, reveal 2 15 T1, pot 15, new turn, details
phase faceOffSecond>playOrPass, faceoff T2, reveal 0 50 T2, pot 65, turn b2, new turn, clock 0/12, details
phase playOrPass>play, play T2, turn b3, new turn, clock 10/0, details
reveal 1 20 T2, pot 85, turn b1, details
wrong, strike 1, turn b2, details
wrong, strike 2, turn b3, details
phase play>steal, wrong, strike 3, turn a2, new turn, details
last chance -, paused
phase steal>roundEnd, wrong, last chance over, award T2 170 after-steal, steal failed T1, score T2 265, turn -, new turn, clock 0/0, unpaused, details
phase roundEnd>scoreboard, new turn
round 5 x2, phase scoreboard>faceOff, strikes cleared, pot 0, new turn, details
buzz a3, new turn, clock 10/0, details
phase faceOff>playOrPass, faceoff T1, reveal 0 45 T1, pot 45, turn a3, new turn, clock 0/12, details
phase playOrPass>play, play T1, turn a1, new turn, clock 10/0, details
reveal 1 25 T1, pot 70, turn a2, details
reveal 2 15 T1, pot 85, turn a3, details
wrong, strike 1, turn a1, details
reveal 3 10 T1, pot 95, turn a2, details
phase play>roundEnd, reveal 4 5 T1, award T1 200 swept, score T1 435, pot 100, turn -, new turn, clock 0/0, details
phase roundEnd>scoreboard, new turn
round 6 x3, phase scoreboard>faceOff, strikes cleared, pot 0, new turn, details
buzz b1, new turn, clock 10/0, details
phase faceOff>faceOffSecond, reveal 1 30 T2, pot 30, new turn, details
phase faceOffSecond>playOrPass, faceoff T2, reveal 2 22 T1, pot 52, turn b1, new turn, clock 0/12, details
phase playOrPass>play, play T2, turn b2, new turn, clock 10/0, details
reveal 0 38 T2, pot 90, turn b3, details
phase play>roundEnd, reveal 3 10 T2, award T2 300 swept, score T2 565, pot 100, turn -, new turn, clock 0/0, details
phase roundEnd>gameOver, new turn, game over)";

// Splits on newlines without keeping them. The raw string opens directly with the first event and
// closes directly after the last, because a line break at the front would add an empty line and
// shift the later ones against the log.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

} // namespace

TEST(Changes, EveryEventOfTheScriptedGameNamesWhatAViewerSees)
{
    const fixtures::Driver scripted = fixtures::scriptedGame();
    // The log is applied a second time to a newly started game, which gives access to the state on
    // both sides of an event. The lines can match only if this start agrees with the one the log
    // was recorded from.
    fixtures::Driver replay(fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()));
    const std::vector<std::string> expected = lines(scriptedGameChanges);
    // Stops the test here on a mismatch, since the loop uses the same index for both lists and
    // would otherwise read past the end of a shorter log.
    ASSERT_EQ(expected.size(), scripted.log().size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Held by value, so that it keeps the old state while `apply` moves the driver on.
        const GameState before = replay.state();
        replay.apply(scripted.log()[i]);
        EXPECT_EQ(describe(changesBetween(before, replay.state())), expected[i]) << "event " << i;
    }
}

TEST(Changes, TheLobbyNamesJoinsMovesSeatsAndConnections)
{
    using fixtures::lobby;
    // The three states build on one another: nobody, then a and b in team 1, then c alone in team
    // 2. With c alone there, a single departure is enough to switch team 2 off.
    const GameState empty = lobby(fixtures::sixQuestions());
    const GameState two = fixtures::withPlayers(empty, {{"a", TeamId::team1}, {"b", TeamId::team1}});
    const GameState three = fixtures::withPlayers(two, {{"c", TeamId::team2}});

    struct Case {
        const char* name;
        GameState before;
        GameEvent event;
        // The whole rendered list, so a case also fails when an additional change is reported.
        std::string expected;
    };
    // Joining with an id that is already present counts as an update, which is why the second case
    // expects "updated a" and no "joined". The first join yields two entries because the team
    // becomes connected with its first player.
    const Case cases[] = {
        {"first join connects the team", empty, PlayerJoined{"a", "a", TeamId::team1, {}},
         "joined a T1, team on T1"},
        {"a new name or avatar", two, PlayerJoined{"a", "علي", TeamId::team1, {3, 4, 5}}, "updated a"},
        {"moving to the other team", three, PlayerMoved{"b", TeamId::team2}, "moved b T2"},
        {"reordering a team", two, ReseatPlayers{{"b", "a"}}, "seats T1"},
        // The remaining player takes seat 1, but the order of those who stay is unchanged.
        {"a departure in the lobby", two, PlayerLeft{"a"}, "left a"},
        {"the last player of a team leaves", three, PlayerLeft{"c"}, "left c, team off T2"},
    };
    // Each case applies its event once to its own starting state, so the cases don't depend on
    // their order.
    for (const Case& c : cases)
        EXPECT_EQ(describe(changesBetween(c.before, nextState(c.before, c.event))), c.expected) << c.name;

    // During a match a player who goes away keeps his seat and is marked gone, then back.
    const GameState started = fixtures::startedGame(fixtures::sixQuestions());
    // Unlike the lobby departures above, this expects neither "left" nor "team off": the record of
    // a2 stays, and the rest of team 1 is still connected.
    const GameState gone = nextState(started, PlayerLeft{"a2"});
    EXPECT_EQ(describe(changesBetween(started, gone)), "gone a2");
    EXPECT_EQ(describe(changesBetween(gone, nextState(gone, PlayerJoined{"a2", "a2", TeamId::team1, {}}))),
              "back a2");
}

TEST(Changes, MaskedStatesNameTheSameRevealsAsTheHostsOwn)
{
    fixtures::Driver d(fixtures::startedGame(fixtures::sixQuestions()));
    d.buzz("a1");
    // Taken after the buzz, so that the comparison covers the verdict alone.
    const GameState before = d.state();
    d.correct(2);
    const auto hosts = changesBetween(before, d.state());
    // Both sides are masked. Comparing a masked state with an unmasked one would also report the
    // differences made by the masking itself.
    const auto players = changesBetween(before.maskedForPlayers(), d.state().maskedForPlayers());
    EXPECT_EQ(describe(players), describe(hosts));
    const auto* reveal = findChange<AnswerRevealed>(players);
    // `findChange` gives a pointer, and the check must stop the test before the pointer is read
    // below.
    ASSERT_NE(reveal, nullptr);
    // Equal descriptions alone would also pass if both lists were wrong in the same way, so the
    // values are pinned: answer 2, 15 points, team 1.
    EXPECT_EQ(*reveal, (AnswerRevealed{2, 15, TeamId::team1}));
}

TEST(Changes, AReplacedQuestionIsNotARevealOrANewRound)
{
    const GameState started = fixtures::startedGame(fixtures::sixQuestions());
    // The new question differs in text and in its number of answers, yet the list must hold a
    // single entry, without reveals or a round start.
    const GameState replaced = nextState(started, ReplaceQuestion{fixtures::question("x", {50, 30, 20})});
    EXPECT_EQ(describe(changesBetween(started, replaced)), "question replaced");
}

TEST(Changes, TheListIsEmptyExactlyWhenTheStatesAreEqual)
{
    // Every pair of states the scripted game passes through, including a state with itself.
    const fixtures::Driver scripted = fixtures::scriptedGame();
    fixtures::Driver replay(fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()));
    // Begins with the state before the first event, so the list is one longer than the log.
    std::vector<GameState> states{replay.state()};
    for (const GameEvent& e : scripted.log()) states.push_back(replay.apply(e));
    // The steps of 3 and 5 sample the pairs to keep the number of comparisons down. Indexes meet
    // at multiples of 15, such as 0 and 15, which covers a state compared with itself, and pairs
    // occur with the later state on either side.
    for (std::size_t i = 0; i < states.size(); i += 3) {
        for (std::size_t j = 0; j < states.size(); j += 5) {
            EXPECT_EQ(changesBetween(states[i], states[j]).empty(), states[i] == states[j]) << i << " " << j;
        }
    }
    // A difference no viewer names is still reported.
    GameState other = states[0];
    // Changes one field that has no entry of its own, so the result must be the catch-all and not
    // an empty list.
    other.faceOffLeaderPoints += 1;
    EXPECT_EQ(describe(changesBetween(states[0], other)), "details");
}

TEST(Changes, OnlyACountdownTickIsTheClockAlone)
{
    fixtures::Driver d(fixtures::startedGame(fixtures::sixQuestions()));
    d.buzz("a1");
    const GameState before = d.state();
    // `before` stays at the moment after the buzz. The tick is measured alone here, while the next
    // check spans the tick and the verdict together, so a clock change mixed with others must not
    // qualify.
    EXPECT_TRUE(onlyCountdownChanged(changesBetween(before, d.tick())));
    EXPECT_FALSE(onlyCountdownChanged(changesBetween(before, d.correct(0))));
    // An empty list isn't a countdown tick, so a caller can't use this check to mean "nothing
    // important changed".
    EXPECT_FALSE(onlyCountdownChanged({}));
}
