/*
 * Covers who sits where, who counts as connected and when a match accepts presses. The tests apply
 * events to states through `nextState` and compare the result, often as a whole state, so an
 * ignored event has to leave every compared field alone. The central distinction is whether the
 * match has started: before it a departure deletes the player, after it the player is kept and
 * marked as disconnected. Some tests set fields by hand to reach a situation directly, and those
 * fields have to agree with one another.
 */
#include <gtest/gtest.h>

#include "game/engine.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::question;

namespace {

// Reduces a player to the three values the seating tests care about, so that names, avatars and
// connections don't have to be spelled out.
struct Seat {
    std::string id;
    TeamId team;
    int seat;
    bool operator==(const Seat&) const = default;
};

// Lets GoogleTest print a mismatch as id/team/seat instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Seat& s)
{
    return out << s.id << "/" << toWire(s.team) << "/" << s.seat;
}

// Keeps the order of the player list, so a comparison checks that order as well as the seat
// numbers.
std::vector<Seat> seats(const GameState& s)
{
    std::vector<Seat> out;
    for (const auto& p : s.players) out.push_back({p.id, p.teamId, p.seat});
    return out;
}

// Y stands between the two players of team 1, which keeps list position and seat apart: Z is third
// in the list but has seat 2.
GameState xyz()
{
    return fixtures::withPlayers(fixtures::lobby({question("q1", {30, 20})}),
                                 {{"X", TeamId::team1}, {"Y", TeamId::team2}, {"Z", TeamId::team1}});
}

} // namespace

TEST(Lobby, SeatsFollowListOrderPerTeam)
{
    GameState s = xyz();
    EXPECT_EQ(seats(s),
              (std::vector<Seat>{{"X", TeamId::team1, 1}, {"Y", TeamId::team2, 1}, {"Z", TeamId::team1, 2}}));
    EXPECT_TRUE(s.teams[TeamId::team1].connected);
    EXPECT_TRUE(s.teams[TeamId::team2].connected);

    // X keeps its place in the list, ahead of Y. It therefore takes seat 1 of the new team and
    // pushes Y to seat 2, while Z moves up to seat 1 of team 1.
    s = nextState(s, PlayerMoved{"X", TeamId::team2});
    EXPECT_EQ(seats(s),
              (std::vector<Seat>{{"X", TeamId::team2, 1}, {"Y", TeamId::team2, 2}, {"Z", TeamId::team1, 1}}));

    // Moving to the team one is already in, or an unknown player, changes nothing at all.
    EXPECT_EQ(nextState(s, PlayerMoved{"X", TeamId::team2}), s);
    EXPECT_EQ(nextState(s, PlayerMoved{"W", TeamId::team1}), s);

    // The last player of a team moving away leaves that team disconnected.
    s = nextState(s, PlayerMoved{"Z", TeamId::team2});
    EXPECT_FALSE(s.teams[TeamId::team1].connected);
}

TEST(Lobby, JoiningAgainIsAReturnNotASecondPlayer)
{
    GameState s = xyz();
    // The repeated join brings a blank name, another team and a new avatar; the avatar is the one
    // part that is taken over.
    s = nextState(s, PlayerJoined{"X", "   ", TeamId::team2, {2, 2, 2}});
    ASSERT_EQ(s.players.size(), 3u);
    EXPECT_EQ(s.player("X")->name, "X") << "a blank name keeps the old one";
    EXPECT_EQ(s.player("X")->teamId, TeamId::team1) << "a returning player keeps his team";
    EXPECT_EQ(s.player("X")->avatar, (Avatar{2, 2, 2}));

    s = nextState(s, PlayerJoined{"X", " أبو علي ", TeamId::team1, {}});
    // Spaces around a name are kept; a name made of nothing but spaces counts as blank, as above.
    EXPECT_EQ(s.player("X")->name, " أبو علي ") << "stored as given";
}

TEST(Lobby, LeavingBeforeTheMatchRemovesThePlayer)
{
    GameState s = nextState(xyz(), PlayerLeft{"X"});
    EXPECT_EQ(seats(s), (std::vector<Seat>{{"Y", TeamId::team2, 1}, {"Z", TeamId::team1, 1}}));
    // Z was the last of team 1, so the team goes off together with the player.
    s = nextState(s, PlayerLeft{"Z"});
    EXPECT_FALSE(s.teams[TeamId::team1].connected);
    EXPECT_EQ(nextState(s, PlayerLeft{"nobody"}), s);
}

TEST(Lobby, LeavingDuringTheMatchDisconnectsAndReturningReconnects)
{
    GameState s = nextState(xyz(), StartGame{});
    EXPECT_TRUE(s.matchStarted);
    EXPECT_EQ(s.phase, RoundPhase::faceOff);
    EXPECT_EQ(s.buzzState, BuzzState::open);

    // Written directly so that there is something to lose if leaving dropped the statistics.
    s.stats["Y"] = {10, 1, 0};
    s = nextState(s, PlayerLeft{"Y"});
    ASSERT_EQ(s.players.size(), 3u);
    EXPECT_FALSE(s.player("Y")->connected);
    EXPECT_EQ(s.player("Y")->seat, 1);
    EXPECT_EQ(s.statsOf("Y"), (PlayerStats{10, 1, 0}));
    // Y is the whole of team 2, so one departure disconnects the team, although the player's
    // record stays.
    EXPECT_FALSE(s.teams[TeamId::team2].connected);

    // The join asks for team 1, but the kept record decides: Y returns to team 2 and switches it
    // on again.
    s = nextState(s, PlayerJoined{"Y", "", TeamId::team1, {}});
    EXPECT_TRUE(s.player("Y")->connected);
    EXPECT_EQ(s.player("Y")->teamId, TeamId::team2);
    EXPECT_TRUE(s.teams[TeamId::team2].connected);
}

TEST(Lobby, ReseatPutsListedPlayersFirstAndKeepsTheRest)
{
    GameState s = nextState(xyz(), ReseatPlayers{{"Z", "X"}});
    EXPECT_EQ(seats(s),
              (std::vector<Seat>{{"Z", TeamId::team1, 1}, {"X", TeamId::team1, 2}, {"Y", TeamId::team2, 1}}));

    s = fixtures::withPlayers(
        fixtures::lobby({}),
        {{"a", TeamId::team1}, {"b", TeamId::team1}, {"c", TeamId::team1}, {"d", TeamId::team1}});
    // The unknown id is skipped and the result is c, a, b, d.
    s = nextState(s, ReseatPlayers{{"c", "ghost"}});
    EXPECT_EQ(s.players[0].id, "c");
    EXPECT_EQ(s.players[1].id, "a") << "unlisted players keep their relative order";
    EXPECT_EQ(s.players[3].id, "d");

    const GameState started = nextState(xyz(), StartGame{});
    EXPECT_EQ(nextState(started, ReseatPlayers{{"Z", "X"}}), started) << "ignored once the match runs";
}

TEST(Lobby, LeavingWithTheTurnPassesItOn)
{
    GameState s = fixtures::startedGame({question("q1", {30, 20, 10, 5})});
    s.phase = RoundPhase::play;
    s.controllingTeam = TeamId::team1;
    // The index counts from zero within the team, so 1 is a2 and must match the player id set on
    // the next line.
    s.turnIndex[TeamId::team1] = 1;
    s.turnPlayerId = "a2";
    // Below the full 10 seconds, so that a restart can be seen.
    s.answerSecondsLeft = 4;
    s.clockPaused = true;
    s.answerTurn = 9;

    const GameState left = nextState(s, PlayerLeft{"a2"});
    EXPECT_EQ(left.turnPlayerId, "a3");
    EXPECT_EQ(left.turnIndex.at(TeamId::team1), 2);
    // Handing the turn to a3 refills the clock from 4 to 10, lifts the pause and raises the turn
    // number from 9 to 10.
    EXPECT_EQ(left.answerSecondsLeft, 10);
    EXPECT_FALSE(left.clockPaused);
    EXPECT_EQ(left.answerTurn, 10) << "the clock restarted at full length";

    // A clock that already stood at full length does not count as a restart.
    s.answerSecondsLeft = 10;
    EXPECT_EQ(nextState(s, PlayerLeft{"a2"}).answerTurn, 9);

    // Nobody of the team left: the turn stays where it was.
    GameState alone = s;
    alone.players[0].connected = false; // a1
    // The list alternates between the teams, which puts a3 at index 4.
    alone.players[4].connected = false; // a3
    // With both teammates away there is nobody to take over, so the turn stays with a2 even though
    // the whole team is now offline.
    const GameState lastOut = nextState(alone, PlayerLeft{"a2"});
    EXPECT_EQ(lastOut.turnPlayerId, "a2");
    EXPECT_FALSE(lastOut.teams.at(TeamId::team1).connected);

    // Someone without the turn leaving changes only his connection.
    const GameState other = nextState(s, PlayerLeft{"a1"});
    EXPECT_EQ(other.turnPlayerId, "a2");
    // The pause set earlier survives, which shows that the clock wasn't restarted.
    EXPECT_TRUE(other.clockPaused);
}

TEST(Lobby, StartAndEnd)
{
    GameState s = fixtures::startedGame({question("q1", {30, 20})});
    s.phase = RoundPhase::playOrPass;
    // The buzzer, turn and buzzed player are filled in so that ending the game has something to
    // clear.
    s.buzzState = BuzzState::closed;
    s.turnPlayerId = "a1";
    s.buzzedPlayerId = "a1";
    const GameState ended = nextState(s, EndGame{});
    EXPECT_EQ(ended.phase, RoundPhase::gameOver);
    EXPECT_TRUE(ended.gameOver);
    EXPECT_EQ(ended.buzzState, BuzzState::closed);
    EXPECT_EQ(ended.turnPlayerId, std::nullopt);
    EXPECT_EQ(ended.buzzedPlayerId, std::nullopt);
    // Raising the number makes an answer verdict that still carries the old turn stale.
    EXPECT_EQ(ended.answerTurn, s.answerTurn + 1);
}

TEST(Lobby, PressesBeforeTheStartDecideNothing)
{
    // The lobby stands in an open face-off: trying the buzzer there must not lock the first one.
    const GameState waiting = fixtures::withPlayers(fixtures::lobby({question("q1", {30, 20})}),
                                                    {{"a1", TeamId::team1}, {"b1", TeamId::team2}});
    // These two checks matter for the test: the buzzer is open and a1 is armed, so the press is
    // refused because the match hasn't started.
    ASSERT_EQ(waiting.buzzState, BuzzState::open);
    ASSERT_TRUE(waiting.isArmed("a1"));
    const GameState pressed = fixtures::play(waiting, {Buzz{"a1"}, ChooseControl{true}});
    EXPECT_EQ(pressed, waiting);

    const GameState started = nextState(pressed, StartGame{});
    EXPECT_EQ(started.buzzState, BuzzState::open);
    EXPECT_EQ(started.buzzedPlayerId, std::nullopt);

    // Nor after the game is over.
    GameState over = fixtures::play(started, {EndGame{}});
    // Puts the ended game back into an open face-off, which leaves the game-over flag as the
    // reason to ignore the press.
    over.phase = RoundPhase::faceOff;
    over.buzzState = BuzzState::open;
    EXPECT_EQ(nextState(over, Buzz{"b1"}), over);
}
