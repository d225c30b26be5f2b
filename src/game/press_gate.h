#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/time.h"
#include "game/models.h"
#include "game/play_moment.h"

namespace zilofa {

// Decides on a phone whether the buzzer may be pressed now. A press must be valid both in the live
// state (the latest snapshot) and in the shown one (whose scene is on screen), and a press already
// sent is not repeated while the host has not answered it: it is remembered for a short window, keyed
// by the exact moment of the game it was made in.
class PressGate {
public:
    using Clock = std::function<Millis()>;

    static constexpr Millis pendingWindow = 3000;

    explicit PressGate(Clock clock = wallMillis);

    // "questionIndex|questionId|phase|answerTurn"; any change of round, question, phase or turn
    // gives a new key.
    static std::string turnKey(const GameState& state);

    // Remembers a press made now in the state's moment, and returns that moment.
    PlayMoment pressed(const GameState& state);
    bool pending(const GameState& state);
    bool canPress(bool connected, const GameState* live, const std::optional<std::string>& playerId,
                  const GameState* shown);

    static bool answering(const GameState* state, const std::optional<std::string>& playerId);
    static bool first(const GameState* state, const std::optional<std::string>& playerId);
    static bool beaten(const GameState* state, const std::optional<std::string>& playerId);

private:
    struct Press {
        PlayMoment moment;
        Millis at = 0;
    };

    Clock m_clock;
    std::optional<Press> m_pending;
};

} // namespace zilofa
