#pragma once

#include <optional>
#include <string>

#include "game/models.h"

namespace zilofa {

// One moment of play: the round, its question, the phase and the answer turn. A press belongs to the
// moment it was made in; any change of round, question, phase or turn is a new moment.
struct PlayMoment {
    int questionIndex = 0;
    std::optional<std::string> questionId;
    RoundPhase phase = RoundPhase::faceOff;
    int answerTurn = 0;

    bool operator==(const PlayMoment&) const = default;

    static PlayMoment of(const GameState& state);
    // "questionIndex|questionId|phase|answerTurn", with "null" for a missing question.
    std::string key() const;
};

} // namespace zilofa
