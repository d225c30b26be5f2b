/*
 * Reduces a game state to the four values that tell one moment of play from the next, as a
 * comparable value or as text.
 */
#include "game/play_moment.h"

namespace zilofa {

PlayMoment PlayMoment::of(const GameState& state)
{
    const Question* q = state.currentQuestion();
    return {state.currentQuestionIndex, q ? std::optional(q->id) : std::nullopt, state.phase,
            state.answerTurn};
}

std::string PlayMoment::key() const
{
    return std::to_string(questionIndex) + "|" + questionId.value_or("null") + "|"
           + std::string(phaseName(phase)) + "|" + std::to_string(answerTurn);
}

} // namespace zilofa
