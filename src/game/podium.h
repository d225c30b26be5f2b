#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/changes.h"
#include "game/models.h"

namespace zilofa {

// A match needs at least one connected player in each team.
bool teamsCanPlay(const GameState& state);

// Who stood at the podium in which game of a session. When a new game is seated, the players who
// waited longest for a face-off come first in their team, so that over several games everybody gets
// to the podium; players who never stood there keep their seat order ahead of the rest.
class PodiumRotation {
public:
    // A new game of the session is about to start.
    void beginGame() { ++m_game; }
    int game() const { return m_game; }

    // Notes the podium players when a face-off of the match begins: the match's first, a new round's
    // or a restarted one.
    void note(const GameState& after, const GameChanges& changes);

    // The host ordered these players by hand: their history no longer counts.
    void forget(const std::vector<const Player*>& players);

    // Every player's id, team by team, in the order the lobby seats them for the next game.
    std::vector<std::string> seatOrder(const GameState& state) const;

private:
    int lastPodium(const std::string& playerId) const;

    std::map<std::string, int> m_lastGame;
    int m_game = 0;
};

} // namespace zilofa
