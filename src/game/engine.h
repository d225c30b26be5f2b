#pragma once

#include "game/events.h"
#include "game/models.h"

namespace zilofa {

// The pure rules engine. It holds the current state and changes it only through apply(); it does no
// I/O, reads no clock and starts no timer. An event that does not fit leaves the state as it was.
class GameEngine {
public:
    explicit GameEngine(GameState state);

    const GameState& state() const { return m_state; }
    // The host replaces the state wholesale for a new game or a rebuilt lobby.
    void setState(GameState state) { m_state = std::move(state); }

    const GameState& apply(const GameEvent& event);

private:
    GameState m_state;
};

// The next state for an event, with the rules that follow every event (last-chance release, clock
// release, answer turn). GameEngine::apply is this plus storing the result.
GameState nextState(const GameState& state, const GameEvent& event);

// Helpers shared by the lobby and round rules.
// Seats become 1, 2, 3 … per team in list order.
GameState renumbered(const GameState& state);
// A team is connected exactly when at least one of its players is.
GameState withTeamsConnected(const GameState& state);
// Gives the turn to the next connected player of the team after its last turn holder.
GameState advanceTurn(const GameState& state, TeamId team);

} // namespace zilofa
