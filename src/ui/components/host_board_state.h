#pragma once

#include <string>

#include "game/models.h"

namespace zilofa {

// What the host's and the players' boards derive from the game state: whose turn it is, whether the
// host may judge now, the label of the button that ends a round, and which clock the timer shows.
// Plain functions of the state, so every board (and the demo) reads them the same way.

// The player on turn, else the one who buzzed; in the second face-off turn with neither, the podium
// player of the face-off team. Null when there is none.
const Player* whoseTurn(const GameState& state);

// In the face-off: once a team has buzzed, or while nobody can buzz at all. In the second face-off
// turn, play, steal and at the end of a round: always. Elsewhere never.
bool canJudge(const GameState& state);

// "End the game" in the last round, else "next round".
std::string nextButtonLabel(const GameState& state);

// Every answer of the current question is revealed (true when there is no question).
bool boardFullyRevealed(const GameState& state);

// The clock the board's timer shows: the choice clock while it has more time than the answer clock,
// otherwise the answer clock (out of 10 in the face-off, out of the answer limit elsewhere).
struct BoardClock {
    int seconds = 0;
    int total = 0;
    bool operator==(const BoardClock&) const = default;
};
BoardClock boardClock(const GameState& state);

} // namespace zilofa
