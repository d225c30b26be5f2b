/*
 * Answers the boards' questions about a GameState without changing it or keeping anything between
 * calls. Each function reads the state afresh, so the results agree with one another as long as
 * they are asked of the same state.
 */
#include "ui/components/host_board_state.h"

#include <algorithm>

#include "ui/components/component_texts.h"

namespace zilofa {

const Player* whoseTurn(const GameState& state)
{
    // An id that finds no player does not end the search: the lookup yields null and the next
    // source is tried.
    if (state.turnPlayerId)
        if (const Player* player = state.player(*state.turnPlayerId)) return player;
    if (state.buzzedPlayerId)
        if (const Player* player = state.player(*state.buzzedPlayerId)) return player;
    if (state.phase == RoundPhase::faceOffSecond && state.faceOffTeam)
        return state.podiumPlayer(*state.faceOffTeam);
    return nullptr;
}

bool canJudge(const GameState& state)
{
    switch (state.phase) {
    case RoundPhase::faceOff: return state.buzzedTeam().has_value() || state.armedPlayerIds().empty();
    case RoundPhase::faceOffSecond:
    case RoundPhase::play:
    case RoundPhase::steal:
    case RoundPhase::roundEnd: return true;
    case RoundPhase::playOrPass:
    case RoundPhase::scoreboard:
    case RoundPhase::gameOver: return false;
    }
    // The switch has no default, so a compiler can warn when a new phase is not listed; a value
    // outside the list may not judge.
    return false;
}

std::string nextButtonLabel(const GameState& state)
{
    return state.isLastRound() ? component_texts::kEndGame : component_texts::kNextRound;
}

bool boardFullyRevealed(const GameState& state)
{
    const Question* question = state.currentQuestion();
    if (!question) return true;
    // A question with an empty answer list also counts as fully revealed.
    return std::all_of(question->answers.begin(), question->answers.end(),
                       [](const Answer& answer) { return answer.revealed; });
}

BoardClock boardClock(const GameState& state)
{
    // The comparison is strict, so a tie goes to the answer clock: 7 choice seconds against 0 show
    // the choice clock, 0 against 0 show the answer clock at 0.
    if (state.choiceSecondsLeft > state.answerSecondsLeft)
        return {state.choiceSecondsLeft, state.choiceLimitSeconds()};
    const bool faceOff = state.phase == RoundPhase::faceOff || state.phase == RoundPhase::faceOffSecond;
    return {state.answerSecondsLeft, faceOff ? 10 : state.answerLimitSeconds()};
}

} // namespace zilofa
