/*
 * Decides whether a press may go out from two game states and one remembered press. After
 * pressed() records a press, pending() blocks canPress() until the moment changes or the window
 * runs out.
 */
#include "game/press_gate.h"

namespace zilofa {

PressGate::PressGate(Clock clock)
    : m_clock(std::move(clock))
{}

std::string PressGate::turnKey(const GameState& state)
{
    return PlayMoment::of(state).key();
}

PlayMoment PressGate::pressed(const GameState& state)
{
    PlayMoment moment = PlayMoment::of(state);
    m_pending = Press{moment, m_clock()};
    return moment;
}

bool PressGate::pending(const GameState& state)
{
    if (m_pending && m_pending->moment == PlayMoment::of(state) && m_clock() - m_pending->at < pendingWindow)
        return true;
    // Dropping the stale press here keeps it from blocking again if the game returns to the same
    // moment.
    m_pending.reset();
    return false;
}

bool PressGate::canPress(bool connected, const GameState* live, const std::optional<std::string>& playerId,
                         const GameState* shown)
{
    if (!connected || !shown || !playerId) return false;
    // With no live state, the shown one serves for both checks.
    if (!live) live = shown;
    if (!shown->isArmed(*playerId) || !live->isArmed(*playerId)) return false;
    if (answering(live, playerId) || answering(shown, playerId)) return false;
    return !pending(*live);
}

bool PressGate::answering(const GameState* state, const std::optional<std::string>& playerId)
{
    if (!state || !playerId || state->buzzedPlayerId != *playerId) return false;
    // Outside the face-off, the player who buzzed counts as answering only while the clock is
    // paused.
    return state->clockPaused || state->phase == RoundPhase::faceOff;
}

bool PressGate::first(const GameState* state, const std::optional<std::string>& playerId)
{
    return state && playerId && state->phase == RoundPhase::faceOff && state->buzzedPlayerId == *playerId;
}

bool PressGate::beaten(const GameState* state, const std::optional<std::string>& playerId)
{
    // Nobody is beaten before someone has buzzed.
    return state && playerId && state->phase == RoundPhase::faceOff && state->buzzedPlayerId
           && *state->buzzedPlayerId != *playerId;
}

} // namespace zilofa
