#pragma once

#include <QString>
#include <optional>

#include "game/models.h"
#include "ui/show/round_scenes.h"

namespace zilofa {

// What the show puts in front of the board for a game state, and for how long: the round opening
// (the multiplier reveal when the multiplier changed, then the face-off clash), the round result while
// the host stays on the scoreboard, and otherwise the board itself. These are the decisions alone, as
// plain values; RoundTransitions puts them on screen.

// A round's opening is played once per question and face-off restart.
struct OpeningKey {
    int questionIndex = 0;
    int restarts = 0;
    bool operator==(const OpeningKey&) const = default;
};

struct OpeningInputs {
    int round = 1;
    int multiplier = 1;
    bool lastRound = false;
    QString name1; // team 1's face-off player, "" when the team has nobody
    QString name2;
    Avatar avatar1; // all parts 0 for a missing player
    Avatar avatar2;
    bool multiplierChanged = true;
    std::optional<QString> restartNote;
    bool operator==(const OpeningInputs&) const = default;
};

// What the director remembers between states.
struct DirectorMemory {
    std::optional<RoundResultData> result = {}; // the round result on screen
    bool resultEnded = false;                   // the host has left the scoreboard: the result plays its exit
    std::optional<OpeningKey> openingSeen = {};
    bool operator==(const DirectorMemory&) const = default;
};

enum class DirectorStep {
    update,             // a new state
    creation,           // the first state, when the director is made
    creationCatchingUp, // the first state of a director rebuilt to catch up after an interruption
};

// Takes in a state (none before the first one arrives).
void directorReceive(DirectorMemory& memory, const GameState* state,
                     DirectorStep step = DirectorStep::update);

enum class ShowKind { content, roundResult, roundOpening };

struct DirectorChoice {
    ShowKind kind = ShowKind::content;
    // A scene keeps running while its key stays the same: "result-<round>" or
    // "opening-<question index>-<restarts>"; empty for the content.
    QString key;
    std::optional<OpeningInputs> opening;
    bool operator==(const DirectorChoice&) const = default;
};
DirectorChoice directorChoice(const DirectorMemory& memory, const GameState* state);

OpeningInputs openingInputs(const GameState& state);
// The note of an opening after both face-off players missed; none on a question's first opening.
std::optional<QString> restartNote(const GameState& state);

// The opening's first stage: the multiplier reveal (0) when the multiplier changed, else the clash (1).
int openingFirstStage(const OpeningInputs& inputs);
// The clash needs both players' names.
bool versusHasContent(const OpeningInputs& inputs);

// The host's button on a held round result.
QString continueLabel();

} // namespace zilofa
