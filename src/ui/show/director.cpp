/*
 * Decides from the game state what covers the board. Each new state goes through directorReceive,
 * which updates the memory, and directorChoice then reads that memory without changing it. A
 * remembered result outranks an opening, and an opening is skipped once openingSeen holds its key.
 */
#include "ui/show/director.h"

namespace zilofa {

namespace {

OpeningKey openingKeyOf(const GameState& state)
{
    return {state.currentQuestionIndex, state.faceOffRestarts};
}

} // namespace

void directorReceive(DirectorMemory& memory, const GameState* state, DirectorStep step)
{
    if (!state) return;
    // A new match can begin at the same question index and restart count, and an old key left here
    // would then suppress its first opening.
    if (!state->matchStarted) memory.openingSeen.reset();
    if (state->phase == RoundPhase::scoreboard && !state->gameOver) {
        const int round = state->currentQuestionIndex + 1;
        // Takes a snapshot only for a new round or after an ended result; further states on the
        // same scoreboard keep the first one, so the running scene's data does not shift.
        if (!memory.result || memory.resultEnded || memory.result->round != round) {
            memory.result = RoundResultData::from(*state);
            memory.resultEnded = false;
        }
    } else if (memory.result) {
        // The result is kept, not cleared, so directorChoice goes on choosing it while its exit
        // plays.
        memory.resultEnded = true;
    }
    // A screen rebuilt in the middle of a face-off has missed the opening: it goes straight to the board.
    if (step == DirectorStep::creationCatchingUp && state->phase == RoundPhase::faceOff)
        memory.openingSeen = openingKeyOf(*state);
}

std::optional<QString> restartNote(const GameState& state)
{
    if (state.faceOffRestarts <= 0) return std::nullopt;
    return state.faceOffFailed ? QStringLiteral("غلطوا التنين — دور لاعبين جداد")
                               : QStringLiteral("غلطوا التنين — السؤال تغيّر");
}

OpeningInputs openingInputs(const GameState& state)
{
    OpeningInputs inputs;
    inputs.round = state.currentQuestionIndex + 1;
    inputs.multiplier = state.multiplierAt(state.currentQuestionIndex);
    inputs.lastRound = state.isLastRound();
    if (const Player* p = state.podiumPlayer(TeamId::team1)) {
        inputs.name1 = QString::fromStdString(p->name);
        inputs.avatar1 = p->avatar;
    }
    if (const Player* p = state.podiumPlayer(TeamId::team2)) {
        inputs.name2 = QString::fromStdString(p->name);
        inputs.avatar2 = p->avatar;
    }
    // A restart replays the clash alone: the multiplier was revealed already.
    inputs.multiplierChanged = state.faceOffRestarts > 0 ? false : state.multiplierChanged();
    inputs.restartNote = restartNote(state);
    return inputs;
}

DirectorChoice directorChoice(const DirectorMemory& memory, const GameState* state)
{
    if (memory.result)
        return {ShowKind::roundResult, QStringLiteral("result-%1").arg(memory.result->round), std::nullopt};
    if (state && state->matchStarted && !state->gameOver && state->phase == RoundPhase::faceOff
        && memory.openingSeen != openingKeyOf(*state)) {
        // Question index 2 after one restart gives "opening-2-1", so a restart has a new key and
        // runs as a new scene.
        return {ShowKind::roundOpening,
                QStringLiteral("opening-%1-%2").arg(state->currentQuestionIndex).arg(state->faceOffRestarts),
                openingInputs(*state)};
    }
    return {};
}

int openingFirstStage(const OpeningInputs& inputs)
{
    return inputs.multiplierChanged ? 0 : 1;
}

bool versusHasContent(const OpeningInputs& inputs)
{
    // Trimming makes a name of spaces alone count as missing.
    return !inputs.name1.trimmed().isEmpty() && !inputs.name2.trimmed().isEmpty();
}

QString continueLabel()
{
    return QStringLiteral("الجولة الجاية");
}

} // namespace zilofa
