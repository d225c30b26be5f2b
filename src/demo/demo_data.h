#pragma once

#include <string>
#include <vector>

#include "game/models.h"
#include "game/settings.h"
#include "network/room.h"

namespace zilofa {

// Fixed sample players, teams and games that the demo and the design gallery show.

// Five players: three of team1, two of team2, each on their own seat.
const std::vector<Player>& demoPlayers();
extern const char* const demoTeam1;
extern const char* const demoTeam2;

struct DemoStateOptions {
    bool gameOver = false;
    // Shows the game as a phone gets it: the question and the hidden answers blanked.
    bool maskQuestion = false;
    bool matchStarted = true;
    RoundPhase phase = RoundPhase::play;
    int revealed = 1; // the first answers that are revealed
    int strikes = 2;
};

// A game in its first round on one seven-answer question, with the demo players and some scores.
GameState demoState(const DemoStateOptions& options = {});
// The same game over, with six answers revealed and team1's last award of 40.
GameState demoFinalState();

// The host's settings the gallery shows: six rounds with the multipliers 1, 1, 2, 2, 2, 3, 10 s to
// answer, 12 s to choose, the default team names, four to eight answers, every source on, and a
// room name of the sample's own.
GameSettings demoSettings();

// Rooms as the search finds them on one home network: three open ones of different sizes and one
// whose game has started.
const std::vector<Room>& demoRooms();

} // namespace zilofa
